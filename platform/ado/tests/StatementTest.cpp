// Statements run many times with values bound by position: reuse across schema changes, a closed
// and reopened connection, and failures that reach the caller.
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <functional>
#include <string>
#include <vector>

namespace {

struct StatementFixture : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;
    ado::ConnectionPtr conn;

    void SetUp() override {
        path = (std::filesystem::path(dir.path()) / "statements.MDB").string();
        adox::Catalog cat;
        cat.Create(path);
        conn = cat.ActiveConnection();
        conn->Execute("CREATE TABLE [Station] ([StationID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                      "[Name] TEXT(20), [Height] DOUBLE)");
    }

    std::vector<std::string> NamesByHeight() {
        ado::Statement read(conn, "SELECT [Name] FROM [Station] ORDER BY [Height], [StationID]");
        std::vector<std::string> names;
        while (read.Step()) names.emplace_back(read.IsNull(0) ? "<null>" : std::string(read.ColumnText(0)));
        return names;
    }
};

std::string StatementFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (const _com_error& e) {
        return e.Description().str();
    }
    return "<no error>";
}

}   // namespace

TEST_F(StatementFixture, RunsAgainThroughSchemaChangesAndAReopenedConnection) {
    ado::Statement add(conn, "INSERT INTO [Station] ([Name], [Height]) VALUES (?, ?)");
    ado::Statement named(conn, "SELECT [StationID], [Height] FROM [Station] WHERE [Name] = ?");
    const char* hostile = "'; DROP TABLE [Station]; --";
    add.BindText(0, hostile);
    add.BindReal(1, 12.5);
    ASSERT_EQ(add.Execute(), 1);
    std::int64_t first = add.LastInsertRowid();
    add.BindText(0, "B2");
    add.BindNull(1);
    ASSERT_EQ(add.Execute(), 1);
    EXPECT_EQ(add.LastInsertRowid(), first + 1);

    // The name compares ignoring case, the value comes back as written.
    named.BindText(0, "b2");
    ASSERT_TRUE(named.Step());
    EXPECT_EQ(named.ColumnInt(0), first + 1);
    EXPECT_TRUE(named.IsNull(1));
    // Binding again starts a new run.
    named.BindText(0, hostile);
    ASSERT_TRUE(named.Step());
    EXPECT_EQ(named.ColumnInt(0), first);
    EXPECT_DOUBLE_EQ(named.ColumnReal(1), 12.5);
    EXPECT_FALSE(named.Step());

    // A column added, and the table made again with its columns in another order: the same
    // statements keep working on the new shape.
    conn->Execute("ALTER TABLE [Station] ADD COLUMN [Code] TEXT(10)");
    add.BindText(0, "C3");
    add.BindReal(1, 1.0);
    EXPECT_EQ(add.Execute(), 1);
    conn->Execute("CREATE TABLE [Old] AS SELECT * FROM [Station]");
    conn->Execute("DROP TABLE [Station]");
    conn->Execute("CREATE TABLE [Station] ([Height] DOUBLE, [Code] TEXT(10), [Name] TEXT(20), "
                  "[StationID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY)");
    conn->Execute("INSERT INTO [Station] ([StationID], [Name], [Height]) SELECT [StationID], [Name], [Height] FROM [Old]");
    add.BindText(0, "D4");
    add.BindReal(1, -3.0);
    EXPECT_EQ(add.Execute(), 1);
    EXPECT_EQ(NamesByHeight(), (std::vector<std::string>{"B2", "D4", "C3", hostile}));

    // Closed, the statements refuse; reopened, they run again.
    conn->Close();
    EXPECT_NE(StatementFailure([&] { add.Execute(); }).find("closed"), std::string::npos);
    conn->Open(path);
    named.BindText(0, "d4");
    ASSERT_TRUE(named.Step());
    EXPECT_DOUBLE_EQ(named.ColumnReal(1), -3.0);
    named.Reset();

    // A table gone is named in the failure.
    conn->Execute("DROP TABLE [Station]");
    EXPECT_NE(StatementFailure([&] { add.Execute(); }).find("no such table"), std::string::npos);
    EXPECT_NE(StatementFailure([&] { named.Step(); }).find("no such table"), std::string::npos);
}

TEST_F(StatementFixture, AFailedStepReachesTheCallerAndTheLevelFollowsTheEngine) {
    conn->Execute("CREATE TRIGGER [refuse] BEFORE INSERT ON [Station] WHEN NEW.[Name] = 'bad' "
                  "BEGIN SELECT RAISE(ABORT, 'stations named bad are refused'); END");
    conn->Execute("CREATE TRIGGER [undo] BEFORE INSERT ON [Station] WHEN NEW.[Name] = 'worse' "
                  "BEGIN SELECT RAISE(ROLLBACK, 'the whole transaction goes'); END");
    conn->Execute("CREATE TRIGGER [drop] BEFORE INSERT ON [Station] WHEN NEW.[Name] = 'quiet' "
                  "BEGIN SELECT RAISE(IGNORE); END");
    ado::Statement add(conn, "INSERT INTO [Station] ([Name]) VALUES (?)");

    ASSERT_EQ(conn->BeginTrans(), 1);
    add.BindText(0, "kept");
    EXPECT_EQ(add.Execute(), 1);
    add.BindText(0, "quiet");
    EXPECT_EQ(add.Execute(), 0);   // dropped by the trigger: no row changed, no error
    add.BindText(0, "bad");
    EXPECT_NE(StatementFailure([&] { add.Execute(); }).find("stations named bad are refused"), std::string::npos);
    EXPECT_EQ(conn->TransactionLevel(), 1);   // the statement failed, the transaction goes on
    add.BindText(0, "worse");
    EXPECT_NE(StatementFailure([&] { add.Execute(); }).find("the whole transaction goes"), std::string::npos);
    EXPECT_EQ(conn->TransactionLevel(), 0);   // the engine rolled it back
    EXPECT_EQ(NamesByHeight(), std::vector<std::string>{});

    // An error met while reading rows reaches the caller too.
    ado::Statement overflow(conn, "SELECT abs(?)");
    overflow.BindInt(0, INT64_MIN);
    EXPECT_NE(StatementFailure([&] { overflow.Step(); }).find("integer overflow"), std::string::npos);
    EXPECT_NE(StatementFailure([&] { overflow.ColumnInt(0); }).find("no current row"), std::string::npos);
}

// A value made null, or never bound, after a run with values is written as a null: nothing of an
// earlier run (of this statement or another of the same text) is left bound. A long text bound
// over a short one and a number over a text take the new value whole.
TEST_F(StatementFixture, NullsAndReboundValuesLeaveNothingOfAnEarlierRun) {
    ado::Statement add(conn, "INSERT INTO [Station] ([Name], [Height]) VALUES (?, ?)");
    add.BindText(0, "A1");
    add.BindReal(1, 1.0);
    ASSERT_EQ(add.Execute(), 1);
    add.BindNull(0);
    add.BindReal(1, 2.0);
    ASSERT_EQ(add.Execute(), 1);
    ado::Statement other(conn, "INSERT INTO [Station] ([Name], [Height]) VALUES (?, ?)");
    other.BindText(0, "C3");
    ASSERT_EQ(other.Execute(), 1);
    const std::string longName = "a name longer than sixteen bytes";
    add.BindText(0, "x");
    add.BindText(0, longName);
    add.BindText(1, "not a number");
    add.BindReal(1, 4.0);
    ASSERT_EQ(add.Execute(), 1);
    ado::Statement read(conn, "SELECT [Name], [Height] FROM [Station] ORDER BY [StationID]");
    std::vector<std::string> rows;
    while (read.Step())
        rows.push_back((read.IsNull(0) ? std::string("<null>") : std::string(read.ColumnText(0))) + "|" +
                       (read.IsNull(1) ? std::string("<null>") : std::to_string(read.ColumnReal(1))));
    EXPECT_EQ(rows, (std::vector<std::string>{"A1|1.000000", "<null>|2.000000", "C3|<null>", longName + "|4.000000"}));
}

// A statement's values stay bound in the cached statement between its runs, and each run binds
// only what changed: a value changed in kind alone (the same bits), a value made null and a value
// put back reach the engine as set; anyone else taking the statement of the same text (another
// statement, the connection's own Execute, a statement made after the first one went) finds every
// parameter null.
TEST_F(StatementFixture, ValuesLeftBoundServeTheirOwnStatementOnly) {
    ado::Statement kind(conn, "SELECT typeof(?1), ?1, typeof(?2)");
    auto seen = [&] {
        EXPECT_TRUE(kind.Step());
        std::string s = std::string(kind.ColumnText(0)) + "|" + std::string(kind.ColumnText(2));
        kind.Reset();
        return s;
    };
    double real = 1.5;
    std::int64_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    kind.BindInt(0, bits);
    kind.BindText(1, "t");
    EXPECT_EQ(seen(), "integer|text");
    kind.BindReal(0, real);
    EXPECT_EQ(seen(), "real|text");
    kind.BindNull(1);
    EXPECT_EQ(seen(), "real|null");
    kind.BindInt(1, 7);
    EXPECT_EQ(seen(), "real|integer");

    const char* insert = "INSERT INTO [Station] ([Name], [Height]) VALUES (?, ?)";
    {
        ado::Statement add(conn, insert);
        add.BindText(0, "A1");
        add.BindReal(1, 1.0);
        for (int run = 0; run < 3; ++run) ASSERT_EQ(add.Execute(), 1);
        ado::Statement other(conn, insert);
        other.BindText(0, "B2");
        ASSERT_EQ(other.Execute(), 1);
        conn->Execute("INSERT INTO [Station] ([Name], [Height]) VALUES (?, ?)");
        ASSERT_EQ(add.Execute(), 1);   // its own values again, after the others took the statement
        add.BindReal(1, 5.0);
        ASSERT_EQ(add.Execute(), 1);
        // The values it holds set again: nothing is bound anew, also once another took it.
        add.BindText(0, "A1");
        add.BindReal(1, 5.0);
        ASSERT_EQ(add.Execute(), 1);
        ASSERT_EQ(other.Execute(), 1);
        add.BindReal(1, 5.0);
        ASSERT_EQ(add.Execute(), 1);
    }
    ado::Statement later(conn, insert);
    later.BindText(0, "C3");
    ASSERT_EQ(later.Execute(), 1);
    ado::Statement read(conn, "SELECT [Name], [Height] FROM [Station] ORDER BY [StationID]");
    std::vector<std::string> rows;
    while (read.Step())
        rows.push_back((read.IsNull(0) ? std::string("<null>") : std::string(read.ColumnText(0))) + "|" +
                       (read.IsNull(1) ? std::string("<null>") : std::to_string(read.ColumnReal(1))));
    EXPECT_EQ(rows, (std::vector<std::string>{"A1|1.000000", "A1|1.000000", "A1|1.000000", "B2|<null>", "<null>|<null>",
                                              "A1|1.000000", "A1|5.000000", "A1|5.000000", "B2|<null>",
                                              "A1|5.000000", "C3|<null>"}));
}

TEST_F(StatementFixture, AStatementTakesTheValuesOfItsRunFromTheScopeOpenOnItsThread) {
    // Three rows written by one UPDATE over their ids, each given its own height (one a null)
    // from the run; outside a scope, or past the run, the statement fails and writes nothing.
    for (const char* name : {"A", "B", "C", "D"})
        conn->Execute(std::string("INSERT INTO [Station] ([Name], [Height]) VALUES ('") + name + "', 1)");
    ado::Statement write(conn, "UPDATE [Station] SET [Height] = ado_run_value([StationID] - ?1, 0) "
                               "WHERE [StationID] BETWEEN ?1 AND ?2");
    write.BindInt(0, 2);
    write.BindInt(1, 4);
    ado::RunValue values[3];
    values[0].kind = ado::RunValue::Real;
    values[0].d = 2.5;
    values[2].kind = ado::RunValue::Int;
    values[2].i = 7;
    EXPECT_NE(StatementFailure([&] { write.Execute(); }), "<no error>");
    {
        ado::RunValuesScope tooShort(values, 2, 1);
        EXPECT_NE(StatementFailure([&] { write.Execute(); }), "<no error>");
    }
    EXPECT_EQ(NamesByHeight(), (std::vector<std::string>{"A", "B", "C", "D"}));
    {
        ado::RunValuesScope scope(values, 3, 1);
        EXPECT_EQ(write.Execute(), 3);
    }
    ado::Statement read(conn, "SELECT [Name] || '=' || quote([Height]) FROM [Station] ORDER BY [StationID]");
    std::vector<std::string> rows;
    while (read.Step()) rows.emplace_back(read.ColumnText(0));
    EXPECT_EQ(rows, (std::vector<std::string>{"A=1.0", "B=2.5", "C=NULL", "D=7.0"}));
}

// Rows taken as the engine makes them: each value as the columns give it one by one (its kind,
// value and bytes, a text with a zero byte inside whole), the types the plain statement's columns
// have; outside a scope the statement fails, a taker's throw reaches the reader as thrown, and
// neither a view nor a trigger can call the function.
TEST_F(StatementFixture, RowsTakenInOneCallGiveEachValueAsTheColumnsDo) {
    conn->Execute("INSERT INTO [Station] ([Name], [Height]) VALUES ('A', 1.5)");
    conn->Execute("INSERT INTO [Station] ([Name], [Height]) VALUES (NULL, 7)");
    conn->Execute("INSERT INTO [Station] ([Name], [Height]) VALUES (CAST(X'61006200' AS TEXT), X'0102')");
    conn->Execute("INSERT INTO [Station] ([Name], [Height]) VALUES ('', NULL)");
    ado::Statement plain(conn, "SELECT * FROM [Station] WHERE [StationID] >= ? ORDER BY [StationID]");
    ado::Statement taken(conn, "SELECT ado_take_row([StationID], [Name], [Height]) FROM [Station] "
                               "WHERE [StationID] >= ? ORDER BY [StationID]");
    plain.BindInt(0, 0);
    taken.BindInt(0, 0);
    auto show = [](const ado::Statement::Value* v, int n) {
        std::string s;
        for (int k = 0; k < n; ++k)
            s += std::to_string(v[k].kind) + ":" + std::to_string(v[k].i) + ":" + std::to_string(v[k].d) + ":" +
                 std::string(v[k].text) + "/" + std::to_string(v[k].text.size()) + ":" + std::to_string(v[k].type) + " ";
        return s;
    };
    std::vector<std::string> expected;
    ado::Statement::Value values[3];
    while (plain.Step()) {
        plain.Columns(0, 3, values);
        expected.push_back(show(values, 3));
    }
    ASSERT_EQ(expected.size(), 4u);
    std::vector<ado::DataTypeEnum> types;
    std::vector<std::string> names;
    plain.DescribeColumns(types, names);
    EXPECT_EQ(names, (std::vector<std::string>{"StationID", "Name", "Height"}));
    struct Taken {
        std::vector<std::string> rows;
        std::string (*show)(const ado::Statement::Value*, int);
    } got{{}, show};
    auto take = [](void* context, const ado::Statement::Value* v, int n) {
        auto& t = *static_cast<Taken*>(context);
        t.rows.push_back(t.show(v, n));
    };
    EXPECT_NE(StatementFailure([&] { taken.Step(); }), "<no error>");
    {
        ado::RowTakerScope scope(types.data(), static_cast<int>(types.size()), take, &got);
        while (taken.Step()) EXPECT_TRUE(taken.IsNull(0));
    }
    EXPECT_EQ(got.rows, expected);

    // A taker that throws ends the run with what it threw.
    {
        ado::RowTakerScope scope(types.data(), static_cast<int>(types.size()),
                                 [](void*, const ado::Statement::Value*, int) { throw std::runtime_error("full"); },
                                 nullptr);
        std::string thrown;
        try {
            taken.Step();
        } catch (const _com_error&) {
            if (scope.failure) {
                try {
                    std::rethrow_exception(scope.failure);
                } catch (const std::runtime_error& e) {
                    thrown = e.what();
                }
            }
        }
        EXPECT_EQ(thrown, "full");
    }
    // Neither a view nor a trigger of the database calls it, whatever scope is open.
    conn->Execute("CREATE VIEW [Taking] AS SELECT ado_take_row([StationID]) AS [t] FROM [Station]");
    conn->Execute("CREATE TRIGGER [takes] AFTER UPDATE ON [Station] BEGIN SELECT ado_take_row(NEW.[StationID]); END");
    got.rows.clear();
    ado::RowTakerScope scope(types.data(), static_cast<int>(types.size()), take, &got);
    ado::Statement view(conn, "SELECT * FROM [Taking]");
    EXPECT_NE(StatementFailure([&] { view.Step(); }), "<no error>");
    ado::Statement update(conn, "UPDATE [Station] SET [Height] = 2");
    EXPECT_NE(StatementFailure([&] { update.Execute(); }), "<no error>");
    EXPECT_TRUE(got.rows.empty());
}
