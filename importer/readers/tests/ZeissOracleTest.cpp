// REC500 and M5 coordinate files read by the Zeiss reader and by Debian's totalopenstation
// (its zeiss_rec_500 and zeiss_r5 parsers): both give the same points, names and coordinates.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/ZeissForms.h"
#include "importer/readers/ZeissRead.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace zeiss_oracle {

using namespace tessaly;

// "name east north elevation" lines, three decimals, sorted by name.
std::string Canonical(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

std::string Row(const std::string& name, double east, double north, double elev)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %.3f %.3f %.3f", name.c_str(), east, north, elev);
    return buf;
}

// The points totalopenstation reads from the file with the given parser module.
std::string OracleRows(const std::string& parser, const std::string& path)
{
    const std::string command = "/usr/bin/python3 -c \"import sys\nfrom totalopenstation.formats." + parser +
                                " import FormatParser\nfor f in FormatParser(open(sys.argv[1]).read()).points: "
                                "print(str(f.id).strip(), '%.3f' % float(f.geometry.x), '%.3f' % float(f.geometry.y), "
                                "'%.3f' % float(f.geometry.z))\" '" +
                                path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "popen failed";
    std::vector<std::string> rows;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        rows.push_back(l);
    }
    return Canonical(rows);
}

// The coordinate records of a data collector file (north before east) as rows.
std::string ReaderRows(const std::string& dcPath)
{
    std::string bytes = suite_testing::readFile(dcPath);
    std::vector<std::string> rows;
    for (const std::string& l : reader_test::CrLfLines(bytes)) {
        if (l.compare(0, 2, "08") != 0) continue;
        double north = 0, east = 0, elev = 0;
        ParseFloatDot(l.substr(20, 16), north);
        ParseFloatDot(l.substr(36, 16), east);
        ParseFloatDot(l.substr(52, 16), elev);
        rows.push_back(Row(TrimSpaces(l.substr(4, 16)), east, north, elev));
    }
    return Canonical(rows);
}

class ZeissOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        ResetZeissSettings();
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    }
    void TearDown() override
    {
        ResetFiles();
        ResetZeissSettings();
        win::RegistryStore::erase();
        SetTextMeasurer(nullptr);
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope{frontEnd};
};

TEST_F(ZeissOracle, Rec500CoordinatesAsTotalOpenStationReadsThem)
{
    auto line = [](int seq, const std::string& name, const std::string& code, const std::string& x,
                   const std::string& y, const std::string& z) {
        char adr[16];
        std::snprintf(adr, sizeof adr, "%7d ", seq);
        return adr + PadRight(PadRight(name, 19) + code, 27) + " X " + PadLeft(x, 12) + " Y " + PadLeft(y, 13) +
               " Z " + PadLeft(z, 9) + "\r\n";
    };
    const std::string in = dir.write("coords.rec", line(1, "00101", "TREE", "1000.123", "2000.456", "12.5") +
                                                       line(2, "00102", "WALL", "1010.000", "2020.000", "13.25") +
                                                       line(3, "103", "", "-15.5", "7", "0.001"));
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TREC500FileSettings&>(f);
        ClickAndCheck(form, *form.OKBtn);
    });
    // With the reader's own settings: the name in the first 19 characters of the point field and X
    // the northing, as that parser reads them too.
    const std::string out = dir.file("coords.dc");
    ASSERT_TRUE(ConvertZeissFile(in, out)) << prompter.LastText();
    const std::string ours = ReaderRows(out);
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 3);
    EXPECT_EQ(ours, OracleRows("zeiss_rec_500", in));
}

// The shared REC500 job of a real instrument (names right-justified in 19 characters, the code
// after them, X the northing), read with the settings a new installation has.
TEST_F(ZeissOracle, ARealRec500JobWithTheDefaultSettings)
{
    std::string in;
    for (const std::string& folder : {std::string(SUITE_SHARED_DATA), std::string("/work/shared/data")})
        if (in.empty() && std::ifstream(folder + "/field/zeiss_elta_r55-REC_500.tops").good())
            in = folder + "/field/zeiss_elta_r55-REC_500.tops";
    if (in.empty()) GTEST_SKIP() << "the shared field data is not beside the sources";
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TREC500FileSettings&>(f);
        ClickAndCheck(form, *form.OKBtn);
    });
    const std::string out = dir.file("real.dc");
    ASSERT_TRUE(ConvertZeissFile(in, out)) << prompter.LastText();
    const std::string ours = ReaderRows(out);
    EXPECT_GT(std::count(ours.begin(), ours.end(), '\n'), 100);
    EXPECT_EQ(ours.find("\n "), std::string::npos) << "a point without a name";
    // That parser leaves out the two coordinate lines that lack a value: 506 with the code A (no
    // Z) and 507 (a Z alone); the reader keeps them.
    const std::string oracle = OracleRows("zeiss_rec_500", in);
    std::string kept = ours;
    for (const std::string extra : {"506 -59.853 58.670 0.000\n", "507 0.000 0.000 157.454\n"}) {
        const size_t at = kept.find(extra);
        ASSERT_NE(at, std::string::npos) << extra;
        kept.erase(at, extra.size());
    }
    EXPECT_EQ(kept, oracle);
}

TEST_F(ZeissOracle, M5CoordinatesAsTotalOpenStationReadsThem)
{
    // Two characters of code, then the point number: totalopenstation's point identifier. That
    // parser passes over values of up to two characters, so every value here is longer.
    auto line = [](int adr, const std::string& point, const std::string& x, const std::string& y,
                   const std::string& z) {
        char head[32];
        std::snprintf(head, sizeof head, "For M5|Adr %05d|KR  ", adr);
        std::string l = head + PadRight(point, 27) + "|";
        for (const auto& [c, v] : {std::pair{"X", x}, std::pair{"Y", y}, std::pair{"Z", z}})
            l += PadRight(c, 2) + " " + PadLeft(v, 14) + " m   |";
        return l + "\r\n";
    };
    const std::string in = dir.write("coords.dat", line(1, "01101", "1000.123", "2000.456", "12.5") +
                                                       line(2, "01102", "1010.000", "2020.000", "13.25") +
                                                       line(3, "02777", "-5.000", "6.500", "100.000"));
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TM5FileSettings&>(f);
        form.PtNameFirst->SetChecked(false);
        form.TrackBar1->SetPosition(2);
        form.NEZRadioButton->SetChecked(true);
        ClickAndCheck(form, *form.OKBtn);
    });
    const std::string out = dir.file("coords.dc");
    ASSERT_TRUE(ConvertZeissFile(in, out)) << prompter.LastText();
    const std::string ours = ReaderRows(out);
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 3);
    EXPECT_EQ(ours, OracleRows("zeiss_r5", in));
}

} // namespace zeiss_oracle
