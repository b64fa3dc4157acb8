/*
 * Builds a small database in a temporary directory and drives the database and record set wrappers
 * against it, checking results and what reaches the shared error log. Two ways of failing are told
 * apart: ordinary calls return a fallback value, an empty set or a failing result code, while the
 * OrRaise forms and the database constructor throw _com_error. The log is one instance for the
 * whole process, so the fixture clears it before each of its tests, and counts of entries hold
 * only from the last clear.
 */
#include "engine/db/tddbase.h"
#include "platform/ado/Adox.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct DatabaseFixture : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;
    // Declared after dir, so it is destroyed first and the database object is gone before the
    // directory object is.
    std::unique_ptr<KodrinDatabase> db;

    void SetUp() override {
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(false);
        path = dir.file("my project/qvx_v160.MDB");
        std::filesystem::create_directories(dir.file("my project"));
        adox::Catalog cat;
        cat.Create(path);
        auto c = cat.ActiveConnection();
        c->Execute("CREATE TABLE [Point] ([PointID] COUNTER PRIMARY KEY, [Name] TEXT(50), [Northing] DOUBLE, "
                   "[Height] SINGLE, [Quality] LONG)");
        c->Execute("CREATE INDEX [NameIndex] ON [Point] ([Name])");
        c->Execute("INSERT INTO [Point] ([Name], [Northing], [Height], [Quality]) VALUES ('P1', 10.5, 1.5, 3)");
        // Only the name is given, so Northing, Height and Quality stay null for the null checks.
        // The statement runs on the raw connection, which stores the asterisk as an ordinary
        // character.
        c->Execute("INSERT INTO [Point] ([Name]) VALUES ('p*2')");
        c->Close();
        db = std::make_unique<KodrinDatabase>(tString(path.c_str()));
    }
    void TearDown() override { DatabaseErrorLog::Instance().SetEcho(true); }
};

}   // namespace

// Either quote character opens a literal and only the same one closes it, so the apostrophe in
// "it's *" does not end it. Bracketed wildcards stay as they are inside a literal too, and an
// unclosed literal is translated to the end of the text.
TEST(KodrinDatabaseTest, WildcardsInsideQuotesOnly) {
    struct { const char* in; const char* out; } cases[] = {
        {"SELECT Count(*) FROM t WHERE n LIKE 'A*B?'", "SELECT Count(*) FROM t WHERE n LIKE 'A%B_'"},
        {"WHERE n LIKE \"x*\" AND m = '[*]a[?]'", "WHERE n LIKE \"x%\" AND m = '[*]a[?]'"},
        {"SELECT [a*b] FROM t", "SELECT [a*b] FROM t"},
        {"WHERE n = 'it''s *'", "WHERE n = 'it''s %'"},
        {"WHERE n LIKE 'open *", "WHERE n LIKE 'open %"},
        {"WHERE n = \"it's *\" OR m LIKE '?'", "WHERE n = \"it's %\" OR m LIKE '_'"},
    };
    for (const auto& c : cases) EXPECT_EQ(KodrinDatabase::TranslateWildcards(c.in).str(), c.out) << c.in;
}

TEST_F(DatabaseFixture, ReadsWithFallbacksAndLoggedErrors) {
    // Matching ignores case: 'p*' finds both P1 and p*2, and the ordering makes P1 the first row.
    KodrinRecordset rs = db->OpenRecordset("SELECT * FROM [Point] WHERE [Name] LIKE 'p*' ORDER BY [PointID]", 1, 3, 1);
    ASSERT_FALSE(rs.IsEmpty());
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetStringField(1).str(), "P1");
    EXPECT_DOUBLE_EQ(rs.GetDoubleField(2), 10.5);
    EXPECT_EQ(rs.GetDoubleField(3), 1e308);   // a single-precision column gives no double
    EXPECT_EQ(rs.GetLongFieldByName("Quality"), 3);
    rs.MoveNext();
    // Nulls through each typed getter.
    EXPECT_EQ(rs.GetLongField(4), 0);
    EXPECT_EQ(rs.GetStringFieldByName("Northing").str(), "");
    EXPECT_EQ(rs.GetDoubleFieldByName("Northing"), 1e308);
    // The untyped getter passes a null on as VT_NULL, which keeps it distinct from the VT_EMPTY of
    // a missing column. None of these null reads is logged.
    EXPECT_EQ(rs.GetField(2).vt, VT_NULL);
    EXPECT_TRUE(DatabaseErrorLog::Instance().Entries().empty());
    // A missing column: the fallback, and one logged error naming the module.
    EXPECT_EQ(rs.GetField(42).vt, VT_EMPTY);
    ASSERT_EQ(DatabaseErrorLog::Instance().Entries().size(), 1u);
    EXPECT_EQ(DatabaseErrorLog::Instance().Entries()[0].module, "tddbase");
    EXPECT_GT(DatabaseErrorLog::Instance().Entries()[0].line, 0);

    // Find: a miss leaves the end; FindNext goes on after the current row.
    rs.FindFirst("[Name] = 'nobody'");
    EXPECT_EQ(rs.GetEOF(), 1);
    rs.FindFirst("[Name] LIKE 'p*'");
    EXPECT_EQ(rs.GetStringField(1).str(), "P1");
    rs.FindNext("[Name] LIKE 'p*'");
    EXPECT_EQ(rs.GetStringField(1).str(), "p*2");
    rs.FindNext("[Name] LIKE 'p*'");
    EXPECT_EQ(rs.GetEOF(), 1);

    // Empty sets: moves and finds stay silent at the ends, the end tests answer 1.
    DatabaseErrorLog::Instance().Clear();
    KodrinRecordset none = db->OpenRecordset("SELECT * FROM [Point] WHERE [PointID] < 0", 3, 1, 1);
    none.MoveFirst();
    none.MoveLast();
    none.FindFirst("[Name] = 'x'");
    EXPECT_EQ(none.GetEOF(), 1);
    EXPECT_TRUE(DatabaseErrorLog::Instance().Entries().empty());
    none.MoveNext();   // reported
    EXPECT_EQ(DatabaseErrorLog::Instance().Entries().size(), 1u);

    // A record set that was never opened answers 1 to both end tests, so a loop on either stops at
    // once. Reading from it gives fallbacks and leaves E_POINTER in the log.
    KodrinRecordset empty;
    EXPECT_EQ(empty.GetEOF(), 1);
    EXPECT_EQ(empty.GetBOF(), 1);
    EXPECT_EQ(empty.GetLongField(0), 0);
    EXPECT_EQ(empty.GetRecordCount(), 0);
    EXPECT_EQ(DatabaseErrorLog::Instance().Entries().back().code, E_POINTER);

    KodrinRecordset bad = db->OpenRecordset("SELECT * FROM [NoSuchTable]", 1, 3, 1);
    EXPECT_TRUE(bad.IsEmpty());
    EXPECT_THROW(db->OpenRecordsetOrRaise("SELECT * FROM [NoSuchTable]", 1, 3, 1), _com_error);
}

TEST_F(DatabaseFixture, WritesReportTheirFailures) {
    KodrinRecordset rs = db->OpenRecordset("Point", 1, 3, 512);
    rs.SetIndex("NameIndex");
    // The key is a value, not SQL text, so its asterisk is matched literally; the index finds p*2
    // despite the capital P.
    rs.Seek(_variant_t("P*2"));
    ASSERT_EQ(rs.GetEOF(), 0);
    EXPECT_EQ(rs.GetLongField(0), 2);
    EXPECT_EQ(rs.AddNew(), S_OK);
    EXPECT_EQ(rs.SetField(1, _variant_t("P3")), S_OK);
    // The refusal leaves the pending row intact: the name set before it is still stored by Update,
    // and the row gets 3, the number after the two seeded rows.
    EXPECT_EQ(rs.SetField(0, _variant_t(99)), ado::AdoResult(ado::adErrFeatureNotAvailable));   // autonumber
    EXPECT_EQ(rs.Update(), S_OK);
    EXPECT_EQ(rs.GetLongField(0), 3);
    EXPECT_EQ(rs.Delete(), S_OK);
    // The deletion leaves no current row, so repeating it fails instead of removing a neighbour.
    EXPECT_EQ(rs.Delete(), ado::AdoResult(ado::adErrNoCurrentRecord));
    KodrinRecordset ro = db->OpenRecordset("Point", 3, 1, 512);
    EXPECT_NE(ro.AddNew(), S_OK);
    // The question mark stands for exactly one character: P1 goes, p*2 has three characters and
    // stays, and P3 was deleted above, which leaves the count of 1 checked below.
    EXPECT_EQ(db->Execute("DELETE * FROM [Point] WHERE [Name] LIKE 'P?'"), S_OK);
    EXPECT_NE(db->Execute("DELETE * FROM [Nowhere]"), S_OK);
    EXPECT_THROW(db->ExecuteOrRaise("DELETE * FROM [Nowhere]"), _com_error);
    KodrinRecordset left = db->OpenRecordset("SELECT Count(*) FROM [Point]", 3, 1, 1);
    EXPECT_EQ(left.GetLongField(0), 1);
    left.Close();
    EXPECT_TRUE(left.IsEmpty());
}

TEST(KodrinDatabaseOpenTest, OpeningFailuresRaise) {
    suite_testing::TempDir dir;
    EXPECT_THROW(KodrinDatabase(tString(dir.file("missing.MDB").c_str())), _com_error);
    // A file that exists but holds 4096 letters instead of a database fails in the constructor as
    // well, not at the first query.
    EXPECT_THROW(KodrinDatabase(tString(dir.write("junk.MDB", std::string(4096, 'x')).c_str())), _com_error);
}
