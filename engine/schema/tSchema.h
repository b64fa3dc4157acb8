#pragma once
// The in-memory schema of the open project database: one packet definition ("view") for every
// table, derived view and stored query, with the lists that relate the views to each other and the
// schema version text. A view's position in the view list is its view identifier; position 0 holds
// the placeholder view "Dummy table".
//
// A schema is filled once: from the database (Load) or from the schema cache file "qvx_v160.DBS"
// (Deserialize; written by Serialize when the project closes).
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}
namespace adox {
class Catalog;
}

class tSchemaLoader;

// One link field of a table view.
struct tSchemaLink {
    int linkedView = 0;
    int view = 0;
    int field = 0;
    int linkedIsClass1 = 0;
};

class tSchema : public tViewLookup {
public:
    // A schema of the database open on the connection; the data dictionary is looked for in the
    // project folder.
    tSchema(const adox::Catalog& catalog, const std::shared_ptr<ado::Connection>& connection,
            const tString& projectFolder);
    ~tSchema() override;
    tSchema(const tSchema&) = delete;
    tSchema& operator=(const tSchema&) = delete;

    // Loads from the database: 1 on success, 0 after a schema error (shown in a message box) or a
    // cancel. Database errors (_com_error) pass to the caller.
    int Load();
    // Reads the stream form: 0 when the stored version is not current or the checks fail. The
    // version of the database is still read from the database.
    int Deserialize(tInputStream& in);
    void Serialize(tOutputStream& out);

    // The version text of the database, read from it on first need.
    tString Version();
    int IsCurrentVersion();
    tString DatabaseVersion() { return Version(); }
    static tString CurrentVersion();
    // The first table the schema needs that the database lacks; empty when it has them all.
    // Asked of the database itself, also when the schema came from the cache.
    tString MissingTable() const;
    int VersionIsCurrent() { return IsCurrentVersion(); }

    // Replaces the feature attribute tables of the open project by those of a data dictionary
    // file, all or nothing; 1 when the import was committed. The views in memory stay as they are.
    static int ImportDataDictionary(const tString& path);

    // Look-ups.
    int ViewIDFromName(const tString& name) const;
    long TableTypeLookup(tTableType type) const { return ViewIDFromTableType(type); }
    long TableNameLookup(const tString& name) const { return ViewIDFromName(name); }
    // The stored query views whose names begin with the prefix (letter case ignored), in view order.
    std::vector<const tSurveyPacketDefn*> ListQueries(const tString& prefix) const;
    // The primary key column of a table of the database; empty when none.
    tString GetTablePrimaryKeyName(const tString& tableName) const;

    // The lists.
    int ViewCount() const { return static_cast<int>(views_.size()); }
    const tSurveyPacketDefn* View(int index) const { return views_[static_cast<size_t>(index)].get(); }
    int BaseView(int index) const { return baseViews_[static_cast<size_t>(index)]; }
    int ParentView(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < parentViews_.size() ? parentViews_[static_cast<size_t>(index)] : 0;
    }
    const tSurveyPacketDefn* ParameterDefinition(int index) const
    {
        return parameterDefinitions_[static_cast<size_t>(index)].get();
    }
    int NumberOfBaseViews() const { return numberOfBaseViews_; }
    const std::vector<tSchemaLink>& Links() const { return links_; }

    // View ids: 0 or more unchanged; -301 to -304 the first Line, Arc, Curve and Text views; other
    // negative numbers the first view of that view type; 0 when none.
    long NormalizeViewID(long viewID) const;
    long TableID(long viewID) const override;
    tTableType TableTypeFromViewID(long viewID) const override;
    long ViewIDFromTableType(tTableType type) const override;

    // Static operations.
    static tSurveyFieldTypes SurveyFieldTypeNameLookup(const tString& name);
    static tString StripPrefix(const tString& name, const tString& prefix);
    static tString RemoveQueryPrimaryTableIdentifier(const tString& name);
    static int ExtractQueryPrimaryTableIdentifier(const tString& name, tString& result);

private:
    friend class tSchemaLoader;

    void Clear();
    void AppendView(std::unique_ptr<tSurveyPacketDefn> view, int baseView,
                    std::unique_ptr<tSurveyPacketDefn> parameters);

    int numberOfBaseViews_ = 0;
    std::vector<tSchemaLink> links_;
    std::vector<std::unique_ptr<tSurveyPacketDefn>> views_;
    std::vector<int> baseViews_;
    std::vector<int> parentViews_;
    std::vector<std::unique_ptr<tSurveyPacketDefn>> parameterDefinitions_;
    // The first view of each table type as ViewIDFromTableType finds it, plus one (0: not looked
    // up yet), forgotten whenever a view is added or the views are cleared. Every record handle
    // made asks for it; threads that read the schema may fill it at once, each with the same value.
    void ForgetViewsOfTypes();
    static constexpr int kViewsOfTypes = 256;
    mutable std::array<std::atomic<int>, kViewsOfTypes> viewOfType_{};
    tString version_;
    std::unique_ptr<tSchemaLoader> loader_;
};
