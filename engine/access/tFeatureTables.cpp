/*
 * Rebuilds the project's feature attribute tables from a data dictionary and answers queries about
 * the tables present. The import reads the file into a CDataDictionary, drops the old tables,
 * creates a table for each feature with attributes, and removes from the dictionary whatever gets
 * no table or column. The reduced dictionary is then stored, the transaction committed and the
 * settings written, in that order. The work goes to the database of the current access context,
 * while the replaceable reader and writer are shared by the whole process.
 */
#include "engine/access/tFeatureTables.h"

#include "engine/access/DatabaseNames.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/ReadDDFFile.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"

#include <filesystem>

namespace {

// Both are empty until SetDictionaryIO fills them; an empty function tests false, and the import
// then uses the built-in reader or writer.
tFeatureTables::Reader gFeatureDictionaryReader;
tFeatureTables::Writer gFeatureDictionaryWriter;

// Fills %1, %2 ... of a message text.
tString FeatureMessageText(unsigned id, const std::vector<tString>& inserts)
{
    std::string text = LoadStr(id);
    for (size_t i = 0; i < inserts.size(); ++i) {
        std::string mark = std::to_string(i + 1);
        mark.insert(mark.begin(), '%');
        // The search resumes behind the inserted text, so an insert that contains its own mark is
        // not replaced again without end.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + inserts[i].str().size()))
            text.replace(at, mark.size(), inserts[i].str());
    }
    return tString(text);
}

void FeatureReport(unsigned id, const std::vector<tString>& inserts = {})
{
    if (tKodrinSysLog* log = Kodrin::Syslog()) log->Report(CString(LoadStr(726)), FeatureMessageText(id, inserts));
}

tString FeatureErrorCode(const _com_error& e)
{
    tString code;
    code.AppendFormat("0x%08X", static_cast<unsigned>(e.Error()));
    return code;
}

// The column declaration of an attribute kind; empty for kinds that get no column.
std::string FeatureColumnType(const CFeatureAttribute& a)
{
    switch (a.kind) {
    case 0:
    case 3:
    case 4: return "DOUBLE";
    case 1:
    case 6:
        // The length is held to 1..255: an attribute of length 0 gives TEXT(1), one of 300 gives
        // TEXT(255).
        return "TEXT(" + std::to_string(a.textLength < 1 ? 1 : a.textLength > 255 ? 255 : a.textLength) +
               ") COLLATE NOCASE";
    case 2: return "TEXT(21) COLLATE NOCASE";
    default: return std::string();
    }
}

// The data dictionary file reader in read mode 1.
bool FeatureReadDictionary(const tString& path, CDataDictionary& dictionary, long& checksum)
{
    int sum = 0;
    const int read = ReadDDFFile(path.GetString(), &dictionary, &sum, 1);
    checksum = sum;
    return read != 0;
}

}   // namespace

void tFeatureTables::SetDictionaryIO(Reader reader, Writer writer)
{
    gFeatureDictionaryReader = std::move(reader);
    gFeatureDictionaryWriter = std::move(writer);
}

tString tFeatureTables::FeatureTableName(const tString& featureName) { return MakeValidMDBName("FT_" + featureName); }

// Cuts off the three characters of "FT_", so "FT_Tree" gives "Tree"; changes MakeValidMDBName made
// to the name are not undone.
tString tFeatureTables::FeatureNameOfTable(const tString& tableName) { return tableName.Mid(3); }

std::vector<tString> tFeatureTables::FeatureTableNames()
{
    std::vector<tString> names;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return names;
    // The schema has one row per column, and a table has at most one "Feature ID", so each table
    // is listed once.
    ado::RecordsetPtr rs = c->Connection()->OpenSchema(ado::adSchemaColumns);
    for (; !rs->EndOfFile(); rs->MoveNext()) {
        std::string column = static_cast<std::string>(static_cast<_bstr_t>(rs->GetField("COLUMN_NAME").Value()));
        if (column == "Feature ID")
            names.push_back(tString(static_cast<std::string>(static_cast<_bstr_t>(rs->GetField("TABLE_NAME").Value()))));
    }
    return names;
}

int tFeatureTables::AllFeatureTablesEmpty()
{
    tAccessContext* c = tAccessContext::Current();
    // Without an open database there are no rows to lose, so the answer is 1.
    if (!c || !c->Connection()) return 1;
    // Feature rows whose deletion can still be undone count as present.
    if (c->UndoManager() && c->UndoManager()->DeletedType70Rows() != 0) return 0;
    for (const tString& table : FeatureTableNames()) {
        ado::RecordsetPtr rs = c->Connection()->Execute("SELECT COUNT(*) FROM [" + table.str() + "]");
        if (static_cast<long>(rs->GetField(0L).Value()) != 0) return 0;
    }
    return 1;
}

int tFeatureTables::ImportDataDictionary(const tString& path)
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return 0;
    const ado::ConnectionPtr& db = c->Connection();

    Kodrin::BeginWaitCursor();
    // The destructor ends the wait cursor on every way out of the import, early returns included.
    struct WaitCursorEnd {
        ~WaitCursorEnd() { Kodrin::EndWaitCursor(); }
    } waitCursorEnd;

    // The file is read before anything changes.
    CDataDictionary dictionary;
    dictionary.Reset();
    long checksum = 0;
    const bool read = gFeatureDictionaryReader ? gFeatureDictionaryReader(path, dictionary, checksum) != 0
                                               : FeatureReadDictionary(path, dictionary, checksum);
    if (!read) {
        FeatureReport(7, {path});
        return 0;
    }

    db->BeginTrans();
    try {
        // The names are collected in full before the first DROP, so the schema is not being read
        // while tables disappear.
        for (const tString& table : FeatureTableNames()) db->Execute("DROP TABLE [" + table.str() + "]");
    } catch (const _com_error& e) {
        _com_error copy(e);
        KodrinDatabase::ImportErrorEx(copy, "SCHEMA", 852);
        db->RollbackTrans();
        FeatureReport(6);
        return 0;
    }

    // There is no step in the loop head: p moves on only past a feature that stays. After
    // RemoveFeature(p) the next feature is expected at the same p, so an increment there would
    // skip one.
    for (int p = 0; p < dictionary.FeatureCount();) {
        CDataFeature& feature = *dictionary.GetFeature(p);
        // A feature without attributes gets no table but stays in the dictionary.
        if (feature.AttributeCount() == 0) {
            ++p;
            continue;
        }
        tString table = FeatureTableName(tString(feature.name));
        try {
            db->Execute("CREATE TABLE [" + table.str() + "] ([Feature ID] COUNTER PRIMARY KEY, [PointID] LONG)");
        } catch (const _com_error& e) {
            // A refused table, for instance when two feature names give the same table name, costs
            // only this feature; the import goes on with the rest.
            FeatureReport(9, {FeatureErrorCode(e), FeatureNameOfTable(table)});
            dictionary.RemoveFeature(p);
            continue;
        }
        for (int a = 0; a < feature.AttributeCount();) {
            const CFeatureAttribute& attribute = *feature.GetAttribute(a);
            std::string type = FeatureColumnType(attribute);
            // A kind without a column type leaves the dictionary here without a log entry, and a
            // keeps its value for the attribute that moves up.
            if (type.empty()) {
                feature.RemoveAttribute(a);
                continue;
            }
            // Names are validated database names, so they stand in brackets unchanged.
            tString column = MakeValidMDBName(tString(attribute.name));
            try {
                // Each column is added by its own statement, so a refused one costs a single
                // attribute and not the table. If all are refused, the table remains with its two
                // fixed columns.
                db->Execute("ALTER TABLE [" + table.str() + "] ADD COLUMN [" + column.str() + "] " + type);
            } catch (const _com_error& e) {
                FeatureReport(10, {FeatureErrorCode(e), column});
                feature.RemoveAttribute(a);
                continue;
            }
            ++a;
        }
        try {
            db->Execute("CREATE INDEX [PointIndex] ON [" + table.str() + "] ([PointID])");
        } catch (const _com_error& e) {
            FeatureReport(11, {FeatureErrorCode(e), FeatureNameOfTable(table)});
            // The feature is about to leave the dictionary, so its table goes too; otherwise the
            // database would hold a table the stored dictionary does not describe.
            db->Execute("DROP TABLE [" + table.str() + "]");
            dictionary.RemoveFeature(p);
            continue;
        }
        ++p;
    }

    std::filesystem::path storedPath = std::filesystem::path(c->ProjectFolder().str()) / "Brannock.DBD";
    // Storing comes before the commit, so that a failure here can still roll back to the old
    // tables.
    const bool stored = gFeatureDictionaryWriter ? gFeatureDictionaryWriter(tString(storedPath.string()), dictionary) != 0
                                                 : StoreDataDictionary(dictionary, CString(storedPath.string()));
    if (!stored) {
        db->RollbackTrans();
        FeatureReport(13);
        return 0;
    }
    db->CommitTrans();
    tString folder = c->ProjectFolder();
    // The settings are written only after the commit, so the failure returns above leave them
    // untouched. The checksum is the one the reader gave for the imported file, not one of the
    // reduced dictionary.
    tProjCfg::Put("Data Dictionary", "DDFInternalName", tString(dictionary.name), &folder);
    tProjCfg::Put("Data Dictionary", "DDFCheckSum", checksum, &folder);
    return 1;
}
