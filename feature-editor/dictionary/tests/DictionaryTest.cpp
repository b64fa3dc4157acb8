// The record file of the data dictionaries and the export of a library into one, checked against
// golden files built from the record layouts (tests/data/make_golden.py) and read back with the
// data engine's dictionary reader, the reader the desktop imports dictionaries with.
#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/source/tests/LintroveTest.h"

#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tDDFRecordReader.h"
#include "platform/mfc/Prompter.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace dictionary_test {

using suite_testing::TempDir;

const std::string kData = SUITE_TEST_DATA;

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, so it
// fails a comparison with a non-empty one rather than raising.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The casts to unsigned char keep a byte of 0x80 or more from being taken as negative. Needs at +
// 1 to lie inside the string.
std::uint16_t le16(const std::string& b, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

class Dictionary : public LintroveTest {};

// Writes a record of each type the writer knows, compares the file with the golden one byte for
// byte, then reads the same file back, so a mistake made alike by writer and reader would still
// show.
TEST_F(Dictionary, RecordsOfEachTypeMatchTheirLayout)
{
    TempDir dir;
    const std::string path = dir.file("records.ssf");
    TSsfRecordFile f;
    ASSERT_TRUE(f.OpenWrite(path));
    // Stripped of its outer spaces and then cut to 21 bytes, the title reads back as "Roads and
    // kerbs of th".
    f.WriteHeaderRecord("  Roads and kerbs of the old town  ");
    TSsfEntry oak;
    oak.Code = "0003";
    oak.Name = "Oak";
    oak.Extra1 = "OK";
    // 13 characters for a field of width 8: 7 remain, and the entry reads back as "Quercus".
    oak.Extra2 = "Quercus robur";
    oak.EntryFlags = kSsfMenuValueEntry;
    oak.ParentCode = "0002";
    // The entry writer's own type word is 52; a type with its upper bits set keeps the low 12.
    f.BeginRecord(static_cast<std::int16_t>(0x7034));
    // The fields are put one by one in the order of WriteEntryRecord, since only a direct
    // BeginRecord can be given the raised type 0x7034.
    f.WriteCode(oak.Code);
    f.WriteText(oak.Name, 22);
    f.WriteText(oak.Extra1, 8);
    f.WriteText(oak.Extra2, 8);
    f.WriteText(oak.Description, 42);
    f.WriteByte(oak.EntryFlags);
    f.WriteByte(0);
    f.WriteCode(oak.ParentCode);
    f.WriteByte(0);
    f.WriteByte(0);
    f.WriteInt16(0);
    f.EndRecord();
    TSsfAttributeDef numeric;
    numeric.Number = 1;
    numeric.Flags = 0x0B;
    numeric.Kind = 1;
    numeric.Value1 = 50;
    numeric.Value2 = -2.5;
    numeric.Value3 = 1e308;
    numeric.DecimalPlaces = 3;
    f.WriteAttributeDef(numeric);
    // One row for each of the kinds 2 to 5. The flags are ones definitionFlags can give: 0x29 is a
    // file name with fieldEntry 2, 0x03 has fieldEntry 1, and 0x0B neither 1 nor 2.
    const struct { std::int16_t number; std::uint8_t flags, kind; std::int16_t value, dateValue; } others[] = {
        {2, 0x29, 2, 100, 0}, {3, 0x03, 3, 2, 0}, {4, 0x09, 4, 3, 0}, {5, 0x0B, 5, 1, 2}};
    for (const auto& o : others) {
        TSsfAttributeDef d;
        d.Number = o.number;
        d.Flags = o.flags;
        d.Kind = o.kind;
        d.Value = o.value;
        d.DateValue = o.dateValue;
        f.WriteAttributeDef(d);
    }
    f.WriteEndRecord();
    f.Close();
    EXPECT_FALSE(f.IsOpen);
    const std::string written = bytesOf(path);
    ASSERT_EQ(written, bytesOf(kData + "/records.ssf"));

    // Read back with the record readers, walking the framing forward.
    TSsfRecordFile r;
    ASSERT_TRUE(r.OpenRead(path));
    std::vector<int> types;
    std::vector<TSsfAttributeDef> defs;
    TSsfHeader header;
    TSsfEntry entry;
    // ReadRecordType comes first on every round, since NextRecord needs its DataLength; the end
    // record has no reader and is stepped over.
    do {
        const int type = r.ReadRecordType();
        types.push_back(type);
        if (type == 51) header = r.ReadHeaderRecord();
        if (type == 52) entry = r.ReadEntryRecord();
        if (type == 54) defs.push_back(r.ReadAttributeDef());
    } while (r.NextRecord());
    r.Close();
    EXPECT_EQ(types, (std::vector<int>{51, 52, 54, 54, 54, 54, 54, 53}));
    EXPECT_EQ(header.Version, 4);
    EXPECT_EQ(header.Title, "Roads and kerbs of th");
    // ReadCode keeps the four zero bytes of an empty code.
    EXPECT_EQ(header.Code, std::string(4, '\0'));
    EXPECT_EQ(entry.Extra2, "Quercus");
    EXPECT_EQ(entry.ParentCode, "0002");
    EXPECT_EQ(entry.EntryFlags, 0x81);
    ASSERT_EQ(defs.size(), 5u);
    EXPECT_EQ(defs[0].Value1, 50);
    EXPECT_EQ(defs[0].Value2, -2.5);
    EXPECT_EQ(defs[0].Value3, 1e308);
    EXPECT_EQ(defs[0].DecimalPlaces, 3);
    EXPECT_EQ(defs[1].Value, 100);
    EXPECT_EQ(defs[4].Value, 1);
    EXPECT_EQ(defs[4].DateValue, 2);
}

TEST_F(Dictionary, FramingAndTextFields)
{
    TempDir dir;
    const std::string path = dir.file("frames.ssf");
    TSsfRecordFile f;
    ASSERT_TRUE(f.OpenWrite(path));
    f.BeginRecord(7);
    f.EndRecord();                                  // no data: length field 2, back-link 0
    f.BeginRecord(8);
    f.WriteText("abcdefg", 8);                     // N - 1 bytes: stored whole
    f.WriteText("abcdefgh", 8);                    // cut to N - 1
    f.WriteText("abcdef\xC3\xA9x", 8);             // the accent is one byte in Windows-1252
    f.WriteText(" \xE2\x82\xAC  ", 4);             // the euro sign, spaces stripped
    f.WriteCode("");
    f.EndRecord();
    f.Close();
    const std::string b = bytesOf(path);
    // The first record is 6 bytes of framing. The second has 6 more and 8 + 8 + 8 + 4 + 4 = 32
    // data bytes.
    ASSERT_EQ(b.size(), 6u + 6u + 32u);
    EXPECT_EQ(le16(b, 0), 7);
    EXPECT_EQ(le16(b, 2), 2);
    EXPECT_EQ(le16(b, 4), 0);
    // The second record starts at 6: its length word is at 8, its data at 10 and its back-link at
    // 10 + 32 = 42.
    EXPECT_EQ(le16(b, 8), 32 + 2);
    EXPECT_EQ(b.substr(10, 8), std::string("abcdefg\0", 8));
    EXPECT_EQ(b.substr(18, 8), std::string("abcdefg\0", 8));
    // Nine bytes in UTF-8 but eight in Windows-1252, so the cut takes the x and leaves the accent
    // whole.
    EXPECT_EQ(b.substr(26, 8), std::string("abcdef\xE9\0", 8));
    EXPECT_EQ(b.substr(34, 4), std::string("\x80\0\0\0", 4));
    EXPECT_EQ(b.substr(38, 4), std::string(4, '\0'));
    EXPECT_EQ(le16(b, 42), 32 + 8);

    // A text of N bytes without a 0 reads as its first N - 1; a negative length field counts by
    // its absolute value; a file of one record is read once.
    std::string raw = std::string("\x34\x00\xB0\xFF", 4) + "ABCDEFGH" + std::string(70, 'x') + std::string(2, '\0');
    const std::string one = dir.write("one.ssf", raw);
    TSsfRecordFile r;
    ASSERT_TRUE(r.OpenRead(one));
    EXPECT_EQ(r.ReadRecordType(), 0x34);
    // FFB0 is -80 as an int16; 80 less 2 gives 78, which is the 8 letters and the 70 filler bytes.
    EXPECT_EQ(r.DataLength, 78);
    EXPECT_EQ(r.ReadText(8), "ABCDEFG");
    // The next start would be 0 + 78 + 6 = 84, exactly the size of the file.
    EXPECT_FALSE(r.NextRecord());
    r.Close();
}

// A damaged file may end the walk early or raise EInOutError; another kind of exception fails the
// test.
TEST_F(Dictionary, TruncatedAndGarbageFilesRaiseTheReadMessage)
{
    TempDir dir;
    // A header record whose data stop after 10 bytes; then bytes that are no records at all.
    const std::string cut = dir.write("cut.ddf", std::string("\x33\x00\x50\x00\x04\x00Town", 10));
    TSsfRecordFile r;
    ASSERT_TRUE(r.OpenRead(cut));
    // The 4 bytes of type and length are there, so the failure comes later: the title wants 22
    // bytes at offset 6 and finds 4.
    ASSERT_EQ(r.ReadRecordType(), 51);
    try {
        r.ReadHeaderRecord();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.what(), LoadLangString(22452));
    }
    r.Close();

    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    const std::string g = dir.write("garbage.ddf", garbage);
    ASSERT_TRUE(r.OpenRead(g));
    int records = 0;
    try {
        do {
            const int type = r.ReadRecordType();
            if (type == 52) r.ReadEntryRecord();
            if (type == 54) r.ReadAttributeDef();
            ++records;
        } while (r.NextRecord());
    } catch (const EInOutError&) {
    }
    r.Close();
    // The first length word is CDDE, -12834 as an int16, so the next start is 12838, past the 4096
    // bytes, and the walk ends after one record.
    EXPECT_GT(records, 0);
    EXPECT_FALSE(TSsfRecordFile().OpenRead(dir.file("missing.ddf")));
}

TEST_F(Dictionary, EntryCodes)
{
    // The edges of the code scheme: the last decimal code, the first with a letter, the carry from
    // Z, and 1223055, which gives 36^4 - 1 and so ZZZZ; one more needs a fifth digit and comes out
    // as 0000.
    const std::pair<int, const char*> cases[] = {{1, "0001"},    {250, "0250"},   {9999, "9999"},
                                                 {10000, "A000"}, {10001, "A001"}, {10035, "A00Z"},
                                                 {10036, "A010"}, {1223055, "ZZZZ"}, {1223056, "0000"}};
    for (const auto& [number, code] : cases)
        EXPECT_EQ(SsfEntryCode(number), code) << number;
}

TEST_F(Dictionary, TheLibraryExportMatchesItsGoldenFileAndTheEngineReadsIt)
{
    TempDir dir;
    TFeatureCodeLibrary lib;
    lib.Silent = true;
    ASSERT_TRUE(lib.LoadFromFile(kData + "/Export.fcl")) << lib.LastError;
    const std::string path = dir.file("Export.ddf");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    for (int run = 0; run < 2; ++run) {   // definition numbers start at 1 in every file
        TSsfExport exporter(&lib);
        exporter.Execute(path, true);
        ASSERT_EQ(bytesOf(path), bytesOf(kData + "/Export.ddf")) << run;
        // HEDGE2 repeats HEDGE with other attributes: a warning, kept since the library is silent.
        EXPECT_EQ(exporter.Warnings, std::vector<std::string>{Msg(22451, {"HEDGE"})});
    }
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp" + std::to_string(::getpid())));

    CDataDictionary d;
    d.Reset();
    int checksum = 0;
    tDDFRecordReader reader(path.c_str(), &d, &checksum, 1);
    ASSERT_EQ(reader.ReadFile(), 0u);
    EXPECT_EQ(d.name.str(), "Town survey");
    std::vector<std::string> features;
    for (int i = 0; i < d.FeatureCount(); ++i)
        features.push_back(d.GetFeature(i)->name.str() + "/" + d.GetFeature(i)->code.str());
    // The gaps in the codes count the entries between: TR takes 0001 to 0010, for itself, 7
    // attributes and 2 menu options.
    EXPECT_EQ(features, (std::vector<std::string>{"TR/0001", "KB/0011", "HEDGE/0021", "LOOPA/0023", "LOOPB/0024",
                                                  "GHOST/0025", "EMPTYMENU/0026", "ST/0027"}));
    const CDataFeature& tree = *d.GetFeature(0);
    EXPECT_EQ(tree.longText.str(), "Single tree");
    ASSERT_EQ(tree.AttributeCount(), 7);
    const CFeatureAttribute& species = *tree.GetAttribute(0);
    EXPECT_EQ(species.kind, CFeatureAttribute::Menu);
    EXPECT_EQ(species.code.str(), "0002");
    EXPECT_EQ(species.longText.str(), "Kind of tree");
    EXPECT_EQ(species.entryRule, CFeatureAttribute::Required);
    ASSERT_EQ(species.MenuOptionCount(), 2);
    EXPECT_EQ(species.defaultOption, 0);
    EXPECT_EQ(species.GetMenuOption(1)->name.str(), "Ash");
    EXPECT_EQ(species.GetMenuOption(1)->firstShortText.str(), "AS");
    EXPECT_EQ(species.GetMenuOption(1)->secondShortText.str(), "2");
    // Menu options take their numbers right after their attribute: 0002 for the menu, then 0003
    // and 0004.
    EXPECT_EQ(species.GetMenuOption(1)->code.str(), "0004");
    const CFeatureAttribute& girth = *tree.GetAttribute(1);
    EXPECT_EQ(girth.kind, CFeatureAttribute::Numeric);
    EXPECT_EQ(girth.maximum, 10000);
    EXPECT_EQ(girth.minimum, 0);
    EXPECT_EQ(girth.defaultValue, 1.5);
    EXPECT_EQ(girth.decimals, 2);
    EXPECT_EQ(girth.entryRule, CFeatureAttribute::NoRule);
    EXPECT_EQ(tree.GetAttribute(2)->kind, CFeatureAttribute::Text);
    EXPECT_EQ(tree.GetAttribute(2)->textLength, 30);
    EXPECT_EQ(tree.GetAttribute(2)->entryRule, CFeatureAttribute::NotPermitted);
    EXPECT_EQ(tree.GetAttribute(3)->kind, CFeatureAttribute::Date);
    EXPECT_EQ(tree.GetAttribute(3)->dateAutomatic, 1);
    EXPECT_EQ(tree.GetAttribute(3)->dateOrder, 2);
    EXPECT_EQ(tree.GetAttribute(4)->kind, CFeatureAttribute::Time);
    EXPECT_EQ(tree.GetAttribute(4)->timeAutomatic, 0);
    EXPECT_EQ(tree.GetAttribute(4)->time12Hour, 1);
    EXPECT_EQ(tree.GetAttribute(5)->kind, CFeatureAttribute::FileName);
    EXPECT_EQ(tree.GetAttribute(6)->kind, CFeatureAttribute::Caption);
    EXPECT_EQ(tree.GetAttribute(6)->code.str(), "0010");
    // KERB borrows the attributes of TREE through ACTIONSOF, with codes of its own.
    EXPECT_EQ(d.GetFeature(1)->AttributeCount(), 7);
    EXPECT_EQ(d.GetFeature(1)->GetAttribute(0)->code.str(), "0012");
    const CFeatureAttribute& width = *d.GetFeature(2)->GetAttribute(0);
    // Far above the maximum of 5: the default is stored and read as it is, with no clamping.
    EXPECT_EQ(width.defaultValue, 1e308);
    EXPECT_EQ(width.maximum, 5);
    // From LOOPA on, the features have no attributes, which also fits their codes, 0023 to 0027
    // without a gap.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(d.GetFeature(i)->AttributeCount(), 0) << i;
}

TEST_F(Dictionary, EdgesOfTheExport)
{
    TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // Lists a file record by record: an entry as code and name, other records as their type
    // number. A file that cannot be opened gives an empty list.
    auto records = [](const std::string& path) {
        TSsfRecordFile r;
        std::vector<std::string> out;
        if (!r.OpenRead(path))
            return out;
        do {
            const int type = r.ReadRecordType();
            if (type == 52) {
                const TSsfEntry e = r.ReadEntryRecord();
                out.push_back(e.Code + " " + e.Name);
            } else {
                out.push_back(std::to_string(type));
            }
        } while (r.NextRecord());
        r.Close();
        return out;
    };
    // An empty library: a header and an end record, titled after the file; its control codes
    // (markers stripped, never checked for repeats) with them.
    TFeatureCodeLibrary lib;
    const std::string path = dir.file("Empty set.ddf");
    TSsfExport(&lib).Execute(path, true);
    EXPECT_EQ(records(path), (std::vector<std::string>{"51", "53"}));
    TSsfRecordFile r;
    ASSERT_TRUE(r.OpenRead(path));
    // Puts ReadPos on the data; ReadHeaderRecord does not find them by itself.
    r.ReadRecordType();
    EXPECT_EQ(r.ReadHeaderRecord().Title, "Empty set");
    r.Close();
    for (const char* match : {"PT !1 $2 %34", "PT"}) {
        lib.ControlCodes.push_back(std::make_unique<TControlCode>(&lib));
        lib.ControlCodes.back()->Name = "Point";
        lib.ControlCodes.back()->MatchText = match;
    }
    TSsfExport(&lib).Execute(path, true);
    // The marker words after PT are gone, so the names are equal, and each entry still has its own
    // code.
    EXPECT_EQ(records(path), (std::vector<std::string>{"51", "0001 PT", "0002 PT", "53"}));
    TSsfExport(&lib).Execute(path, false);
    EXPECT_EQ(records(path), (std::vector<std::string>{"51", "53"}));

    // Entry 10000 and after take base-36 codes.
    TSusxddfState state;
    ASSERT_TRUE(state.OpenDictionary("Many", path));
    for (int i = 0; i < 10001; ++i)
        state.AddFeature("F" + std::to_string(i), "");
    state.CloseDictionary();
    const std::vector<std::string> many = records(path);
    // 10001 entries with the header and the end record. The header is item 0, so an entry's index
    // in the list is its number.
    ASSERT_EQ(many.size(), 10003u);
    EXPECT_EQ(many[9999], "9999 F9998");
    EXPECT_EQ(many[10000], "A000 F9999");
    EXPECT_EQ(many[10001], "A001 F10000");
}

TEST_F(Dictionary, RepeatedNamesAskUnlessSilentAndCancelWritesNothing)
{
    TempDir dir;
    TFeatureCodeLibrary lib;
    lib.Silent = false;
    auto add = [&](const std::string& name, const std::string& match, bool attribute) {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        lib.FeatureCodes.back()->Name = name;
        lib.FeatureCodes.back()->MatchText = match;
        if (attribute) {
            auto a = std::make_unique<TTextAttribute>(&lib.FeatureCodes.back()->Attributes);
            a->Name = "Note";
            lib.FeatureCodes.back()->Attributes.Items.push_back(std::move(a));
        }
    };
    // The three spellings of WL count as one name, as the match text is compared without regard to
    // case.
    add("Wall", "WL", true);
    add("Wall2", "wl", false);      // differs in attributes: a warning
    add("Wall3", "Wl", true);       // the same attributes as the first, but not as the second
    add("Pole", "", false);          // its name upper-cased
    const std::string path = dir.write("Walls.ddf", "the previous dictionary");
    {
        // The first warning is accepted and the second cancelled: the export must stop with the
        // old file unchanged, though it had already been told to go on once.
        CScriptedPrompter prompter{IDOK, IDCANCEL};
        CPrompterScope scope(prompter);
        TSsfExport(&lib).Execute(path, false);
        ASSERT_EQ(prompter.Prompts().size(), 2u);
        EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), Msg(22451, {"WL"}));
        EXPECT_EQ(bytesOf(path), "the previous dictionary");
    }
    {
        CScriptedPrompter prompter{IDOK, IDOK};
        CPrompterScope scope(prompter);
        TSsfExport(&lib).Execute(path, false);
        EXPECT_EQ(prompter.Prompts().size(), 2u);
        TSsfRecordFile r;
        ASSERT_TRUE(r.OpenRead(path));
        std::vector<std::string> names;
        do {
            // The type is read for every record, also those passed over, because NextRecord uses
            // the length it brings.
            if (r.ReadRecordType() == 52)
                names.push_back(r.ReadEntryRecord().Name);
        } while (r.NextRecord());
        r.Close();
        // Just the first of the three repeated codes is exported, with its attribute.
        EXPECT_EQ(names, (std::vector<std::string>{"WL", "Note", "POLE"}));
    }
    lib.Silent = true;
    CScriptedPrompter none;
    CPrompterScope scope(none);
    TSsfExport silent(&lib);
    silent.Execute(path, false);
    EXPECT_TRUE(none.Prompts().empty());
    // Both warnings are now in the list, and the prompter, which has no answers, was not used.
    EXPECT_EQ(silent.Warnings.size(), 2u);
}

TEST_F(Dictionary, AFailedWriteLeavesThePreviousDictionary)
{
    TempDir dir;
    TFeatureCodeLibrary lib;
    lib.Silent = true;
    ASSERT_TRUE(lib.LoadFromFile(kData + "/Export.fcl"));
    // A folder that does not exist: message 22450 with the file name.
    const std::string nowhere = dir.file("no/such/folder/Town.ddf");
    try {
        TSsfExport(&lib).Execute(nowhere, true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // The message names the file that was asked for, not a temporary name.
        EXPECT_EQ(e.what(), Msg(22450, {nowhere}));
    }
    // A file size limit below the dictionary's size: the write fails, the old file stays and no
    // temporary file is left.
    const std::string path = dir.write("Town.ddf", "the previous dictionary");
    // Run in a child, since the limit is set for the whole process and would stay in force for
    // later tests.
    const auto result = suite_testing::RunChild(
        [&](int fd) {
            // Without this the signal would end the child at the limit; ignored, it lets the write
            // fail with an error that the export can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // The 27 entry records alone take 2700 bytes, so 1000 is sure to be too few.
            struct rlimit limit {1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                TSsfExport(&lib).Execute(path, true);
                suite_testing::Say(fd, "written");
            } catch (const EInOutError& e) {
                suite_testing::Say(fd, std::string("failed: ") + e.what());
            }
            return 0;
        },
        30);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text.rfind("failed: ", 0), 0u) << result.text;
    EXPECT_EQ(bytesOf(path), "the previous dictionary");
    // Lists the folder rather than testing one name, so a leftover under any name would show.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Town.ddf"});
}

} // namespace dictionary_test
