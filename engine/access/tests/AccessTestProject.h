#pragma once
// A project made from the template project database in a temporary folder, with its schema loaded
// and installed as the access context.
#include "engine/access/tAccessContext.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// The first column of every row of a statement, as text ("<null>" for a null); the count of a
// table's rows.
std::vector<std::string> AccessTestColumn(const ado::ConnectionPtr& connection, const std::string& sql);
long AccessTestCount(const ado::ConnectionPtr& connection, const std::string& table);

class AccessTestProject {
public:
    AccessTestProject();
    ~AccessTestProject();

    // Loads the schema again (after tables were added), keeping the connection.
    void Reload();

    const ado::ConnectionPtr& Connection() const { return connection_; }
    tSchema& Schema() { return *schema_; }
    tAccessContext& Context() { return *context_; }
    std::string Folder() const { return dir_.path(); }
    // The first column of every row of a statement, as text.
    std::vector<std::string> Column(const std::string& sql);
    long Count(const std::string& table);

    // Every published change event: kind, view id, record id.
    struct Event {
        int kind;
        long view;
        long record;
    };
    std::vector<Event> events;

private:
    suite_testing::TempDir dir_;
    ado::ConnectionPtr connection_;
    adox::Catalog catalog_;
    CScriptedPrompter prompter_;
    std::unique_ptr<tSchema> schema_;
    std::unique_ptr<tAccessContext> context_;
    tAccessContext* previous_ = nullptr;
};
