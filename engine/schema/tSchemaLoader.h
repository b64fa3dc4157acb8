#pragma once
// The schema loader: fills a tSchema from the project database open on a connection, from the
// database's own catalog, the compiled-in definitions and the project's data dictionary.
#include "engine/base/tString.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/ado/Adox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class tSchema;
struct tTableLoaderInfo;
struct tQueryLoaderInfo;

// A feature of the project's data dictionary, as far as the loader needs it.
struct tDictionaryAttribute {
    int kind = 0;   // 0 numeric, 1 text, 2 menu, 3 time, 4 date, 5 caption, 6 file name
    tString name;
    int entryMode = 0;
    double minimum = 0, maximum = 0, defaultValue = 0;
    int decimalPlaces = 0;
    int length = 0;
    struct MenuOption {
        tString text1, text2, text3;
    };
    std::vector<MenuOption> menuOptions;
    int defaultEntry = 0;
    int timeDefault = 0, timeStyle = 0;
    int dateDefault = 0, dateStyle = 0;
};

struct tDictionaryFeature {
    tString name;
    std::vector<tDictionaryAttribute> attributes;
};

// Reads the data dictionary file of a project into its features; false when it cannot be read.
using tDataDictionaryReader = std::function<bool(const std::string& path, std::vector<tDictionaryFeature>& features)>;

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

    // Installs the reader of data dictionary files (null for none: no dictionary is read).
    static tDataDictionaryReader SetDataDictionaryReader(tDataDictionaryReader reader);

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

    const std::vector<tDictionaryFeature>& Dictionary() const { return dictionary_; }

private:
    void LoadTableColumns(const tString& tableName, tSurveyPacketDefn& view);
    tColumnTypeInfo TableColumn(const tString& baseTable, int i, long size, long adoType, const tString& fieldName);
    tColumnTypeInfo FeatureColumn(const tString& tableName, int i);
    const tDictionaryAttribute* FindFeatureAttribute(const tString& tableName, int i);
    void AddDerivedView(int source, int viewType);
    void VerifyView(const tSurveyPacketDefn& view);
    void AddStoredQuery(const tString& name, const tString& caption, const tString& description,
                        const ado::CommandPtr& command);
    void LoadQueryColumns(const tString& name, const ado::CommandPtr& command, tSurveyPacketDefn& view);
    tColumnTypeInfo QueryColumn(const tQueryLoaderInfo* query, const tTableLoaderInfo* table, int baseIndex, int i,
                                long adoType, long size, const tString& fieldName, bool nameMatch);
    std::unique_ptr<tSurveyPacketDefn> ReadQueryParameters(const tString& name, const ado::CommandPtr& command);
    tString SchemaDescription(long schema, const tString& objectName);

    std::vector<tDictionaryFeature> dictionary_;
    adox::Catalog catalog_;
    ado::ConnectionPtr connection_;
    tString folder_;
    tSchema* schema_;
};
