#pragma once
// A project made from the template database and opened by the project server, with helpers to
// add rows and read columns back, for the tests of point merging and conversion.
#include "engine/access/tAccessContext.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/points/tCoordMergeState.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class PointsTestProject {
public:
    PointsTestProject()
    {
        suite_testing::MakeTestProject(dir_.path());
        DatabaseErrorLog::Instance().SetEcho(false);
        tCoordMergeState::Instance().Reset();
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    ~PointsTestProject()
    {
        tCoordMergeState::Instance().Reset();
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    PointsTestProject(const PointsTestProject&) = delete;
    PointsTestProject& operator=(const PointsTestProject&) = delete;

    // Closes the project and opens it again through the same master client, as the application
    // does, so that its schema takes in tables made meanwhile.
    void Reopen()
    {
        master_->Close();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open again");
    }

    const ado::ConnectionPtr& Connection() const { return tAccessContext::Current()->Connection(); }
    std::string Folder() const { return dir_.path(); }
    KodrinMasterClient& Master() { return *master_; }

    // Runs a statement; for an INSERT answers the new row's id.
    long Execute(const std::string& sql)
    {
        Connection()->Execute(sql);
        ado::RecordsetPtr rs = Connection()->Execute("SELECT last_insert_rowid()");
        return static_cast<long>(rs->GetField(0L).Value());
    }
    // Every row of a statement, its columns as text joined by "|" ("<null>" for a null).
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> out;
        ado::RecordsetPtr rs = Connection()->Execute(sql);
        for (; !rs->EndOfFile(); rs->MoveNext()) {
            std::string line;
            const long n = rs->GetFields().Count();
            for (long i = 0; i < n; ++i) {
                _variant_t v = rs->GetField(i).Value();
                if (i) line += "|";
                if (v.vt == VT_NULL) {
                    line += "<null>";
                    continue;
                }
                v.ChangeType(VT_BSTR);
                line += static_cast<std::string>(static_cast<_bstr_t>(v));
            }
            out.push_back(line);
        }
        return out;
    }

private:
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};
