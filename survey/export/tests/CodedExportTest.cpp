// The coded text exports: the SDMS coded file of a small project against its golden text, its job
// head over units, zones and options, the notes passed through, the attribute lines of the SDMS
// attribute writer, and the failures that leave no file and tell the user.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/export/tSDMSAttribWriter.h"
#include "survey/export/tSDMSFileExportFilter.h"
#include "survey/export/tSDRAttributeNoteExportFilter.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"
#include "engine/db/tdserver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace coded_export_test {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with every line feed as CR LF, as the file must hold it.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct Project {
    Project() : survey(std::make_unique<tSurveySubSystem>())
    {
        settings = std::make_unique<tDisplaySettings>();
        previous = tDisplaySettings::Global(settings.get());
        tOSDirectory::SetCurrentProject(project.Folder());
        // The date of the head, so that the file does not depend on the clock.
        tProjOptns::Put("Export", "Date", "2026-12-19");
    }
    ~Project()
    {
        tDisplaySettings::Global(previous);
        tOSDirectory::SetCurrentProject(tString());
        survey.reset();
    }
    long Point(const std::string& values)
    {
        return project.Execute("INSERT INTO Point (Name, FeatureCode, Description, Northing, Easting, Elevation) VALUES (" +
                               values + ")");
    }
    long Note(const std::string& text)
    {
        return project.Execute("INSERT INTO Note (Text) VALUES ('" + text + "')");
    }
    tSelectionSet& Selection() { return *tSurveySubSystem::Client()->TheSelectionSet(); }
    PointsTestProject project;
    // Inside the project's own prompter: the messages of the export.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    std::unique_ptr<tSurveySubSystem> survey;
    std::unique_ptr<tDisplaySettings> settings;
    tDisplaySettings* previous = nullptr;
};

class CodedExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CorvaneConverterRegisterClasses();
        scope_ = std::make_unique<CPrompterScope>(prompter_);
    }
    void TearDown() override
    {
        tCodedFileExportFilter::ProgressWatch() = nullptr;
        scope_.reset();
    }
    static int Export(tCodedFileExportFilter& filter, const std::string& file, int selected)
    {
        tExportOptions options;
        options.m_nSelectedOnly = selected;
        return filter.ExportFile(0, tString(file.c_str()), &options);
    }
    static std::string Head(const std::string& file, const char* units = "M", const char* zone = "-999999",
                            const char* height = "ELLIP")
    {
        return std::string("PR:") + file + "\nTK:RTO\nAC:PR\nNM:Export\nUL:" + units +
               "\nHD:-999999\nCS:-999999\nZN:" + zone + "\nVD:-999999\nHT:" + height +
               "\nRE:-999999\nOB:-999999\nDT:2026-12-19\n";
    }
    CScriptedPrompter prompter_;
    std::unique_ptr<CPrompterScope> scope_;
    suite_testing::TempDir dir_;
};

TEST_F(CodedExport, TheSelectionOfASmallProjectGivesTheGoldenFileTwice)
{
    Project p;
    const long early = p.Note("RE: before any point");
    const long p1 = p.Point("'P1', 'TREE', 'Oak', 5000.1234, 3000.5, 100.25");
    const long n1 = p.Note("RE: Smith");
    const long n2 = p.Note("AB:C:D");
    const long n3 = p.Note("XY");
    const long n4 = p.Note("ABCDE");
    const long p2 = p.Point("'P2', '', '', 5010, 3010, NULL");
    const long p3 = p.Point("'', 'FENCE', '', 5020, 3020, 101");
    p.Selection().Append(ttNote, early);
    p.Selection().Append(ttPoint, p1);
    for (long id : {n1, n2, n3, n4}) p.Selection().Append(ttNote, id);
    p.Selection().Append(ttPoint, p2);
    p.Selection().Append(ttPoint, p3);

    tSDMSFileExportFilter filter;
    const std::string file = dir_.file("job.txt");
    const std::string golden = Crlf(Head("job.txt") +
                                    "AC:OS\nPN:P1\nYC:5000.123\nXC:3000.500\nZC:100.250\nFE:TREE\nPD:Oak\n"
                                    "RE:Smith\nAB:CD\n"
                                    "AC:SS\nPN:P2\nYY:5010.000\nXX:3010.000\nZZ:-999999\n"
                                    "AC:SS\nPN:=" + std::to_string(p3) + "\nYY:5020.000\nXX:3020.000\nZZ:101.000\nFE:FENCE\n");
    ASSERT_EQ(Export(filter, file, 1), 1) << p.prompter.LastText();
    EXPECT_EQ(ReadAll(file), golden);
    // A second export with the same filter starts again with the first point's tags.
    ASSERT_EQ(Export(filter, file, 1), 1);
    EXPECT_EQ(ReadAll(file), golden);
    EXPECT_TRUE(p.prompter.Prompts().empty());
    // Only the file itself is left in the folder.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(CodedExport, TheHeadFollowsUnitsAndZones)
{
    struct Case {
        tLengthUnits units;
        const char* zone;
        const char* ul;
        const char* zn;
        const char* north;
    };
    const Case cases[] = {
        {luMeters, "Wisconsin Central 4802", "M", "4802", "1000.000"},
        {luUSSurveyFeet, "wisconsin central 4802", "F", "-999999", "1000.000"},
        {luKilometers, "Wisconsin North 4801", "F", "4801", "3280839.895"},
        {luInternationalFeet, "Wisconsin South 4803", "F", "4803", "1000.000"},
        {luNamibianMeters, "", "M", "-999999", "1000.000"},
    };
    // The point is stored as 1000 in the display unit; the file holds it in the export unit (US
    // survey feet stay, kilometres become international feet, the metre-like unit stays).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Project p;
        p.settings->CoordinateUnits(c.units);
        tTolvarGeoParameters geo = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
        geo.ZoneName(c.zone);
        tTolvarWorldTransformer transformer;
        ASSERT_EQ(transformer.Create(geo), 1);
        tSurveySubSystem::Client()->SetProjection(&transformer, -1, false);
        p.Selection().Append(ttPoint, p.Point("'A', 'C', '', 1000, 0, 0"));
        tSDMSFileExportFilter filter;
        const std::string file = dir_.file("head.txt");
        ASSERT_EQ(Export(filter, file, 1), 1) << p.prompter.LastText();
        const std::string text = ReadAll(file);
        EXPECT_NE(text.find(Crlf(std::string("UL:") + c.ul + "\n")), std::string::npos) << text;
        EXPECT_NE(text.find(Crlf(std::string("ZN:") + c.zn + "\n")), std::string::npos) << text;
        EXPECT_NE(text.find(Crlf(std::string("YC:") + c.north + "\n")), std::string::npos) << text;
        tSurveySubSystem::Client()->SetProjection(nullptr, -1, false);
    }
}

TEST_F(CodedExport, RecorderAndObserverComeFromTheOptionsFile)
{
    Project p;
    tProjOptns::Put("Export", "Recorder", "Jane");
    tProjOptns::Put("Export", "Observer", "Joe");
    p.Selection().Append(ttPoint, p.Point("'A', 'C', '', 1, 2, 3"));
    tSDMSFileExportFilter filter;
    const std::string file = dir_.file("ro.txt");
    ASSERT_EQ(Export(filter, file, 1), 1);
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("\r\nRE:Jane\r\nOB:Joe\r\nDT:2026-12-19\r\n"), std::string::npos) << text;
}

TEST_F(CodedExport, WholeTablesCancelEndsWithTheTrailerAndEmptyTablesFail)
{
    Project p;
    tSDMSFileExportFilter filter;
    const std::string file = dir_.file("all.txt");
    // Nothing to export: no file, and the user is told why, naming the file.
    EXPECT_EQ(Export(filter, file, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(p.prompter.LastText().find(file), std::string::npos) << p.prompter.LastText();

    p.Point("'A', 'C', '', 1, 2, 3");
    p.Point("'B', 'C', '', 4, 5, 6");
    tCodedFileExportFilter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    ASSERT_EQ(Export(filter, file, 0), 1);
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("PN:A"), std::string::npos);
    EXPECT_EQ(text.find("PN:B"), std::string::npos);
}

TEST_F(CodedExport, AFileThatCannotBeMadeIsReportedOnce)
{
    Project p;
    p.Selection().Append(ttPoint, p.Point("'A', 'C', '', 1, 2, 3"));
    tSDMSFileExportFilter filter;
    const std::string file = dir_.path() + "/missing/folder/x.txt";
    EXPECT_EQ(Export(filter, file, 1), 0);
    EXPECT_NE(p.prompter.LastText().find(file), std::string::npos) << p.prompter.LastText();
    EXPECT_EQ(p.prompter.Prompts().size(), 1u);
}

TEST_F(CodedExport, TheSurveyExportListOffersBothTextFiltersForTheDialogOnly)
{
    Project p;
    for (int device : {1, 0}) {
        SCOPED_TRACE(device);
        tFilterArray filters;
        p.survey->AppendExportFilters(filters, static_cast<CorvaneDevices>(device), 0);
        tFileFilter* sdms = nullptr;
        tFileFilter* notes = nullptr;
        for (auto& f : filters) {
            if (dynamic_cast<tSDMSFileExportFilter*>(f.get())) sdms = f.get();
            if (dynamic_cast<tSDRAttributeNoteExportFilter*>(f.get())) notes = f.get();
        }
        if (device == 0) {
            EXPECT_EQ(sdms, nullptr);
            EXPECT_EQ(notes, nullptr);
            continue;
        }
        ASSERT_NE(sdms, nullptr);
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(sdms->FilterName(3).str(), "SDMS Coded File");
        EXPECT_EQ(sdms->CommonDialogFileFilter(0).str(), "SDMS Coded File (*.txt)|*.txt|");
        EXPECT_EQ(sdms->SelectionFixed(), 0);
        EXPECT_EQ(notes->SelectionFixed(), 1);
        EXPECT_EQ(sdms->FilterCategory(), 1);
        EXPECT_EQ(notes->UsesRecordChoice(0), 1);
        EXPECT_EQ(sdms->OffersCoordinateChoice(0), 1);
    }
}

TEST_F(CodedExport, WithADictionaryEachPointIsFollowedByItsAttributes)
{
    std::string text, again;
    {
        Project p;
        using namespace suite_testing;
        // A feature "Pole" with a numeric, a text and a menu attribute of two-letter names, and
        // one whose name is too long for the coded file.
        DDFBytes ddf;
        ddf.Record(51, BeginDDBlock("Site", "", 0, 1))
            .Record(52, EntryBlock("0001", "Pole", 0x21))
            .Record(52, EntryBlock("0002", "HT", 0x40))
            .Record(54, NumericFormat(100, 0, 1e308, 2))
            .Record(52, EntryBlock("0003", "PH", 0x40))
            .Record(54, FormatBlock(2, 0x20, Le16(160)))
            .Record(52, EntryBlock("0004", "KD", 0x40))
            .Record(54, FormatBlock(3, 0, Le16(1)))
            .Record(52, EntryBlock("0005", "W", 0x80, "", "Wood"))
            .Record(52, EntryBlock("0006", "Owner", 0x40))
            .Record(54, FormatBlock(2, 0x20, Le16(20)))
            .Record(53, std::string(2, '\0'));
        const std::string path = p.project.Folder() + "/site.ddf";
        std::ofstream(path, std::ios::binary) << ddf.bytes;
        ASSERT_EQ(KodrinServer::Server()->ImportDataDictionary(path, nullptr), 1);
        p.project.Reopen();
        const std::string photo(150, 'p');
        const long id = p.Point("'P1', 'Pole', '', 10, 20, 30");
        p.project.Execute("INSERT INTO FT_Pole (PointID, HT, PH, KD, Owner) VALUES (" + std::to_string(id) + ", 1.25, '" +
                          photo + "', 'W', 'Smith')");
        const long note = p.Note("AB: not passed through with a dictionary");
        p.Selection().Append(ttPoint, id);
        p.Selection().Append(ttNote, note);
        tSDMSFileExportFilter filter;
        ASSERT_EQ(filter.HasDataDictionary(), 1);
        const std::string file = dir_.file("dict.txt");
        ASSERT_EQ(Export(filter, file, 1), 1) << p.prompter.LastText();
        text = ReadAll(file);
        ASSERT_EQ(Export(filter, file, 1), 1);
        again = ReadAll(file);
        const std::string tail = Crlf("AC:OS\nPN:P1\nYC:10.000\nXC:20.000\nZC:30.000\nFE:Pole\nHT:" +
                                      tConvert::Real(1.25).str() + "\nPH:" + photo + "\nKD:W\n");
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
    EXPECT_EQ(again, text);
}

// Keeps the lines the attribute writer hands over.
class LineFilter : public tCodedFileExportFilter {
public:
    LineFilter() : tCodedFileExportFilter("t", "t", "t") {}
    int ExportFile(unsigned, tString, tExportOptions*) override { return 0; }
    int WriteText(const tString& text) override
    {
        lines += text.str();
        return 1;
    }
    std::string lines;
};

TEST(SDMSAttribWriter, AttributeRecordsBecomeOneLineEach)
{
    CorvaneConverterRegisterClasses();
    LineFilter filter;
    tSDMSAttribWriter writer(&filter);
    const std::string longText(150, 'x');
    tSDRRecordCode88 number;
    number.name = "AB:";
    number.value1 = 12.5;
    tSDRRecordCode89 text;
    text.name = ":CD:";
    text.text1 = longText.c_str();
    tSDRRecordCode89 three;
    three.name = "ABC";
    three.text1 = "no";
    tSDRRecordCode96 one;
    one.name = "A";
    one.text1 = "no";
    tSDRRecordCode90 date;
    date.name = "DA";
    tSDRRecordCode92 menu;
    menu.name = "ME";
    menu.name2 = "Oak";
    tSDRRecordCode87 group;
    group.name = "GR";
    tSDRRecordCode95 other;
    for (tSDR_BaseRecord* r : std::vector<tSDR_BaseRecord*>{&number, &text, &three, &one, &date, &menu, &group, &other})
        EXPECT_EQ(writer.WriteRecord(r), 1);
    EXPECT_EQ(filter.lines, "AB:" + tConvert::Real(12.5).str() + "\nCD:" + longText + "\nDA:\nME:Oak\n");
}

} // namespace coded_export_test
