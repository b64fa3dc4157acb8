#include "survey/rawgps/tAntennaSetupSubscriber.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/TempHeap.h"
#include "survey/rawgps/tVectorConverter.h"
#include "survey/rawgps/tVectorQueryRS.h"
#include "survey/shell/tSurveySubSystem.h"

#include <memory>

namespace antenna_setup_subscriber {

constexpr double kNull = 1e308;
// System events of the undo manager around the replay of an undo or an unwinding.
constexpr int kReplayBegins = 25;
constexpr int kReplayEnds = 26;
constexpr int kBatch = 100;

// A plain pointer: a subscriber still there at exit (a project never closed) is not destroyed
// after the client it subscribed to.
tAntennaSetupSubscriber*& Slot()
{
    static tAntennaSetupSubscriber* instance = nullptr;
    return instance;
}

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : tDesktop::Client();
}

bool IsNull(const tECEF& d) { return d.X() == kNull && d.Y() == kNull && d.Z() == kNull; }

// The wait cursor and status text for the length of one recalculation, reset however it ends.
class tBusy {
public:
    tBusy()
    {
        Kodrin::BeginWaitCursor();
        Kodrin::StatusBarMessage(tString("Recalculating Vector Deltas..."));
    }
    ~tBusy()
    {
        Kodrin::EndWaitCursor();
        Kodrin::ResetStatusBarMessage();
    }
};

} // namespace antenna_setup_subscriber

namespace detail = antenna_setup_subscriber;

void tAntennaSetupSubscriber::Start()
{
    KodrinClient* client = detail::Client();
    tAntennaSetupSubscriber*& instance = detail::Slot();
    if (instance && instance->client_ == client) return;
    // One left from a project whose client went without closing it: its client is gone, so it
    // is forgotten without unsubscribing there.
    if (instance) {
        instance->client_ = nullptr;
        delete instance;
        instance = nullptr;
    }
    if (client) instance = new tAntennaSetupSubscriber(client);
}

void tAntennaSetupSubscriber::Stop()
{
    tAntennaSetupSubscriber*& instance = detail::Slot();
    if (!instance) return;
    // Only the client closing its project is known to be there still.
    if (instance->client_ != detail::Client()) instance->client_ = nullptr;
    delete instance;
    instance = nullptr;
}

tAntennaSetupSubscriber* tAntennaSetupSubscriber::Instance() { return detail::Slot(); }

tAntennaSetupSubscriber::tAntennaSetupSubscriber(KodrinClient* client) : client_(client)
{
    tableID_ = tTableQuery::TableIDFromTableType(ttAntennaSetup);
    client_->TableCRUDPublisher().Subscribe(tableID_, this, &tAntennaSetupSubscriber::OnCRUDEvent);
    client_->SystemEventPublisher().Subscribe(this, &tAntennaSetupSubscriber::OnSystemEvent);
}

tAntennaSetupSubscriber::~tAntennaSetupSubscriber()
{
    if (!client_) return;
    client_->TableCRUDPublisher().Unsubscribe(tableID_, this, &tAntennaSetupSubscriber::OnCRUDEvent);
    client_->SystemEventPublisher().Unsubscribe(this, &tAntennaSetupSubscriber::OnSystemEvent);
}

void tAntennaSetupSubscriber::OnSystemEvent(void* object, tSystemEvent* event)
{
    auto* self = static_cast<tAntennaSetupSubscriber*>(object);
    if (!event) return;
    if (event->code == detail::kReplayBegins) self->suspended_ = true;
    if (event->code == detail::kReplayEnds) self->suspended_ = false;
}

void tAntennaSetupSubscriber::OnCRUDEvent(void* object, tCRUDEvent* event)
{
    if (event && (event->Kind() == eBeforeEdit || event->Kind() == eAfterEdit))
        static_cast<tAntennaSetupSubscriber*>(object)->OnAntennaSetupEdit(event);
}

void tAntennaSetupSubscriber::OnAntennaSetupEdit(tCRUDEvent* event)
{
    const auto* row = static_cast<const tAntennaSetupTbl*>(event->Row());
    if (!row || suspended_) return;
    if (event->Kind() == eBeforeEdit) {
        previous_ = *row;
        havePrevious_ = true;
        return;
    }
    // An after-edit event with no before-edit event since the start has nothing to compare with.
    if (!havePrevious_) return;
    if (row->AntennaHeight == previous_.AntennaHeight && row->AntennaMethodID == previous_.AntennaMethodID &&
        row->AntennaType == previous_.AntennaType)
        return;
    const tAntennaSetupTbl edited = *row;
    Recalculate(edited);
}

void tAntennaSetupSubscriber::Recalculate(const tAntennaSetupTbl& edited)
{
    written_ = 0;
    {
        detail::tBusy busy;
        // The rewrites in one transaction of their own unless the edit runs in one already; a
        // database error takes back every rewrite and reaches the code that edited the set-up.
        tAccessContext* context = tAccessContext::Current();
        ado::Connection* db = context ? context->Connection().get() : nullptr;
        const bool ownTransaction = db && db->TransactionLevel() == 0;
        if (ownTransaction) db->BeginTrans();
        try {
            RewriteVectors(edited);
            if (ownTransaction) db->CommitTrans();
        } catch (...) {
            if (ownTransaction) db->RollbackTrans();
            written_ = 0;
            throw;
        }
    }
    tDesktop::SetStatusIndicator(2, 2028, tString(LoadStr(61230)), 145);
}

void tAntennaSetupSubscriber::RewriteVectors(const tAntennaSetupTbl& edited)
{
    tVectorConverter converter(nullptr);
    converter.KeepOccupationRows();
    tVectorRS vectors;
    vectors.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    tVectorQueryRS query(detail::kBatch);
    _variant_t setup(static_cast<long>(edited.AntennaSetupID));
    query.OpenQuery("App_VectorFromOrToAntennaSetup", 1, &setup);
    const tAntennaSetupTbl before = previous_;
    // A vector met as starting at the set-up, not yet written; the query's row holds every
    // column of the vector, so it is not read again.
    tVectorTbl pending{};
    const auto writePending = [&](bool alsoAtEnd) {
        if (pending.VectorID != 0 && vectors.SeekByHandle(pending.VectorID))
            Rewrite(converter, vectors, pending, true, alsoAtEnd, before, edited);
        pending = tVectorTbl{};
    };
    for (; query.RowsInBlock() != 0; query.Next()) {
        const tVectorQueryTbl& found = *query.Current();
        const long id = found.Vector.VectorID;
        // The query gives a vector whose both ends are on the set-up twice, as starting there
        // and then as ending there: it is worked once with both ends' heights changed, since
        // either half alone would take the other end's new height for the one it was measured
        // with.
        if (found.StartFlag != 1) {
            if (pending.VectorID == id) {
                writePending(true);
                continue;
            }
            writePending(false);
            if (vectors.SeekByHandle(id)) Rewrite(converter, vectors, found.Vector, false, true, before, edited);
            continue;
        }
        writePending(false);
        pending = found.Vector;
    }
    writePending(false);
    query.Close();
    vectors.Close();
}

void tAntennaSetupSubscriber::Rewrite(tVectorConverter& converter, tVectorRS& vectors, const tVectorTbl& found,
                                      bool atStart, bool atEnd, const tAntennaSetupTbl& before,
                                      const tAntennaSetupTbl& edited)
{
    const bool read = converter.Recalculate(found, atStart ? &before : nullptr, atStart ? &edited : nullptr,
                                            atEnd ? &before : nullptr, atEnd ? &edited : nullptr) != 0;
    const tECEF delta = converter.Delta();
    // A vector that cannot be worked out (no start position, a conversion not available) keeps
    // its stored delta: the null triple would destroy it.
    if (!read || detail::IsNull(delta)) return;
    vectors.Edit();
    tVectorTbl& vector = vectors.RowData();
    vector.DeltaX = delta.X();
    vector.DeltaY = delta.Y();
    vector.DeltaZ = delta.Z();
    vectors.Update();
    ++written_;
}
