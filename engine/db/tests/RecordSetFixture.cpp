/*
 * Builds a project in a temporary folder, opens it before each test and closes it afterwards. The
 * steps of SetUp depend on their order: the database must exist before the coordinate system row
 * and the test's own preparation go into it, and all of them come before the opening. Message
 * boxes and logged database errors become test failures.
 */
#include "RecordSetFixture.h"

#include "ProjectFolder.h"

#include "engine/db/TolvarADO.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/mfc/Prompter.h"

#include <array>
#include <cstdio>

namespace recordset_test {

std::string Sqlite3(const std::string& path, const std::string& sql)
{
    // The shell reads the statement inside double quotes, so it must not contain one itself. Error
    // output is joined to the result.
    std::string command = "sqlite3 '" + path + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
        pclose(p);
    }
    return out;
}

void ProjectTest::SetUp()
{
    CreateTemplateDatabase(DatabasePath());
    server_test::AddProjectCoordinateSystem(dir_.path());
    PrepareDatabase(DatabasePath());
    DatabaseErrorLog::Instance().SetEcho(false);
    tDBSettings::Delete();
    master_ = std::make_unique<KodrinMasterClient>();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    int opened = master_->Open(dir_.path().c_str());
    for (const CPrompt& p : prompter.Prompts()) ADD_FAILURE() << "message box: " << p.text.GetString();
    if (!opened)
        for (const tDatabaseError& e : DatabaseErrorLog::Instance().Entries())
            ADD_FAILURE() << e.module << "(" << e.line << "): " << e.message;
    ASSERT_EQ(opened, 1);
}

void ProjectTest::TearDown()
{
    if (master_) master_->Close();
    tDBSettings::Delete();
    master_.reset();
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

}  // namespace recordset_test
