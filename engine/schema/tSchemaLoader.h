#pragma once
// The schema loader: fills a tSchema from the project database open on a connection, from the
// database's own catalog, the compiled-in definitions and the project's data dictionary.
#include "engine/base/tString.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/ado/Adox.h"

#include <memory>
#include <string>
#include <vector>

class tSchema;
struct tTableLoaderInfo;
struct tQueryLoaderInfo;

class tSchemaLoader {
public:
    tSchemaLoader(tSchema* schema, const adox::Catalog& catalog, const ado::ConnectionPtr& connection,
                  const tString& projectFolder);
    ~tSchemaLoader();

    void LoadTables();
    void AddDerivedViews();
    void LoadStoredQueries();
    void VerifyViews();
    void BuildParents();
    void BuildLinks();
    void RefreshCaptions();
    tString ReadVersion();
    // The first table of the schema's definitions that the database lacks; empty when it has all.
    tString MissingTable() const;
    // The first column of the primary key of a table of the catalog; empty when none.
    tString PrimaryKeyName(const tString& tableName) const;

    // Shown in a message box, then thrown as the text.
    [[noreturn]] static void ReportSchemaError(const tString& text);
    // Progress of the load; a cancel stops the bar and throws "Cancel Pressed".
    static void ReportProgress(long percent);
    // The survey field type of a database type; unknown types are schema errors.
    static tSurveyFieldTypes MapDatabaseType(long adoType);
    // The caption part of a column or parameter name; a known type name after ':' sets the type.
    static tString ParseColumnDescription(const tString& text, tSurveyFieldTypes& type);
    // The class and view type of a stored query by its name.
    static tSurveyPacketClass QueryClass(const tString& name, int& viewType);
    static int ApplicationQueryOfName(const tString& name);
    static tString QueryCaption(const tString& name);

    // The project's data dictionary, read from "Brannock.DBD" by LoadTables.
    const CDataDictionary& Dictionary() const { return dictionary_; }

private:
    void LoadTableColumns(const tString& tableName, tSurveyPacketDefn& view);
    tColumnTypeInfo TableColumn(const tString& baseTable, int i, long size, long adoType, const tString& fieldName);
    tColumnTypeInfo FeatureColumn(const tString& tableName, int i);
    const CFeatureAttribute* FindFeatureAttribute(const tString& tableName, int i);
    void AddDerivedView(int source, int viewType);
    void VerifyView(const tSurveyPacketDefn& view);
    void AddStoredQuery(const tString& name, const tString& caption, const tString& description,
                        const ado::CommandPtr& command);
    void LoadQueryColumns(const tString& name, const ado::CommandPtr& command, tSurveyPacketDefn& view);
    tColumnTypeInfo QueryColumn(const tQueryLoaderInfo* query, const tTableLoaderInfo* table, int baseIndex, int i,
                                long adoType, long size, const tString& fieldName, bool nameMatch);
    std::unique_ptr<tSurveyPacketDefn> ReadQueryParameters(const tString& name, const ado::CommandPtr& command);
    tString SchemaDescription(long schema, const tString& objectName);

    CDataDictionary dictionary_;
    adox::Catalog catalog_;
    ado::ConnectionPtr connection_;
    tString folder_;
    tSchema* schema_;
};
