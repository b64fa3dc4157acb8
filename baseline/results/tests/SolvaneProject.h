#pragma once
// A project made from the template database and opened by the project server, for the tests of
// the baseline processing library: rows are added and read back through SQLite's own tool.
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class SolvaneProject {
public:
    SolvaneProject()
    {
        suite_testing::MakeTestProject(dir_.path());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    ~SolvaneProject()
    {
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    SolvaneProject(const SolvaneProject&) = delete;
    SolvaneProject& operator=(const SolvaneProject&) = delete;

    std::string Folder() const { return dir_.path(); }
    std::string Database() const { return dir_.path() + "/qvx_v160.MDB"; }
    KodrinMasterClient& Master() { return *master_; }
    CScriptedPrompter& Prompter() { return prompter_; }

    // Runs statements through the sqlite3 tool, as another program would; for an INSERT the new
    // row's id.
    long Sql(const std::string& statements)
    {
        const std::string out = Query(statements + "; SELECT last_insert_rowid();");
        return std::atol(out.c_str());
    }
    // The rows the sqlite3 tool prints for a query, columns joined by "|", one line each.
    std::string Query(const std::string& sql)
    {
        const std::string script = dir_.file("query.sql");
        if (std::FILE* f = std::fopen(script.c_str(), "w")) {
            std::fputs(".timeout 5000\n", f);
            std::fputs(sql.c_str(), f);
            std::fputs(";\n", f);
            std::fclose(f);
        }
        return suite_testing::CommandOutput("sqlite3 '" + Database() + "' < '" + script + "'");
    }

private:
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};
