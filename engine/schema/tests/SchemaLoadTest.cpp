/*
 * Loads schemas from a fresh copy of the template database in a temporary directory and checks the
 * views, links, captions, cache files, messages and progress reports that result. Tests alter the
 * database with SQL before loading, or alter the bytes of a written cache before reading it back.
 * Message boxes go to a scripted prompter and captions come from a small string table, so both can
 * be compared exactly. The resource handle, the Kodrin owner and the error log are shared by the
 * whole process, so whoever sets them has to put them back.
 */
#include "SchemaTestSupport.h"
#include "engine/base/ResourceStrings.h"
#include "engine/base/tStream.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tSchemaLoader.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tddbase.h"
#include "engine/dictionary/CDataDictionary.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Texts of the resource numbers the schema shows.
class SchemaTexts {
public:
    // Installs the table as the process-wide source of resource texts. The handle is a pointer to
    // this object's member, so the object has to outlive every schema that looks up a text.
    SchemaTexts()
    {
        table_.Set(8301, "Points");
        table_.Set(8303, "Point name");
        table_.Set(8924, "Antenna height");
        table_.Set(8940, "Lowest elevation");
        table_.Set(8797, "Points in an elevation range");
        table_.Set(314, "The data dictionary %1 is missing.");
        table_.Set(50475, "No feature %1 in the data dictionary.");
        tResourceModules::SetResourceHandle(&table_);
    }
    // Clears the handle before the table is destroyed, so later lookups do not follow a dangling
    // pointer.
    ~SchemaTexts() { tResourceModules::SetResourceHandle(nullptr); }
    void Set(unsigned id, const char* text) { table_.Set(id, text); }

private:
    tStringTable table_;
};

// Stands in for the application's status display: it counts the progress calls and gives a fixed
// answer when asked whether cancel was pressed.
class CancellingTarget : public KodrinNotificationTarget {
public:
    void StatusBarMessage(tString) override {}
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override { ++resets; }
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long) override {}
    void ShowStatusIndicator(long, long, tString, long) override {}
    void HideLayer(long) override {}
    void ProgressBarStart(tString) override { ++starts; }
    void ProgressBarPercentComplete(long percent) override
    {
        // lowest starts at 1000, above any percentage, so the first report always replaces it.
        if (percent < lowest) lowest = percent;
    }
    void ProgressBarStop() override { ++stops; }
    int ProgressBarCancelPressed() override { return cancel; }
    int cancel = 0, starts = 0, stops = 0, resets = 0;
    long lowest = 1000;
};

// Members are destroyed in reverse order: the catalog and the connection go before the temporary
// directory holding their database, and the texts go last. Keep that order when adding members.
class SchemaLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database has to be copied before it can be opened, and the catalog needs the open
        // connection.
        path_ = dir_.file("qvx_v160.MDB");
        schema_test::CopyTemplate(path_);
        connection_ = schema_test::Open(path_);
        catalog_.PutActiveConnection(connection_);
    }
    // The schema also receives the directory, which is where the data dictionary file is looked
    // for.
    std::unique_ptr<tSchema> NewSchema() { return std::make_unique<tSchema>(catalog_, connection_, tString(dir_.path())); }
    // Loads a new schema; the message boxes it showed are in prompter_.
    std::unique_ptr<tSchema> Loaded(int expected)
    {
        // Message boxes go to prompter_ while this scope lives. The prompter keeps its list from
        // one load to the next, so a test that loads or reads repeatedly has to compare with the
        // earlier count.
        CPrompterScope scope(prompter_);
        auto schema = NewSchema();
        EXPECT_EQ(schema->Load(), expected);
        return schema;
    }
    // Writes the schema's cache and returns its path. The file name is fixed, so a further call in
    // the same test replaces the earlier cache.
    std::string Cache(tSchema& schema)
    {
        std::string file = dir_.file("qvx_v160.DBS");
        std::FILE* f = std::fopen(file.c_str(), "wb");
        tFileOutputStream out(f);
        schema.Serialize(out);
        std::fclose(f);
        return file;
    }
    // Returns the result of Deserialize, 1 when the cache was used and 0 when it was refused. The
    // optional flag reports whether the stream itself was marked as failed.
    int ReadCache(tSchema& schema, const std::string& file, bool* failed = nullptr)
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        tFileInputStream in(f);
        CPrompterScope scope(prompter_);
        int result = schema.Deserialize(in);
        if (failed) *failed = in.Failed();
        std::fclose(f);
        return result;
    }

    SchemaTexts texts_;
    suite_testing::TempDir dir_;
    std::string path_;
    ado::ConnectionPtr connection_;
    adox::Catalog catalog_;
    CScriptedPrompter prompter_;
};

// Counting starts at 1 because view 0 is the dummy table.
int CountViewsOfClass(const tSchema& s, tSurveyPacketClass c)
{
    int n = 0;
    for (int i = 1; i < s.ViewCount(); ++i) n += s.View(i)->Class() == c;
    return n;
}

// Covers the whole result of a load: the order of the views, lookups by name and by type, parents
// and links, derived views, and the stored queries with their parameters.
TEST_F(SchemaLoad, LoadsTheTemplateIntoViews)
{
    // With rows, computed columns of the stored queries have a type to report.
    schema_test::Seed(connection_);
    auto schema = Loaded(1);
    EXPECT_TRUE(prompter_.Prompts().empty());
    const tSchema& s = *schema;
    // The dummy table takes index 0, which lets the lookups return 0 for "not found".
    EXPECT_EQ(s.View(0)->TableName(), tString("Dummy table"));
    ASSERT_EQ(s.View(0)->FieldCount(), 1);
    EXPECT_EQ(s.View(0)->FieldName(0), tString("Blank"));
    // The base views are the dummy plus the 60 tables, hence 61.
    EXPECT_EQ(s.NumberOfBaseViews(), 61);
    EXPECT_EQ(CountViewsOfClass(s, spcTable) + CountViewsOfClass(s, spcChildTable), 60);
    EXPECT_EQ(CountViewsOfClass(s, spcDerivedView), 9);
    // The dummy, 60 tables, 9 derived views and 82 stored queries give 152 views.
    EXPECT_EQ(s.ViewCount(), 1 + 60 + 9 + 82);

    // Blanks around the name and its case are ignored, but blanks inside it count: "PointObs"
    // below finds nothing.
    int point = s.ViewIDFromName("  point ");
    ASSERT_GT(point, 0);
    EXPECT_EQ(s.ViewIDFromName("Point Obs"), s.ViewIDFromTableType(ttPointObs));
    EXPECT_EQ(s.ViewIDFromName("PointObs"), 0);
    // The template holds no feature table, so this type has no view.
    EXPECT_EQ(s.ViewIDFromTableType(ttFeatureAttribute), 0);
    const tSurveyPacketDefn& p = *s.View(point);
    EXPECT_EQ(p.Caption(), tString("Points"));
    EXPECT_EQ(p.FieldCount(), 23);
    EXPECT_EQ(p.SurveyFieldType(1), sftName);
    EXPECT_EQ(p.Caption(1), tString("Point name"));
    EXPECT_EQ(p.ColumnTypeInfo(1).size, 255);
    // The field size is one more than the column's 255 characters, the same room as the 256 bytes
    // of Name in the row structure.
    EXPECT_EQ(p.FieldSize(1), 256u);
    EXPECT_EQ(p.ColumnTypeInfo(15).flags, 1);
    EXPECT_EQ(p.ColumnTypeInfo(15).linkViewID, s.ViewIDFromTableType(ttSourceReference));

    // Parents, links and table ids.
    int ne = s.ViewIDFromTableType(ttNECoordinate);
    // The parent is given as a view index. A table without a parent, such as Point below, gives 0.
    EXPECT_EQ(s.ParentView(ne), point);
    EXPECT_EQ(s.ParentView(s.ViewIDFromTableType(ttVectorQuality)), s.ViewIDFromTableType(ttVector));
    EXPECT_EQ(s.ParentView(point), 0);
    bool found = false;
    // Links name both views by index and the field by its position from 0, so field 1 is the
    // child's second column, the one that refers to the parent.
    for (const auto& l : s.Links()) found |= l.view == ne && l.field == 1 && l.linkedView == point && l.linkedIsClass1 == 1;
    EXPECT_TRUE(found);
    // Negative numbers are view types rather than indexes. NormalizeViewID turns -300 into the
    // index of its derived view, which lies behind the 60 tables, while TableID gives the table
    // beneath it, here Point.
    long derivedPoint = s.NormalizeViewID(-300);
    EXPECT_GT(derivedPoint, 60);
    EXPECT_EQ(s.TableID(-300), point);
    EXPECT_EQ(s.TableTypeFromViewID(-301), ttLine);
    EXPECT_EQ(s.TableTypeFromViewID(-999), ttNone);
    EXPECT_EQ(s.View(static_cast<int>(s.NormalizeViewID(-2)))->FieldName(7), tString("SymbolRotation"));

    // Stored queries: classes, parameters and lists.
    int elevation = s.ViewIDFromName("Select_Elevation range");
    ASSERT_GT(elevation, 0);
    EXPECT_EQ(s.View(elevation)->Class(), spcSelectionQuery);
    EXPECT_EQ(s.View(elevation)->Caption(), tString("Points in an elevation range"));
    // A stored query has no table beneath it, so its table id is its own index.
    EXPECT_EQ(s.TableID(elevation), elevation);
    // The parameters form a packet definition of their own. A query without parameters has none,
    // so the pointer has to be tested before use, as Select_Notes shows below.
    const tSurveyPacketDefn* params = s.ParameterDefinition(elevation);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->Class(), spcParameterDefinition);
    ASSERT_EQ(params->FieldCount(), 2);
    EXPECT_EQ(params->FieldName(0), tString("Minimum Elevation"));
    EXPECT_EQ(params->SurveyFieldType(0), sftElevation);
    EXPECT_EQ(params->Caption(0), tString("Lowest elevation"));
    const tSurveyPacketDefn* text = s.ParameterDefinition(s.ViewIDFromName("Select_Points by description"));
    ASSERT_NE(text, nullptr);
    // A text parameter gets size 256, not the 255 of a table's text column.
    EXPECT_EQ(text->ColumnTypeInfo(0).size, 256);
    EXPECT_EQ(s.ParameterDefinition(s.ViewIDFromName("Select_Notes")), nullptr);
    int app = s.ViewIDFromName("App_PointsWithDuplicateNamesWithinDistance");
    EXPECT_EQ(s.View(app)->Class(), spcApplicationQuery);
    EXPECT_EQ(s.View(app)->ViewType(), 9);
    EXPECT_EQ(s.View(app)->Caption(), tString("App_PointsWithDuplicateNamesWithinDistance"));
    // Every application query the system opens loads, under its own number.
    static const char* const applicationQueries[] = {
        "App_PointObsPairToPoint", "App_VectorFromOrToAntennaSetup", "App_FerrixStaticBaseline",
        "App_RecomputeVectorAndPoints", "App_FerrixKinematicRadialSurvey", "App_BaselineTimes",
        "App_PointsWithDuplicateCoordinates", "App_PointsWithDuplicateNames",
        "App_PointsWithDuplicateNamesWithinDistance", "App_PointsWithNonNullHorizontal",
        "App_FerrixKinematicVectorInit", "App_PointSurveyData", "App_PointCADData", "App_PointData",
        "App_RecomputePointLoader"};
    // The view type of an application query is its place in this list counted from 1, so the array
    // is read at n - 1. Moving a name changes the number expected for it.
    for (int n = 1; n <= 15; ++n) {
        const char* name = applicationQueries[n - 1];
        int id = s.ViewIDFromName(name);
        ASSERT_GT(id, 0) << name;
        EXPECT_EQ(s.View(id)->Class(), spcApplicationQuery) << name;
        EXPECT_EQ(s.View(id)->ViewType(), n) << name;
    }
    // The 14 texts without a compiled-in definition and
    // App_PointsWithDuplicateNamesWithinDistance, which has one, make 15.
    EXPECT_EQ(CountViewsOfClass(s, spcApplicationQuery), 15);
    // Their columns are those the callers bind by position.
    EXPECT_EQ(s.View(s.ViewIDFromName("App_RecomputePointLoader"))->ColumnCount(), 23);
    // Adding, removing or moving a column in one of these queries shifts what the callers read, so
    // a changed count here means the binding code has to change too.
    EXPECT_EQ(s.View(s.ViewIDFromName("App_RecomputeVectorAndPoints"))->ColumnCount(), 35);
    EXPECT_EQ(s.View(s.ViewIDFromName("App_VectorFromOrToAntennaSetup"))->ColumnCount(), 24);
    EXPECT_EQ(s.View(s.ViewIDFromName("App_FerrixStaticBaseline"))->ColumnCount(), 11);
    EXPECT_EQ(s.View(s.ViewIDFromName("App_FerrixKinematicRadialSurvey"))->ColumnCount(), 8);
    EXPECT_EQ(s.View(s.ViewIDFromName("App_FerrixKinematicVectorInit"))->ColumnCount(), 5);
    const tSurveyPacketDefn* radial =
        s.ParameterDefinition(s.ViewIDFromName("App_FerrixKinematicRadialSurvey"));
    ASSERT_NE(radial, nullptr);
    ASSERT_EQ(radial->FieldCount(), 3);
    EXPECT_EQ(radial->FieldName(0), tString("Point Obs ID"));
    EXPECT_EQ(radial->SurveyFieldType(0), sftRecordID);
    // A computed column without a base table is typed from the point id.
    int nulls = s.ViewIDFromName("Select_Null elevations");
    EXPECT_EQ(s.View(nulls)->SurveyFieldType(0), sftRecordID);
    // Report columns take the table column behind them.
    int report = s.ViewIDFromName("Report(Point)_Staked out points");
    EXPECT_EQ(s.View(report)->SurveyFieldType(1), sftName);
    EXPECT_EQ(s.View(report)->ColumnTypeInfo(0).linkViewID, point);

    // The prefix is compared without regard to case: "sortss_" finds the seven SortSS_ queries. An
    // empty prefix lists all 82.
    std::vector<const tSurveyPacketDefn*> sorts = s.ListQueries("sortss_");
    EXPECT_EQ(sorts.size(), 7u);
    for (const auto* q : sorts) EXPECT_EQ(q->TableName().Left(7), tString("SortSS_"));
    EXPECT_EQ(s.ListQueries("").size(), 82u);
    // Only stored queries are listed. Tables such as Point, Point Obs, Point Obs Pair and Point
    // Style also begin with this text but are not among the three.
    EXPECT_EQ(s.ListQueries("Point").size(), 3u);

    EXPECT_EQ(schema->Version(), tString("Schema V4.00 (22)"));
    EXPECT_EQ(schema->IsCurrentVersion(), 1);
    EXPECT_EQ(schema->GetTablePrimaryKeyName("point obs"), tString("PointObservationID"));
    // An unknown table gives an empty name and not an error.
    EXPECT_EQ(schema->GetTablePrimaryKeyName("No such table"), tString());
}

// A schema read from its cache has to equal the loaded one view by view, while a cache with
// another version or a cut end has to leave the schema empty.
TEST_F(SchemaLoad, CacheRoundTripsAndOlderCachesAreIgnored)
{
    auto loaded = Loaded(1);
    std::string file = Cache(*loaded);

    // This schema is never loaded from the database, so everything compared below comes from the
    // cache.
    auto cached = NewSchema();
    ASSERT_EQ(ReadCache(*cached, file), 1);
    ASSERT_EQ(cached->ViewCount(), loaded->ViewCount());
    for (int i = 0; i < loaded->ViewCount(); ++i) {
        // Views are compared at equal indexes because parents, links and base views refer to one
        // another by index.
        EXPECT_TRUE(*cached->View(i) == *loaded->View(i)) << i;
        EXPECT_EQ(cached->BaseView(i), loaded->BaseView(i));
        EXPECT_EQ(cached->ParentView(i), loaded->ParentView(i));
        // Whether the definition exists is compared first, so the contents are only compared where
        // both sides should have one.
        EXPECT_EQ(cached->ParameterDefinition(i) != nullptr, loaded->ParameterDefinition(i) != nullptr);
        if (cached->ParameterDefinition(i)) {
            EXPECT_TRUE(*cached->ParameterDefinition(i) == *loaded->ParameterDefinition(i));
        }
    }
    EXPECT_EQ(cached->NumberOfBaseViews(), loaded->NumberOfBaseViews());
    EXPECT_EQ(cached->Links().size(), loaded->Links().size());
    EXPECT_EQ(suite_testing::readFile(Cache(*cached)), suite_testing::readFile(file));

    // A cache of another version is not read; the version is still the database's own.
    std::string bytes = suite_testing::readFile(file);
    std::string current = "Schema V4.00 (22)";
    // The version text follows its own 4-byte length at the start of the file. The replacement
    // below is also 17 characters long, so the length stays right and only the version differs.
    ASSERT_EQ(bytes.substr(4, current.size()), current);
    bytes.replace(4, current.size(), "Schema V4.00 (21)");
    std::string older = dir_.write("older.DBS", bytes);
    auto old = NewSchema();
    bool failed = false;
    // The refusal has three visible effects: the result is 0, the stream is marked as failed, and
    // the schema has no views.
    EXPECT_EQ(ReadCache(*old, older, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(old->ViewCount(), 0);
    EXPECT_EQ(old->Version(), tString("Schema V4.00 (22)"));
    EXPECT_EQ(old->IsCurrentVersion(), 1);

    // A cache that ends early is not used either.
    for (size_t cut : {size_t(30), bytes.size() / 2, bytes.size() - 3}) {
        std::string part = dir_.write("part.DBS", suite_testing::readFile(file).substr(0, cut));
        auto partial = NewSchema();
        EXPECT_EQ(ReadCache(*partial, part), 0) << cut;
        EXPECT_EQ(partial->ViewCount(), 0) << cut;
    }
}

// Little-endian 32-bit values and length-prefixed texts of a schema cache.
std::int32_t CacheLong(const std::string& b, size_t at)
{
    std::uint32_t v = 0;
    // Builds the value from the highest byte down, so the bytes 0B 00 00 00 give 11. The cast to
    // unsigned char keeps bytes from 80 upwards from being sign-extended.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(k)));
    return static_cast<std::int32_t>(v);
}
// Overwrites four bytes in place, so the positions behind them stay valid.
void CachePutLong(std::string& b, size_t at, std::int32_t value)
{
    for (int k = 0; k < 4; ++k) b.at(at + static_cast<size_t>(k)) = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFF);
}
// Returns the position behind a text: 4 bytes of length plus the characters, so "Point Style" with
// its 11 characters takes 15 bytes.
size_t CacheSkipText(const std::string& b, size_t at) { return at + 4 + static_cast<size_t>(CacheLong(b, at)); }

// The end of one field of a cached view: name, type, size, caption, the fixed values and the
// menu items.
size_t CacheFieldEnd(const std::string& b, size_t at)
{
    // The inner call passes the name, 8 bytes hold the type and the size, the outer call passes
    // the caption, and 48 bytes of fixed values follow. The count of menu items comes next.
    size_t p = CacheSkipText(b, CacheSkipText(b, at) + 8) + 48;
    const std::int32_t items = CacheLong(b, p);
    p += 4;
    // Each menu item is stored as three texts.
    for (std::int32_t i = 0; i < items * 3; ++i) p = CacheSkipText(b, p);
    return p;
}

// Edits single fields in the bytes of a good cache and expects the read to stop with a message
// naming the field, the view type and the table. The positions are worked out from the cache
// layout, so a change to the serialized format has to be followed here and in the helpers above.
TEST_F(SchemaLoad, ACachedViewThatNoLongerFitsItsTemplateFailsTheRead)
{
    auto loaded = Loaded(1);
    const std::string bytes = suite_testing::readFile(Cache(*loaded));
    // The point style view of view type -2: where its field count and its fields lie.
    size_t countAt = 0;
    // The length of 15 has to be given, because a string built from the literal alone would end at
    // the first zero byte.
    const std::string name = std::string("\x0b\0\0\0Point Style", 15);
    for (size_t at = bytes.find(name); at != std::string::npos && countAt == 0; at = bytes.find(name, at + 1)) {
        // Two texts follow the table name, and then the view type. The name also occurs in other
        // places, the table's own view among them, so the search goes on until the type is -2.
        size_t p = CacheSkipText(bytes, CacheSkipText(bytes, at + name.size()));
        if (CacheLong(bytes, p) == -2) countAt = p + 4 * 4;  // after view type, flags, table type, class
    }
    ASSERT_NE(countAt, 0u);
    ASSERT_EQ(CacheLong(bytes, countAt), 8);
    std::vector<size_t> fieldAt = {countAt + 4};
    // After the loop there are nine positions: fieldAt[0] to fieldAt[7] are the starts of the
    // eight fields, and fieldAt[8] is the end of the last.
    for (int f = 0; f < 8; ++f) fieldAt.push_back(CacheFieldEnd(bytes, fieldAt.back()));
    const size_t typeAt = CacheSkipText(bytes, fieldAt[0]);
    ASSERT_EQ(CacheLong(bytes, typeAt), sftRecordID);
    // Skipping the type, the size and the caption leads to the first of the fixed values, the
    // linked view.
    const size_t linkAt = CacheSkipText(bytes, typeAt + 8);
    const std::string lastField = bytes.substr(fieldAt[7], fieldAt[8] - fieldAt[7]);

    struct Case {
        const char* message;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"Invalid field type. Field 0 of view -2 on table Point Style.",
         [&](std::string& b) { CachePutLong(b, typeAt, sftName); }},
        {"Point ID field does not refer to a point table. Field 0 of view -2 on table Point Style.",
         [&](std::string& b) {
             // The type alone would be acceptable for a first field; the link to view 0, the dummy
             // table, is what makes it refer to no point table.
             CachePutLong(b, typeAt, sftPointID);
             CachePutLong(b, linkAt, 0);
         }},
        {"More fields expected. Field 7 of view -2 on table Point Style.",
         [&](std::string& b) {
             // The count and the bytes are changed together. With the count alone, the rest of the
             // field would be read as the data that follows and fail for another reason.
             CachePutLong(b, countAt, 7);
             b.erase(fieldAt[7], lastField.size());
         }},
        // A field after the last kind meets the end of the template.
        {"Invalid field type. Field 8 of view -2 on table Point Style.",
         [&](std::string& b) {
             CachePutLong(b, countAt, 9);
             // A copy of the last field becomes field 8, one past the eight the template
             // describes.
             b.insert(fieldAt[8], lastField);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string changed = bytes;
        c.change(changed);
        std::string file = dir_.write("changed.DBS", changed);
        // The prompter still holds the messages of earlier cases, so one more than before is
        // expected.
        const size_t before = prompter_.Prompts().size();
        auto cached = NewSchema();
        EXPECT_EQ(ReadCache(*cached, file), 0);
        ASSERT_EQ(prompter_.Prompts().size(), before + 1);
        EXPECT_EQ(prompter_.LastText(), c.message);
    }
}

// The text is changed after the cache has been written. The new caption shows that captions are
// looked up again when the cache is read and not taken from the file.
TEST_F(SchemaLoad, CaptionsFollowTheTextsOfTheRunningLanguage)
{
    auto loaded = Loaded(1);
    std::string file = Cache(*loaded);
    texts_.Set(8301, "Punkte");
    auto cached = NewSchema();
    ASSERT_EQ(ReadCache(*cached, file), 1);
    EXPECT_EQ(cached->View(cached->ViewIDFromTableType(ttPoint))->Caption(), tString("Punkte"));
}

// The SQL changes are destructive, so each case works on its own copy of the template with its own
// connection and prompter. Each has to fail the load with exactly one message. The FT_Tree case
// fails because its Height column needs the data dictionary, whose file name fills the %1 of text
// 314.
TEST_F(SchemaLoad, DatabaseErrorsFailTheLoadWithTheirMessage)
{
    struct Case {
        const char* change;
        const char* message;
    } cases[] = {
        {"ALTER TABLE [Point Style] DROP COLUMN SymbolRotation", "Invalid number of views of type -2."},
        {"CREATE TABLE FT_Tree ([Feature ID] COUNTER, PointID LONG, Height DOUBLE)",
         "The data dictionary Brannock.DBD is missing."},
        {"ALTER TABLE Note ADD COLUMN Extra LONG", "Invalid number of views of type -255."},
        {"DROP TABLE Vector", "Parent not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        suite_testing::TempDir dir;
        std::string path = dir.file("qvx_v160.MDB");
        schema_test::CopyTemplate(path);
        ado::ConnectionPtr connection = schema_test::Open(path);
        connection->Execute(c.change);
        adox::Catalog catalog;
        catalog.PutActiveConnection(connection);
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tSchema schema(catalog, connection, tString(dir.path()));
        EXPECT_EQ(schema.Load(), 0);
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.Prompts()[0].text.str(), c.message);
    }
}

// The engine has no type for a date column in one of its own tables, so the load fails. In a
// feature table the same database type is accepted, as a later test shows.
TEST_F(SchemaLoad, UnmappedColumnTypeAndUnknownTables)
{
    connection_->Execute("DROP TABLE Note");
    connection_->Execute("CREATE TABLE Note (NoteID COUNTER, [Text] DATETIME)");
    Loaded(0);
    ASSERT_EQ(prompter_.Prompts().size(), 1u);
    EXPECT_EQ(prompter_.Prompts()[0].text.str(), "Invalid Database Column type.");
}

// Columns of a feature table are typed from the dictionary's feature of the same name. "FT_Tree"
// finds "tree", so the prefix is dropped and case is ignored. Feature ID and PointID are not in
// the dictionary and still get their types.
TEST_F(SchemaLoad, FeatureTablesTakeTheirColumnsFromTheDataDictionary)
{
    connection_->Execute("CREATE TABLE FT_Tree ([Feature ID] COUNTER, PointID LONG, Height DOUBLE, Kind TEXT(21))");
    // A table with a system name, which the load has to pass over.
    connection_->Execute("CREATE TABLE MSysObjects (Id LONG)");
    {
        CDataDictionary dictionary;
        CDataFeature* tree = dictionary.AddFeature();
        tree->name = "tree";
        CFeatureAttribute* height = tree->AddAttribute();
        height->kind = CFeatureAttribute::Numeric;
        height->name = "Height";
        height->decimals = 2;
        height->maximum = 50;
        height->entryRule = CFeatureAttribute::Required;
        CFeatureAttribute* kind = tree->AddAttribute();
        kind->kind = CFeatureAttribute::Menu;
        kind->name = "Kind";
        kind->entryRule = CFeatureAttribute::NotPermitted;
        for (const char* option : {" Oak ", "Pine"}) kind->AddMenuOption()->name = option;
        // The dictionary has to be on disk before the load, which reads it from the schema's
        // directory. Without the file the load would fail with a message.
        ASSERT_TRUE(StoreDataDictionary(dictionary, CString(dir_.file("Brannock.DBD"))));
    }
    auto schema = Loaded(1);
    int tree = schema->ViewIDFromName("FT_Tree");
    ASSERT_GT(tree, 0);
    const tSurveyPacketDefn& v = *schema->View(tree);
    EXPECT_EQ(v.Class(), spcFeatureTable);
    EXPECT_EQ(v.TableType(), ttFeatureAttribute);
    EXPECT_EQ(v.SurveyFieldType(0), sftRecordID);
    EXPECT_EQ(v.SurveyFieldType(1), sftPointID);
    EXPECT_EQ(v.SurveyFieldType(2), sftFeatureNumeric);
    // The entry rule is carried over: Required sets required to 1, while NotPermitted on Kind
    // shows as flag value 2 below.
    EXPECT_EQ(v.ColumnTypeInfo(2).required, 1);
    EXPECT_EQ(v.ColumnTypeInfo(2).maximum, 50);
    EXPECT_EQ(v.SurveyFieldType(3), sftFeatureMenu);
    EXPECT_EQ(v.ColumnTypeInfo(3).flags, 2);
    ASSERT_EQ(v.ColumnTypeInfo(3).menuItems.size(), 2u);
    // Menu options lose the blanks around them: " Oak " becomes "Oak".
    EXPECT_EQ(v.ColumnTypeInfo(3).menuItems[0].value, tString("Oak"));
    // The PointID column makes Point the parent view.
    EXPECT_EQ(schema->ParentView(tree), schema->ViewIDFromTableType(ttPoint));
    EXPECT_EQ(schema->ViewIDFromName("MSysObjects"), 0);
}

// Shows how a table is sorted into a class or left out. Leaving one out is not an error here: the
// load succeeds without a message.
TEST_F(SchemaLoad, TablesAreTakenByNameColumnCountAndFeatureColumn)
{
    // Only names beginning with "MSys" in exactly these letters are system tables; a table with a
    // "Feature ID" column is a feature attribute table even under a name the engine knows.
    connection_->Execute("CREATE TABLE msysTrees ([Feature ID] COUNTER, PointID LONG)");
    connection_->Execute("CREATE TABLE MSysPosts ([Feature ID] COUNTER, PointID LONG)");
    connection_->Execute("DROP TABLE Flag");
    connection_->Execute("CREATE TABLE Flag ([Feature ID] COUNTER, PointID LONG)");
    // One column too many means Arc no longer matches its definition, so it is left out.
    connection_->Execute("ALTER TABLE Arc ADD COLUMN Extra LONG");
    auto schema = Loaded(1);
    // No dictionary is stored in this test. The feature tables have no columns beyond Feature ID
    // and PointID, and the load does not ask for the file.
    EXPECT_TRUE(prompter_.Prompts().empty());
    struct Case {
        const char* table;
        tSurveyPacketClass cls;  // spcDerivedView: not in the schema
    } cases[] = {
        {"msysTrees", spcFeatureTable},
        {"MSysPosts", spcDerivedView},
        {"Flag", spcFeatureTable},
        {"Arc", spcDerivedView},
        {"Line", spcTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        int id = schema->ViewIDFromName(c.table);
        if (c.cls == spcDerivedView) {
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_GT(id, 0);
        EXPECT_EQ(schema->View(id)->Class(), c.cls);
    }
    // The table left out is in no link either.
    for (const auto& l : schema->Links()) EXPECT_NE(schema->View(l.view)->TableName(), tString("Arc"));
}

// When the database type of a column differs from the definition, either the survey type survives,
// as for the byte, or the column falls back to a plain type of the database's kind, as for the
// integer.
TEST_F(SchemaLoad, ColumnsStoredInAnotherKindTakeTheDatabaseType)
{
    texts_.Set(8373, "Dimension space");
    texts_.Set(8198, "Layer name");
    // A dimension space stored as a byte keeps its type; a text stored as an integer becomes an
    // integer with its caption and nothing else.
    connection_->Execute("DROP TABLE [Point Style]");
    connection_->Execute(
        "CREATE TABLE [Point Style] (PointStyleID COUNTER, Name TEXT(255), PointStyleRef LONG, DimensionSpace BYTE, "
        "Colour LONG, Symbol TEXT(255), SymbolDiameter DOUBLE, SymbolRotation DOUBLE)");
    connection_->Execute("DROP TABLE Layer");
    connection_->Execute(
        "CREATE TABLE Layer (LayerID COUNTER, Name LONG, PointStyleID LONG, LineStyleID LONG, TextStyleID LONG)");
    auto schema = Loaded(1);
    EXPECT_TRUE(prompter_.Prompts().empty());
    const tSurveyPacketDefn& style = *schema->View(schema->ViewIDFromTableType(ttPointStyle));
    EXPECT_EQ(style.SurveyFieldType(3), sftDimensionSpace);
    EXPECT_EQ(style.Caption(3), tString("Dimension space"));
    EXPECT_EQ(style.SurveyFieldType(2), sftPointStyle);
    // PointStyleRef refers to the table it is in, so the link leads back to the same view.
    EXPECT_EQ(style.ColumnTypeInfo(2).linkViewID, schema->ViewIDFromTableType(ttPointStyle));
    const tSurveyPacketDefn& layer = *schema->View(schema->ViewIDFromTableType(ttLayer));
    EXPECT_EQ(layer.SurveyFieldType(1), sftLong);
    EXPECT_EQ(layer.Caption(1), tString("Layer name"));
    // Neither the text width nor the flags of the definition pass to a column that has become an
    // integer.
    EXPECT_EQ(layer.ColumnTypeInfo(1).size, 0);
    EXPECT_EQ(layer.ColumnTypeInfo(1).flags, 0);
    EXPECT_EQ(layer.ColumnTypeInfo(2).linkViewID, schema->ViewIDFromTableType(ttPointStyle));
}

TEST_F(SchemaLoad, FeatureColumnsOfFileNamesAndDates)
{
    // A date column of a feature table is typed from the dictionary, never from the database.
    connection_->Execute("CREATE TABLE FT_Post ([Feature ID] COUNTER, PointID LONG, Photo TEXT(255), Planted DATETIME)");
    {
        CDataDictionary dictionary;
        CDataFeature* post = dictionary.AddFeature();
        post->name = "Post";
        CFeatureAttribute* photo = post->AddAttribute();
        photo->kind = CFeatureAttribute::FileName;
        photo->name = "Photo";
        // The dictionary allows more characters than the TEXT(255) column can hold; the loaded
        // size is 255.
        photo->textLength = 300;
        CFeatureAttribute* planted = post->AddAttribute();
        planted->kind = CFeatureAttribute::Date;
        planted->name = "Planted";
        planted->dateOrder = 1;
        planted->dateAutomatic = 0;
        ASSERT_TRUE(StoreDataDictionary(dictionary, CString(dir_.file("Brannock.DBD"))));
    }
    auto schema = Loaded(1);
    EXPECT_TRUE(prompter_.Prompts().empty());
    const tSurveyPacketDefn& v = *schema->View(schema->ViewIDFromName("FT_Post"));
    EXPECT_EQ(v.SurveyFieldType(2), sftFeatureFilename);
    EXPECT_EQ(v.ColumnTypeInfo(2).size, 255);
    EXPECT_EQ(v.SurveyFieldType(3), sftFeatureDate);
    // The dictionary's date order of 1 arrives as the date option, and automatic 0 as a default
    // value of 0.
    EXPECT_EQ(v.ColumnTypeInfo(3).dateOption, 1);
    EXPECT_EQ(v.ColumnTypeInfo(3).defaultValue, 0);
}

TEST_F(SchemaLoad, AQueryThatFailsIsLeftOutAndLogged)
{
    // The query reads a table that is gone: running it fails, the other queries still load.
    adox::Queries views = catalog_.GetViews();
    // The query is stored while its table still exists, and the table is dropped afterwards, so
    // that running the query is what fails.
    views.Append("Scratch handles", "SELECT Handle FROM TempID2");
    connection_->Execute("DROP TABLE TempID2");
    // The error log is a single instance for the whole process. It is emptied first so that older
    // entries cannot match, and it is emptied and set to echo again at the end.
    DatabaseErrorLog::Instance().SetEcho(false);
    DatabaseErrorLog::Instance().Clear();
    auto schema = Loaded(1);
    EXPECT_TRUE(prompter_.Prompts().empty());
    EXPECT_EQ(schema->ViewIDFromName("Scratch handles"), 0);
    EXPECT_GT(schema->ViewIDFromName("Select_Notes"), 0);
    // The failed query came on top of the template's 82, so the count is the same as in an
    // unchanged database.
    EXPECT_EQ(schema->ListQueries("").size(), 82u);
    bool logged = false;
    // The entry is recognised by module name and line number, so moving the logging statement in
    // the loader means changing the 1514 here.
    for (const auto& e : DatabaseErrorLog::Instance().Entries()) logged |= e.module == "schemaloader" && e.line == 1514;
    EXPECT_TRUE(logged);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

TEST_F(SchemaLoad, TablePassesReportTheLowerAndUpperHalves)
{
    struct Recording : CancellingTarget {
        void ProgressBarStart(tString) override { ++starts; }
        void ProgressBarPercentComplete(long percent) override
        {
            // Only reports between the first start and the first stop are kept; later progress
            // runs would begin again at a low value and break the sorted order.
            if (starts == 1 && stops == 0) seen.push_back(percent);
        }
        std::vector<long> seen;
    } target;
    // The owner is a plain pointer to a local object, so it has to be cleared before the target
    // goes out of scope.
    Kodrin::Owner(&target);
    Loaded(1);
    Kodrin::Owner(nullptr);
    ASSERT_FALSE(target.seen.empty());
    EXPECT_EQ(target.seen.front(), 1);  // 0 is shown as 1
    EXPECT_LT(target.seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(target.seen.begin(), target.seen.end()));
    // Every table of the catalog reports in the first half, every view in the second.
    long lower = std::count_if(target.seen.begin(), target.seen.end(), [](long p) { return p < 50; });
    long upper = static_cast<long>(target.seen.size()) - lower;
    EXPECT_EQ(upper, 60);
    // The catalog also lists tables that get no view, such as _Version, so the first half may hold
    // more than 60 reports.
    EXPECT_GE(lower, 60);
}

// A cancel gives the same result 0 as a failure, but without a message box. The progress bar still
// has to be stopped and the status text reset.
TEST_F(SchemaLoad, CancelStopsTheLoadWithoutAMessage)
{
    CancellingTarget target;
    target.cancel = 1;
    Kodrin::Owner(&target);
    Loaded(0);
    Kodrin::Owner(nullptr);
    EXPECT_TRUE(prompter_.Prompts().empty());
    EXPECT_GE(target.stops, 1);
    EXPECT_EQ(target.resets, 1);
    EXPECT_EQ(target.lowest, 1);   // 0 is shown as 1

    // The same load without a cancel, to check that each progress start is matched by a stop.
    CancellingTarget quiet;
    Kodrin::Owner(&quiet);
    Loaded(1);
    Kodrin::Owner(nullptr);
    EXPECT_EQ(quiet.starts, quiet.stops);
}

// The version is asked for without a load, so it comes straight from the database. A table without
// rows gives "Schema Error", a missing table gives "Schema Unknown", and the latter does not count
// as current.
TEST_F(SchemaLoad, VersionOfDatabasesWithoutOrWithAnEmptyVersionTable)
{
    connection_->Execute("DELETE * FROM _Version");
    EXPECT_EQ(NewSchema()->Version(), tString("Schema Error"));
    connection_->Execute("DROP TABLE _Version");
    auto schema = NewSchema();
    EXPECT_EQ(schema->Version(), tString("Schema Unknown"));
    EXPECT_EQ(schema->IsCurrentVersion(), 0);
}

}  // namespace
