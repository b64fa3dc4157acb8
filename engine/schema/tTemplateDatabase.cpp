/*
 * Builds a new database file holding the defined tables, their indexes, four scratch tables, a
 * version row and the stored queries. CreateTemplateDatabase lets TemplateFill do this inside one
 * transaction on a temporary file, then renames that file to the requested path, so a half-built
 * database does not appear there. The finished bytes are kept for the life of the process under a
 * mutex, and later calls only write them out through TemplateWriteCopy. Failures reach the caller
 * as exceptions.
 */
#include "engine/schema/tTemplateDatabase.h"

#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tSchemaVersion.h"
#include "engine/schema/tStoredQueries.h"
#include "engine/schema/tTableColumns.h"
#include "platform/ado/Adox.h"
#include "platform/ado/JetSql.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Named indexes the record sets open tables through, beyond the primary key.
struct TemplateIndex {
    tTableType table;
    // Record sets ask for the index by this name, which may differ from the column: SourcePoint
    // covers PtObsID1. Two entries for one table need different names.
    const char* name;
    const char* column;
};

const TemplateIndex kTemplateIndexes[] = {
    {ttPoint, "NameIndex", "Name"},
    {ttNECoordinate, "PointID", "PointID"},
    {ttLLCoordinate, "PointID", "PointID"},
    {ttPointObs, "PointID", "PointID"},
    {ttTerrestrialSetup, "PointID", "PointID"},
    {ttStationAndOffset, "PointID", "PointID"},
    {ttStakeOutPoint, "ZorPointID", "ZorPointID"},
    {ttStakeOutLinear, "StakeOutPointID", "StakeOutPointID"},
    {ttStakeOutRoad, "StakeOutPointID", "StakeOutPointID"},
    {ttStakeOutCatchPoint, "StakeOutPointID", "StakeOutPointID"},
    {ttStakeOutTemplateDelta, "StakeOutPointID", "StakeOutPointID"},
    {ttStakeOutDTM, "StakeOutPointID", "StakeOutPointID"},
    {ttPointObsPair, "SourcePoint", "PtObsID1"},
    {ttPointObsPair, "TargetPoint", "PtObsID2"},
    {ttTerrestrialObservation, "TargetPoint", "TargetSetupID"},
};

// The index is always called Handle but covers the last column in the list, whatever its name: for
// TempPairID that is SecondID. The list must not be empty, since its last element is read.
adox::Table TemplateScratchTable(const char* name, std::initializer_list<const char*> columns)
{
    adox::Table t;
    t.Name = name;
    for (const char* c : columns) t.AppendColumn(c, ado::adInteger);
    adox::Index ix;
    ix.Name = "Handle";
    ix.Columns.push_back(*(columns.end() - 1));
    t.Indexes.push_back(ix);
    return t;
}

void TemplateFill(adox::Catalog& catalog)
{
    adox::Tables tables = catalog.GetTables();
    const tTableLoaderInfo* defs = TableDefinitions();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i) {
        const tTableLoaderInfo& def = defs[i];
        tTableType type = def.packetTypeInfo.tableType;
        // The names run parallel to def.columns: entry c names column c, so both lists must have
        // the same order and length.
        const char* const* names = TableColumnNames(type);
        adox::Table t;
        t.Name = def.packetTypeInfo.tableName.str();
        for (unsigned c = 0; c < def.columnCount; ++c) {
            tTemplateColumnType ct = TemplateColumnType(def.columns[c].fieldType);
            adox::Column& col = t.AppendColumn(names[c], static_cast<ado::DataTypeEnum>(ct.adoType), ct.definedSize);
            // The first column is the record identifier: it numbers itself and, through the
            // primary key below, must be unique. Zero attributes leave the ADOX nullable flag
            // unset.
            if (c == 0) {
                col.Autoincrement = true;
                col.Attributes = 0;
            }
        }
        adox::Index pk;
        pk.Name = "PrimaryKey";
        pk.PrimaryKey = true;
        pk.Unique = true;
        pk.Columns.push_back(names[0]);
        t.Indexes.push_back(pk);
        for (const auto& ix : kTemplateIndexes) {
            if (ix.table != type) continue;
            adox::Index index;
            index.Name = ix.name;
            index.Columns.push_back(ix.column);
            t.Indexes.push_back(index);
        }
        tables.Append(t);
    }
    tables.Append(TemplateScratchTable("TempID", {"Handle"}));
    tables.Append(TemplateScratchTable("TempID2", {"Handle"}));
    tables.Append(TemplateScratchTable("TempSS", {"TableID", "Handle"}));
    tables.Append(TemplateScratchTable("TempPairID", {"FirstID", "SecondID"}));

    adox::Table version;
    version.Name = "_Version";
    version.AppendColumn("Version", ado::adVarWChar, 64);
    tables.Append(version);
    // The record set uses the catalog's own connection, so the version row belongs to the same
    // transaction as the tables and disappears with them on a rollback. The table has to be
    // appended before it can be opened.
    ado::RecordsetPtr rs = ado::Recordset::Create();
    rs->Open("_Version", catalog.ActiveConnection(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
    rs->AddNew();
    rs->GetField(0L).PutValue(_variant_t(tSchemaVersion::CurrentSchema().str()));
    rs->Update();
    rs->Close();

    // Queries that take values are procedures, the others views.
    adox::Queries views = catalog.GetViews();
    adox::Queries procedures = catalog.GetProcedures();
    const tStoredQueryText* texts = StoredQueryTexts();
    for (unsigned i = 0; i < StoredQueryTextCount(); ++i) {
        bool hasParameters = !ado::JetParameterDeclarations(texts[i].sql).empty();
        (hasParameters ? procedures : views).Append(texts[i].name, texts[i].sql);
    }
}

}  // namespace

// Tests run in order and the first match wins. A size of 0 means the type brings its own length;
// only text carries one. A field type that matches no test becomes text of 255 characters.
tTemplateColumnType TemplateColumnType(int t)
{
    tSurveyFieldTypes type = static_cast<tSurveyFieldTypes>(t);
    if (IsBoolean(type)) return {ado::adBoolean, 0};
    if (IsByte(type)) return {ado::adUnsignedTinyInt, 0};
    if (IsShort(type)) return {ado::adSmallInt, 0};
    if (IsLong(type)) return {ado::adInteger, 0};
    if (IsDouble(type)) return {ado::adDouble, 0};
    if (IsString(type)) return {ado::adVarWChar, 255};
    if (IsBinary(type)) return {ado::adLongVarBinary, 0};
    return {ado::adVarWChar, 255};
}

namespace {

// Writes the bytes to the path through a temporary file beside it; throws, leaving nothing, when a
// write fails.
void TemplateWriteCopy(const std::string& bytes, const std::filesystem::path& temp, const std::filesystem::path& target)
{
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) throw _com_error(ado::AdoResult(ado::adErrObjectOpen));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may fail to reach the disk only at this point.
    written = std::fclose(f) == 0 && written;
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temp, ec);
        throw _com_error(E_FAIL);
    }
    // The temporary file lies in the target's directory, so the rename stays within one file
    // system and needs no copying.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw _com_error(E_FAIL);
    }
}

}  // namespace

void CreateTemplateDatabase(const std::string& path)
{
    namespace fs = std::filesystem;
    if (fs::exists(path)) throw _com_error(ado::AdoResult(ado::adErrObjectOpen));
    fs::path target(path);
    fs::path temp = target;
    temp += ".tmp" + std::to_string(static_cast<long>(getpid()));
    std::error_code ec;
    // Clears a leftover of the same name, which an earlier process with this process number may
    // have left. The error code overload keeps a missing file from throwing.
    fs::remove(temp, ec);

    // The template is the same every time: the first one a process builds is kept, and later ones
    // are copies of its bytes (building it runs some thousand statements).
    static std::mutex lock;
    static std::string built;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Empty means that no template has been kept yet, so this call goes on to build one. The
        // lock is released before the build.
        if (!built.empty()) {
            TemplateWriteCopy(built, temp, target);
            return;
        }
    }
    try {
        adox::Catalog catalog;
        catalog.Create(temp.string());
        ado::ConnectionPtr connection = catalog.ActiveConnection();
        connection->BeginTrans();
        try {
            TemplateFill(catalog);
            connection->CommitTrans();
        } catch (...) {
            connection->RollbackTrans();
            throw;
        }
        // The connection is closed before the file is read back as raw bytes and renamed.
        connection->Close();
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    std::string bytes;
    if (std::FILE* f = std::fopen(temp.string().c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        // A partial read must not be kept, or later calls would write truncated databases. With
        // the bytes cleared, this call still delivers its file and the next one builds again.
        if (std::ferror(f)) bytes.clear();
        std::fclose(f);
    }
    fs::rename(temp, target);
    std::lock_guard<std::mutex> hold(lock);
    // Another thread may have stored its own build in the meantime; the first one stored stays.
    if (built.empty()) built = std::move(bytes);
}
