/*
 * Builds a temporary project from the template, patches its database and settings, and only then
 * opens it, so the project server reads the finished coordinate system. While an object lives,
 * prompts go to a scripted prompter and the database error log is not echoed; both are
 * process-wide, so they are put back at the end. Tests reach the open project through the master
 * client, or go round it with the sqlite3 tool on the same database file.
 */
#pragma once
// A project on UTM zone 54 (WGS 84): the test coordinate system block with its central meridian
// moved to 141 degrees east, opened by the project server.
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

class Zone54Project {
public:
    Zone54Project()
    {
        suite_testing::CreateTemplateProject(dir_.path());
        auto c = ado::Connection::Create();
        c->Open(Database());
        c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + Zone54Hex() + "')");
        // Closed before the master client opens the same database.
        c->Close();
        WritePrivateProfileString("Projection", "Base Projection ID", "1", dir_.file("qvx_v160.ini").c_str());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    // The project is closed while its folder still exists, as the body runs before the members are
    // destroyed. The client goes before the shared server state is reset.
    ~Zone54Project()
    {
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    Zone54Project(const Zone54Project&) = delete;
    Zone54Project& operator=(const Zone54Project&) = delete;

    std::string Folder() const { return dir_.path(); }
    KodrinMasterClient& Master() { return *master_; }
    std::string Database() const { return dir_.file("qvx_v160.MDB"); }

    // Runs statements through the sqlite3 tool; for an INSERT the new row's id.
    long Sql(const std::string& statements)
    {
        const std::string script = dir_.file("query.sql");
        if (std::FILE* f = std::fopen(script.c_str(), "w")) {
            // Waits up to five seconds for a lock, since the open project uses the same file.
            std::fputs(".timeout 5000\n", f);
            std::fputs((statements + "; SELECT last_insert_rowid();\n").c_str(), f);
            std::fclose(f);
        }
        return std::atol(suite_testing::CommandOutput("sqlite3 '" + Database() + "' < '" + script + "'").c_str());
    }

private:
    // The block's central meridian (a double 95 bytes in) set to 141 degrees.
    static std::string Zone54Hex()
    {
        std::string hex = suite_testing::kTestCSIBHex;
        const double meridian = 141.0 * M_PI / 180.0;
        unsigned char bytes[8];
        std::memcpy(bytes, &meridian, sizeof bytes);
        char two[3];
        for (int k = 0; k < 8; ++k) {
            std::snprintf(two, sizeof two, "%02X", bytes[k]);
            // Two hex digits stand for one byte, so byte 95 starts at digit 190 and the eight
            // bytes replace digits 190 to 205. The length of the block does not change.
            hex.replace(static_cast<std::size_t>(2 * (95 + k)), 2, two);
        }
        return hex;
    }

    // Members are destroyed in reverse order: the client first, then the prompter scope before the
    // prompter it refers to, and the folder last.
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};
