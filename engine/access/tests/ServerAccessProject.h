#pragma once
// A project made from the template database and opened by the project server, for the tests whose
// changes must reach the server's undo manager: the server's change publisher carries them there.
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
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

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ServerAccessProject {
public:
    ServerAccessProject()
    {
        CreateTemplateDatabase(dir_.file("qvx_v160.MDB"));
        {
            auto c = ado::Connection::Create();
            c->Open(dir_.file("qvx_v160.MDB"));
            c->Execute("INSERT INTO CSIB (CSIB) VALUES (X'0800000054455354435349420A')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", dir_.file("qvx_v160.ini").c_str());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
        KodrinServer::Server()->CRUDPublisher().Subscribe(this, &ServerAccessProject::Hear);
    }
    ~ServerAccessProject()
    {
        if (KodrinServer* server = KodrinServer::Server()) server->CRUDPublisher().Unsubscribe(this, &ServerAccessProject::Hear);
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    ServerAccessProject(const ServerAccessProject&) = delete;
    ServerAccessProject& operator=(const ServerAccessProject&) = delete;

    tUndoManager& Undo() { return *KodrinServer::Server()->TheUndoManager(); }
    const ado::ConnectionPtr& Connection() const { return tAccessContext::Current()->Connection(); }
    std::string Folder() const { return dir_.path(); }

    // The first column of every row of a statement, as text.
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> out;
        ado::RecordsetPtr rs = Connection()->Execute(sql);
        for (; !rs->EndOfFile(); rs->MoveNext()) {
            _variant_t v = rs->GetField(0L).Value();
            if (v.vt == VT_NULL) {
                out.push_back("<null>");
                continue;
            }
            v.ChangeType(VT_BSTR);
            out.push_back(static_cast<std::string>(static_cast<_bstr_t>(v)));
        }
        return out;
    }
    long Count(const std::string& table)
    {
        ado::RecordsetPtr rs = Connection()->Execute("SELECT COUNT(*) FROM [" + table + "]");
        return static_cast<long>(rs->GetField(0L).Value());
    }

    // Every change event the server published: kind, view id, record id.
    struct Event {
        int kind;
        long view;
        long record;
    };
    std::vector<Event> events;

private:
    static void Hear(void* self, tCRUDEvent* event)
    {
        if (event->Kind() < eBeforeEdit) return;
        static_cast<ServerAccessProject*>(self)->events.push_back(
            {event->Kind(), event->Handle().viewID, event->Handle().recordID});
    }

    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};
