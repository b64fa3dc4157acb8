#pragma once
// A project for the targets that import into one: the template database with the test
// coordinate system, opened once for the whole run by the application's master client, with the
// application's texts loaded and every message box answered by a scripted prompter. Imports
// write into it run after run. The settings and the shared files (the catalogues the project
// copies out) live in the scratch folder, not in the user's.
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "engine/db/tddbase.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "testing/TestCSIB.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace suite_fuzz {

class ImportProject {
public:
    static ImportProject& Get()
    {
        static ImportProject project;
        return project;
    }
    const std::string& Folder() const { return folder_; }

    // One run's work on the project, undone when the run ends: the run's transactions nest in
    // one that is rolled back, so that the project keeps the size it had when it was made and
    // every run costs what the first did (a project that grew with each imported input would
    // make the imports, which read its tables, slower run after run).
    class Run {
    public:
        Run()
        {
            Get();
            tAccessContext* c = tAccessContext::Current();
            if (!c || !c->Connection()) __builtin_trap();
            connection_ = c->Connection();
            level_ = connection_->BeginTrans();
        }
        ~Run()
        {
            // A run that ended the transaction itself (a failed write that the database rolled
            // back) leaves nothing to roll back.
            if (connection_->TransactionLevel() >= level_) {
                while (connection_->TransactionLevel() > level_) connection_->RollbackTrans();
                connection_->RollbackTrans();
            }
            if (connection_->TransactionLevel() != level_ - 1) __builtin_trap();
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        std::shared_ptr<ado::Connection> connection_;
        long level_ = 0;
    };

private:
    ImportProject() : folder_(ScratchFolder() + "/project")
    {
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directories(ScratchFolder() + "/settings");
        setenv("CORVANE_HOME", (ScratchFolder() + "/settings").c_str(), 1);
        tAppConfig::Initialise();
        win::RegKey share;
        if (share.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share") == ERROR_SUCCESS)
            share.writeString("SharedFilesLocation", ScratchFolder() + "/");
        const std::string database = folder_ + "/qvx_v160.MDB";
        std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, database, std::filesystem::copy_options::overwrite_existing);
        {
            auto c = ado::Connection::Create();
            c->Open(database);
            c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder_ + "/qvx_v160.ini").c_str());
        tResourceModules::SetFolder(SUITE_FUZZ_RESOURCES);
        std::string error;
        if (const tStringTable* texts = tResourceModules::LoadLibrary("brannock/BrannockRes", &error))
            tResourceModules::SetResourceHandle(texts);
        AfxSetPrompter(&prompter_);
        DatabaseErrorLog::Instance().SetEcho(false);
        CreateMasterClient();
        if (TheMasterClient()->Open(folder_.c_str()) != 1) __builtin_trap();
    }

    std::string folder_;
    CScriptedPrompter prompter_;
};

}  // namespace suite_fuzz
