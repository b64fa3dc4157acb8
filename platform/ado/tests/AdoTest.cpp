#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/ado/JetSql.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace ado;

namespace {

// A small survey-like database: a Point table with an autonumber key, a case-ignoring name index
// and a code index, and a Note table.
struct AdoFixture : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;
    ConnectionPtr conn;

    void SetUp() override { Build("project data.MDB"); }

    // Makes the database in a new file of the folder and connects to it.
    void Build(const std::string& name) {
        path = (std::filesystem::path(dir.path()) / name).string();
        adox::Catalog cat;
        cat.Create(path);
        conn = cat.ActiveConnection();
        conn->Execute("CREATE TABLE [Point] ([PointID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(20), "
                      "[Code] TEXT(10), [Northing] DOUBLE, [Height] SINGLE, [Quality] SHORT, [Fixed] BIT, "
                      "[Observed] DATETIME, [Blob] LONGBINARY, [Note] MEMO)");
        conn->Execute("CREATE INDEX [NameIndex] ON [Point] ([Name])");
        conn->Execute("CREATE INDEX [CodeIndex] ON [Point] ([Code], [Name])");
        const char* rows[][3] = {{"beta", "TREE", "200.5"}, {"Alpha", "tree", "100.25"}, {"gamma", "FENCE", "300"},
                                 {"ALPHA", "fence", "NULL"}, {"delta", "Tree", "50"}};
        for (auto& r : rows)
            conn->Execute(std::string("INSERT INTO [Point] ([Name], [Code], [Northing], [Fixed]) VALUES ('") + r[0] +
                          "', '" + r[1] + "', " + r[2] + ", True)");
    }

    RecordsetPtr Open(const std::string& src, CursorTypeEnum c = adOpenKeyset, LockTypeEnum l = adLockOptimistic,
                      long opt = adCmdUnknown) {
        auto rs = Recordset::Create();
        rs->Open(src, conn, c, l, opt);
        return rs;
    }

    static std::vector<std::string> Names(const RecordsetPtr& rs, const char* field = "Name") {
        std::vector<std::string> out;
        while (!rs->EndOfFile()) {
            _variant_t v = rs->GetField(field).Value();
            out.push_back(v.vt == VT_NULL ? "<null>" : static_cast<_bstr_t>(v).str());
            rs->MoveNext();
        }
        return out;
    }
};

std::string Text(const _variant_t& v) { return v.vt == VT_NULL ? "<null>" : static_cast<_bstr_t>(v).str(); }

// Moves on by `rows` rows, as a caller walking a set does.
void Advance(const RecordsetPtr& rs, int rows) {
    for (int k = 0; k < rows; ++k) rs->MoveNext();
}

const adox::Index* IndexNamed(const adox::Table& t, const std::string& name) {
    for (const adox::Index& ix : t.Indexes)
        if (ix.Name == name) return &ix;
    return nullptr;
}

HRESULT ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const _com_error& e) {
        return e.Error();
    }
    return S_OK;
}

}   // namespace

TEST(JetSqlTest, TranslatesTheDialect) {
    struct Case {
        const char* jet;
        const char* engine;
    } cases[] = {
        {"DELETE * FROM TempID", "DELETE FROM TempID"},
        {"DELETE [Point].* FROM [Point] WHERE x=1", "DELETE FROM [Point] WHERE x=1"},
        {"SELECT DISTINCTROW [Name] FROM [Point]", "SELECT  [Name] FROM [Point]"},
        {"SELECT TOP 5 [Name] FROM [Point] ORDER BY [Name];", "SELECT   [Name] FROM [Point] ORDER BY [Name] LIMIT 5;"},
        {"SELECT * FROM a WHERE b IN (SELECT TOP 2 c FROM d)", "SELECT * FROM a WHERE b IN (SELECT   c FROM d LIMIT 2)"},
        {"SELECT IIf([Fixed] = True, \"yes\", 'it''s') FROM t", "SELECT IIf([Fixed] = -1, 'yes', 'it''s') FROM t"},
        {"SELECT Left([Name], 2) & UCase(x) FROM t", "SELECT jet_concat(jet_left([Name], 2) , jet_ucase(x)) FROM t"},
        {"SELECT a Mod 3 FROM t WHERE d > #1/2/2000#", "SELECT jet_mod(a , 3) FROM t WHERE d > 36527.0"},
        {"SELECT [Left] FROM [True]", "SELECT [Left] FROM [True]"},
        {"SELECT 'True & *' FROM t", "SELECT 'True & *' FROM t"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslateJetSql(c.jet).sql, c.engine) << c.jet;
    JetStatement p = TranslateJetSql("PARAMETERS [Min Elev] Double, Who Text(20); SELECT * FROM t WHERE e > [Min Elev] AND n = Who");
    ASSERT_EQ(p.parameters.size(), 2u);
    EXPECT_EQ(p.parameters[0].name, "Min Elev");
    EXPECT_EQ(p.parameters[1].type, "Text(20)");
    EXPECT_EQ(p.sql, " SELECT * FROM t WHERE e > ?1 AND n = ?2");
    EXPECT_NE(ErrorOf([] { TranslateJetSql("SELECT TOP 10 PERCENT * FROM t"); }), S_OK);
}

TEST(JetSqlTest, DatesAndColumnTypes) {
    double d = 0;
    ASSERT_TRUE(ParseJetDate("2024-01-31 12:00:00", d));
    EXPECT_DOUBLE_EQ(d, 45322.5);
    ASSERT_TRUE(ParseJetDate("1/31/2024 6:00 PM", d));
    EXPECT_DOUBLE_EQ(d, 45322.75);
    EXPECT_FALSE(ParseJetDate("yesterday", d));
    struct { const char* decl; long type; long size; } types[] = {
        {"LONG", adInteger, 4},          {"INTEGER", adInteger, 4},         {"SHORT", adSmallInt, 2},
        {"TEXT(50) COLLATE NOCASE", adVarWChar, 50}, {"LONGTEXT COLLATE NOCASE", adLongVarWChar, 536870910},
        {"BIT", adBoolean, 2},           {"DOUBLE", adDouble, 8},           {"SINGLE", adSingle, 4},
        {"DATETIME", adDate, 8},         {"LONGBINARY", adLongVarBinary, 1073741823}, {"BYTE", adUnsignedTinyInt, 1},
    };
    for (auto& t : types) {
        JetColumnType ct = JetTypeOfDeclaration(t.decl);
        EXPECT_EQ(ct.type, t.type) << t.decl;
        EXPECT_EQ(ct.definedSize, t.size) << t.decl;
        // What the engine keeps reads back as the same type.
        EXPECT_EQ(JetTypeOfDeclaration(DeclarationOfJetType(t.type, t.size)).type, t.type) << t.decl;
    }
}

// Held work runs once, before the connection's next statement: work held after other work runs
// after it, also when nothing else was held; work held plainly runs what is held first.
TEST_F(AdoFixture, WorkHeldAfterOtherWorkRunsAfterItBeforeTheNextStatement) {
    std::string ran;
    conn->Hold([&] { ran += "a"; });
    conn->HoldAfter([&] { ran += "b"; });
    conn->HoldAfter([&] { ran += "c"; });
    EXPECT_EQ(ran, "");
    EXPECT_TRUE(conn->Holds());
    conn->Execute("UPDATE [Point] SET [Quality] = 1");
    EXPECT_EQ(ran, "abc");
    EXPECT_FALSE(conn->Holds());
    conn->HoldAfter([&] { ran += "d"; });
    conn->Hold([&] { ran += "e"; });
    EXPECT_EQ(ran, "abcd");
    conn->RunHeld();
    EXPECT_EQ(ran, "abcde");
    conn->Execute("UPDATE [Point] SET [Quality] = 2");
    EXPECT_EQ(ran, "abcde");
}

TEST_F(AdoFixture, FieldsDescribeTheirColumns) {
    auto rs = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    ASSERT_EQ(rs->GetFields().Count(), 10);
    struct { const char* name; DataTypeEnum type; long size; } f[] = {
        {"PointID", adInteger, 4}, {"Name", adVarWChar, 20}, {"Code", adVarWChar, 10}, {"Northing", adDouble, 8},
        {"Height", adSingle, 4},   {"Quality", adSmallInt, 2}, {"Fixed", adBoolean, 2}, {"Observed", adDate, 8},
        {"Blob", adLongVarBinary, 1073741823}, {"Note", adLongVarWChar, 536870910},
    };
    for (long i = 0; i < 10; ++i) {
        Field fd = rs->GetField(i);
        EXPECT_EQ(fd.Name(), f[i].name);
        EXPECT_EQ(fd.Type(), f[i].type) << f[i].name;
        EXPECT_EQ(fd.DefinedSize(), f[i].size) << f[i].name;
        EXPECT_EQ(fd.BaseTableName(), "Point");
        EXPECT_EQ(fd.BaseColumnName(), f[i].name);
    }
    EXPECT_FALSE(rs->GetField("pointid").Attributes() & adFldUpdatable);   // autonumber
    EXPECT_TRUE(rs->GetField("NAME").Attributes() & adFldUpdatable);
    EXPECT_EQ(ErrorOf([&] { rs->GetField("Missing"); }), AdoResult(adErrItemNotFound));
    // Values by type: true is -1, the null comes back as VT_NULL, a computed count as a long.
    EXPECT_EQ(rs->GetField("Fixed").Value().vt, VT_BOOL);
    EXPECT_EQ(rs->GetField("Fixed").Value().boolVal, VARIANT_TRUE);
    EXPECT_EQ(rs->GetField("Observed").Value().vt, VT_NULL);
    auto cnt = conn->Execute("SELECT Count(*) AS N, Sum([Northing]) FROM [Point] WHERE [Fixed] = True");
    EXPECT_EQ(cnt->GetField(0L).Value().vt, VT_I4);
    EXPECT_EQ(cnt->GetField("N").Value().lVal, 5);
    EXPECT_EQ(cnt->GetField(1L).Value().vt, VT_R8);
    EXPECT_DOUBLE_EQ(cnt->GetField(1L).Value().dblVal, 650.75);
}

TEST_F(AdoFixture, MovesAndEndsIncludingEmptySets) {
    auto rs = Open("SELECT * FROM [Point] ORDER BY [PointID]");
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->BeginOfFile());
    rs->MoveLast();
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "delta");
    rs->MoveNext();
    EXPECT_TRUE(rs->EndOfFile());
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoResult(adErrNoCurrentRecord));
    EXPECT_EQ(ErrorOf([&] { rs->GetField("Name").Value(); }), AdoResult(adErrNoCurrentRecord));
    rs->MoveFirst();
    EXPECT_FALSE(rs->BeginOfFile());

    auto empty = Open("SELECT * FROM [Point] WHERE [Name] = 'none'");
    EXPECT_TRUE(empty->EndOfFile());
    EXPECT_TRUE(empty->BeginOfFile());
    EXPECT_EQ(empty->RecordCount(), 0);
    for (auto op : {&Recordset::MoveFirst, &Recordset::MoveLast, &Recordset::MoveNext})
        EXPECT_EQ(ErrorOf([&] { ((*empty).*op)(); }), AdoResult(adErrNoCurrentRecord));

    auto fwd = Open("Point", adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(fwd->RecordCount(), -1);
    EXPECT_EQ(ErrorOf([&] { fwd->AddNew(); }), AdoResult(adErrFeatureNotAvailable));
}

TEST_F(AdoFixture, FindWithCriteria) {
    auto rs = Open("SELECT * FROM [Point] ORDER BY [PointID]");
    struct { const char* criteria; std::vector<std::string> hits; } cases[] = {
        {"[Name] = 'alpha'", {"Alpha", "ALPHA"}},
        {"Code LIKE 'f*'", {"gamma", "ALPHA"}},
        {"[Code] LIKE 'TR_E'", {"beta", "Alpha", "delta"}},
        {"[Northing] > 150", {"beta", "gamma"}},
        {"[Northing] = Null", {"ALPHA"}},
        {"[Name] <> 'beta'", {"Alpha", "gamma", "ALPHA", "delta"}},
        {"[Name] = 'nobody'", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> hits;
        rs->MoveFirst();
        rs->Find(c.criteria);
        while (!rs->EndOfFile()) {
            hits.push_back(static_cast<_bstr_t>(rs->GetField("Name").Value()).str());
            rs->Find(c.criteria, 1);
        }
        EXPECT_EQ(hits, c.hits) << c.criteria;
        EXPECT_EQ(ErrorOf([&] { rs->Find(c.criteria, 1); }), AdoResult(adErrNoCurrentRecord));
    }
    rs->MoveFirst();
    EXPECT_EQ(ErrorOf([&] { rs->Find("[Name] = 'a' AND [Code] = 'b'"); }), AdoResult(adErrInvalidArgument));
    rs->MoveLast();
    rs->Find("[Code] = 'TREE'", 0, adSearchBackward);
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "delta");
}

TEST_F(AdoFixture, SeekAndIndexOrderIgnoreCase) {
    auto rs = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    EXPECT_EQ(ErrorOf([&] { rs->Seek(_variant_t("x")); }), AdoResult(adErrFeatureNotAvailable));
    rs->PutIndex("NameIndex");
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "delta", "gamma"}));
    struct { const char* key; SeekEnum opt; const char* found; } seeks[] = {
        {"alpha", adSeekFirstEQ, "Alpha"}, {"ALPHA", adSeekLastEQ, "ALPHA"}, {"Beta", adSeekFirstEQ, "beta"},
        {"c", adSeekFirstEQ, nullptr},     {"c", adSeekAfterEQ, "delta"},    {"beta", adSeekAfter, "delta"},
        {"c", adSeekBefore, "beta"},       {"zzz", adSeekAfterEQ, nullptr},
        // The end of a run of equal keys, of a single key and of the last one in the index.
        {"alpha", adSeekAfter, "beta"},    {"alpha", adSeekBeforeEQ, "ALPHA"}, {"beta", adSeekLastEQ, "beta"},
        {"beta", adSeekBeforeEQ, "beta"},  {"gamma", adSeekLastEQ, "gamma"},   {"gamma", adSeekAfter, nullptr},
        {"GAMMA", adSeekBefore, "delta"},
        // Seeks from the row found or the one before it: sitting on the second of two equal keys,
        // the first is found; sitting on the first row, it stays; the next key, from the row before.
        {"alpha", adSeekLastEQ, "ALPHA"},  {"Alpha", adSeekFirstEQ, "Alpha"}, {"ALPHA", adSeekFirstEQ, "Alpha"},
        {"BETA", adSeekFirstEQ, "beta"},   {"delta", adSeekFirstEQ, "delta"}, {"beta", adSeekFirstEQ, "beta"},
        {"gamma", adSeekFirstEQ, "gamma"}, {"gamma", adSeekFirstEQ, "gamma"}, {"delta", adSeekLastEQ, "delta"},
    };
    for (const auto& s : seeks) {
        rs->Seek(_variant_t(s.key), s.opt);
        if (!s.found) {
            EXPECT_TRUE(rs->EndOfFile()) << s.key;
            continue;
        }
        ASSERT_FALSE(rs->EndOfFile()) << s.key;
        EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), s.found) << s.key;
    }
    // A walk after a seek follows the index.
    rs->Seek(_variant_t("beta"));
    rs->MoveNext();
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "delta");
    // Two-column key given as an array; a key prefix seeks too.
    rs->PutIndex("CodeIndex");
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG i0 = 0, i1 = 1;
    _variant_t k0("tree"), k1("delta");
    SafeArrayPutElement(sa, &i0, &k0);
    SafeArrayPutElement(sa, &i1, &k1);
    _variant_t key;
    key.vt = VT_ARRAY | VT_VARIANT;
    key.parray = sa;
    rs->Seek(key);
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "delta");
    rs->Seek(_variant_t("FENCE"));
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "ALPHA");
    rs->PutIndex("PrimaryKey");
    rs->Seek(_variant_t(3));
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "gamma");
    EXPECT_EQ(ErrorOf([&] { rs->PutIndex("NoSuchIndex"); }), AdoResult(adErrItemNotFound));
    // A row added to an indexed set takes its place in the index order.
    rs->PutIndex("NameIndex");
    rs->AddNew();
    rs->GetField("Name").PutValue(_variant_t("Bravo"));
    rs->Update();
    rs->Seek(_variant_t("bravo"));
    rs->MoveNext();
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "delta");
}

TEST_F(AdoFixture, AddingToAnIndexedSetAfterADeletionKeepsTheOrder) {
    auto rs = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    rs->PutIndex("NameIndex");
    rs->Seek(_variant_t("beta"));
    rs->Delete();   // stays current, without values, amid the index order
    for (const char* name : {"Bravo", "aardvark", "zulu"}) {
        rs->AddNew();
        rs->GetField("Name").PutValue(_variant_t(name));
        rs->Update();
        EXPECT_EQ(Text(rs->GetField("Name").Value()), name);
    }
    rs->MoveFirst();
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"aardvark", "Alpha", "ALPHA", "Bravo", "delta", "gamma", "zulu"}));
    rs->Seek(_variant_t("Bravo"));
    rs->MoveNext();
    EXPECT_EQ(Text(rs->GetField("Name").Value()), "delta");
    EXPECT_EQ(rs->RecordCount(), 7);
}

TEST_F(AdoFixture, KeysetSetsShowTheCurrentValuesOfTheRowsTheyOpenedWith) {
    auto walk = [](const RecordsetPtr& rs) {
        std::vector<std::string> out;
        for (rs->MoveFirst(); !rs->EndOfFile(); rs->MoveNext()) out.push_back(Text(rs->GetField("Name").Value()));
        return out;
    };
    auto keyset = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    auto query = Open("SELECT [PointID], [Name] FROM [Point] WHERE [Code] = 'tree' ORDER BY [PointID]", adOpenKeyset);
    auto snapshot = Open("Point", adOpenStatic, adLockOptimistic, adCmdTableDirect);
    auto other = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);

    // Changed elsewhere: through the connection and through another record set.
    conn->Execute("UPDATE [Point] SET [Name] = 'BETA!' WHERE [PointID] = 1");
    conn->Execute("DELETE FROM [Point] WHERE [PointID] = 3");
    conn->Execute("INSERT INTO [Point] ([Name]) VALUES ('new')");   // not a member of the open sets
    Advance(other, 4);
    other->GetField("Name").PutValue(_variant_t("Delta2"));
    other->Update();

    // A row found deleted is current without values until the next move, and cannot be written.
    keyset->MoveFirst();
    EXPECT_EQ(Text(keyset->GetField("Name").Value()), "BETA!");
    Advance(keyset, 2);
    EXPECT_FALSE(keyset->EndOfFile());
    EXPECT_EQ(keyset->Status(), adRecDeleted);
    EXPECT_EQ(ErrorOf([&] { keyset->GetField("Name").Value(); }), AdoResult(adErrNoCurrentRecord));
    EXPECT_EQ(ErrorOf([&] { keyset->GetField("Name").PutValue(_variant_t("x")); }), AdoResult(adErrNoCurrentRecord));
    keyset->MoveNext();
    EXPECT_EQ(keyset->Status(), adRecOK);
    EXPECT_EQ(walk(keyset), (std::vector<std::string>{"BETA!", "Alpha", "ALPHA", "Delta2"}));
    EXPECT_EQ(keyset->RecordCount(), 4);
    EXPECT_EQ(walk(query), (std::vector<std::string>{"BETA!", "Alpha", "Delta2"}));
    EXPECT_EQ(walk(snapshot), (std::vector<std::string>{"beta", "Alpha", "gamma", "ALPHA", "delta"}));

    // Rows handed in one read are read afresh too.
    conn->Execute("UPDATE [Point] SET [Name] = 'Alpha4' WHERE [PointID] = 4");
    conn->Execute("UPDATE [Point] SET [Name] = 'Alpha2' WHERE [PointID] = 2");
    keyset->MoveFirst();
    std::vector<std::string> read;
    keyset->ReadRows(-1, [&](const RowView& row) { read.push_back(Text(row.Value(1))); });
    EXPECT_EQ(read, (std::vector<std::string>{"BETA!", "Alpha2", "Alpha4", "Delta2"}));

    // A row whose index value changed takes its new place in the index order.
    keyset->PutIndex("NameIndex");
    conn->Execute("UPDATE [Point] SET [Name] = 'aardvark' WHERE [PointID] = 1");
    keyset->Seek(_variant_t("BETA!"));
    EXPECT_EQ(Text(keyset->GetField("Name").Value()), "aardvark");
    keyset->MoveNext();   // from the row's new place, not from where "BETA!" stood
    EXPECT_EQ(Text(keyset->GetField("Name").Value()), "Alpha2");
}

TEST_F(AdoFixture, BookmarksReturnToTheirRow) {
    auto rs = Open("SELECT * FROM [Point] ORDER BY [Name] DESC");
    rs->MoveNext();
    _variant_t mark = rs->Bookmark();
    std::string name = static_cast<_bstr_t>(rs->GetField("Name").Value()).str();
    rs->MoveLast();
    rs->PutBookmark(mark);
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), name);
    EXPECT_EQ(ErrorOf([&] { rs->PutBookmark(_variant_t(999)); }), AdoResult(adErrInvalidArgument));
    rs->Delete();
    EXPECT_EQ(ErrorOf([&] { rs->PutBookmark(mark); }), AdoResult(adErrNoCurrentRecord));
}

TEST_F(AdoFixture, WritesThroughTableAndSingleTableSelect) {
    // Through a single-table SELECT: add, edit, delete reach the table.
    auto rs = Open("SELECT [PointID], [Name], [Quality], [Fixed], [Blob] FROM [Point] WHERE [Code] LIKE 'tree' ORDER BY [PointID]");
    ASSERT_TRUE(rs->Updatable());
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    rs->GetField("Name").PutValue(_variant_t("epsilon"));
    rs->GetField("Quality").PutValue(_variant_t("7"));   // converted to the column's type
    rs->GetField("Fixed").PutValue(_variant_t(false));
    rs->Update();
    EXPECT_EQ(rs->GetField("PointID").Value().lVal, 6);
    EXPECT_EQ(rs->GetField("Quality").Value().vt, VT_I2);
    rs->MoveFirst();
    rs->GetField("Name").PutValue(_variant_t("BETA2"));
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(ErrorOf([&] { rs->GetField("Name").Value(); }), AdoResult(adErrNoCurrentRecord));
    EXPECT_EQ(rs->RecordCount(), 3);
    auto check = conn->Execute("SELECT [Name] FROM [Point] ORDER BY [PointID]");
    EXPECT_EQ(Names(check), (std::vector<std::string>{"BETA2", "gamma", "ALPHA", "delta", "epsilon"}));

    // Joins, DISTINCT and computed columns give read-only sets.
    for (const char* sql : {"SELECT DISTINCT [Code] FROM [Point]", "SELECT [Name] & 'x' AS N FROM [Point]",
                            "SELECT a.[Name] FROM [Point] a, [Point] b WHERE a.[PointID] = b.[PointID]"})
        EXPECT_FALSE(Open(sql)->Updatable()) << sql;

    // A refused write reaches the caller and leaves the edit in place.
    auto t = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    EXPECT_EQ(ErrorOf([&] { t->GetField("Name").PutValue(_variant_t("much too long for twenty")); }),
              AdoResult(adErrDataConversion));
    EXPECT_EQ(ErrorOf([&] { t->GetField("Quality").PutValue(_variant_t("many")); }), DISP_E_TYPEMISMATCH);
    conn->Execute("CREATE UNIQUE INDEX [U] ON [Point] ([Code], [Name])");
    t->AddNew();
    t->GetField("Name").PutValue(_variant_t("gamma"));
    t->GetField("Code").PutValue(_variant_t("fence"));
    EXPECT_EQ(ErrorOf([&] { t->Update(); }), AdoResult(adErrUpdateFailed));
    EXPECT_EQ(t->EditMode(), adEditAdd);
    t->CancelUpdate();
}

// An updated row shows what the database holds: the values written when nothing else can change
// them, the row read back when a generated column or its key may. A row gone before the write, or
// a write a trigger refuses, is an error.
TEST_F(AdoFixture, UpdatedRowsShowWhatTheDatabaseHolds) {
    auto plain = Open("Point", adOpenStatic, adLockOptimistic, adCmdTableDirect);
    plain->Find("Name = 'beta'");
    plain->GetField("Height").PutValue(_variant_t(2.5));
    plain->Update();
    EXPECT_FLOAT_EQ(plain->GetField("Height").Value().fltVal, 2.5f);
    EXPECT_EQ(Text(Open("SELECT [Height] FROM [Point] WHERE [Name] = 'beta'")->GetField("Height").Value()), "2.5");

    // A key set: the row follows its new key.
    conn->Execute("CREATE TABLE [Mark] ([MarkID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(20))");
    conn->Execute("INSERT INTO [Mark] ([MarkID], [Name]) VALUES (7, 'pin')");
    auto marks = Open("Mark", adOpenStatic, adLockOptimistic, adCmdTableDirect);
    marks->GetField("MarkID").PutValue(_variant_t(40L));
    marks->Update();
    EXPECT_EQ(static_cast<long>(marks->GetField("MarkID").Value()), 40L);
    EXPECT_EQ(Text(marks->GetField("Name").Value()), "pin");

    conn->Execute("DELETE FROM [Point] WHERE [Name] = 'beta'");
    plain->GetField("Height").PutValue(_variant_t(3.5));
    EXPECT_EQ(ErrorOf([&] { plain->Update(); }), AdoResult(adErrUpdateFailed));
    plain->CancelUpdate();

    // A generated column: the row is read back with its new value.
    conn->Execute("CREATE TABLE [Run] ([RunID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Length] DOUBLE, "
                  "[Twice] DOUBLE GENERATED ALWAYS AS ([Length] * 2))");
    conn->Execute("INSERT INTO [Run] ([RunID], [Length]) VALUES (1, 10)");
    auto runs = Open("Run", adOpenStatic, adLockOptimistic, adCmdTableDirect);
    runs->GetField("Length").PutValue(_variant_t(12.5));
    runs->Update();
    EXPECT_DOUBLE_EQ(static_cast<double>(runs->GetField("Twice").Value()), 25.0);

    // A trigger that quietly refuses the write: the update is not reported done.
    conn->Execute("CREATE TRIGGER [keep] BEFORE UPDATE ON [Point] BEGIN SELECT RAISE(IGNORE); END");
    auto refused = Open("Point", adOpenStatic, adLockOptimistic, adCmdTableDirect);
    refused->Find("Name = 'gamma'");
    refused->GetField("Height").PutValue(_variant_t(1.25));
    EXPECT_EQ(ErrorOf([&] { refused->Update(); }), AdoResult(adErrUpdateFailed));
    refused->CancelUpdate();
}

TEST_F(AdoFixture, BinaryTextAndDateValuesRoundTrip) {
    auto t = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTable);
    t->AddNew();
    std::string bytes("\x00\x01\xff\x7f", 4);
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 4);
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    std::memcpy(p, bytes.data(), 4);
    SafeArrayUnaccessData(sa);
    _variant_t blob;
    blob.vt = VT_ARRAY | VT_UI1;
    blob.parray = sa;
    t->GetField("Blob").PutValue(blob);
    t->GetField("Note").PutValue(_variant_t("0123"));   // digits stay text in a memo
    t->GetField("Observed").PutValue(_variant_t(45322.5, VT_DATE));
    t->GetField("Height").PutValue(_variant_t(2.5));
    t->Update();
    auto rs = Open("SELECT * FROM [Point] WHERE [Observed] = #2024-01-31 12:00#");
    ASSERT_FALSE(rs->EndOfFile());
    _variant_t back = rs->GetField("Blob").Value();
    EXPECT_TRUE(back == blob);
    EXPECT_EQ(rs->GetField("Note").Value().vt, VT_BSTR);
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Note").Value()).str(), "0123");
    EXPECT_EQ(rs->GetField("Observed").Value().vt, VT_DATE);
    EXPECT_EQ(rs->GetField("Height").Value().vt, VT_R4);
    EXPECT_FLOAT_EQ(rs->GetField("Height").Value().fltVal, 2.5f);
}

// Values held in the set itself (short ones) and apart from it (long ones) keep their bytes
// through adding, the copy an edit makes, a cancelled edit, an edit of another field, the index
// order, and reading back in a new set.
TEST_F(AdoFixture, TextsOfEveryLengthKeepTheirBytesInTheSetAndOnDisk) {
    const std::vector<std::string> notes = {"", "a", std::string(15, 'b'), std::string(16, 'c'), std::string(17, 'd'),
                                            "H\xC3\xB6he \xE2\x80\x94 " + std::string(40, 'e'), std::string(100000, 'f')};
    // Names on both sides of the length a cell holds itself, differing only in case.
    const std::vector<std::string> names = {"sixteen-letters!", "SEVENTEEN-LETTERS", "Sixteen-Letters?", "seventeen-letters"};
    auto t = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    t->PutIndex("NameIndex");
    for (size_t i = 0; i < notes.size(); ++i) {
        t->AddNew();
        t->GetField("Name").PutValue(_variant_t(names[i % names.size()].c_str()));
        t->GetField("Note").PutValue(_variant_t(notes[i].c_str()));
        t->GetField("Code").PutValue(_variant_t(std::to_string(i).c_str()));
        t->Update();
    }
    auto note = [](const RecordsetPtr& rs) { return static_cast<_bstr_t>(rs->GetField("Note").Value()).str(); };
    auto check = [&](const RecordsetPtr& rs, const char* when) {
        for (size_t i = 0; i < notes.size(); ++i) {
            rs->MoveFirst();
            rs->Find("Code = '" + std::to_string(i) + "'");
            ASSERT_FALSE(rs->EndOfFile()) << when << i;
            EXPECT_EQ(note(rs), notes[i]) << when << i;
        }
    };
    check(t, "added ");
    // An edit copies the row; cancelling it or changing another field leaves the text as it was.
    for (size_t i = 0; i < notes.size(); ++i) {
        t->MoveFirst();
        t->Find("Code = '" + std::to_string(i) + "'");
        t->GetField("Northing").PutValue(_variant_t(1.5));
        EXPECT_EQ(note(t), notes[i]);
        t->CancelUpdate();
        t->GetField("Northing").PutValue(_variant_t(2.5));
        t->Update();
    }
    check(t, "edited ");
    struct {
        const char* key;
        SeekEnum opt;
        const char* code;
    } seeks[] = {{"SIXTEEN-LETTERS!", adSeekFirstEQ, "0"}, {"SIXTEEN-LETTERS!", adSeekLastEQ, "4"},
                 {"Seventeen-Letters", adSeekFirstEQ, "1"}, {"Seventeen-Letters", adSeekLastEQ, "5"},
                 {"sixteen-letters?", adSeekFirstEQ, "2"}};
    for (const auto& k : seeks) {
        t->Seek(_variant_t(k.key), k.opt);
        ASSERT_FALSE(t->EndOfFile()) << k.key;
        EXPECT_EQ(static_cast<_bstr_t>(t->GetField("Code").Value()).str(), k.code) << k.key;
    }
    check(Open("SELECT * FROM [Point]", adOpenStatic, adLockReadOnly), "read back ");
    EXPECT_EQ(Names(Open("SELECT [Name] FROM [Point] WHERE [Note] IS NOT NULL ORDER BY [Code]")),
              (std::vector<std::string>{"sixteen-letters!", "SEVENTEEN-LETTERS", "Sixteen-Letters?", "seventeen-letters",
                                        "sixteen-letters!", "SEVENTEEN-LETTERS", "Sixteen-Letters?"}));
}

// A set of some thousands of rows takes its cells from blocks mapped from the system, which are
// not written until a row takes them: the fields a row added leaves out read as nulls, and texts
// on both sides of the length a cell holds itself keep their bytes, in the set that added the rows
// and in one that reads them back.
TEST_F(AdoFixture, LargeSetsKeepTextsAndNullsOfTheRowsTheyHold) {
    constexpr int kRows = 8000;   // some 80,000 cells: past the first mapped block
    auto name = [](int i) { return std::string(static_cast<size_t>(i % 18), static_cast<char>('a' + i % 26)); };
    auto t = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    for (int i = 0; i < kRows; ++i) {
        t->AddNew();
        t->GetField("Name").PutValue(_variant_t(name(i).c_str()));
        if (i % 2 == 0) t->GetField("Northing").PutValue(_variant_t(0.5 * i));
        t->Update();
    }
    auto check = [&](const RecordsetPtr& rs, int first, const char* when) {
        rs->MoveFirst();
        for (int k = 0; k < first; ++k) rs->MoveNext();
        for (int i = 0; i < kRows; ++i, rs->MoveNext()) {
            ASSERT_FALSE(rs->EndOfFile()) << when << i;
            ASSERT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), name(i)) << when << i;
            const _variant_t northing = rs->GetField("Northing").Value();
            if (i % 2 == 0) ASSERT_EQ(static_cast<double>(northing), 0.5 * i) << when << i;
            else ASSERT_EQ(northing.vt, VT_NULL) << when << i;
            for (const char* empty : {"Code", "Quality", "Observed", "Note"})
                ASSERT_EQ(rs->GetField(empty).Value().vt, VT_NULL) << when << i << ' ' << empty;
        }
        EXPECT_TRUE(rs->EndOfFile()) << when;
    };
    check(t, 5, "added ");   // after the fixture's five rows
    auto s = Open("SELECT * FROM [Point] WHERE [PointID] > 5 ORDER BY [PointID]", adOpenStatic, adLockReadOnly);
    check(s, 0, "read back ");
}

// The cells of a closed set's large blocks serve the sets made after it: a row added there leaving
// fields out reads nulls, not the values (or the freed memo texts) the closed set held there.
TEST_F(AdoFixture, ASetDoesNotSeeTheValuesOfASetClosedBeforeIt) {
    constexpr int kRows = 8000;   // past the first mapped block
    const std::string memo(40, 'm');
    auto full = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    for (int i = 0; i < kRows; ++i) {
        full->AddNew();
        full->GetField("Name").PutValue(_variant_t(("full" + std::to_string(i)).c_str()));
        full->GetField("Code").PutValue(_variant_t("CODE"));
        full->GetField("Northing").PutValue(_variant_t(1.5 * i));
        full->GetField("Quality").PutValue(_variant_t(static_cast<short>(i % 100)));
        full->GetField("Note").PutValue(_variant_t(memo.c_str()));
        full->Update();
    }
    full->Close();
    conn->Execute("DELETE FROM [Point]");
    // The same places of the store, row for row. The set places each row added by the values it
    // holds (the code first): every code is null, so the rows come in the order of their names.
    auto sparse = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    sparse->PutIndex("CodeIndex");
    std::vector<std::string> names;
    for (int i = 0; i < kRows + 10; ++i) {
        names.push_back("sparse" + std::to_string(i));
        sparse->AddNew();
        sparse->GetField("Name").PutValue(_variant_t(names.back().c_str()));
        sparse->Update();
    }
    std::sort(names.begin(), names.end());
    size_t seen = 0;
    for (sparse->MoveFirst(); !sparse->EndOfFile(); sparse->MoveNext(), ++seen) {
        ASSERT_LT(seen, names.size());
        ASSERT_EQ(static_cast<_bstr_t>(sparse->GetField("Name").Value()).str(), names[seen]) << seen;
        for (const char* empty : {"Code", "Northing", "Quality", "Note"})
            ASSERT_EQ(sparse->GetField(empty).Value().vt, VT_NULL) << seen << ' ' << empty;
    }
    EXPECT_EQ(seen, names.size());
}

TEST_F(AdoFixture, JetFunctionsInQueries) {
    struct { const char* expr; const char* result; } cases[] = {
        {"Left('Survey', 3)", "Sur"},     {"Right('Survey', 2)", "ey"},    {"Mid('Survey', 2, 3)", "urv"},
        {"UCase('abc')", "ABC"},          {"LCase('ÄB')", "äb"},          {"UCase('ŝœя')", "ŜŒЯ"},           {"Len('Höhe')", "4"},
        {"Trim('  a  ')", "a"},           {"InStr('Survey', 'VEY')", "4"}, {"InStr(3, 'abcabc', 'a')", "4"},
        {"Val(' 12.5 m')", "12.5"},       {"CLng(2.5)", "2"},              {"CLng(3.5)", "4"},
        {"Int(-2.5)", "-3"},              {"Fix(-2.5)", "-2"},             {"Nz(Null, 'x')", "x"},
        {"IIf(1 > 2, 'a', 'b')", "b"},    {"CStr(True)", "-1"},            {"Year(#2024-05-06#)", "2024"},
    };
    for (const auto& c : cases) {
        auto rs = conn->Execute(std::string("SELECT ") + c.expr + " AS R");
        _variant_t v = rs->GetField(0L).Value();
        _variant_t s;
        ASSERT_TRUE(SUCCEEDED(VariantChangeType(&s, &v, 0, VT_BSTR))) << c.expr;
        EXPECT_EQ(_bstr_t(s.bstrVal, true).str(), c.result) << c.expr;
    }
}

TEST(JetSqlTest, DivisionOperatorsTakeTheirOperandsByPrecedence) {
    struct Case {
        const char* jet;
        const char* engine;
    } cases[] = {
        {"SELECT a / b FROM t", "SELECT a * 1.0 / b FROM t"},
        {"SELECT a * b \\ c + 1 FROM t", "SELECT jet_idiv(a * b , c) + 1 FROM t"},
        {"SELECT a \\ b \\ c, -x \\ 2 FROM t", "SELECT jet_idiv(jet_idiv(a , b) , c), jet_idiv(-x , 2) FROM t"},
        {"SELECT Left(n, 2), (a + 1) \\ [b c] FROM t", "SELECT jet_left(n, 2), jet_idiv((a + 1) , [b c]) FROM t"},
        {"UPDATE t SET q = a Mod b \\ 2 WHERE k IN (SELECT k FROM u WHERE j \\ 2 = 1)",
         "UPDATE t SET q = jet_mod(a , jet_idiv(b , 2)) WHERE k IN (SELECT k FROM u WHERE jet_idiv(j , 2) = 1)"},
        {"SELECT a & b / c, a Mod b * c FROM t", "SELECT jet_concat(a , b * 1.0 / c), jet_mod(a , b * c) FROM t"},
        {"SELECT a + b & c & d FROM t WHERE n & 'x' = ?", "SELECT jet_concat(jet_concat(a + b , c) , d) FROM t WHERE jet_concat(n , 'x') = ?"},
        {"SELECT x FROM t WHERE k IN (1, a & b Mod c \\ d)", "SELECT x FROM t WHERE k IN (1, jet_concat(a , jet_mod(b , jet_idiv(c , d))))"},
        {"SELECT '7/2', \"a\\b\", #1/2/2000# FROM t", "SELECT '7/2', 'a\\b', 36527.0 FROM t"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslateJetSql(c.jet).sql, c.engine) << c.jet;
}

TEST_F(AdoFixture, DivisionIsRealAndBackslashDividesWholeNumbers) {
    struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"7 / 2", "3.5"},   {"-7 / 2", "-3.5"},     {"7 / 2 * 2", "7"},    {"1 / 4 / 2", "0.125"},
        {"7 \\ 2", "3"},    {"-7 \\ 2", "-3"},      {"7.6 \\ 2", "4"},     {"2.5 \\ 1", "2"},
        {"1 + 7 \\ 2 * 2", "2"}, {"10 \\ 3 \\ 2", "1"}, {"7 \\ 2 / 2", "7"}, {"'9' \\ 2", "4"},
    };
    for (const auto& c : cases) {
        auto rs = conn->Execute(std::string("SELECT ") + c.expr + " AS R");
        _variant_t v = rs->GetField(0L).Value();
        _variant_t s;
        ASSERT_TRUE(SUCCEEDED(VariantChangeType(&s, &v, 0, VT_BSTR))) << c.expr;
        EXPECT_EQ(_bstr_t(s.bstrVal, true).str(), c.result) << c.expr;
    }
    EXPECT_EQ(conn->Execute("SELECT Null \\ 2 AS R")->GetField(0L).Value().vt, VT_NULL);
    EXPECT_EQ(conn->Execute("SELECT 7 \\ 2 AS R")->GetField(0L).Type(), adInteger);
    EXPECT_EQ(conn->Execute("SELECT 7 / 2 AS R")->GetField(0L).Type(), adDouble);
    EXPECT_EQ(ErrorOf([&] { conn->Execute("SELECT 5 \\ 0 AS R"); }), AdoResult(adErrQueryFailed));

    // In conditions, subqueries and writes too (row ids 1 to 5).
    EXPECT_EQ(Names(conn->Execute("SELECT [Name] FROM [Point] WHERE [PointID] / 2 = 1.5")), (std::vector<std::string>{"gamma"}));
    EXPECT_EQ(Names(conn->Execute("SELECT [Name] FROM [Point] WHERE [PointID] IN "
                                  "(SELECT [PointID] FROM [Point] WHERE [PointID] \\ 2 = 2) ORDER BY [PointID]")),
              (std::vector<std::string>{"ALPHA", "delta"}));
    conn->Execute("UPDATE [Point] SET [Quality] = [PointID] \\ 2, [Northing] = [PointID] / 4");
    auto rs = conn->Execute("SELECT [Quality], [Northing] FROM [Point] WHERE [PointID] = 3");
    EXPECT_EQ(rs->GetField(0L).Value().iVal, 1);
    EXPECT_DOUBLE_EQ(rs->GetField(1L).Value().dblVal, 0.75);
}

TEST_F(AdoFixture, ConcatenationAndModTakeTheDialectsPrecedence) {
    // & binds looser than every arithmetic operator, Mod looser than * / and \ but tighter than + -;
    // Mod rounds its operands half to even and the remainder takes the dividend's sign.
    struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"'a' & 7 / 2", "a3.5"},   {"1 + 2 & 3", "33"},        {"'x' & 2 * 3", "x6"},
        {"'n' & 5 Mod 3 & 'm'", "n2m"},
        // Null joins as empty text; a whole real is written without a fraction.
        {"Null & 'x'", "x"},      {"'x' & Null", "x"},        {"'a' & 7 / 2 * 2", "a7"},
        {"7 Mod 3 * 2", "1"},      {"2 + 7 Mod 4", "5"},       {"-7 Mod 3", "-1"},     {"7 Mod -3", "1"},
        {"10 \\ 3 Mod 2", "1"},   {"17 Mod 10 \\ 3", "2"},    {"(7 Mod 3) * 2", "2"},
        {"7.5 Mod 2", "0"},        {"6.5 Mod 4", "2"},         {"9 Mod 3.5", "1"},     {"'9' Mod 4", "1"},
    };
    for (const auto& c : cases) {
        auto rs = conn->Execute(std::string("SELECT ") + c.expr + " AS R");
        _variant_t v = rs->GetField(0L).Value();
        _variant_t s;
        ASSERT_TRUE(SUCCEEDED(VariantChangeType(&s, &v, 0, VT_BSTR))) << c.expr;
        EXPECT_EQ(_bstr_t(s.bstrVal, true).str(), c.result) << c.expr;
    }
    EXPECT_EQ(conn->Execute("SELECT Null Mod 2 AS R")->GetField(0L).Value().vt, VT_NULL);
    EXPECT_EQ(conn->Execute("SELECT Null & Null AS R")->GetField(0L).Value().vt, VT_NULL);
    EXPECT_EQ(conn->Execute("SELECT 7.5 Mod 2 AS R")->GetField(0L).Type(), adInteger);
    EXPECT_EQ(ErrorOf([&] { conn->Execute("SELECT 5 Mod 0.4 AS R"); }), AdoResult(adErrQueryFailed));

    // In conditions and with parameters (row ids 1 to 5).
    EXPECT_EQ(Names(conn->Execute("SELECT [Name] FROM [Point] WHERE [PointID] Mod 2 * 2 = 1 ORDER BY [PointID]")),
              (std::vector<std::string>{"beta", "delta"}));
    auto cmd = Command::Create();
    cmd->PutActiveConnection(conn);
    cmd->PutCommandText("SELECT ? & ? / 2 AS R");
    cmd->GetParameters().Append(Command::CreateParameter("a", adVarWChar, adParamInput, 10, _variant_t("a")));
    cmd->GetParameters().Append(Command::CreateParameter("b", adInteger, adParamInput, 0, _variant_t(3)));
    EXPECT_EQ(Text(cmd->Execute()->GetField(0L).Value()), "a1.5");
}

TEST_F(AdoFixture, RunningTheSameTextAgainKeepsItsTranslationAndFollowsTheSchema) {
    // The second run of a text takes its translation and description from the caches.
    const std::string text = "SELECT [Name] & '/' & [Code] AS Label, [PointID] Mod 2 AS Odd FROM [Point] WHERE [PointID] = 2";
    for (int run = 0; run < 2; ++run) {
        auto rs = conn->Execute(text);
        EXPECT_EQ(Text(rs->GetField("Label").Value()), "Alpha/tree") << run;
        EXPECT_EQ(rs->GetField("Label").Type(), adVarWChar) << run;
        EXPECT_EQ(rs->GetField("Odd").Type(), adInteger) << run;
    }
    EXPECT_EQ(TranslateJetSql(text).sql, TranslateJetSql(text).sql);
    // An updatable set of one table's columns, opened twice on the same text, writes both times.
    for (const char* name : {"first", "second"}) {
        auto rs = Open("SELECT [Name] FROM [Point] WHERE [PointID] = 2", adOpenKeyset, adLockOptimistic, adCmdText);
        ASSERT_TRUE(rs->Updatable()) << name;
        rs->GetField(0L).PutValue(_variant_t(name));
        rs->Update();
        EXPECT_EQ(Text(conn->Execute("SELECT [Name] FROM [Point] WHERE [PointID] = 2")->GetField(0L).Value()), name);
    }
    conn->Execute("UPDATE [Point] SET [Name] = 'Alpha' WHERE [PointID] = 2");
    // A text without a translation raises every time.
    for (int run = 0; run < 2; ++run) EXPECT_NE(ErrorOf([] { TranslateJetSql("SELECT TOP 5 PERCENT * FROM t"); }), S_OK);

    // A table that gains a column between two runs of one text shows it the second time.
    const std::string all = "SELECT * FROM [Point] WHERE [PointID] = 1";
    EXPECT_EQ(conn->Execute(all)->GetFields().Count(), 10);
    conn->Execute("ALTER TABLE [Point] ADD COLUMN [Extra] LONG");
    conn->Execute("UPDATE [Point] SET [Extra] = 7");
    auto rs = conn->Execute(all);
    ASSERT_EQ(rs->GetFields().Count(), 11);
    EXPECT_EQ(rs->GetField("Extra").Type(), adInteger);
    EXPECT_EQ(rs->GetField("Extra").Value().lVal, 7);
}

TEST_F(AdoFixture, StoredQueriesWithParameters) {
    adox::Catalog cat;
    cat.PutActiveConnection(conn);
    cat.GetProcedures().Append("PointsAbove", "PARAMETERS [Minimum Northing] Double, [Code] Text(10); "
                                              "SELECT [Name] FROM [Point] WHERE [Northing] > [Minimum Northing] "
                                              "AND [Point].[Code] = [Code] ORDER BY [Name]");
    cat.GetViews().Append("AllNames", "SELECT [Name] FROM [Point] ORDER BY [PointID]");
    EXPECT_EQ(ErrorOf([&] { cat.GetViews().Append("AllNames", "SELECT 1"); }), AdoResult(adErrObjectOpen));
    EXPECT_NE(ErrorOf([&] { cat.GetViews().Append("Broken", "SELECT FROM WHERE"); }), S_OK);
    EXPECT_EQ(ErrorOf([&] { cat.GetViews().Item("Broken"); }), AdoResult(adErrItemNotFound));

    adox::Query q = cat.GetProcedures().Item("pointsabove");
    ASSERT_EQ(q.Parameters.Count(), 2);
    EXPECT_EQ(q.Parameters.Item(0L)->Name, "Minimum Northing");
    EXPECT_EQ(q.Parameters.Item(0L)->Type, adDouble);
    EXPECT_EQ(q.Parameters.Item(1L)->Type, adVarWChar);
    EXPECT_EQ(cat.GetViews().Item("AllNames").CommandText, "SELECT [Name] FROM [Point] ORDER BY [PointID]");
    EXPECT_FALSE(cat.GetTables().Contains("_StoredQueries"));

    auto cmd = Command::Create();
    cmd->PutActiveConnection(conn);
    cmd->PutCommandText("PointsAbove");
    cmd->PutCommandType(adCmdStoredProc);
    cmd->RefreshParameters();
    ASSERT_EQ(cmd->GetParameters().Count(), 2);
    EXPECT_EQ(ErrorOf([&] { cmd->Execute(); }), S_OK);   // empty values: no rows, no failure
    cmd->GetParameters().Item(0L)->Value = _variant_t("60");
    cmd->GetParameters().Item(1L)->Value = _variant_t("TREE");
    EXPECT_EQ(Names(cmd->Execute()), (std::vector<std::string>{"Alpha", "beta"}));
    ParameterPtr first = cmd->GetParameters().Item(0L);
    cmd->GetParameters().Clear();
    cmd->GetParameters().Append(first);
    EXPECT_EQ(ErrorOf([&] { cmd->Execute(); }), static_cast<HRESULT>(0x80040E10u));

    // A view opens by name as a table does; the schema rowsets list both kinds.
    EXPECT_EQ(Names(Open("AllNames", adOpenStatic, adLockReadOnly)).size(), 5u);
    auto views = conn->OpenSchema(adSchemaViews);
    EXPECT_EQ(static_cast<_bstr_t>(views->GetField("TABLE_NAME").Value()).str(), "AllNames");
    EXPECT_EQ(views->GetField("DESCRIPTION").Value().vt, VT_NULL);
    auto procs = conn->OpenSchema(adSchemaProcedures);
    EXPECT_EQ(procs->RecordCount(), 1);
    EXPECT_EQ(procs->GetField("DESCRIPTION").Value().vt, VT_NULL);
}

TEST_F(AdoFixture, CatalogTablesColumnsAndIndexes) {
    adox::Catalog cat;
    cat.PutActiveConnection(conn);
    adox::Table t;
    t.Name = "Line Data";
    t.AppendColumn("LineID", adInteger).Autoincrement = true;
    t.AppendColumn("Start Point", adInteger).Attributes = 0;
    t.AppendColumn("Label", adVarWChar, 40);
    adox::Index pk;
    pk.Name = "PrimaryKey";
    pk.PrimaryKey = true;
    pk.Columns = {"LineID"};
    adox::Index ix;
    ix.Name = "NameIndex";   // the same index name as on Point: names are kept per table
    ix.Columns = {"Label"};
    t.Indexes = {pk, ix};
    cat.GetTables().Append(t);
    EXPECT_EQ(ErrorOf([&] { cat.GetTables().Append(t); }), AdoResult(adErrObjectOpen));

    adox::Table back = cat.GetTables().Item("line data");
    ASSERT_EQ(back.Columns.size(), 3u);
    EXPECT_TRUE(back.Columns[0].Autoincrement);
    EXPECT_EQ(back.Columns[1].Attributes & adox::adColNullable, 0);
    EXPECT_EQ(back.Columns[2].DefinedSize, 40);
    ASSERT_NE(IndexNamed(back, "PrimaryKey"), nullptr);
    EXPECT_TRUE(IndexNamed(back, "PrimaryKey")->PrimaryKey);
    ASSERT_NE(IndexNamed(back, "NameIndex"), nullptr);
    const adox::Table point = cat.GetTables().Item("Point");
    const adox::Index* code = IndexNamed(point, "CodeIndex");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Columns, (std::vector<std::string>{"Code", "Name"}));
    EXPECT_EQ(cat.GetTables().Items().size(), 2u);

    auto cols = conn->OpenSchema(adSchemaColumns, "Line Data");
    EXPECT_EQ(cols->RecordCount(), 3);
    auto idx = conn->OpenSchema(adSchemaIndexes, "Point");
    EXPECT_EQ(idx->RecordCount(), 4);   // PrimaryKey, CodeIndex (2 columns), NameIndex

    // Autonumbers are never reused, even after the last row is deleted.
    auto rs = Open("Line Data", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    for (int i = 0; i < 2; ++i) {
        rs->AddNew();
        rs->GetField("Start Point").PutValue(_variant_t(i));
        rs->Update();
    }
    rs->Delete();
    rs->AddNew();
    rs->GetField("Start Point").PutValue(_variant_t(9));
    rs->Update();
    EXPECT_EQ(rs->GetField("LineID").Value().lVal, 3);
}

TEST_F(AdoFixture, TransactionsNestAndRollBack) {
    EXPECT_EQ(conn->BeginTrans(), 1);
    conn->Execute("DELETE * FROM [Point] WHERE [Name] = 'beta'");
    EXPECT_EQ(conn->BeginTrans(), 2);
    long affected = 0;
    conn->Execute("DELETE * FROM [Point]", &affected);
    EXPECT_EQ(affected, 4);
    conn->RollbackTrans();
    conn->CommitTrans();
    EXPECT_EQ(conn->Execute("SELECT Count(*) FROM [Point]")->GetField(0L).Value().lVal, 4);
    EXPECT_EQ(ErrorOf([&] { conn->CommitTrans(); }), AdoResult(adErrIllegalOperation));
}

// The sqlite3 program's answer to the query on the database file (another process, as another
// program reading the project would be).
std::string SqliteProgram(const std::string& path, const std::string& query) {
    const std::string command = "/usr/bin/sqlite3 '" + path + "' '" + query + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A commit of many pages leaves them in the write-ahead log until the connection is idle: other
// programs read them there meanwhile, the idle checkpoint copies them into the file (not while a
// transaction is under way), and the file alone holds every row once the connection closes.
TEST_F(AdoFixture, ACommitLeavesTheCheckpointToTheIdleTimeAndLosesNothing) {
    if (!std::filesystem::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3 program";
    namespace fs = std::filesystem;
    EXPECT_FALSE(conn->CheckpointWhenIdle());   // nothing due
    const std::string note(1500, 'n');
    conn->BeginTrans();
    for (int i = 0; i < 4000; ++i)
        conn->Execute("INSERT INTO [Point] ([Name], [Note]) VALUES ('W" + std::to_string(i) + "', '" + note + "')");
    conn->CommitTrans();
    const auto fileSize = [&] { return fs::file_size(path); };
    const auto before = fileSize();
    ASSERT_TRUE(fs::exists(path + "-wal"));
    EXPECT_GT(fs::file_size(path + "-wal"), static_cast<std::uintmax_t>(Connection::kCheckpointFrames) * 4096);
    EXPECT_LT(before, 1u << 20);   // the pages are in the log, not yet in the file
    const std::string counted = "SELECT count(*), sum(length(Note)) FROM Point";
    EXPECT_EQ(SqliteProgram(path, counted), "4005|6000000");

    // Not while a transaction is under way.
    conn->BeginTrans();
    conn->Execute("UPDATE [Point] SET [Code] = 'X' WHERE [Name] = 'W1'");
    EXPECT_FALSE(conn->CheckpointWhenIdle());
    conn->CommitTrans();
    EXPECT_EQ(fileSize(), before);

    EXPECT_TRUE(conn->CheckpointWhenIdle());
    EXPECT_GT(fileSize(), 6000000u);
    EXPECT_FALSE(conn->CheckpointWhenIdle());   // done
    EXPECT_EQ(SqliteProgram(path, counted), "4005|6000000");

    // Committed again past the threshold, then closed: the file alone, without its log, holds it all.
    conn->BeginTrans();
    conn->Execute("UPDATE [Point] SET [Note] = [Note] & 'm' WHERE [Note] IS NOT NULL");
    conn->CommitTrans();
    conn->Close();
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
    const std::string alone = (fs::path(dir.path()) / "alone.MDB").string();
    fs::copy_file(path, alone);
    EXPECT_EQ(SqliteProgram(alone, counted), "4005|6004000");
    EXPECT_EQ(SqliteProgram(alone, "PRAGMA integrity_check"), "ok");
}

TEST_F(AdoFixture, ReadRowsHandsRowsFromTheCurrentOne) {
    auto rs = Open("SELECT [PointID], [Name] FROM [Point] ORDER BY [PointID]");
    rs->MoveNext();
    std::vector<std::string> names;
    EXPECT_EQ(rs->ReadRows(2, [&](const RowView& row) {
        EXPECT_EQ(row.Count(), 2);
        names.push_back(Text(row.Value(1)));
    }), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "gamma"}));
    EXPECT_EQ(Text(rs->GetField("Name").Value()), "ALPHA");
}

TEST_F(AdoFixture, OpeningFailuresAndCompaction) {
    auto c = Connection::Create();
    EXPECT_EQ(ErrorOf([&] { c->Open((std::filesystem::path(dir.path()) / "missing.MDB").string()); }),
              AdoResult(adErrCannotOpenFile));
    std::string garbage = (std::filesystem::path(dir.path()) / "garbage.MDB").string();
    std::ofstream(garbage) << "this is not a database at all, just some text that is long enough";
    EXPECT_EQ(ErrorOf([&] { c->Open(garbage); }), AdoResult(adErrCannotOpenFile));
    EXPECT_EQ(c->State(), adStateClosed);
    // A connection string with a quoted path containing spaces.
    c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";Jet OLEDB:Database Locking Mode = 0");
    EXPECT_EQ(c->Execute("SELECT Count(*) FROM [Point]")->GetField(0L).Value().lVal, 5);
    c->Close();

    std::string out = (std::filesystem::path(dir.path()) / "compacted copy.MDB").string();
    jro::CompactDatabase(path, out);
    auto k = Connection::Create();
    k->Open(out);
    EXPECT_EQ(k->Execute("SELECT Count(*) FROM [Point]")->GetField(0L).Value().lVal, 5);
    // A failed compaction (destination exists, source is no database) leaves every file as it was.
    EXPECT_NE(ErrorOf([&] { jro::CompactDatabase(path, out); }), S_OK);
    std::string out2 = (std::filesystem::path(dir.path()) / "second.MDB").string();
    EXPECT_NE(ErrorOf([&] { jro::CompactDatabase(garbage, out2); }), S_OK);
    EXPECT_FALSE(std::filesystem::exists(out2));
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".compact-"), std::string::npos);
    EXPECT_EQ(conn->Execute("SELECT Count(*) FROM [Point]")->GetField(0L).Value().lVal, 5);
}

TEST(JetSqlTest, ResultColumnTypesFollowTheSelectList) {
    // Columns of tables a and b: a.x LONG, b.y DOUBLE, b.t TEXT(12).
    JetColumnLookup lookup = [](const std::string& table, const std::string& column, JetColumnType& type) {
        std::string key = table + "." + column;
        if (key == "a.x") type = {adInteger, 4};
        else if (key == "b.y") type = {adDouble, 8};
        else if (key == "b.t") type = {adVarWChar, 12};
        else return false;
        return true;
    };
    struct Case {
        const char* jet;
        size_t columns;
        std::vector<long> types;
    } cases[] = {
        {"SELECT Sum(x), Sum(q.y), Max(t), x * y FROM a, b AS q", 4, {adInteger, adDouble, adVarWChar, adDouble}},
        // Table columns of unknown number: those around them are counted from either end.
        {"SELECT a.*, 1, b.t & 'y' FROM a INNER JOIN b ON (a.x = b.y)", 5, {adEmpty, adEmpty, adEmpty, adInteger, adVarWChar}},
        {"SELECT Count(*) AS n, * FROM a", 3, {adInteger, adEmpty, adEmpty}},
        // A subquery of the FROM clause gives its columns by name and to a star.
        {"SELECT * FROM (SELECT 'k' AS Kind, Count(*) AS N FROM a UNION ALL SELECT 'j', 2 FROM b) AS s", 2, {adVarWChar, adInteger}},
        {"SELECT s.N / 2, s.Kind FROM (SELECT 'k' AS Kind, Count(*) AS N FROM a) AS s", 2, {adDouble, adVarWChar}},
        {"PARAMETERS [Scale factor] Double, Who Text(20); SELECT x * [Scale factor], Who FROM a", 2, {adDouble, adVarWChar}},
        {"SELECT (SELECT Max(b.y) FROM b), IIf(x > 0, Null, x), -x, Nz(t, 0) FROM a, b", 4, {adDouble, adInteger, adInteger, adEmpty}},
        // Nothing that can be told: counts that do not match, statements that are no SELECT, broken text.
        {"SELECT 1, 2", 3, {adEmpty, adEmpty, adEmpty}},
        {"DELETE FROM a", 1, {adEmpty}},
        {"SELECT ((((1 + , FROM", 1, {adEmpty}},
        {"SELECT Unknown(x), nosuch FROM a", 2, {adEmpty, adEmpty}},
    };
    for (const auto& c : cases) {
        auto got = JetResultColumnTypes(c.jet, c.columns, lookup);
        ASSERT_EQ(got.size(), c.columns) << c.jet;
        for (size_t k = 0; k < c.columns; ++k) EXPECT_EQ(got[k].type, c.types[k]) << c.jet << " column " << k;
    }
    EXPECT_EQ(JetResultColumnTypes("SELECT Max(t) FROM b", 1, lookup)[0].definedSize, 12);
    // Deep nesting ends in an unknown type, not in a crash.
    for (std::string deep : {std::string(5000, '(') + "1" + std::string(5000, ')'), std::string(5000, '-') + "1"})
        EXPECT_EQ(JetResultColumnTypes("SELECT " + deep + " FROM a", 1, lookup)[0].type, adEmpty);
    std::string negations;
    for (int i = 0; i < 5000; ++i) negations += "NOT ";
    EXPECT_EQ(JetResultColumnTypes("SELECT " + negations + "x FROM a", 1, lookup)[0].type, adBoolean);
}

// Computed columns have the type their expression gives, whether the result has rows or not,
// for every cursor. The first row is beta: PointID 1, Code TREE, Northing 200.5, Fixed True.
TEST_F(AdoFixture, ComputedColumnsAreTypedByTheirExpression) {
    struct Case {
        const char* expr;
        DataTypeEnum type;
        VARTYPE vt;                        // the value of the first row
        DataTypeEnum emptyType = adEmpty;  // when it differs with no rows
    } cases[] = {
        {"Count(*)", adInteger, VT_I4},
        {"Sum(p.[Northing])", adDouble, VT_R8},
        {"Sum([PointID])", adInteger, VT_I4},
        {"Avg([PointID])", adDouble, VT_R8},
        {"Sqr([Northing])", adDouble, VT_R8},
        {"[Northing] * 2", adDouble, VT_R8},
        {"p.[PointID] * 1", adInteger, VT_I4},
        {"[PointID] / 2", adDouble, VT_R8},
        {"[PointID] Mod 2", adInteger, VT_I4},
        {"-[Northing]", adDouble, VT_R8},
        {"Int([Northing])", adDouble, VT_R8},
        {"IIf([Fixed], [Northing], Null)", adDouble, VT_R8},
        {"IIf([PointID] > 2, 1, 2.5)", adDouble, VT_R8},
        {"Nz([Code], 'none')", adVarWChar, VT_BSTR},
        {"[Name] & '-' & [Code]", adVarWChar, VT_BSTR},
        {"UCase([Name])", adVarWChar, VT_BSTR},
        {"Max([Name])", adVarWChar, VT_BSTR},
        {"#2024-01-31# - #2024-01-01#", adDouble, VT_R8},
        {"#2024-01-31# + [PointID]", adDate, VT_DATE},
        {"Min([Observed])", adDate, VT_NULL},
        {"[Northing] > 100", adBoolean, VT_BOOL},
        {"IsNull([Code])", adBoolean, VT_BOOL},
        {"Len([Name])", adInteger, VT_I4},
        {"CInt([PointID] * 1.5)", adSmallInt, VT_I2},
        {"'text'", adVarWChar, VT_BSTR},
        {"(SELECT Count(*) FROM [Point])", adInteger, VT_I4},
        // Not told by the text: the first row's value, text without one.
        {"Coalesce([Northing], 0)", adDouble, VT_R8, adVarWChar},
    };
    for (const auto& c : cases) {
        for (bool empty : {false, true}) {
            std::string sql = std::string("SELECT ") + c.expr + " AS X FROM [Point] AS p" + (empty ? " WHERE 0 = 1" : "");
            DataTypeEnum want = empty && c.emptyType != adEmpty ? c.emptyType : c.type;
            for (CursorTypeEnum cursor : {adOpenStatic, adOpenForwardOnly}) {
                auto rs = Open(sql, cursor, adLockReadOnly);
                Field f = rs->GetField(0L);
                EXPECT_EQ(f.Type(), want) << sql << " cursor " << cursor;
                EXPECT_TRUE(f.BaseColumnName().empty()) << sql;
                EXPECT_FALSE(f.Attributes() & adFldUpdatable) << sql;
                if (!empty) {
                    ASSERT_FALSE(rs->EndOfFile()) << sql;
                    EXPECT_EQ(f.Value().vt, c.vt) << sql << " cursor " << cursor;
                }
            }
        }
    }
}

// The shapes of the stored queries of an empty project: joins, subqueries, unions, table columns
// beside computed ones and declared parameters.
TEST_F(AdoFixture, ComputedColumnsOfStoredQueryShapesOnAnEmptyTable) {
    conn->Execute("DELETE * FROM [Point]");
    struct Case {
        const char* sql;
        long column;
        DataTypeEnum type;
    } cases[] = {
        {"SELECT p.*, Sqr(p.[Northing] * p.[Northing]) AS S, 'x' AS T FROM [Point] AS p", 10, adDouble},
        {"SELECT p.*, Sqr(p.[Northing] * p.[Northing]) AS S, 'x' AS T FROM [Point] AS p", 11, adVarWChar},
        {"SELECT * FROM (SELECT [Code], Count(*) AS N FROM [Point] GROUP BY [Code]) AS G ORDER BY G.N", 1, adInteger},
        {"SELECT 'Point' AS [Table name], [PointID] FROM [Point] UNION ALL SELECT 'Other', 0 FROM [Point]", 0, adVarWChar},
        {"SELECT P1.[PointID] - P2.[PointID] AS D FROM [Point] AS P1 INNER JOIN [Point] AS P2 "
         "ON P1.[PointID] = P2.[PointID] + 1", 0, adInteger},
        {"SELECT [Point].[Name], T.First FROM [Point] LEFT JOIN (SELECT Min([Observed]) AS First, [Code] "
         "FROM [Point] GROUP BY [Code]) AS T ON T.[Code] = [Point].[Code]", 1, adDate},
        {"SELECT [Point].[PointID], Sum([Northing] - [Height]) AS [Spread], Count([Point].[Code]) AS N FROM [Point] "
         "GROUP BY [Point].[PointID]", 1, adDouble},
    };
    for (const auto& c : cases) {
        auto rs = Open(c.sql, adOpenStatic, adLockReadOnly);
        EXPECT_TRUE(rs->EndOfFile()) << c.sql;
        EXPECT_EQ(rs->GetField(c.column).Type(), c.type) << c.sql;
    }
    adox::Catalog cat;
    cat.PutActiveConnection(conn);
    cat.GetProcedures().Append("Scaled", "PARAMETERS [Scale factor] Double; "
                                         "SELECT [Name], [PointID] * [Scale factor] AS Scaled FROM [Point]");
    auto cmd = Command::Create();
    cmd->PutActiveConnection(conn);
    cmd->PutCommandText("Scaled");
    cmd->PutCommandType(adCmdStoredProc);
    cmd->RefreshParameters();
    auto rs = cmd->Execute();
    EXPECT_EQ(rs->GetField("Scaled").Type(), adDouble);
    EXPECT_EQ(rs->GetField("Scaled").DefinedSize(), 8);
}

// A forward-only, read-only set reads its rows as it moves: a row that cannot be computed fails
// when the walk reaches it, not when the set opens.
TEST_F(AdoFixture, ForwardOnlyReadOnlySetsReadTheirRowsAsTheyMove) {
    const char* failsAtThirdRow = "SELECT [Name], Mid('abc', 3 - [PointID]) AS M FROM [Point] ORDER BY [PointID]";
    for (CursorTypeEnum holding : {adOpenStatic, adOpenKeyset})
        EXPECT_EQ(ErrorOf([&] { Open(failsAtThirdRow, holding, adLockReadOnly); }), AdoResult(adErrQueryFailed));
    auto rs = Open(failsAtThirdRow, adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(rs->GetFields().Count(), 2);
    EXPECT_EQ(Text(rs->GetField("Name").Value()), "beta");
    rs->MoveNext();
    EXPECT_EQ(Text(rs->GetField("M").Value()), "abc");
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoResult(adErrQueryFailed));
    EXPECT_TRUE(rs->EndOfFile());

    // Field descriptions are there at once, with or without rows, on a statement or a table.
    for (auto [src, opt] : {std::pair<const char*, long>{"SELECT * FROM [Point] WHERE 0 = 1", adCmdText},
                            {"SELECT * FROM [Point]", adCmdText}, {"Point", adCmdTableDirect}}) {
        auto f = Open(src, adOpenForwardOnly, adLockReadOnly, opt);
        ASSERT_EQ(f->GetFields().Count(), 10) << src;
        EXPECT_EQ(f->GetField(1L).Name(), "Name");
        EXPECT_EQ(f->GetField(1L).Type(), adVarWChar);
        EXPECT_EQ(f->GetField(1L).DefinedSize(), 20);
        EXPECT_EQ(f->GetField(1L).BaseTableName(), "Point");
        EXPECT_EQ(f->GetField(3L).BaseColumnName(), "Northing");
        EXPECT_FALSE(f->GetField(1L).Attributes() & adFldUpdatable);
        EXPECT_EQ(f->RecordCount(), -1);
    }
}

TEST_F(AdoFixture, ForwardOnlyMovesFindsAndRowArrays) {
    auto rs = Open("SELECT [Name] FROM [Point] ORDER BY [PointID]", adOpenForwardOnly, adLockReadOnly);
    EXPECT_FALSE(rs->BeginOfFile());
    Advance(rs, 2);
    EXPECT_EQ(Text(rs->GetField(0L).Value()), "gamma");
    EXPECT_EQ(ErrorOf([&] { rs->Bookmark(); }), AdoResult(adErrFeatureNotAvailable));
    // Back to the first row: the statement runs again.
    rs->MoveFirst();
    EXPECT_EQ(Text(rs->GetField(0L).Value()), "beta");
    rs->Find("[Name] = 'alpha'");
    EXPECT_EQ(Text(rs->GetField(0L).Value()), "Alpha");
    rs->Find("[Name] = 'alpha'", 1);
    EXPECT_EQ(Text(rs->GetField(0L).Value()), "ALPHA");
    rs->Find("[Name] = 'alpha'", 1);
    EXPECT_TRUE(rs->EndOfFile());
    EXPECT_FALSE(rs->BeginOfFile());
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoResult(adErrNoCurrentRecord));

    rs->MoveFirst();
    EXPECT_EQ(rs->ReadRows(-1, [](const RowView&) {}), 5);
    EXPECT_TRUE(rs->EndOfFile());
    rs->Requery();
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"beta", "Alpha", "gamma", "ALPHA", "delta"}));

    auto empty = Open("SELECT [Name] FROM [Point] WHERE 0 = 1", adOpenForwardOnly, adLockReadOnly);
    EXPECT_TRUE(empty->EndOfFile());
    EXPECT_TRUE(empty->BeginOfFile());
    for (auto op : {&Recordset::MoveFirst, &Recordset::MoveNext})
        EXPECT_EQ(ErrorOf([&] { ((*empty).*op)(); }), AdoResult(adErrNoCurrentRecord));

    // An index on a table read forward only puts every row in its order, rows passed included.
    auto t = Open("Point", adOpenForwardOnly, adLockReadOnly, adCmdTableDirect);
    t->MoveNext();
    t->PutIndex("NameIndex");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "delta", "gamma"}));
    t->Seek(_variant_t("DELTA"));
    EXPECT_EQ(Text(t->GetField("Name").Value()), "delta");
    t->Requery();
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "delta", "gamma"}));
}

// A forward-only set hands the rows after its current one from the running statement: every kind
// of stored value reads there as it reads from the rows a static set holds, in blocks of any size,
// and the row a block ends on is the set's current row. A failing row ends the read with its
// error after the rows before it; a row the reader refuses stays the current one.
TEST_F(AdoFixture, ForwardOnlyRowArraysReadAsHeldRows) {
    {
        // Values of other kinds than their columns': text in a real, an integer beyond a short,
        // a real in a date, bytes that are not UTF-8, a blob and a text too long for a small cell.
        Statement odd(conn, "UPDATE [Point] SET [Northing] = ?, [Quality] = ?, [Observed] = ?, [Name] = ?, [Blob] = ?, "
                            "[Note] = ? WHERE [Name] = 'gamma'");
        odd.BindText(0, "north");
        odd.BindInt(1, 70000);
        odd.BindReal(2, 45322.75);
        odd.BindText(3, "g\xff\xfe");
        odd.BindText(4, "bytes");
        odd.BindText(5, "a note longer than the sixteen bytes a cell holds");
        ASSERT_EQ(odd.Execute(), 1);
        Statement blob(conn, "UPDATE [Point] SET [Blob] = CAST([Blob] AS BLOB), [Height] = 2.5 WHERE [Blob] IS NOT NULL");
        blob.Execute();
    }
    auto describe = [](const RowView& row) {
        std::string out;
        for (long f = 0; f < row.Count(); ++f) {
            double real = 0;
            std::int32_t integer = 0;
            std::string_view text;
            RowView::Peeked p;
            row.PeekFields(&f, 1, &p);
            const VARTYPE peeked = p.type;
            real = p.real;
            integer = p.integer;
            text = p.text;
            out += std::to_string(peeked) + "=";
            if (peeked == VT_R8) out += std::to_string(real);
            else if (peeked == VT_I4 || peeked == VT_BOOL) out += std::to_string(integer);
            else if (peeked == VT_BSTR) out += std::string(text);
            const _variant_t v = row.Value(f);
            out += " " + std::to_string(v.vt) + "=";
            if (v.vt == VT_BSTR || v.vt == VT_R8 || v.vt == VT_I4 || v.vt == VT_I2) out += Text(v);
            else if (v.vt == VT_DATE) out += std::to_string(v.date);
            out += "; ";
        }
        return out;
    };
    const std::string sql = "SELECT * FROM [Point] ORDER BY [PointID]";
    std::vector<std::string> held;
    auto all = Open(sql, adOpenStatic, adLockReadOnly);
    all->ReadRows(-1, [&](const RowView& row) { held.push_back(describe(row)); });
    ASSERT_EQ(held.size(), 5u);
    for (long block : {1L, 2L, 3L, 5L}) {
        auto rs = Open(sql, adOpenForwardOnly, adLockReadOnly);
        std::vector<std::string> read;
        while (!rs->EndOfFile()) {
            const long n = rs->ReadRows(block, [&](const RowView& row) { read.push_back(describe(row)); });
            EXPECT_EQ(n, std::min<long>(block, 5 - static_cast<long>(read.size()) + n)) << block;
            if (read.size() < held.size()) {
                ASSERT_FALSE(rs->EndOfFile()) << block;
                EXPECT_EQ(Text(rs->GetField("PointID").Value()), std::to_string(read.size() + 1)) << block;
            }
        }
        EXPECT_EQ(read, held) << "block " << block;
    }

    const char* failsAtThirdRow = "SELECT [Name], Mid('abc', 3 - [PointID]) AS M FROM [Point] ORDER BY [PointID]";
    auto failing = Open(failsAtThirdRow, adOpenForwardOnly, adLockReadOnly);
    long handed = 0;
    EXPECT_EQ(ErrorOf([&] { failing->ReadRows(-1, [&](const RowView&) { ++handed; }); }), AdoResult(adErrQueryFailed));
    EXPECT_EQ(handed, 2);

    auto refused = Open(sql, adOpenForwardOnly, adLockReadOnly);
    handed = 0;
    EXPECT_THROW(refused->ReadRows(-1, [&](const RowView&) {
        if (++handed == 3) throw std::runtime_error("refused");
    }), std::runtime_error);
    EXPECT_EQ(Text(refused->GetField("PointID").Value()), "3");
    refused->MoveNext();
    EXPECT_EQ(Text(refused->GetField("PointID").Value()), "4");
}

// Whatever the connection does while a forward-only set is part-way through its rows, the set
// gives the rows as they were when it opened, and the change is not blocked by the pending read.
TEST_F(AdoFixture, ForwardOnlySetsKeepTheirRowsWhileTheConnectionChanges) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* check;   // a count the change must have left in the database
        long count;
    } cases[] = {
        {"insert", [&] { conn->Execute("INSERT INTO [Point] ([Name]) VALUES ('omega')"); }, "SELECT Count(*) FROM [Point]", 6},
        {"update and delete",
         [&] {
             conn->Execute("UPDATE [Point] SET [Name] = 'changed'");
             conn->Execute("DELETE * FROM [Point] WHERE [PointID] > 3");
         },
         "SELECT Count(*) FROM [Point] WHERE [Name] = 'changed'", 3},
        {"write through another record set",
         [&] {
             auto w = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
             w->PutIndex("NameIndex");
             w->Delete();
         },
         "SELECT Count(*) FROM [Point]", 4},
        {"transaction rolled back",
         [&] {
             conn->BeginTrans();
             conn->Execute("DELETE * FROM [Point]");
             conn->RollbackTrans();
         },
         "SELECT Count(*) FROM [Point]", 5},
        {"table dropped", [&] { conn->Execute("DROP TABLE [Point]"); },
         "SELECT Count(*) FROM sqlite_master WHERE name = 'Point'", 0},
        {"catalog change",
         [&] {
             adox::Catalog cat;
             cat.PutActiveConnection(conn);
             adox::Table extra;
             extra.Name = "Extra";
             extra.AppendColumn("Value", adInteger);
             cat.GetTables().Append(extra);
             cat.GetViews().Append("Names", "SELECT [Name] FROM [Point]");
         },
         "SELECT Count(*) FROM [_StoredQueries]", 1},
        {"another connection deletes",
         [&] {
             auto other = Connection::Create();
             other->Open(path);
             other->Execute("DELETE * FROM [Point]");
             other->Close();
         },
         "SELECT Count(*) FROM [Point]", 0},
        {"connection closed", [&] { conn->Close(); }, nullptr, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        Build("changes " + std::to_string(++n) + ".MDB");
        auto rs = Open("SELECT [PointID], [Name] FROM [Point] ORDER BY [PointID]", adOpenForwardOnly, adLockReadOnly);
        rs->MoveNext();
        EXPECT_EQ(ErrorOf(c.change), S_OK) << c.what;
        EXPECT_EQ(Names(rs), (std::vector<std::string>{"Alpha", "gamma", "ALPHA", "delta"})) << c.what;
        if (c.check) {
            auto other = Connection::Create();
            other->Open(path);
            EXPECT_EQ(other->Execute(c.check)->GetField(0L).Value().lVal, c.count) << c.what;
        }
    }

    // A row that fails while the rows are read early fails when the walk reaches it.
    Build("deferred failure.MDB");
    auto rs = Open("SELECT [Name], Mid('abc', 3 - [PointID]) AS M FROM [Point] ORDER BY [PointID]", adOpenForwardOnly,
                   adLockReadOnly);
    rs->MoveNext();
    EXPECT_EQ(ErrorOf([&] { conn->Execute("UPDATE [Point] SET [Code] = 'x'"); }), S_OK);
    EXPECT_EQ(Text(rs->GetField("Name").Value()), "Alpha");
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoResult(adErrQueryFailed));
    EXPECT_TRUE(rs->EndOfFile());
}

// A keyset set skips reading a row again while nothing can have changed it; every kind of change
// made after the row was read (when the set opened, or on a visit) still shows on the next visit.
TEST_F(AdoFixture, KeysetSetsSeeEveryChangeMadeAfterTheyReadARow) {
    auto update = [](const ConnectionPtr& c) { c->Execute("UPDATE [Point] SET [Name] = 'changed' WHERE [PointID] = 1"); };
    auto otherConnection = [&] {
        auto other = Connection::Create();
        other->Open(path);
        return other;
    };
    struct Case {
        const char* what;
        std::function<void()> before;   // runs before the sets open
        std::function<void()> change;   // runs after they read the row
        const char* name;               // the row's name the sets then show
    } cases[] = {
        {"Execute", nullptr, [&] { update(conn); }, "changed"},
        {"command",
         nullptr,
         [&] {
             auto cmd = Command::Create();
             cmd->PutActiveConnection(conn);
             cmd->PutCommandText("PARAMETERS [Who] Text(20); UPDATE [Point] SET [Name] = [Who] WHERE [PointID] = 1");
             cmd->RefreshParameters();
             cmd->GetParameters().Item(0L)->Value = _variant_t("changed");
             cmd->Execute();
         },
         "changed"},
        {"another record set",
         nullptr,
         [&] {
             auto w = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
             w->GetField("Name").PutValue(_variant_t("changed"));
             w->Update();
         },
         "changed"},
        {"another connection", nullptr, [&] { update(otherConnection()); }, "changed"},
        {"another connection's transaction",
         nullptr,
         [&] {
             auto other = otherConnection();
             other->BeginTrans();
             update(other);
             other->CommitTrans();
         },
         "changed"},
        {"transaction rolled back",
         [&] {
             conn->BeginTrans();
             update(conn);
         },
         [&] { conn->RollbackTrans(); }, "beta"},
        {"inner transaction rolled back",
         [&] {
             conn->BeginTrans();
             conn->BeginTrans();
             update(conn);
         },
         [&] {
             conn->RollbackTrans();
             conn->CommitTrans();
         },
         "beta"},
        {"deleted by another connection",
         nullptr, [&] { otherConnection()->Execute("DELETE * FROM [Point] WHERE [PointID] = 1"); }, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        Build("keyset " + std::to_string(++n) + ".MDB");
        if (c.before) c.before();
        auto visited = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
        auto loaded = Open("SELECT [PointID], [Name] FROM [Point] ORDER BY [PointID]", adOpenKeyset);
        visited->MoveNext();
        visited->MoveFirst();
        visited->MoveNext();
        c.change();
        for (const auto& rs : {visited, loaded}) {
            rs->MoveFirst();
            if (!c.name) {
                EXPECT_EQ(rs->Status(), adRecDeleted) << c.what;
                continue;
            }
            EXPECT_EQ(Text(rs->GetField("Name").Value()), c.name) << c.what;
            // Unchanged rows keep their values.
            rs->MoveNext();
            EXPECT_EQ(Text(rs->GetField("Name").Value()), "Alpha") << c.what;
        }
    }
}

// Inside a transaction of its connection a keyset set learns the database version once; what other
// connections committed before the transaction began, and what the transaction itself writes or
// takes back, still shows.
TEST_F(AdoFixture, KeysetSetsInsideATransactionSeeWhatWasCommittedBeforeIt) {
    auto rs = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    auto other = Connection::Create();
    other->Open(path);
    auto name = [&] {
        rs->MoveFirst();
        return Text(rs->GetField("Name").Value());
    };
    conn->BeginTrans();
    EXPECT_EQ(name(), "beta");
    rs->MoveNext();
    EXPECT_EQ(Text(rs->GetField("Name").Value()), "Alpha");
    conn->CommitTrans();
    other->Execute("UPDATE [Point] SET [Name] = 'theirs' WHERE [PointID] = 1");
    conn->BeginTrans();
    EXPECT_EQ(name(), "theirs");
    EXPECT_EQ(name(), "theirs");
    conn->Execute("UPDATE [Point] SET [Name] = 'mine' WHERE [PointID] = 1");
    EXPECT_EQ(name(), "mine");
    conn->RollbackTrans();
    EXPECT_EQ(name(), "theirs");
    other->Execute("UPDATE [Point] SET [Name] = 'theirs again' WHERE [PointID] = 1");
    conn->BeginTrans();
    EXPECT_EQ(name(), "theirs again");
    conn->CommitTrans();
}

// A table-direct source may be a statement; a name that is neither a table nor a query still fails.
TEST_F(AdoFixture, TableDirectSourcesMayBeStatements) {
    auto rs = Open("SELECT [Name], [Code] FROM [Point] WHERE [Code] = 'tree' ORDER BY [Name]", adOpenStatic,
                   adLockOptimistic, adCmdTableDirect);
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"Alpha", "beta", "delta"}));
    ASSERT_TRUE(rs->Updatable());
    rs->MoveFirst();
    rs->GetField("Code").PutValue(_variant_t("FENCE"));
    rs->Update();
    EXPECT_EQ(conn->Execute("SELECT Count(*) FROM [Point] WHERE [Code] = 'fence'")->GetField(0L).Value().lVal, 3);
    // Rows of a statement have no table index to seek on.
    EXPECT_EQ(ErrorOf([&] { rs->PutIndex("NameIndex"); }), AdoResult(adErrFeatureNotAvailable));
    for (const char* missing : {"Points", "[No Such Table]", "Selected Points"})
        EXPECT_EQ(ErrorOf([&] { Open(missing, adOpenStatic, adLockOptimistic, adCmdTableDirect); }),
                  AdoResult(adErrQueryFailed))
            << missing;
}

// The typed puts store what PutValue stores for the variant of their kind, fail as it fails, and
// with onlyChanged start no edit exactly where Value() already equals that variant; Peek reads
// what Value() reads.
TEST_F(AdoFixture, TypedPutsAndPeekAgreeWithTheVariants) {
    conn->Execute("CREATE TABLE [Typed] ([ID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [L] LONG, [S] SHORT, "
                  "[B] BYTE, [F] BIT, [D] DOUBLE, [R] SINGLE, [T] TEXT(4), [M] MEMO, [C] CURRENCY)");
    struct Value {
        VARTYPE vt;
        std::int64_t i;
        double d;
        const char* s;
    };
    const Value values[] = {{VT_NULL, 0, 0, ""},       {VT_I4, 7, 0, ""},        {VT_I4, -70000, 0, ""},
                            {VT_I2, -3, 0, ""},        {VT_UI1, 200, 0, ""},     {VT_BOOL, 1, 0, ""},
                            {VT_BOOL, 0, 0, ""},       {VT_R8, 0, 2.5, ""},      {VT_R8, 0, 1e10, ""},
                            {VT_BSTR, 0, 0, "12"},     {VT_BSTR, 0, 0, "abc"},   {VT_BSTR, 0, 0, "H\xC3\xB6he"},
                            {VT_BSTR, 0, 0, "abcde"},  {VT_BSTR, 0, 0, "-1"}};
    auto variant = [](const Value& v) {
        switch (v.vt) {
        case VT_I4: return _variant_t(static_cast<long>(v.i));
        case VT_I2: return _variant_t(static_cast<short>(v.i));
        case VT_UI1: return _variant_t(static_cast<BYTE>(v.i));
        case VT_BOOL: return _variant_t(v.i != 0);
        case VT_R8: return _variant_t(v.d);
        case VT_BSTR: return _variant_t(v.s);
        default: {
            _variant_t n;
            n.vt = VT_NULL;
            return n;
        }
        }
    };
    auto put = [](Field f, const Value& v, bool onlyChanged) {
        switch (v.vt) {
        case VT_I4: f.PutLong(static_cast<std::int32_t>(v.i), onlyChanged); break;
        case VT_I2: f.PutShort(static_cast<std::int16_t>(v.i), onlyChanged); break;
        case VT_UI1: f.PutByte(static_cast<std::uint8_t>(v.i), onlyChanged); break;
        case VT_BOOL: f.PutBool(v.i != 0, onlyChanged); break;
        case VT_R8: f.PutReal(v.d, onlyChanged); break;
        case VT_BSTR: f.PutText(v.s, onlyChanged); break;
        default: f.PutNull(onlyChanged); break;
        }
    };
    auto rs = Open("Typed");
    for (const char* column : {"L", "S", "B", "F", "D", "R", "T", "M", "C"}) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(column) + " vt " + std::to_string(v.vt) + " " + std::to_string(v.i) + " " +
                         std::to_string(v.d) + " " + v.s);
            rs->AddNew();
            HRESULT byVariant = ErrorOf([&] { rs->GetField(column).PutValue(variant(v)); });
            _variant_t stored = rs->GetField(column).Value();
            rs->CancelUpdate();
            rs->AddNew();
            EXPECT_EQ(ErrorOf([&] { put(rs->GetField(column), v, false); }), byVariant);
            EXPECT_TRUE(rs->GetField(column).Value() == stored);
            if (byVariant != S_OK) {
                rs->CancelUpdate();
                continue;
            }
            rs->Update();
            // The same in an edit of the stored row already begun by another column's put.
            for (bool typed : {false, true}) {
                rs->GetField("M").PutValue(_variant_t("begun"));
                HRESULT hr = ErrorOf([&] {
                    if (typed) put(rs->GetField(column), v, false);
                    else rs->GetField(column).PutValue(variant(v));
                });
                EXPECT_EQ(hr, S_OK);
                EXPECT_TRUE(rs->GetField(column).Value() == stored) << (typed ? "typed" : "variant");
                rs->CancelUpdate();
            }
            // Peek reads what Value() reads.
            double real = 0;
            std::int32_t integer = 0;
            std::string_view text;
            _variant_t read = rs->GetField(column).Value();
            switch (rs->GetField(column).Peek(real, integer, text)) {
            case VT_NULL: EXPECT_EQ(read.vt, VT_NULL); break;
            case VT_R8: EXPECT_TRUE(read == _variant_t(real)); break;
            case VT_I4: EXPECT_TRUE(read == _variant_t(static_cast<long>(integer))); break;
            case VT_BOOL: EXPECT_TRUE(read == _variant_t(integer != 0)); break;
            case VT_BSTR: EXPECT_TRUE(read == _variant_t(std::string(text))); break;
            default: EXPECT_TRUE(read.vt != VT_NULL && read.vt != VT_R8 && read.vt != VT_I4 && read.vt != VT_BSTR); break;
            }
            // Put again with onlyChanged: an edit starts exactly when the variants differ.
            for (const Value& w : values) {
                bool differs = !(rs->GetField(column).Value() == variant(w));
                HRESULT hr = ErrorOf([&] { put(rs->GetField(column), w, true); });
                if (hr != S_OK) {
                    EXPECT_TRUE(differs);
                    continue;
                }
                EXPECT_EQ(rs->EditMode() != adEditNone, differs) << "then vt " << w.vt << " " << w.i << " " << w.d << " " << w.s;
                if (rs->EditMode() != adEditNone) rs->CancelUpdate();
            }
        }
    }
}

// Rows added one after another keep their own values whatever the row before bound: the same
// value again, a null after a value and a value after a null, texts held in the cell or on the
// heap, a real differing only in its sign; two sets of the same table adding in turn share one
// statement; a set closed and made again, and a failed row, leave nothing bound for the next.
TEST_F(AdoFixture, AddedRowsStoreTheirOwnValuesWhateverTheRowBefore) {
    conn->Execute("DELETE FROM [Point]");
    conn->Execute("CREATE UNIQUE INDEX [CodeUnique] ON [Point] ([Code])");
    const std::string longName(19, 'L');
    struct Added {
        const char* name;   // nullptr: null
        const char* code;
        double north;       // NaN: null
        int quality;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Added> rows = {
        {"short", "1", 1.0, 1},          {"short", "2", 1.0, 1},        {nullptr, "3", nan, 2},
        {longName.c_str(), "4", 0.0, 2}, {"x", "5", -0.0, 3},           {longName.c_str(), "6", -0.0, 3},
        {"e", "7", 7.0, 0},               {"sixteen-letters!", "8", 8.0, 0}, {"sixteen-letters!", "9", 8.0, 0},
    };
    auto a = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    auto b = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    auto add = [&](const RecordsetPtr& rs, const Added& r) {
        rs->AddNew();
        if (r.name) rs->GetField("Name").PutValue(_variant_t(r.name));
        else rs->GetField("Name").PutNull();
        rs->GetField("Code").PutValue(_variant_t(r.code));
        if (r.north == r.north) rs->GetField("Northing").PutReal(r.north);
        else rs->GetField("Northing").PutNull();
        rs->GetField("Quality").PutShort(static_cast<std::int16_t>(r.quality));
        rs->Update();
    };
    for (size_t i = 0; i < rows.size(); ++i) add(i % 3 == 2 ? b : a, rows[i]);
    // A refused row (its code is taken) and a set made again after the first is closed.
    EXPECT_NE(ErrorOf([&] { add(a, {"refused", "1", 9.0, 9}); }), S_OK);
    a->CancelUpdate();
    a->Close();
    a = Open("Point", adOpenKeyset, adLockOptimistic, adCmdTableDirect);
    add(a, {"short", "10", 1.0, 1});
    add(b, {"sixteen-letters!", "11", 8.0, 0});

    std::vector<Added> expected = rows;
    expected.push_back({"short", "10", 1.0, 1});
    expected.push_back({"sixteen-letters!", "11", 8.0, 0});
    auto read = Open("SELECT [Name], [Code], [Northing], [Quality] FROM [Point] ORDER BY [PointID]", adOpenStatic,
                     adLockReadOnly);
    size_t n = 0;
    for (; !read->EndOfFile(); read->MoveNext(), ++n) {
        ASSERT_LT(n, expected.size());
        const Added& r = expected[n];
        EXPECT_EQ(Text(read->GetField(0L).Value()), r.name ? r.name : "<null>") << n;
        EXPECT_EQ(Text(read->GetField(1L).Value()), r.code) << n;
        _variant_t north = read->GetField(2L).Value();
        if (r.north == r.north) {
            ASSERT_EQ(north.vt, VT_R8) << n;
            EXPECT_EQ(north.dblVal, r.north) << n;
        } else {
            EXPECT_EQ(north.vt, VT_NULL) << n;
        }
        EXPECT_EQ(static_cast<long>(read->GetField(3L).Value()), r.quality) << n;
    }
    EXPECT_EQ(n, expected.size());
}
