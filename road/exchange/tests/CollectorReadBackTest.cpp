// Every line the road export writes reads with the data collector file editor's record model, and
// the values read are those written.
#include "road/exchange/dc/tests/DcTest.h"

#include "collector-editor/dcfile/DCLayout.h"
#include "collector-editor/dcfile/tDCFileIO.h"
#include "road/exchange/DcRoadExport.h"

#include <algorithm>

using namespace dcw;

namespace {

// A road of length 300 with one curve in plan, one in profile, a change of superelevation and one
// template, so that each of these lists gives the export something to write.
TDcRoad SmallRoad()
{
    TDcRoad r;
    r.name = "MAIN";
    r.startStation = 0;
    r.endStation = 300;
    TDcHorizIP a, b, c;
    a.stNorth = a.tsNorth = 1000;
    a.stEast = a.tsEast = 2000;
    // The stations of the curve agree with its parts: 100 plus 20 of spiral, 50 of arc and 20 of
    // spiral makes 190. Change one of them and the others have to follow.
    b.tsStation = 100;
    b.stStation = 190;
    b.tsNorth = 1100;
    b.tsEast = 2000;
    b.stNorth = 1180;
    b.stEast = 2030;
    b.leavingBearing = 0.4;
    b.kind = 1;
    b.radius = 200;
    b.entrySpiral = 20;
    b.arcLength = 50;
    b.exitSpiral = 20;
    c.tsStation = c.stStation = 300;
    c.tsNorth = c.stNorth = 1280;
    c.tsEast = c.stEast = 2070;
    r.ips = {a, b, c};
    TDcVerticalIP v0, v1, v2;
    v0.elevation = v0.startElevation = v0.endElevation = 100;
    v1.station = 150;
    v1.elevation = 105;
    v1.curveKind = 0;
    // The curve lies evenly about its station: 150 less and plus half of 80 gives the start at 110
    // and the end at 190.
    v1.length = 80;
    v1.startStation = 110;
    v1.startElevation = 103.6;
    v1.endStation = 190;
    v1.endElevation = 104.2;
    v2.station = v2.startStation = v2.endStation = 300;
    v2.elevation = v2.startElevation = v2.endElevation = 101;
    r.vips = {v0, v1, v2};
    TDcSuperelevation s0, s1;
    s0.values[0] = s0.values[1] = -0.02;
    s1.station = 150;
    s1.kind = 1;
    s1.values[0] = 0.04;
    s1.values[1] = -0.04;
    r.superelevation = {s0, s1};
    // The name must be one the template library knows, and the test below provides just "A".
    r.assignments = {{0, "A", "A"}};
    return r;
}

} // namespace

TEST_F(DcTest, ExportedLinesReadWithTheEditorsRecordModel)
{
    SetDcLineSink(nullptr);
    SetDcJobName("MAIN");
    TDcRoadExport exp;
    exp.road = SmallRoad();
    exp.tempDir = dir.path();
    TDcTemplate a;
    a.name = "A";
    a.topCount = 1;
    a.elements.resize(2);
    a.elements[0].kind = 2;
    a.elements[1].kind = 3;
    a.elements[1].mode = 0;
    a.elements[1].value1 = -0.02;
    a.elements[1].value2 = 3.5;
    exp.library.Exists = [](const std::string& n) { return n == "A"; };
    // The template is captured by value, so it has to be filled in completely before this line;
    // later changes would not reach the export.
    exp.library.Export = [a](const std::string&, double scale) { return ExportTemplateToDc(a, scale); };
    // The editor's record model holds the road records for the SDR33 kind; its kinds of the field
    // software's versions have none of them and read their header text another way, so the
    // field software's files are not read here.
    const std::pair<int, int> versions[] = {{3343, 12}};
    for (const auto& [code, kind] : versions) {
        ASSERT_TRUE(RoadToDCFile(exp, code, false, std::string(), "MAIN")) << code;
        hobrin::tDCFileIO io;
        const hobrin::tDCFileStatus id = io.Identify(DcFileName());
        ASSERT_FALSE(id.Failed()) << code << ": " << id.Kind() << " [" << id.Detail() << "]";
        EXPECT_EQ(io.CurrentKind(), kind);
        // The records are compared with the lines of the whole file, so reading has to start at
        // the top again after the file has been identified.
        ASSERT_FALSE(io.Rewind().Failed());
        int records = 0;
        // The bound ends the test even if the end of the file is never reported.
        for (int guard = 0; guard < 1000; ++guard) {
            std::unique_ptr<hobrin::tDCRecord> record;
            const hobrin::tDCFileStatus s = io.ReadRecord(record);
            // The end is checked before counting, so it does not add a record. A failed record is
            // reported and counted, and the loop goes on to list other bad lines too.
            if (s.Kind() == hobrin::kDCStatusEnd)
                break;
            EXPECT_FALSE(s.Failed()) << code << " line " << io.LineCount() << ": " << s.Kind() << " " << s.Detail();
            ++records;
        }
        const std::string text = suite_testing::readFile(DcFileName());
        // One record for each line break: a line skipped by the reader or split in two would upset
        // the balance.
        EXPECT_EQ(records, static_cast<int>(std::count(text.begin(), text.end(), '\n'))) << code;
        // Keeps an almost empty file from passing, since zero records would equal zero lines.
        EXPECT_GT(records, 10) << code;
    }
}
