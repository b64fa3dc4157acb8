#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/ado/JetSql.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

using namespace ado;

namespace {

// A small survey-like database: a Point table with an autonumber key, a case-ignoring name index
// and a code index, and a Note table.
struct AdoFixture : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;
    ConnectionPtr conn;

    void SetUp() override {
        path = (std::filesystem::path(dir.path()) / "project data.MDB").string();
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
        {"SELECT Left([Name], 2) & UCase(x) FROM t", "SELECT jet_left([Name], 2) || jet_ucase(x) FROM t"},
        {"SELECT a Mod 3 FROM t WHERE d > #1/2/2000#", "SELECT a % 3 FROM t WHERE d > 36527.0"},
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
    rs->MovePrevious();
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->BeginOfFile());

    auto empty = Open("SELECT * FROM [Point] WHERE [Name] = 'none'");
    EXPECT_TRUE(empty->EndOfFile());
    EXPECT_TRUE(empty->BeginOfFile());
    EXPECT_EQ(empty->RecordCount(), 0);
    for (auto op : {&Recordset::MoveFirst, &Recordset::MoveLast, &Recordset::MoveNext, &Recordset::MovePrevious})
        EXPECT_EQ(ErrorOf([&] { ((*empty).*op)(); }), AdoResult(adErrNoCurrentRecord));

    auto fwd = Open("Point", adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(fwd->RecordCount(), -1);
    EXPECT_EQ(ErrorOf([&] { fwd->MovePrevious(); }), AdoResult(adErrFeatureNotAvailable));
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
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").OriginalValue()).str(), "beta");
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

TEST_F(AdoFixture, StoredQueriesWithParameters) {
    adox::Catalog cat;
    cat.PutActiveConnection(conn);
    cat.GetProcedures().Append("PointsAbove", "PARAMETERS [Minimum Northing] Double, [Code] Text(10); "
                                              "SELECT [Name] FROM [Point] WHERE [Northing] > [Minimum Northing] "
                                              "AND [Point].[Code] = [Code] ORDER BY [Name]");
    cat.GetViews().Append("AllNames", "SELECT [Name] FROM [Point] ORDER BY [PointID]");
    EXPECT_EQ(ErrorOf([&] { cat.GetViews().Append("AllNames", "SELECT 1"); }), AdoResult(adErrObjectOpen));
    EXPECT_NE(ErrorOf([&] { cat.GetViews().Append("Broken", "SELECT FROM WHERE"); }), S_OK);
    EXPECT_FALSE(cat.GetViews().Contains("Broken"));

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
    cmd->GetParameters().Item("Code")->Value = _variant_t("TREE");
    EXPECT_EQ(Names(cmd->Execute()), (std::vector<std::string>{"Alpha", "beta"}));
    cmd->GetParameters().Delete(1);
    EXPECT_EQ(ErrorOf([&] { cmd->Execute(); }), static_cast<HRESULT>(0x80040E10u));

    // A view opens by name as a table does; the schema rowsets list both kinds.
    EXPECT_EQ(Names(Open("AllNames", adOpenStatic, adLockReadOnly)).size(), 5u);
    auto views = conn->OpenSchema(adSchemaViews);
    EXPECT_EQ(static_cast<_bstr_t>(views->GetField("TABLE_NAME").Value()).str(), "AllNames");
    auto procs = conn->OpenSchema(adSchemaProcedures);
    EXPECT_EQ(procs->RecordCount(), 1);
    cat.GetProcedures().Delete("PointsAbove");
    EXPECT_EQ(conn->OpenSchema(adSchemaProcedures)->RecordCount(), 0);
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
    ASSERT_NE(back.FindIndex("PrimaryKey"), nullptr);
    EXPECT_TRUE(back.FindIndex("PrimaryKey")->PrimaryKey);
    ASSERT_NE(back.FindIndex("NameIndex"), nullptr);
    EXPECT_EQ(cat.GetTables().Item("Point").FindIndex("CodeIndex")->Columns, (std::vector<std::string>{"Code", "Name"}));
    EXPECT_EQ(cat.GetTables().Count(), 2);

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
    cat.GetTables().Delete("Line Data");
    EXPECT_FALSE(cat.GetTables().Contains("Line Data"));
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

TEST_F(AdoFixture, GetRowsGivesFieldsByRows) {
    auto rs = Open("SELECT [PointID], [Name] FROM [Point] ORDER BY [PointID]");
    rs->MoveNext();
    _variant_t rows = rs->GetRows(2);
    ASSERT_EQ(rows.vt, VT_ARRAY | VT_VARIANT);
    LONG ub1 = 0, ub2 = 0;
    SafeArrayGetUBound(rows.parray, 1, &ub1);
    SafeArrayGetUBound(rows.parray, 2, &ub2);
    EXPECT_EQ(ub1, 1);   // fields
    EXPECT_EQ(ub2, 1);   // rows
    LONG idx[2] = {1, 1};
    _variant_t v;
    SafeArrayGetElement(rows.parray, idx, &v);
    EXPECT_EQ(static_cast<_bstr_t>(v).str(), "gamma");
    EXPECT_EQ(static_cast<_bstr_t>(rs->GetField("Name").Value()).str(), "ALPHA");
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
