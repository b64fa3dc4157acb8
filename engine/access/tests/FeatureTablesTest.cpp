/*
 * Checks how importing a data dictionary turns its features into tables of the open project. The
 * first fixture replaces the dictionary reader and writer with functions that work from memory, so
 * a test chooses the features in source_, makes storing fail through storeFails_, and inspects
 * what was handed over for storing. The second fixture leaves the real reader and writer in place,
 * builds a dictionary file record by record and compares the stored archive byte for byte. Both
 * also check that a failed import keeps the earlier tables and settings.
 */
#include "AccessTestProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/db/Kodrin.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tDDFRecordReader.h"
#include "engine/settings/tProjCfg.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class CountingLog : public tKodrinSysLog {
public:
    // A null text is kept as an empty string, so the report still counts.
    void Report(const CString&, const char* text) override { texts.push_back(text ? text : ""); }
    Strings texts;
};

class FeatureTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kodrin::Syslog(&log_);
        // Both functions return 1 for success and 0 for failure. They capture the fixture and read
        // its members when called, so a test can change source_ or storeFails_ between two
        // imports.
        tFeatureTables::SetDictionaryIO(
            [this](const tString& path, CDataDictionary& d, long& checksum) {
                // Any other path fails to read, which is how the missing.ddf case is produced.
                if (path != tString("survey.ddf")) return 0;
                Fill(d, source_);
                // An arbitrary value that the import has to pass on to the DDFCheckSum setting.
                checksum = 4711;
                return 1;
            },
            [this](const tString& path, const CDataDictionary& d) {
                storedPath_ = path.str();
                stored_.clear();
                // Notes the attribute counts before deciding the result, so stored_ is filled even
                // when the store is made to fail.
                for (int f = 0; f < d.FeatureCount(); ++f) stored_.push_back(d.GetFeature(f)->AttributeCount());
                return storeFails_ ? 0 : 1;
            });
    }
    void TearDown() override
    {
        // The installed functions capture this fixture and the log is one of its members, so both
        // must be detached before it is destroyed. With null functions the real reader and writer
        // are used again, as the FeatureTablesFromFiles tests need.
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        Kodrin::Syslog(nullptr);
    }
    Strings Tables()
    {
        Strings out;
        for (const tString& t : tFeatureTables::FeatureTableNames()) out.push_back(t.str());
        // Sorted, so that the expectations do not depend on the order in which the tables are
        // listed.
        std::sort(out.begin(), out.end());
        return out;
    }
    Strings Columns(const std::string& table)
    {
        // Ordering by cid gives the columns in table order, each as its name and declared type,
        // such as "Height DOUBLE".
        return project_.Column("SELECT name || ' ' || type FROM pragma_table_info('" + table + "') ORDER BY cid");
    }
    tString Setting(const char* key)
    {
        tString value, folder(project_.Folder());
        tProjCfg::Get("Data Dictionary", key, value, &folder);
        return value;
    }

    struct Attribute {
        const char* name;
        // Selects the column made for the attribute. In the import test 0 and 3 give DOUBLE, 1 and
        // 6 give TEXT of the attribute's length, 2 gives TEXT(21), and 5 and 9 give no column.
        int kind;
        int length = 30;
    };
    struct Feature {
        const char* name;
        std::vector<Attribute> attributes;
    };
    static void Fill(CDataDictionary& d, const std::vector<Feature>& features)
    {
        d.name = "Roads 2024";
        for (const Feature& f : features) {
            CDataFeature* feature = d.AddFeature();
            feature->name = f.name;
            for (const Attribute& a : f.attributes) {
                CFeatureAttribute* attribute = feature->AddAttribute();
                attribute->name = a.name;
                attribute->kind = a.kind;
                attribute->textLength = a.length;
            }
        }
    }

    AccessTestProject project_;
    CountingLog log_;
    // Each feature covers an edge: Pole has a text longer than a column may be, Sign has no
    // attribute that yields a column, Bare has no attributes, and Tree.Old has a dot in its name
    // and two attributes that become the same valid name.
    std::vector<Feature> source_{{"Pole", {{"Height", 0}, {"Note", 1, 300}, {"Kind", 2, 80}, {"Label", 5}, {"When", 3}}},
                                 {"Sign", {{"Caption only", 5}, {"Odd kind", 9}}},
                                 {"Bare", {}},
                                 {"Tree.Old", {{"Girth [m]", 0}, {"Girth _m_", 0}, {"File", 6, 40}}}};
    std::vector<int> stored_;   // the attribute count of each stored feature
    std::string storedPath_;
    bool storeFails_ = false;
};

TEST_F(FeatureTables, ImportCreatesOneTablePerFeatureWithAttributes)
{
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    // Bare gets no table because it has no attributes, while Sign gets one although neither of its
    // attributes becomes a column. The dot in Tree.Old turns into an underscore.
    EXPECT_EQ(Tables(), (Strings{"FT_Pole", "FT_Sign", "FT_Tree_Old"}));
    // The length of 300 for Note is cut to 255, Kind gets 21 whatever its length of 80, and Label
    // leaves no column.
    EXPECT_EQ(Columns("FT_Pole"), (Strings{"Feature ID INTEGER", "PointID LONG", "Height DOUBLE",
                                           "Note TEXT(255)", "Kind TEXT(21)",
                                           "When DOUBLE"}));
    EXPECT_EQ(Columns("FT_Sign"), (Strings{"Feature ID INTEGER", "PointID LONG"}));
    // The second attribute whose valid name is taken is reported and left out.
    EXPECT_EQ(Columns("FT_Tree_Old"),
              (Strings{"Feature ID INTEGER", "PointID LONG", "Girth _m_ DOUBLE", "File TEXT(40)"}));
    // The one report is for the clashing name; attributes whose kind has no column are left out
    // without one.
    EXPECT_EQ(log_.texts.size(), 1u);

    // The stored dictionary holds what was created; features without attributes stay.
    EXPECT_EQ(stored_, (std::vector<int>{4, 0, 0, 2}));
    EXPECT_EQ(storedPath_, project_.Folder() + "/Brannock.DBD");
    EXPECT_EQ(Setting("DDFInternalName"), tString("Roads 2024"));
    EXPECT_EQ(Setting("DDFCheckSum"), tString("4711"));

    // A second import replaces the tables: the old ones go even when the new dictionary lacks them.
    project_.Connection()->Execute("INSERT INTO [FT_Pole] ([PointID], [Height]) VALUES (1, 2.5)");
    // The row just inserted makes the answer 0; after the next import the only table is the new,
    // empty FT_Fence, and the answer is 1.
    EXPECT_EQ(tFeatureTables::AllFeatureTablesEmpty(), 0);
    source_ = {{"Fence", {{"Material", 1, 20}}}};
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    EXPECT_EQ(Tables(), Strings{"FT_Fence"});
    EXPECT_EQ(tFeatureTables::AllFeatureTablesEmpty(), 1);
}

TEST_F(FeatureTables, AFailedImportLeavesTheProjectAsItWas)
{
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    project_.Connection()->Execute("INSERT INTO [FT_Pole] ([PointID], [Height]) VALUES (1, 2.5)");
    // The successful import has already reported the clashing name, so the log is emptied to let
    // each case below count its own single report.
    log_.texts.clear();

    struct Case {
        const char* what;
        const char* file;
        bool storeFails;
    } cases[] = {
        {"a file that cannot be read", "missing.ddf", false},
        {"a dictionary that cannot be stored", "survey.ddf", true},
    };
    for (const Case& c : cases) {
        storeFails_ = c.storeFails;
        source_ = {{"Fence", {{"Material", 1, 20}}}};
        EXPECT_EQ(tFeatureTables::ImportDataDictionary(c.file), 0) << c.what;
        EXPECT_EQ(Tables(), (Strings{"FT_Pole", "FT_Sign", "FT_Tree_Old"})) << c.what;
        // The row's value shows that the old table itself survived, not merely that a table of
        // that name was created again.
        EXPECT_EQ(project_.Column("SELECT Height FROM FT_Pole"), Strings{"2.5"}) << c.what;
        EXPECT_EQ(Setting("DDFCheckSum"), tString("4711")) << c.what;
        EXPECT_EQ(log_.texts.size(), 1u) << c.what;
        log_.texts.clear();
    }
}

// The whole path with the real reader and writer: a dictionary file built from the record layouts
// is imported, stored as the archive, and read back by the schema loader of the reopened project.
class FeatureTablesFromFiles : public ::testing::Test {
protected:
    void SetUp() override { Kodrin::Syslog(&log_); }
    void TearDown() override { Kodrin::Syslog(nullptr); }
    tString Setting(const char* key)
    {
        tString value, folder(project_.Folder());
        tProjCfg::Get("Data Dictionary", key, value, &folder);
        return value;
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = project_.Folder() + "/" + name;
        // Binary mode keeps the bytes unchanged, and the temporary stream is closed at the end of
        // this statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    AccessTestProject project_;
    CountingLog log_;
};

TEST_F(FeatureTablesFromFiles, ImportStoresTheArchiveThatTheSchemaLoaderReads)
{
    using namespace suite_testing;
    const std::string height = EntryBlock("0002", "Height", 0x40, "", "", "", "TAG5");
    // The 50 and the 2 can be followed through the test: they return in the archive and then as
    // the maximum and decimal places of the schema's column.
    const std::string heightFormat = NumericFormat(50, 0, 1e308, 2, 0x02);
    const std::string kind = EntryBlock("0003", "Kind", 0x40, "", "", "", "TAG1");
    const std::string kindFormat = FormatBlock(3, 0, Le16(1));
    const std::string wood = EntryBlock("0004", "W", 0x80, "", "Wood", "", "TAG2");
    const std::string pole = EntryBlock("0001", "Pole", 0x21, "", "", "", "TAG0");
    DDFBytes file;
    // The order of the records carries the structure: a format record follows the entry it belongs
    // to, the option Wood follows the attribute Kind, and attributes follow their feature.
    file.Record(51, BeginDDBlock("Roads", "", 0, 1))
        .Record(52, pole)
        .Record(52, height)
        .Record(54, heightFormat)
        .Record(52, kind)
        .Record(54, kindFormat)
        .Record(52, wood)
        .Record(52, EntryBlock("0005", "Label", 0x40, "", "", "", "TAG3"))   // a caption: no column
        .Record(52, EntryBlock("0006", "Bare", 0x24, "", "", "", "TAG4"))
        .Record(53, std::string(2, '\0'));
    const std::string path = Write("roads.ddf", file.bytes);
    ASSERT_EQ(tFeatureTables::ImportDataDictionary(path), 1);
    EXPECT_EQ(project_.Column("SELECT name || ' ' || type FROM pragma_table_info('FT_Pole') ORDER BY cid"),
              (std::vector<std::string>{"Feature ID INTEGER", "PointID LONG", "Height DOUBLE", "Kind TEXT(21)"}));
    EXPECT_EQ(Setting("DDFInternalName"), tString("Roads"));
    // The blocks the reader holds: an entry's tag is kept (a zero tag would read as spaces).
    const std::string blocks = pole + height + heightFormat + kind + kindFormat + wood +
                               EntryBlock("0005", "Label", 0x40, "", "", "", "TAG3");
    // The checksum runs over the entry and format blocks in file order, including the caption that
    // gets no column. The header, the entry for Bare and the closing record are not part of it.
    EXPECT_EQ(Setting("DDFCheckSum").str(),
              std::to_string(DDFChecksum(0, reinterpret_cast<const BYTE*>(blocks.data()), blocks.size())));

    // The archive, built by hand: classes and objects are numbered from 1 in order of appearance.
    const std::string none = std::string(1, '\0');
    // One length byte followed by the characters, with no terminator; an empty text is therefore
    // the single zero byte in none.
    auto text = [](const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; };
    auto attribute = [&](int kindValue, const std::string& name, int rule, double maximum, int decimals, int current,
                         int defaultOption) {
        return Le32(static_cast<std::uint32_t>(kindValue)) + text(name) + none + Le32(static_cast<std::uint32_t>(rule)) +
               LeF64(maximum) + LeF64(0) + LeF64(1e308) + Le32(static_cast<std::uint32_t>(decimals)) + Le32(30) +
               Le32(static_cast<std::uint32_t>(current)) + Le32(static_cast<std::uint32_t>(defaultOption)) + Le32(1) +
               Le32(0) + Le32(1) + Le32(2);
    };
    // 0xFFFF introduces a class seen for the first time, followed by its version, name length and
    // name; a later object of it is written as 0x8000 plus the class number, so 0x8003 is another
    // CFeatureAttribute. Classes and objects share one numbering: class 1, Pole 2, class 3, Height
    // 4, Kind 5. The 16-bit counts give the children that follow: two features, two attributes for
    // Pole because Label is not stored, and one option for Kind.
    const std::string archive =
        text("Roads") + none + Le32(1) + Le16(2) +                                             // dictionary
        Le16(0xFFFF) + Le16(1) + Le16(12) + "CDataFeature" + text("Pole") + none + Le32(0) + Le32(1) + Le16(2) +
        Le16(0xFFFF) + Le16(1) + Le16(17) + "CFeatureAttribute" + attribute(0, "Height", 2, 50, 2, 0, -1) + Le16(0) +
        Le16(0x8003) + attribute(2, "Kind", 0, 0, 0, 0, 0) + Le16(1) +                        // class 3, object 5
        Le16(0xFFFF) + Le16(1) + Le16(11) + "CMenuOption" + text("W") + text("Wood") + none +  // class 6, object 7
        Le16(0x8001) + text("Bare") + none + Le32(2) + Le32(0) + Le16(0);                     // class 1, object 8
    EXPECT_EQ(suite_testing::readFile(project_.Folder() + "/Brannock.DBD"), archive);

    // The reopened project's schema takes the feature table's columns from the stored archive.
    project_.Reload();
    // Looked up after Reload, so the view comes from the freshly loaded schema. Columns count from
    // 0: Feature ID, PointID, Height at 2 and Kind at 3.
    const tSurveyPacketDefn& view = *project_.Schema().View(project_.Schema().ViewIDFromName("FT_Pole"));
    EXPECT_EQ(view.SurveyFieldType(2), sftFeatureNumeric);
    EXPECT_EQ(view.ColumnTypeInfo(2).required, 1);
    EXPECT_EQ(view.ColumnTypeInfo(2).maximum, 50);
    EXPECT_EQ(view.ColumnTypeInfo(2).decimalPlaces, 2);
    EXPECT_EQ(view.SurveyFieldType(3), sftFeatureMenu);
    ASSERT_EQ(view.ColumnTypeInfo(3).menuItems.size(), 1u);
    EXPECT_EQ(view.ColumnTypeInfo(3).menuItems[0].value, tString("W"));

    // Files that are not readable dictionaries leave the tables, the settings and the archive.
    const std::string begin = BeginDDBlock("Other", "", 0, 0);
    const std::string fence = EntryBlock("0001", "Fence", 0x21);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", DDFBytes().Record(51, begin).Record(52, fence).bytes.substr(0, 120)},
        {"garbage", "\x07\x00\xff\xfe garbage"},
        {"first record not a dictionary header", DDFBytes().Record(52, fence).Record(52, height).bytes},
        {"a result file", DDFBytes().Record(51, begin).Record(52, fence).Record(255, std::string(168, '\0')).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same other.ddf and is then held against the state left by the
        // one good import, so a change made by an earlier case would show up as well.
        EXPECT_EQ(tFeatureTables::ImportDataDictionary(Write("other.ddf", c.bytes)), 0);
        EXPECT_EQ(tFeatureTables::FeatureTableNames(), std::vector<tString>{tString("FT_Pole")});
        EXPECT_EQ(Setting("DDFInternalName"), tString("Roads"));
        EXPECT_EQ(suite_testing::readFile(project_.Folder() + "/Brannock.DBD"), archive);
    }
}

}   // namespace
