#pragma once
// A project made from the template database and opened by the project server, so that the rows
// the plan libraries write reach the server's undo manager.
#include "engine/access/tAccessContext.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

class PlanProject {
public:
    PlanProject()
    {
        suite_testing::MakeTestProject(dir_.path());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    ~PlanProject()
    {
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    PlanProject(const PlanProject&) = delete;
    PlanProject& operator=(const PlanProject&) = delete;

    KodrinMasterClient& Master() { return *master_; }
    tUndoManager& Undo() { return *KodrinServer::Server()->TheUndoManager(); }
    std::string Database() const { return dir_.file("qvx_v160.MDB"); }

    // The rows the sqlite3 command-line tool reads from the project file, one a line.
    std::string Sqlite(const std::string& sql) const
    {
        const std::string command = "sqlite3 -readonly '" + Database() + "' \"" + sql + "\" 2>&1";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    CScriptedPrompter prompter;

private:
    suite_testing::TempDir dir_;
    CPrompterScope scope_{prompter};
    std::unique_ptr<KodrinMasterClient> master_;
};
