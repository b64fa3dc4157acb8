// The data collector exporter: the records it hands to the writer for each field software
// version (kinds and fields, through a recording writer), the projection and datum tables, unit
// codes, and the version texts.
#include "framework/app/tDCExportDlgVersions.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "platform/win/Registry.h"
#include "geodesy/gridfile/GridFile.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tSDRRecordCode.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/dcimport/tests/RecordingReader.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sdrexporter_test {

// Multiplying by this turns degrees into radians, the form in which the tests hand over angles: 45
// * kDeg is about 0.7854.
constexpr double kDeg = M_PI / 180;

// Keeps every record it is given: its code and sub-code, and its fields as the reader's
// transcript would print them.
class tRecordingWriter : public tSDRFileWriter {
public:
    // Open and Close report success without looking at the path, so the file name a test passes to
    // the exporter means nothing to this writer.
    tRecordingWriter() : tSDRFileWriter(0) {}
    int Open(const tString&) override { return 1; }
    int Close() override { return 1; }
    // The record is turned into text during the call, so no pointer to it is kept and its lifetime
    // after the return does not matter. One entry goes into both lists per call, which keeps them
    // in step.
    int WriteRecord(tSDR_BaseRecord* record) override
    {
        tSDRRecordCode code;
        // The numeric kind becomes the two-character code used in the files, so kind 128 is listed
        // as C8 and kind 134 as D4. With the sub-code added, the entry reads "C8TM" or "D4NM".
        code.Format(record->kind);
        codes.push_back(code.Code().str() + record->subCode.str());
        records.push_back(Describe(record));
        return 1;
    }
    // The kind decides the cast, and nothing checks it at run time. A new case must name the
    // record class that the exporter really creates for that kind, or the fields are read from the
    // wrong layout.
    static std::string Describe(tSDR_BaseRecord* r)
    {
        using dcimport_testing::Describe;
        switch (r->kind) {
        case 0: return Describe("00", *static_cast<tSDRRecordCode00*>(r));
        case 10: return Describe("10", *static_cast<tSDRRecordCode10*>(r));
        case 13: return Describe("13", *static_cast<tSDRRecordCode13*>(r));
        // These three kinds are read through one record class and printed under the label "66".
        // The entry in codes still tells them apart.
        case 24: case 52: case 66: return Describe("66", *static_cast<tSDRRecordCode66*>(r));
        case 48: return Describe("48", *static_cast<tSDRRecordCode48*>(r));
        case 49: return Describe("49", *static_cast<tSDRRecordCode49*>(r));
        case 50: return Describe("50", *static_cast<tSDRRecordCode50*>(r));
        case 51: return Describe("51", *static_cast<tSDRRecordCode51*>(r));
        case 63: return Describe("63", *static_cast<tSDRRecordCode63*>(r));
        case 64: return Describe("64", *static_cast<tSDRRecordCode64*>(r));
        case 65: return Describe("65", *static_cast<tSDRRecordCode65*>(r));
        case 74: return Describe("74", *static_cast<tSDRRecordCode74*>(r));
        case 78: return Describe("78", *static_cast<tSDRRecordCode78*>(r));
        case 81: return Describe("81", *static_cast<tSDRRecordCode81*>(r));
        case 95: return Describe("95", *static_cast<tSDRRecordCode95*>(r));
        case 128: return Describe("C8", *static_cast<tSDRRecordCodeC8*>(r));
        case 130: return Describe("D0", *static_cast<tSDRRecordCodeD0*>(r));
        case 134: return Describe("D4", *static_cast<tSDRRecordCodeD4*>(r));
        case 135: return Describe("D5", *static_cast<tSDRRecordCodeD5*>(r));
        case 138: return Describe("D8", *static_cast<tSDRRecordCodeD8*>(r));
        // A kind without a case is kept as its bare number. The 57TP record, for example, is
        // stored as "57", so a test can check that it is there but can't search its fields.
        default: return std::to_string(r->kind);
        }
    }
    // The space goes in front of a code once the text is no longer empty, so the result has no
    // blank at either end and can be compared with the tables as it stands.
    std::string Codes() const
    {
        std::string s;
        for (const auto& c : codes) s += (s.empty() ? "" : " ") + c;
        return s;
    }
    // Returns the first match, so a repeated record such as the second 13SN has to be reached by
    // its index in records. The reference points into that vector and may dangle once another
    // record is written. With no match it refers to the static empty text, which outlives the
    // call.
    const std::string& Of(const std::string& codeAndSub) const
    {
        static const std::string none;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == codeAndSub) return records[i];
        return none;
    }
    // Entry i here belongs to entry i of records. Of() and the tests that index records directly
    // depend on it.
    std::vector<std::string> codes;
    std::vector<std::string> records;
};

// A transverse Mercator on WGS 84 with a seven-parameter datum.
tTolvarGeoParameters System()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Site Grid");
    p.ZoneName("Site Zone");
    p.DatumName("Site Datum");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(static_cast<tTolvarGeoParameters::tDatumMethodID>(2));
    p.DatumTranslationX(100.0);
    p.DatumTranslationY(-50.0);
    p.DatumTranslationZ(20.0);
    // With no rotation and a scale of 1, the three translations are what is left of the datum
    // shift. DatumRecords looks for them in the 49TM record.
    p.DatumRotationX(0);
    p.DatumRotationY(0);
    p.DatumRotationZ(0);
    p.DatumScaleFactor(1);
    p.ProjectionID(21);
    // The origin is deliberately away from zero, at 45 degrees north and 9 degrees east: a
    // transverse Mercator with its origin at zero is given another code, 1 or 14 in place of 3.
    p.ProjectionCentralLatitude(45 * kDeg);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// The prompter lives as long as one test, so its message counts add up over all rows of a table.
// Tests that check messages therefore compare the counts before and after a run.
class Exporter : public dcimport_testing::DCReaderTest {
protected:
    void SetUp() override
    {
        DCReaderTest::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tSDRExporter::InstallVersions();
        scope_ = std::make_unique<CPrompterScope>(prompter_);
    }
    // The steps of SetUp are undone in reverse: the prompter scope goes before the base fixture is
    // torn down.
    void TearDown() override
    {
        scope_.reset();
        DCReaderTest::TearDown();
    }
    CScriptedPrompter prompter_;
    // Declared after prompter_, so that it is destroyed first and the scope never outlives the
    // prompter it was given.
    std::unique_ptr<CPrompterScope> scope_;

    // The records an export of the system hands to the writer.
    std::string Run(const tTolvarGeoParameters& p, const char* version, int mode = 1, int append = 0,
                    tRecordingWriter* into = nullptr, int* result = nullptr)
    {
        // The transformer gives the azimuth conventions and geoid; the records come from p.
        tTolvarWorldTransformer transformer;
        // Built from System() and not from p, so p may hold settings that are meant to be refused
        // without disturbing this step. A test that needs the geoid in the transformer has to
        // build its own, as GeoidAndHeightAdjustmentsByVersion does.
        EXPECT_EQ(transformer.Create(System()), 1);
        tRecordingWriter local;
        // A caller that wants to look at fields passes its own writer. Otherwise a local one is
        // enough, since the codes are returned as text.
        tRecordingWriter& writer = into ? *into : local;
        // The exporter gets the addresses of the transformer, the writer and p, so all three must
        // outlive it. The locals are declared before it for that reason.
        tSDRExporter exporter("unused.dc", "JOB", version, mode, append, &transformer, &writer, 0, &p);
        const int ok = exporter.Export();
        if (result) *result = ok;
        // The codes are returned even when Export fails, which lets tests check what was written
        // before and after a refusal. Success is reported through result alone.
        return writer.Codes();
    }
};

TEST_F(Exporter, RecordSequenceByVersion)
{
    // Later versions add records: 48TM gives way to 64TM and 65TM at V04, C8TM comes with V07-50,
    // D5TM with V10 and D8TM with V10-70. The closing record also changes with the version, from
    // 13SN to 13NA, 78NM or D4NM. Append leaves just the header, and mode 3 drops 10NM and 57TP.
    const struct {
        const char* version;
        int mode;
        int append;
        const char* codes;
    } cases[] = {
        {"OV V01", 1, 0, "00NM 10NM"},
        {"OV V02", 1, 0, "00NM 10NM 48TM 49TM 57TP"},
        {"OV V03", 1, 0, "00NM 10NM 48TM 49TM 57TP"},
        {"OV V04", 1, 0, "00NM 10NM 64TM 65TM 49TM 57TP"},
        {"OV V05", 1, 0, "00NM 10NM 64TM 65TM 49TM 57TP"},
        {"OV V06", 1, 0, "00NM 10NM 64TM 65TM 49TM 57TP 13SN"},
        {"OV V06-50", 1, 0, "00NM 10NM 64TM 65TM 49TM 57TP 13NA"},
        {"OV V07", 1, 0, "00NM 10NM 64TM 65TM 49TM 57TP 78NM"},
        {"OV V07-50", 1, 0, "00NM 10NM 64TM C8TM 65TM 49TM 57TP D4NM"},
        {"OV V07-70", 1, 0, "00NM 10NM 64TM C8TM 65TM 49TM 57TP D4NM"},
        {"OV V10", 1, 0, "00NM 10NM D5TM 64TM C8TM 65TM 49TM 57TP 78NM"},
        {"OV V10-70", 1, 0, "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM"},
        {"SDR33 V04-04.00", 1, 0, "00NM 10NM 13DU"},
        {"OV V10-70", 1, 1, "00NM"},
        {"OV V10-70", 3, 0, "00NM D5TM D8TM 64TM C8TM 65TM 49TM 78NM"},
        {"OV V07-70", 3, 0, "00NM 64TM C8TM 65TM 49TM D4NM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " mode " + std::to_string(c.mode) + " append " + std::to_string(c.append));
        tRecordingWriter writer;
        // Starts at 0, so the success checked below must have come from Export.
        int ok = 0;
        EXPECT_EQ(Run(System(), c.version, c.mode, c.append, &writer, &ok), c.codes);
        EXPECT_EQ(ok, 1);
    }
    // "OV V05" is written as a 4.00 file under the header text "OV V04".
    tRecordingWriter writer;
    Run(System(), "OV V05", 1, 0, &writer);
    EXPECT_NE(writer.records[0].find("formatTag=\"OV V04\""), std::string::npos) << writer.records[0];
    EXPECT_NE(writer.Of("10NM").find("jobName=\"JOB\" setting1=0 setting2=1 setting3=1 setting4=1 refraction=0 "
                                     "setting5=1"),
              std::string::npos)
        << writer.Of("10NM");
}

TEST_F(Exporter, VersionTexts)
{
    EXPECT_TRUE(tSDRExporter::IsFieldSoftwareVersion("OV V04"));
    EXPECT_FALSE(tSDRExporter::IsFieldSoftwareVersion("XX OV V04"));
    EXPECT_EQ(tSDRExporter::VersionNumber("XX OV V06-50"), 0) << "the tag must open the text";
    // The two digit pairs are joined, 7 * 100 + 70. Text without the leading tag, and empty text,
    // give 0.
    EXPECT_EQ(tSDRExporter::VersionNumber("OV V07-70"), 770);
    EXPECT_EQ(tSDRExporter::VersionNumber(""), 0);
    EXPECT_EQ(tDCExportDlgVersions::LastSuportedOVVer(), 12);
    // The index counts from one: in the order used by RecordSequenceByVersion the seventh OV
    // version is "OV V06-50" and the twelfth, the last supported, is "OV V10-70".
    EXPECT_EQ(tDCExportDlgVersions::VersionString(7), "OV V06-50");
    EXPECT_EQ(tSDRExporter::NormaliseVersionText("OV v10-70"), "OV V10-70") << "the table's own spelling";
    EXPECT_EQ(tSDRExporter::NormaliseVersionText("SDR33 V04-04.00"), "SDR33 V04-04.00");
}

TEST_F(Exporter, UnitCodesFromTheDisplaySettings)
{
    // In the rows with azimuth format 1, V07-70 writes angle digit 4 while V07-50 keeps 1. Length
    // 4 and angle 5 are units the header has no code for, so those rows expect a failed export and
    // no digits.
    const struct {
        int length, angle, azimuthFormat;
        const char* version;
        const char* digits;  // angle, distance, third, fourth, order, sixth
        bool ok;
    } cases[] = {
        {0, 0, 0, "OV V10-70", "111111", true},
        {1, 1, 0, "OV V10-70", "222211", true},
        {7, 2, 0, "OV V10-70", "332211", true},
        {0, 0, 1, "OV V07-70", "411111", true},
        {0, 0, 1, "OV V07-50", "111111", true},
        {4, 0, 0, "OV V10-70", "", false},
        {4, 5, 0, "OV V10-70", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.digits);
        Settings().CoordinateUnits(static_cast<tLengthUnits>(c.length));
        Settings().AngleUnits(static_cast<tAngleUnits>(c.angle));
        Settings().AzimuthFormat(static_cast<tAzimuthFormat>(c.azimuthFormat));
        // Set again for each row because the settings are shared by the whole test. North before
        // east gives the order digit 1.
        Settings().PutEastBeforeNorth(0);
        tRecordingWriter writer;
        int ok = 0;
        // The prompter still holds the messages of earlier rows, so the difference from this count
        // is what belongs to the current run.
        const int before = prompter_.Count(LoadStr(1048));
        const std::string codes = Run(System(), c.version, 1, 0, &writer, &ok);
        EXPECT_EQ(ok, c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(codes, "78NM") << "only the azimuth step runs after a failed header; no file is kept";
            // Length 4 alone brings one message. Length 4 with angle 5 brings two, as the refusal
            // of one unit does not stop the other from being looked up.
            EXPECT_EQ(prompter_.Count(LoadStr(1048)) - before, c.angle == 5 ? 2 : 1) << "both codes are computed";
            // No header was written here, so records[0] would be the 78NM record and the digits
            // below could not be read from it.
            continue;
        }
        const std::string& h = writer.records[0];
        std::string digits;
        // The order of the names must match the order of the characters in the digits column. One
        // character is taken right after each "=", so the names have to occur in the header text
        // and the codes have to be single digits.
        for (const char* f : {"angleUnit=", "distanceUnit=", "pressureUnit=", "temperatureUnit=", "coordinateOrder=",
                              "unit6="})
            digits += h[h.find(f) + std::strlen(f)];
        EXPECT_EQ(digits, c.digits);
    }
    // East before north gives the order digit 2.
    Settings().CoordinateUnits(luMeters);
    // The last row of the table left length 4 and angle 5 in the settings. Both units must be
    // usable again, or the header would fail and records[0] would be some other record.
    Settings().AngleUnits(auDegrees);
    Settings().PutEastBeforeNorth(1);
    {
        tRecordingWriter w;
        Run(System(), "OV V10-70", 1, 0, &w);
        EXPECT_NE(w.records[0].find("coordinateOrder=2 "), std::string::npos) << w.records[0];
    }
    // Other producers learn the units from a note.
    Settings().CoordinateUnits(luUSSurveyFeet);
    tRecordingWriter writer;
    Run(System(), "SDR33 V04-04.00", 1, 0, &writer);
    EXPECT_NE(writer.Of("13DU").find("text=\"3:US Feet:\""), std::string::npos);
}

TEST_F(Exporter, ProjectionsByVersion)
{
    // The record depends on both version and projection: 48TM before V04, then 64TM, or D0TM for
    // the codes 15, 20, 21 and 24. The same projection can be refused in one version and accepted
    // in the next, as 2 is in V03 and V04, or 6 in V07-70 and V10.
    const struct {
        int projection;
        const char* version;
        int code;  // 0: refused
        const char* record;
    } cases[] = {
        {21, "OV V04", 3, "64TM"},     {21, "OV V07", 3, "64TM"},      {6, "OV V07-70", 0, ""},
        {6, "OV V10", 4, "64TM"},      {2, "OV V03", 0, ""},           {2, "OV V04", 9, "64TM"},
        {12, "OV V04", 10, "64TM"},    {14, "OV V05", 0, ""},          {14, "OV V06", 12, "64TM"},
        {9, "OV V07-70", 15, "D0TM"},  {10, "OV V07-70", 15, "D0TM"},  {9, "OV V07", 0, ""},
        {19, "OV V06", 8, "64TM"},     {18, "OV V07-70", 15, "D0TM"},  {13, "OV V02", 2, "48TM"},
        {5, "OV V02", 6, "48TM"},      {4, "OV V01", 5, ""},           {26, "OV V10", 0, ""},
        {26, "OV V10-70", 24, "D0TM"}, {22, "OV V07-50", 20, "D0TM"},  {23, "OV V10", 21, "D0TM"},
        {1, "OV V07-70", 18, "64TM"},  {0, "OV V10-70", 0, ""},        {11, "OV V10-70", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.projection) + " in " + c.version);
        tTolvarGeoParameters p = System();
        p.ProjectionID(c.projection);
        // System() sets up a transverse Mercator, so other projections get values of their own
        // here: parallels at 44 and 46 degrees on either side of the central latitude of 45, an
        // azimuth of 30 degrees, or a convergence of 2 degrees.
        if (c.projection == 6) p.ProjectionCentralLatitude(10 * kDeg);
        if (c.projection == 5 || c.projection == 1) p.ProjectionParallels(44 * kDeg, 46 * kDeg);
        if (c.projection == 9 || c.projection == 18) p.ProjectionAzimuth(30 * kDeg);
        if (c.projection == 10 || c.projection == 19) p.ProjectionConvergence(2 * kDeg);
        tTolvarWorldTransformer transformer;
        transformer.Create(System());
        tRecordingWriter writer;
        tSDRExporter exporter("unused.dc", "JOB", c.version, 1, 0, &transformer, &writer, 0, &p);
        int code = 0, variant = 0, rectified = 0;
        const int ok = exporter.MapProjection(code, variant, rectified);
        // The code counts only when the call succeeds, so a value left behind by a refused
        // projection can't pass for a result.
        EXPECT_EQ(ok ? code : 0, c.code);
        // A refused projection has no record to look at. V01 maps projection 4 to code 5, but its
        // file carries no projection record, so the mapping is all that can be checked.
        if (c.code == 0 || std::string(c.version) == "OV V01") continue;
        EXPECT_EQ(exporter.Export(), 1);
        const std::string& r = writer.Of(c.record);
        // Stops the test with the list of written codes, as searching an empty text below would
        // say less about what went wrong.
        ASSERT_FALSE(r.empty()) << writer.Codes();
        // The trailing space ends the number; without it a search for code 1 would also match 10,
        // 12 or 15.
        EXPECT_NE(r.find("digit1=" + std::to_string(c.code) + " "), std::string::npos) << r;
        // Projections 9 and 10 share code 15, and the third digit keeps them apart: 1 for the one
        // given by convergence, 2 for the one given by azimuth.
        if (c.projection == 10) EXPECT_NE(r.find("digit3=1"), std::string::npos) << r;
        if (c.projection == 9) EXPECT_NE(r.find("digit3=2"), std::string::npos) << r;
    }
}

TEST_F(Exporter, TransverseMercatorAtZeroOriginAndKrovakFerroConstant)
{
    tTolvarGeoParameters p = System();
    // With both origin angles at zero, the projection that has code 3 elsewhere is written as 1 in
    // V03 and V04 and as 14 in V07.
    p.ProjectionCentralLatitude(0);
    p.ProjectionCentralLongitude(0);
    for (const auto& [version, code] : {std::pair{"OV V04", 1}, std::pair{"OV V07", 14}, std::pair{"OV V03", 1}}) {
        tRecordingWriter writer;
        Run(p, version, 1, 0, &writer);
        // V03 still puts the projection into the 48TM record; the other two versions use 64TM.
        const std::string& r = writer.Of(std::string(version) == "OV V03" ? "48TM" : "64TM");
        EXPECT_NE(r.find("digit1=" + std::to_string(code) + " "), std::string::npos) << version << ": " << r;
    }
    // The accepted constant is 17 degrees 40 minutes, since 0.6667 * 60 is 40. A value of 17.7
    // degrees is just two minutes away and is already refused.
    for (const auto& [ferro, ok] : {std::pair{17.666666666666668, 1}, std::pair{17.7, 0}}) {
        tTolvarGeoParameters k = System();
        k.ProjectionID(3);
        k.ProjectionFerroConstant(ferro * kDeg);
        tTolvarWorldTransformer transformer;
        transformer.Create(System());
        tRecordingWriter writer;
        tSDRExporter exporter("unused.dc", "JOB", "OV V07-70", 1, 0, &transformer, &writer, 0, &k);
        int code = 0, variant = 0, rectified = 0;
        EXPECT_EQ(exporter.MapProjection(code, variant, rectified), ok) << ferro;
    }
}

TEST_F(Exporter, DatumRecords)
{
    // The site adjustment is the same for all methods, so whether a 50TM record appears depends on
    // the datum method and the version. The writer adds to what it holds, so each call needs a
    // fresh one.
    const auto datum = [&](int method, const char* version, tRecordingWriter& writer) {
        tTolvarGeoParameters p = System();
        p.DatumMethodID(static_cast<tTolvarGeoParameters::tDatumMethodID>(method));
        tTolvarSiteAdjustmentParameters site;
        site.PlaneOriginNorthing(1000);
        site.PlaneOriginEasting(2000);
        site.PlaneRotationAboutOrigin(0.001);
        site.PlaneTranslationNorth(1);
        site.PlaneTranslationEast(2);
        site.PlaneScaleFactor(1.00001);
        p.SiteAdjustmentParameters(site);
        return Run(p, version, 1, 0, &writer);
    };
    {
        tRecordingWriter w;
        EXPECT_EQ(datum(2, "OV V10-70", w), "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM 50TM");
        // The translations are written with the opposite sign: 100, -50 and 20 become -100, 50 and
        // -20.
        EXPECT_NE(w.Of("49TM").find("distance2=-100 distance3=50 distance4=-20 value2=0"), std::string::npos)
            << w.Of("49TM");
        // The fields follow the order of the plane adjustment: origin northing and easting, then
        // the shift north and east.
        EXPECT_NE(w.Of("50TM").find("distance1=1000 distance2=2000 distance3=1 distance4=2"), std::string::npos)
            << w.Of("50TM");
    }
    {
        tRecordingWriter w;
        EXPECT_EQ(datum(0, "OV V10-70", w), "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM")
            << "no transformation: no adjustment records";
        EXPECT_NE(w.Of("49TM").find("digit1=1 "), std::string::npos);
    }
    {
        tRecordingWriter w;
        // V06-50 answers method 1 with two notes followed by a 49TM record, and the adjustment
        // record is left out.
        EXPECT_EQ(datum(1, "OV V06-50", w), "00NM 10NM 64TM 65TM 13SN 13SN 49TM 57TP 13NA");
        // Index 4 is the first of the two notes, after 00NM, 10NM, 64TM and 65TM. Of("13SN") would
        // find the same one.
        EXPECT_NE(w.records[4].find(std::string(LoadStr(142))), std::string::npos);
    }
    {
        tRecordingWriter w;
        // From the same method V07-70 makes a 74TM record that takes the place of 49TM and carries
        // the datum name, and the 50TM adjustment follows at the end.
        EXPECT_EQ(datum(1, "OV V07-70", w), "00NM 10NM 64TM C8TM 65TM 74TM 57TP D4NM 50TM");
        EXPECT_NE(w.Of("74TM").find("text1=\"Site Datum\""), std::string::npos);
    }
    {
        tRecordingWriter w;
        // Starts at 1, so the 0 checked below must have been set by the failed export.
        int ok = 1;
        tTolvarGeoParameters p = System();
        p.DatumMethodID(static_cast<tTolvarGeoParameters::tDatumMethodID>(3));
        // The records before the datum are already with the writer when it is refused. Neither a
        // datum record nor 57TP follows, yet the closing 78NM is still written.
        EXPECT_EQ(Run(p, "OV V10-70", 1, 0, &w, &ok), "00NM 10NM D5TM D8TM 64TM C8TM 65TM 78NM");
        EXPECT_EQ(ok, 0) << "a datum the file cannot carry fails the export";
    }
}

// A projection shift grid file as the geodetic folder holds it: the header names its kind and
// points to the record with its description.
std::string ShiftGridFile(const char* description)
{
    // Writes the lowest byte first whatever the byte order of the machine: 64 becomes the bytes 40
    // 00 00 00 in hexadecimal.
    const auto le32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string title("Corvane Projection Shift Grid");
    // The text has 29 characters, so the field of 30 ends in one zero byte.
    title.resize(30, '\0');
    std::string f = le32(1) + title + le32(64);
    // The fields so far take 4 + 30 + 4 = 38 bytes. Padding to 64 makes the record start exactly
    // at the offset written in the header; the two numbers must change together.
    f.resize(64, '\0');
    f += std::string(2, '\0');  // the record's value
    std::string marker("VRZ GRID FILE");
    // The marker has 13 characters and gets one zero byte, which places the description 16 bytes
    // into the record.
    marker.resize(14, '\0');
    std::string d(description);
    // A description longer than 130 characters would be cut here, and a shorter one is filled with
    // zero bytes.
    d.resize(130, '\0');
    return f + marker + d;
}

TEST_F(Exporter, AProjectionShiftGridNeedsVersionTenSeventy)
{
    const std::string folder = dir_.path();
    Write("site.sgf", ShiftGridFile("Site shift grid"));
    // The folder text is captured by copy, so the source does not depend on a local variable of
    // this test.
    tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
    const struct {
        const char* description;  // of the system's shift grid
        const char* version;
        int ok;
        const char* codes;
    } cases[] = {
        {"Site shift grid", "OV V10", 0, "00NM 10NM 78NM"},
        {"Site shift grid", "OV V07-70", 0, "00NM 10NM D4NM"},
        {"Site shift grid", "OV V10-70", 1, "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM"},
        // A description no grid of the folder has leaves the system without a shift grid.
        {"Other grid", "OV V10", 1, "00NM 10NM D5TM 64TM C8TM 65TM 49TM 57TP 78NM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " in " + c.version);
        tTolvarGeoParameters p = System();
        // Setting the description looks for a grid file with that description in the folder, so
        // the file name checked next is the result of a search and was not set by the test.
        p.ProjectionShiftGridDesc(c.description);
        // Just the last row is both successful and for V10, so it is the one that expects an empty
        // name; the other three find the file.
        EXPECT_EQ(p.ProjectionShiftGridName(), c.ok && std::string(c.version) == "OV V10" ? "" : "site.sgf");
        const int refusedBefore = prompter_.Count(LoadStr(1050));
        tRecordingWriter writer;
        int ok = -1;
        EXPECT_EQ(Run(p, c.version, 1, 0, &writer, &ok), c.codes);
        EXPECT_EQ(ok, c.ok);
        // A refused grid brings one message. The refusal also stops the records that follow 10NM,
        // except for the closing one.
        EXPECT_EQ(prompter_.Count(LoadStr(1050)) - refusedBefore, c.ok ? 0 : 1);
        if (std::string(c.version) == "OV V10-70")
            EXPECT_NE(writer.Of("D8TM").find("text1=\"Site shift grid\""), std::string::npos) << writer.Of("D8TM");
    }
    // The source is set through a static function and would stay in place after this test,
    // pointing later ones to its folder.
    tOSDirectory::SetMiroskSource(nullptr);
}

TEST_F(Exporter, GeoidAndHeightAdjustmentsByVersion)
{
    csdb::RegisterComponentClasses();
    // A geoid grid over the system's origin in the geodetic folder.
    gridfile::GridFileHeader h;
    // The grid runs from 44 to 46 degrees north and 8 to 10 degrees east in steps of one degree,
    // which makes 3 by 3 nodes with the origin of System() on the middle one. The nine values
    // passed to the writer must agree with these counts.
    h.description = "Local geoid";
    h.minLat = 44;
    h.maxLat = 46;
    h.latInterval = 1;
    h.minLon = 8;
    h.maxLon = 10;
    h.lonInterval = 1;
    h.rowCount = 3;
    h.columnCount = 3;
    h.valueType = gridfile::kTypeDouble;
    // The function returns an error text, so an empty one means that the grid was written.
    ASSERT_EQ(gridfile::writeGridFile(dir_.file("geoid.ggf"), h, std::vector<double>(9, 47.5)), "");
    // The geodetic data folder the coordinate system component reads grids from.
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    // The value belongs to the current user and outlasts the process, so what was there is kept
    // for the end of the test, along with whether there was anything at all.
    std::string previous;
    const bool hadFolder = key.readString("CurrentGeoDataDirectory", previous) == ERROR_SUCCESS;
    ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", dir_.path()), ERROR_SUCCESS);
    const struct {
        const char* version;
        bool geoid, vertical;
        const char* codes;
        const char* adjustment;  // the record of the vertical adjustment, and its type digit
        // The digit tells what the adjustment is made of: 1 for a vertical adjustment, 2 for a
        // geoid, 3 for both. A 0 means that no digit is checked, as for the 51TM record of V02.
        int type;
    } cases[] = {
        // Before 5.00 a geoid model replaces the datum by two notes and a zero datum record, and
        // no adjustment record follows; 4.00 keeps its real datum record before them.
        {"OV V03", true, true, "00NM 10NM 48TM 13SN 13SN 49TM 57TP", "", 0},
        {"OV V04", true, true, "00NM 10NM 64TM 65TM 49TM 13SN 13SN 49TM 57TP", "", 0},
        {"OV V02", false, true, "00NM 10NM 48TM 49TM 57TP 51TM", "51TM", 0},
        {"OV V02", false, false, "00NM 10NM 48TM 49TM 57TP", "", 0},
        {"OV V03", false, true, "00NM 10NM 48TM 49TM 57TP 63TM", "63TM", 1},
        {"OV V04", false, false, "00NM 10NM 64TM 65TM 49TM 57TP", "", 0},
        // "OV V05" is written as a 4.00 file.
        {"OV V05", true, true, "00NM 10NM 64TM 65TM 49TM 13SN 13SN 49TM 57TP", "", 0},
        {"OV V06", true, true, "00NM 10NM 64TM 65TM 49TM 57TP 63TM 13SN", "63TM", 3},
        {"OV V06", true, false, "00NM 10NM 64TM 65TM 49TM 57TP 63TM 13SN", "63TM", 2},
        {"OV V06", false, false, "00NM 10NM 64TM 65TM 49TM 57TP 13SN", "", 0},
        {"OV V06-50", true, false, "00NM 10NM 64TM 65TM 49TM 57TP 13NA 81TM", "81TM", 2},
        {"OV V10-70", false, true, "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM 81TM", "81TM", 1},
        {"OV V10-70", false, false, "00NM 10NM D5TM D8TM 64TM C8TM 65TM 49TM 57TP 78NM", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.geoid ? " geoid" : "") + (c.vertical ? " vertical" : ""));
        tTolvarGeoParameters p = System();
        if (c.geoid) {
            p.GeoidMethodID(tTolvarGeoParameters::gmGrid);
            p.GeoidGridFileName("geoid.ggf");
            p.GeoidName("Local geoid");
        }
        if (c.vertical) {
            tTolvarSiteAdjustmentParameters site;
            site.HeightOriginNorthing(1000);
            site.HeightOriginEasting(2000);
            site.HeightHeightAboveOrigin(1.5);
            // The slopes are 1/128 and 1/256, which binary fractions hold exactly, so the printed
            // text can be compared digit by digit.
            site.HeightUnitSlopeNorth(0.0078125);
            site.HeightUnitSlopeEast(0.00390625);
            p.SiteAdjustmentParameters(site);
        }
        // Built from p here, because the geoid reaches the exporter through the transformer as
        // well. Run() would use System(), which has none.
        tTolvarWorldTransformer transformer;
        ASSERT_EQ(transformer.Create(p), 1);
        tRecordingWriter writer;
        tSDRExporter exporter("unused.dc", "JOB", c.version, 1, 0, &transformer, &writer, 0, &p);
        EXPECT_EQ(exporter.Export(), 1);
        EXPECT_EQ(writer.Codes(), c.codes);
        if (std::string(c.codes).find("13SN 13SN 49TM") != std::string::npos) {
            // The datum written last is the zero one, which skips the adjustments.
            EXPECT_NE(writer.records[writer.records.size() - 2].find("digit1=1 "), std::string::npos);
            // Counted from the end, because V04 has an earlier 49TM with the real datum that Of()
            // would return. The last four records are note, note, 49TM and 57TP, so size - 4 is
            // the first note and size - 2 the zero datum.
            EXPECT_NE(writer.records[writer.records.size() - 4].find(LoadStr(137)), std::string::npos);
        }
        if (*c.adjustment) {
            const std::string& r = writer.Of(c.adjustment);
            if (c.type) EXPECT_NE(r.find("digit1=" + std::to_string(c.type) + " "), std::string::npos) << r;
            // Without a vertical adjustment the record carries zeros.
            EXPECT_NE(r.find(c.vertical ? "distance1=1000 distance2=2000 distance3=1.5 value1=0.0078125 value2=0.00390625"
                                        : "distance1=0 distance2=0 distance3=0 value1=0 value2=0"),
                      std::string::npos)
                << r;
            if (std::string(c.adjustment) == "81TM")
                EXPECT_NE(r.find(c.geoid ? "text1=\"Local geoid\"" : "text1=\"\""), std::string::npos) << r;
        }
        // V06 closes with a note whose text depends on the geoid: it gives the geoid's name, or
        // says that no adjustment is installed.
        if (std::string(c.version) == "OV V06")
            EXPECT_NE(writer.records.back().find(c.geoid ? "Vertical adjustment Local geoid"
                                                         : "No vertical adjustment installed"),
                      std::string::npos)
                << writer.records.back();
    }
    // A value that was there is put back, and one that was not is deleted, so that no empty or
    // stale folder setting stays behind.
    if (hadFolder)
        key.writeString("CurrentGeoDataDirectory", previous);
    else
        RegDeleteValue(key.handle(), "CurrentGeoDataDirectory");
}

TEST_F(Exporter, SweptAngleOfArcs)
{
    // From (north 0, east 10) to (north 10, east 0) about (0, 0): a quarter turn.
    const double aS = std::atan2(0.0, 10.0), aE = std::atan2(10.0, 0.0);
    // The start angle is 0 and the end angle pi/2, so the difference is -pi/2. One full turn is
    // added, which gives 3 * pi/2.
    const double d = tSDRExporter::NormaliseSweep(aS - aE);
    EXPECT_NEAR(d, 3 * M_PI / 2, 1e-12);
    // Two turns bring -5 pi to -pi. The result stays negative, so a caller gets a sweep in the
    // range from 0 to a full turn only when the input is not below -4 pi.
    EXPECT_NEAR(tSDRExporter::NormaliseSweep(-5 * M_PI), -M_PI, 1e-12) << "at most two turns are added";
    EXPECT_EQ(tSDRExporter::ClassCode(0), 2);
    EXPECT_EQ(tSDRExporter::ClassCode(3), 1);
    EXPECT_EQ(tSDRExporter::ClassCode(7), 0);
}

}  // namespace sdrexporter_test
