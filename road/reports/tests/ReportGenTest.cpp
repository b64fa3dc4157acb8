// The report generator: style files (listing, pruning obsolete styles, loading with an attached
// style, deleting), the default styles of the report units, the saved settings per road, the
// defaults file and the big array register.
#include "road/reports/BAutils.h"
#include "road/reports/ReportGen.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Registry.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Builds the header record that opens a style. Byte 0 is 0 here and 1 in a line record, which is
// how the two kinds are told apart. The attached type and name default to 0 and empty, meaning
// that no second style is attached.
TStyleRecord Header(const std::string& name, int version, int g0, int g1, int g2, int attachedType = 0,
                    const std::string& attached = std::string())
{
    TStyleRecord r{};
    r[0] = 0;
    r[1] = static_cast<std::uint8_t>(version);
    PutStyleRecordName(r, name);
    const int counts[3] = {g0, g1, g2};
    // The three line counts are 16-bit values, low byte first, at bytes 33, 35 and 37. 30000 is
    // stored as 0x30 0x75 and -1 as 0xFF 0xFF; DamagedStylesFailToLoad relies on both.
    for (int g = 0; g < 3; ++g) {
        r[static_cast<size_t>(33 + 2 * g)] = static_cast<std::uint8_t>(counts[g] & 0xFF);
        r[static_cast<size_t>(34 + 2 * g)] = static_cast<std::uint8_t>((counts[g] >> 8) & 0xFF);
    }
    r[39] = static_cast<std::uint8_t>(attachedType);
    PutStyleRecordName(r, attached, 40);
    return r;
}

// The title of a line record: a short string of up to 80 characters at byte 2.
std::string Title(const TStyleRecord& r) { return std::string(reinterpret_cast<const char*>(&r[3]), r[2]); }

// Builds a line record for one of the groups 0 to 2 counted in the header. The mark at byte 100
// has no meaning for the style; the tests use it to recognise a record after it has been moved or
// loaded.
TStyleRecord Line(int group, std::uint8_t mark)
{
    TStyleRecord r{};
    r[0] = 1;
    r[1] = static_cast<std::uint8_t>(group);
    r[100] = mark;
    return r;
}

// Gives each test a temporary folder that serves both as search folder and as root of the project
// folders, with road 1 and report type 1 selected. Style files are written there as raw records,
// and the loaded styles are then read back from the shared report state.
class ReportGenTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // The slash is part of the folder name because file names are appended to it directly.
        folder = dir.path() + "/";
        ClearSearchFolders();
        SetSearchFolder(1, folder);
        SetProjectDirs(folder + "data/", folder + "reports/", "", "", "");
        // ReportGenDone saves the settings only while SkinMode is off, so the mode is switched off
        // for the tests and back on in TearDown.
        PellamState().SkinMode = false;
        // The status messages go to the message line, not to a box.
        VesqorSeams().ShowInfo = [this](const std::string& text) { status.push_back(text); };
        VesqorSeams().ClearMessageText = [] {};
        SetStyleRename(nullptr);
        ResetBARegister();
        // The state exists only between ReportGenInit and ReportGenDone, so the road and type are
        // set after this call.
        ReportGenInit();
        SetReportRoad(1);
        SetReportType(1);
    }
    // The arrays are freed while the report state still exists, since ReportGenDone leaves a null
    // state pointer. SkinMode and the project folders are reset after ReportGenDone because saving
    // depends on both.
    void TearDown() override
    {
        FreeReportStyleArrays();
        ReportGenDone();
        SetStyleRename(nullptr);
        ClearSearchFolders();
        SetProjectDirs("", "", "", "", "");
        PellamState().SkinMode = true;
        RoadFormsTest::TearDown();
    }
    // Writes the records back to back with nothing before them, so record n starts at byte n *
    // StyleRecordSize. The size checks and substr calls of the tests count on that.
    void WriteStyles(const std::string& name, const std::vector<TStyleRecord>& records)
    {
        std::ofstream out(folder + name, std::ios::binary);
        for (const TStyleRecord& r : records)
            out.write(reinterpret_cast<const char*>(r.data()), r.size());
    }
    std::string Bytes(const std::string& name) { return suite_testing::readFile(folder + name); }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        // NameCount holds the highest index and not the number of names: with no style file it is
        // 0 and the loop still visits entry 0, "<default>".
        for (int i = 0; i <= ReportGenState()->NameCount[ReportGenState()->StyleSlot]; ++i)
            names.push_back(TrimSpaces(GetStyleName(i)));
        return names;
    }
    // Slot 0 holds the primary style and slot 1 the attached one. Index 0 is the style's header,
    // and its lines follow from index 1 in file order.
    static TStyleRecord Loaded(int slot, int index)
    {
        TStyleRecord r{};
        PagedArrayGet(ReportGenState()->Records[slot], index, r.data());
        return r;
    }

    suite_testing::TempDir dir;
    std::string folder;
    std::vector<std::string> status;
};

TEST_F(ReportGenTest, ListingWithoutAFileGivesTheDefaultWhichAlwaysLoads)
{
    LoadStyleNames();
    EXPECT_EQ(Listed(), std::vector<std::string>{"<default>"});
    // Entry 0 is the built-in style and needs no file. The second argument says whether to ask
    // before unsaved changes are dropped; false loads without a question.
    ASSERT_TRUE(LoadReportStyle(0, false));
    EXPECT_EQ(ReportGenState()->StyleName, "<default>");
    // The default column style: a gap of 2, station, cut, fill, net and cumulative net shown.
    const TStyleRecord header = Loaded(0, 0);
    EXPECT_EQ(header[1], 4);
    EXPECT_EQ(StyleLineCount(header, 0) + StyleLineCount(header, 1) + StyleLineCount(header, 2), 3);
    const TStyleRecord columns = Loaded(0, 2);
    EXPECT_EQ(columns[0], 1);
    EXPECT_EQ(columns[1], 1);
    EXPECT_EQ(columns[2 + 1], 2);  // width of cell 0: the gap
    std::vector<int> shown;
    // One flag byte per column, from byte 62 on: column 1 is byte 63 and column 13 is byte 75.
    for (int k = 0; k < 15; ++k)
        if (columns[static_cast<size_t>(62 + k)])
            shown.push_back(k);
    EXPECT_EQ(shown, (std::vector<int>{1, 6, 7, 9, 13}));
    const TStyleRecord title = Loaded(0, 1);
    EXPECT_EQ(Title(title), "Cut and fill volumes");
    EXPECT_EQ(title[237], 1);
    EXPECT_EQ(title[242], 1);
    const TStyleRecord rates = Loaded(0, 3);
    double rate = 0;
    // The value starts at byte 2, which is not aligned for a double, so it is copied out instead
    // of read through a pointer. 1e308 is the null value, here an unset rate.
    std::memcpy(&rate, rates.data() + 2, sizeof rate);
    EXPECT_EQ(rate, 1e308);
    EXPECT_EQ(rates[52], 1);
    // A type outside 1 to 4 has no style file.
    SetReportType(7);
    int version = 0;
    EXPECT_THROW(GetStyleFileName(version), Exception);
}

// A volume style needs version 4, so "Old" with version 3 is obsolete. It sits between two current
// styles, which shows that pruning takes out its header and its line and leaves its neighbours
// byte for byte the same.
TEST_F(ReportGenTest, ObsoleteStylesAreOfferedForDeletion)
{
    const std::vector<TStyleRecord> records = {Header("Zeta", 4, 0, 1, 0), Line(1, 1), Header("Old", 3, 0, 1, 0),
                                               Line(1, 2), Header("alpha", 4, 1, 0, 0), Line(0, 3)};
    WriteStyles("VOLMSTYL.DAT", records);
    const std::string before = Bytes("VOLMSTYL.DAT");
    // Answers are queued before the call that asks, as the prompt is answered while LoadStyleNames
    // runs.
    prompter.Answer(IDCANCEL);
    LoadStyleNames();
    // Declined: kept in the file, left out of this listing; names in byte order.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"<default>", "Zeta", "alpha"}));
    EXPECT_EQ(Bytes("VOLMSTYL.DAT"), before);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("Old"), std::string::npos);

    prompter.Answer(IDOK);
    LoadStyleNames();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"<default>", "Zeta", "alpha"}));
    const std::string after = Bytes("VOLMSTYL.DAT");
    // Six records less the header and the one line of "Old" leave four. Records 0 and 1 stay in
    // place, and the former records 4 and 5 move down to 2 and 3.
    ASSERT_EQ(after.size(), 4u * StyleRecordSize);
    EXPECT_EQ(after.substr(0, 2 * StyleRecordSize), before.substr(0, 2 * StyleRecordSize));
    EXPECT_EQ(after.substr(2 * StyleRecordSize), before.substr(4 * StyleRecordSize));
    EXPECT_FALSE(fs::exists(folder + "rrpt$$$.tmp"));
    // The search ignores case and surrounding blanks. The result is the position in the listing,
    // where "<default>" is 0, so "alpha" is 2; 255 means not found.
    EXPECT_EQ(FindStyleIndex(" ALPHA "), 2);
    EXPECT_EQ(FindStyleIndex("Old"), 255);
}

// Reports failure as rename does, with a non-zero result, and touches neither file.
int FailingRename(const char*, const char*) { return -1; }

TEST_F(ReportGenTest, AFailedRenameLeavesTheStyleFileAsItWas)
{
    WriteStyles("VOLMSTYL.DAT", {Header("Keep", 4, 0, 1, 0), Line(1, 1), Header("Gone", 4, 0, 1, 0), Line(1, 2)});
    const std::string before = Bytes("VOLMSTYL.DAT");
    TStyleFile f;
    // The flag asks for read-only access; false opens the file for changes, which DeleteStyle
    // needs.
    ASSERT_TRUE(OpenStyleFile(f, false));
    SetStyleRename(FailingRename);
    EXPECT_FALSE(DeleteStyle(f, "gone"));
    // The file is closed before its bytes are compared, so that nothing is still held in a buffer
    // or handle.
    CloseStyleFile(f);
    EXPECT_EQ(Bytes("VOLMSTYL.DAT"), before);
    EXPECT_FALSE(fs::exists(folder + "rrpt$$$.tmp"));

    SetStyleRename(nullptr);
    ASSERT_TRUE(OpenStyleFile(f, false));
    EXPECT_TRUE(DeleteStyle(f, "gone"));
    CloseStyleFile(f);
    EXPECT_EQ(Bytes("VOLMSTYL.DAT"), before.substr(0, 2 * StyleRecordSize));
    // A read-only file is never pruned.
    ASSERT_TRUE(OpenStyleFile(f, true));
    EXPECT_FALSE(DeleteStyle(f, "keep"));
    CloseStyleFile(f);
}

// The quantity report's default: two column lines, the first with its factor and three blank
// values, the second with the column titles and the money decimals of the settings.
TEST_F(ReportGenTest, TheQuantityDefaultHasItsTitlesAndMoneyDecimals)
{
    // Three decimals differ from the unit column's fixed 2, so the cell check below can tell which
    // columns follow the setting. It is written before the load because the default style is built
    // with it.
    WriteSysDatInteger(30, 3);
    SetReportType(2);
    LoadStyleNames();
    ASSERT_TRUE(LoadReportStyle(0, false));
    const TStyleRecord header = Loaded(0, 0);
    EXPECT_EQ(header[1], 4);
    EXPECT_EQ(StyleLineCount(header, 0), 0);
    EXPECT_EQ(StyleLineCount(header, 1), 2);
    EXPECT_EQ(StyleLineCount(header, 2), 0);
    auto real = [](const TStyleRecord& r, size_t at) {
        double v = 0;
        std::memcpy(&v, r.data() + at, sizeof v);
        return v;
    };
    const TStyleRecord first = Loaded(0, 1);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(first[2], 1);
    EXPECT_EQ(real(first, 272), 1.0);
    // Each blank value takes nine bytes, the double and then a flag that is 1 when the value is
    // unset: 280 to 287 with the flag at 288, the next from 289.
    for (const size_t at : {280u, 289u, 298u}) {
        EXPECT_EQ(real(first, at), 1e308) << at;
        EXPECT_EQ(first[at + 8], 1) << at;
    }
    EXPECT_EQ(first[462], 1);

    const TStyleRecord second = Loaded(0, 2);
    EXPECT_EQ(second[2], 0);
    const std::vector<std::string> titles = {"Station", "code", "Quantity", "Description", "Measure",
                                             "Unit",    "Rate", "Amount",   ""};
    // The titles are short strings in fields of 21 bytes, a length byte and up to 20 characters.
    // Title 2, "Quantity", has its length at byte 82 and its text from 83. The ninth title is
    // empty.
    for (size_t k = 0; k < titles.size(); ++k)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&second[41 + 21 * k]), second[40 + 21 * k]), titles[k]) << k;
    // Cells of position, width, decimals: the unit's 2 decimals, the money columns' from the settings.
    const int cells[8][3] = {{0, 8, 0}, {0, 8, 0}, {1, 4, 0}, {2, 20, 0}, {4, 10, 0}, {3, 8, 2}, {5, 8, 3}, {6, 8, 3}};
    // The cells are four bytes apart from byte 3, and the first three bytes of each are compared.
    // Cell 6 starts at byte 27 and holds 5, 8 and 3, the last being the money decimals.
    for (size_t k = 0; k < 8; ++k)
        for (size_t b = 0; b < 3; ++b)
            EXPECT_EQ(second[3 + 4 * k + b], cells[k][b]) << k << " " << b;
    EXPECT_EQ(second[36], 2);
    EXPECT_EQ(second[37], 1);
}

// Attached type 3 leads to COORSTYL.DAT, whose current version is 2, not 4. "Other" stands first
// in that file, so mark 21 in slot 1 proves that the attached style was found by its name and not
// by its position.
TEST_F(ReportGenTest, AStyleWithAnAttachedCoordinateStyleLoadsBoth)
{
    WriteStyles("VOLMSTYL.DAT", {Header("Volumes", 4, 1, 1, 0, 3, "Points"), Line(0, 11), Line(1, 12)});
    WriteStyles("COORSTYL.DAT", {Header("Other", 2, 0, 1, 0), Line(1, 20), Header("Points", 2, 0, 2, 0), Line(1, 21),
                                 Line(1, 22)});
    LoadStyleNames();
    ASSERT_TRUE(LoadReportStyle(FindStyleIndex("Volumes"), false));
    // Loading the attached style works in slot 1, yet the caller must find slot 0 selected again
    // afterwards.
    EXPECT_EQ(ReportGenState()->StyleSlot, 0);
    EXPECT_EQ(ReportGenState()->StyleName, "Volumes");
    EXPECT_EQ(Loaded(0, 1)[100], 11);
    EXPECT_EQ(Loaded(0, 2)[100], 12);
    EXPECT_EQ(status, (std::vector<std::string>{"Loading the report style...", "Loading the report style..."}));
    EXPECT_EQ(StyleRecordName(Loaded(1, 0)), "Points");
    EXPECT_EQ(Loaded(1, 1)[100], 21);
    EXPECT_EQ(Loaded(1, 2)[100], 22);
    // The attached style's name is kept in the primary header.
    EXPECT_EQ(StyleRecordName(Loaded(0, 0), 40), "Points");
    EXPECT_EQ(ReportGenState()->StyleModified, 0);

    // In the attached slot the default style follows the coordinate types, never the primary type.
    ReportGenState()->StyleSlot = 1;
    ReportGenState()->ReportFlags[0] = 0;
    ASSERT_TRUE(LoadReportStyle(0, false));
    // Version 2 shows that a coordinate style was built although the report type is still 1.
    // ReportFlags[0] then chooses between the outline and the design points.
    EXPECT_EQ(Loaded(1, 0)[1], 2);
    EXPECT_EQ(Title(Loaded(1, 1)), "Coordinates of the measured outline");
    ReportGenState()->ReportFlags[0] = 1;
    ASSERT_TRUE(LoadReportStyle(0, false));
    EXPECT_EQ(Title(Loaded(1, 1)), "Coordinates of the design points");
    ReportGenState()->StyleSlot = 0;
}

// Each damaged style must be refused without harming the state for the next load, so all of them
// are tried one after another on the same arrays.
TEST_F(ReportGenTest, DamagedStylesFailToLoad)
{
    // Fewer lines than announced; a claim beyond the array; a header of a later version; an
    // attached style that is missing.
    WriteStyles("VOLMSTYL.DAT", {Header("Short", 4, 1, 2, 0), Line(0, 1), Line(1, 2), Header("Huge", 4, 0, 30000, 0),
                                 Line(1, 3), Header("Negative", 4, -1, 2, 0), Line(1, 4),
                                 Header("Lost", 4, 0, 0, 0, 3, "Nowhere")});
    LoadStyleNames();
    // "Short" announces 1 + 2 = 3 lines, but the next header comes after two. This failure shows
    // no prompt, unlike the oversized count of "Huge".
    EXPECT_FALSE(LoadReportStyle(FindStyleIndex("Short"), false));
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(LoadReportStyle(FindStyleIndex("Huge"), false));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "The report style file could not be read.");
    // The announced 30000 lines must not make the array grow: its highest index stays within
    // MaxStyleLines.
    EXPECT_LE(PagedArrayHighestIndex(ReportGenState()->Records[0]), MaxStyleLines);
    // Read as signed numbers the counts add up to -1 + 2 + 0 = 1, just the one line that follows,
    // so a check of the total alone would let this header through.
    EXPECT_FALSE(LoadReportStyle(FindStyleIndex("Negative"), false));
    // The header of "Lost" is sound by itself with no lines; the load fails because there is no
    // COORSTYL.DAT to hold "Nowhere". Slot 0 must be selected again even after this failure.
    EXPECT_FALSE(LoadReportStyle(FindStyleIndex("Lost"), false));
    EXPECT_EQ(ReportGenState()->StyleSlot, 0);
}

// With true as second argument the load asks first: Cancel makes it return false, OK drops the
// changes and loads. Entry 0 is used because it needs no style file.
TEST_F(ReportGenTest, LoadingAsksBeforeChangesAreLost)
{
    ReportGenState()->ReportRoad = 3;
    ReportGenState()->StyleModified = 1;
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(LoadReportStyle(0, true));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
              "The report style has been changed of road 3. Discard the changes?");
    prompter.Answer(IDOK);
    EXPECT_TRUE(LoadReportStyle(0, true));
    // Pending settings of the road are confirmed too.
    ReportGenState()->SavedType = 1;
    EXPECT_TRUE(ReportSettingsPending());
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(LoadReportStyle(0, true));
    // The prompts add up over the test, so the latest one is looked at.
    EXPECT_NE(std::string(prompter.Prompts().back().text.GetString()).find("road 3"), std::string::npos);
}

TEST_F(ReportGenTest, SavingSettingsTwiceKeepsOneRecordPerType)
{
    // SetUp only names the data folder; it has to exist before settings can be written to it.
    fs::create_directories(folder + "data");
    ReportGenState()->StyleName = "Volumes";
    ReportGenState()->StartStation = 120.5;
    ReportGenState()->StartUnset = 0;
    ReportGenState()->EndStation = 999;  // unset: written as null
    SaveReportSettings(1);
    const std::string path = ReportSettingsPath(1);
    EXPECT_EQ(fs::path(path).filename(), "RRPT0001");
    // One header record and one record for type 1. Saving type 1 again replaces its record, and
    // type 2 adds one, which makes three.
    ASSERT_EQ(suite_testing::readFile(path).size(), 2u * SettingsRecordSize);
    ReportGenState()->StartStation = 130;
    SaveReportSettings(1);
    SetReportType(2);
    ReportGenState()->StyleName = ReportGenState()->DefaultStyleName;
    SaveReportSettings(1);
    const std::string bytes = suite_testing::readFile(path);
    ASSERT_EQ(bytes.size(), 3u * SettingsRecordSize);
    // The length is given because the text begins with a zero byte, where a plain literal would
    // end.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\0\1\0", 3));
    // A settings record has the type at byte 1, the style name as a short string at 2, the start
    // station at 33 with its unset flag at 41, and the end station at 42 with its flag at 50.
    const auto* r = reinterpret_cast<const std::uint8_t*>(bytes.data()) + SettingsRecordSize;
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 3), r[2]), "Volumes");
    double start = 0, end = 0;
    std::memcpy(&start, r + 33, 8);
    std::memcpy(&end, r + 42, 8);
    EXPECT_EQ(start, 130);
    EXPECT_EQ(r[41], 0);
    // The 999 in the state is not written, since the flag and not the number decides whether a
    // station counts as set.
    EXPECT_EQ(end, 1e308);
    EXPECT_EQ(r[50], 1);
    // The default style's name is not saved.
    EXPECT_EQ(bytes[2 * SettingsRecordSize + 1], 2);
    EXPECT_EQ(bytes[2 * SettingsRecordSize + 2], 0);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Without a project nothing is saved.
    SetProjectDirs("", "", "", "", "");
    SaveReportSettings(2);
    // With empty project folders the path would be a bare file name, so a wrongly saved file would
    // turn up in the working directory.
    EXPECT_FALSE(fs::exists("RRPT0002"));
    SetProjectDirs(folder + "data/", folder + "reports/", "", "", "");
}

TEST_F(ReportGenTest, DoneSavesUnlessInSkinMode)
{
    fs::create_directories(folder + "data");
    PellamState().SkinMode = true;
    ReportGenDone();
    EXPECT_FALSE(fs::exists(ReportSettingsPath(1)));
    EXPECT_EQ(ReportGenState(), nullptr);
    PellamState().SkinMode = false;
    ReportGenInit();
    SetReportRoad(1);
    SetReportType(1);
    // The two calls put four big arrays in the register. ReportGenDone has to free them itself, as
    // the empty register afterwards shows.
    ASSERT_TRUE(CreateStyleNameArrays());
    ASSERT_TRUE(CreateStyleRecordArrays());
    EXPECT_EQ(ActiveBANames().size(), 4u);
    ReportGenDone();
    EXPECT_TRUE(fs::exists(ReportSettingsPath(1)));
    EXPECT_TRUE(ActiveBANames().empty());
    // TearDown frees the style arrays and calls ReportGenDone once more, so it is given a live
    // state again.
    ReportGenInit();
}

TEST_F(ReportGenTest, DefaultsFileNeedsVersionThree)
{
    {
        // RunDir in the registry tells where rrptgen.dat is looked for. The inner block closes the
        // key before the first read.
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, VesqorProductKey), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("RunDir", folder), ERROR_SUCCESS);
    }
    std::uint8_t record[GenDefaultsRecordSize] = {};
    EXPECT_FALSE(ReadReportGenDefaults(record));  // no file: no message
    EXPECT_TRUE(prompter.Prompts().empty());
    std::string bytes(GenDefaultsRecordSize, '\x07');
    bytes[0] = 3;
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the file is read.
    std::ofstream(folder + "rrptgen.dat", std::ios::binary) << bytes;
    SetCurrentRoadIndex(0);
    EXPECT_TRUE(ReadReportGenDefaults(record));
    EXPECT_EQ(record[5], 7);
    // Byte 34 is not taken from the file, which holds 7 throughout: it is set from the current
    // road, with 255 for road index 0 and the index itself for 2 further down.
    EXPECT_EQ(record[34], 255);
    SetCurrentRoadIndex(2);
    // The first variant has version 2, the second breaks off after 20 bytes. Each brings one
    // message and leaves bytes 1 to 33 zero; the fill with 9 makes sure that they were really
    // cleared.
    for (const std::string& damaged : {std::string("\x02") + bytes.substr(1), bytes.substr(0, 20)}) {
        std::ofstream(folder + "rrptgen.dat", std::ios::binary | std::ios::trunc) << damaged;
        std::memset(record, 9, sizeof record);
        LoadReportGenDefaults(record);
        for (int i = 1; i <= 33; ++i)
            EXPECT_EQ(record[i], 0) << i;
        EXPECT_EQ(record[34], 2);
    }
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    SetCurrentRoadIndex(1);
}

TEST_F(ReportGenTest, BigArraysAreRegisteredAndCheckedAtTheEnd)
{
    // Frees any style arrays first, so that the register holds just the array created here.
    FreeReportStyleArrays();
    TPagedArrayHandle h = NoBigArray;
    BACreate(h, 10, 8, "A long table name");
    ASSERT_NE(h, NoBigArray);
    // The register keeps the first 10 characters of a name.
    EXPECT_EQ(ActiveBANames(), std::vector<std::string>{"A long tab"});
    std::ostringstream out;
    std::istringstream in("\n");
    EXPECT_FALSE(CheckActiveBAs(out, in, false, false));
    EXPECT_FALSE(CheckActiveBAs(out, in, true, true));
    // Only this combination of the two flags reports the array left over. The text compared below
    // holds a single message, so the two calls before it printed nothing.
    EXPECT_TRUE(CheckActiveBAs(out, in, true, false));
    EXPECT_EQ(out.str(), "\a\nBAutils.CheckActiveBAs: big arrays not killed...\nA long tab\n<enter>\n");
    BAFree(h);
    EXPECT_EQ(h, NoBigArray);
    // BAFree has set the handle to NoBigArray, and freeing such a handle again does nothing.
    BAFree(h);
    BAFreeIfSet(h);
    EXPECT_EQ(h, NoBigArray);
    std::ostringstream none;
    EXPECT_FALSE(CheckActiveBAs(none, in, true, false));
    EXPECT_TRUE(none.str().empty());
}

} // namespace
