#pragma once
// A project made from the template database and opened by the project server, for the tests whose
// changes must reach the server's undo manager: the server's change publisher carries them there.
#include "AccessTestProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"
#include "engine/db/tests/ProjectFolder.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using server_test::OtherSystemParameters;

// A project folder from the template with a project coordinate system, as a project of the
// desktop application carries one.
inline void MakeServerTestProject(const suite_testing::TempDir& dir)
{
    suite_testing::MakeTestProject(dir.path());
}

class ServerAccessProject {
public:
    ServerAccessProject()
    {
        MakeServerTestProject(dir_);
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

    std::vector<std::string> Column(const std::string& sql) { return AccessTestColumn(Connection(), sql); }
    long Count(const std::string& table) { return AccessTestCount(Connection(), table); }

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
