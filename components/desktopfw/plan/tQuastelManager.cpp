#include "components/desktopfw/plan/tQuastelManager.h"

#include "components/desktopfw/plan/tLayerNameLib.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace quastel_loading {

void PostToMainWindow()
{
    static const UINT message = RegisterWindowMessage("Lumaric Quastel TODO processor");
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) main->PostMessage(message, 1, 0);
}

tQuastelManager::tPostTodo& Poster()
{
    static tQuastelManager::tPostTodo post = &PostToMainWindow;
    return post;
}

// Reads every row of a table through its record set, forward only: the rows are read from the
// running statement one at a time rather than copied into the set first.
template <class RS, class Each>
void ReadTable(Each each)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdTableDirect);
    if (!rs.IsOpen()) return;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        each(rs.RowData());
        rs.MoveNext();
    }
    rs.Close();
}

} // namespace quastel_loading

tQuastelManager::tPostTodo tQuastelManager::SetTodoPoster(tPostTodo post)
{
    std::swap(quastel_loading::Poster(), post);
    return post;
}

tQuastelManager::~tQuastelManager() { StopFollowing(); }

void tQuastelManager::StopFollowing()
{
    if (!following_) return;
    following_ = false;
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    if (!client) return;
    for (long table : {tables_.point, tables_.line, tables_.arc, tables_.curve, tables_.text, tables_.pointAnnotation,
                       tables_.lineAnnotation, tables_.arcAnnotation})
        if (table != 0) client->TableCRUDPublisher().Unsubscribe(table, this, &tQuastelManager::OnRowEvent);
}

void tQuastelManager::IndexEdge(long tableID, long recordID, const std::vector<long>& points)
{
    for (long point : points) {
        if (point == 0) continue;
        const auto range = edgesAt_.equal_range(point);
        const bool known = std::any_of(range.first, range.second,
                                       [&](const auto& e) { return e.second.first == tableID && e.second.second == recordID; });
        if (!known) edgesAt_.emplace(point, std::make_pair(tableID, recordID));
    }
}

int tQuastelManager::LoadQuastelModel()
{
    if (!model_) model_ = tDorxQuastelDrawing::TheModel();
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    KodrinDatabase* database = client ? client->Database() : nullptr;
    if (!model_ || !database || !database->m_pConnection) return -1;
    StopFollowing();
    tables_ = tQuastelTables::Current();
    const tQuastelRecordEntities records(tables_);
    edgesAt_.clear();
    todo_.clear();
    posted_ = false;

    model_->LockForDrawing();
    model_->Clear();
    // One snapshot of the project: every table read inside one transaction.
    const ado::ConnectionPtr connection = database->m_pConnection;
    connection->BeginTrans();
    int made = 0;
    std::unordered_map<long, CoreQuastel::C2DCoord> positions;
    tQuastelEntity entity;
    if (tables_.point)
        quastel_loading::ReadTable<tZorPointRS>([&](const tZorPointTbl& row) {
            if (!records.Point(row, entity)) return;
            positions.emplace(row.PointID, entity.coords[0]);
            model_->AddEntity(std::move(entity));
            ++made;
        });
    const tQuastelRecordEntities::tPointLookup lookup = [&positions](long id, CoreQuastel::C2DCoord& at) {
        const auto found = positions.find(id);
        if (found == positions.end()) return false;
        at = found->second;
        return true;
    };
    if (tables_.line)
        quastel_loading::ReadTable<tLineRS>([&](const tLineTbl& row) {
            IndexEdge(tables_.line, row.LineID, {row.StartPointID, row.EndPointID});
            if (records.Line(row, lookup, entity)) made += model_->AddEntity(std::move(entity)) ? 1 : 0;
        });
    if (tables_.arc)
        quastel_loading::ReadTable<tArcRS>([&](const tArcTbl& row) {
            IndexEdge(tables_.arc, row.ArcID, {row.StartPointID, row.EndPointID, row.CentrePointID});
            if (records.Arc(row, lookup, entity)) made += model_->AddEntity(std::move(entity)) ? 1 : 0;
        });
    if (tables_.curve)
        quastel_loading::ReadTable<tCurveRS>([&](const tCurveTbl& row) {
            IndexEdge(tables_.curve, row.CurveID, {row.StartPointID, row.EndPointID});
            if (records.Curve(row, lookup, entity)) made += model_->AddEntity(std::move(entity)) ? 1 : 0;
        });
    if (tables_.text)
        quastel_loading::ReadTable<tTextRS>([&](const tTextTbl& row) {
            if (records.Text(row, entity)) made += model_->AddEntity(std::move(entity)) ? 1 : 0;
        });
    const auto annotations = [&](long table) {
        return [&, table](const tAnnotationTbl& row) {
            if (records.Annotation(table, row, entity)) made += model_->AddEntity(std::move(entity)) ? 1 : 0;
        };
    };
    if (tables_.pointAnnotation) quastel_loading::ReadTable<tPointAnnotationRS>(annotations(tables_.pointAnnotation));
    if (tables_.lineAnnotation) quastel_loading::ReadTable<tLineAnnotationRS>(annotations(tables_.lineAnnotation));
    if (tables_.arcAnnotation) quastel_loading::ReadTable<tArcAnnotationRS>(annotations(tables_.arcAnnotation));
    connection->CommitTrans();

    // The layers, so that the views show and pick each by its visibility and selectability.
    if (tLayerNameLib* layers = tLayerNameLib::Current())
        for (tLayerNameLibIterator it(*layers); it.More(); it.Next())
            if (tMapLayer* layer = layers->QuastelLayer(it.ID())) model_->SetLayer(it.ID(), layer);
    model_->UnlockForDrawing();

    for (long table : {tables_.point, tables_.line, tables_.arc, tables_.curve, tables_.text, tables_.pointAnnotation,
                       tables_.lineAnnotation, tables_.arcAnnotation})
        if (table != 0) client->TableCRUDPublisher().Subscribe(table, this, &tQuastelManager::OnRowEvent);
    following_ = true;
    return made;
}

void tQuastelManager::OnRowEvent(void* self, tCRUDEvent* event)
{
    auto* manager = static_cast<tQuastelManager*>(self);
    if (!manager || !event) return;
    const long table = event->Handle().TableID();
    const long record = event->Handle().recordID;
    switch (event->Kind()) {
    case eAfterAppend:
    case eAfterEdit:
        manager->QueueRecord(table, record, false);
        break;
    case eBeforeDelete:
        manager->QueueRecord(table, record, true);
        break;
    default:
        break;
    }
}

void tQuastelManager::QueueRecord(long tableID, long recordID, bool removed)
{
    if (recordID == 0) return;
    Todo t;
    t.record = true;
    t.remove = removed;
    t.entity.tableID = static_cast<std::int32_t>(tableID);
    t.entity.recordID = static_cast<std::int32_t>(recordID);
    todo_.push_back(std::move(t));
    if (!posted_) {
        posted_ = true;
        if (quastel_loading::Poster()) quastel_loading::Poster()();
    }
}

bool tQuastelManager::Remake(long tableID, long recordID, bool removed)
{
    const tQuastelRecordEntities records(tables_);
    tQuastelEntity entity;
    bool made = false;
    if (!removed) {
        if (tables_.Edge(tableID)) {
            std::vector<long> points;
            if (records.PointsOf(tableID, recordID, points)) IndexEdge(tableID, recordID, points);
        }
        made = records.FromRecord(tableID, recordID, entity);
    }
    tQuastelEntity* existing = model_->FindEntity(tableID, recordID);
    if (made) {
        if (existing) {
            entity.id = existing->id;
            model_->ReplaceEntity(std::move(entity));
        } else {
            model_->AddEntity(std::move(entity));
        }
        return true;
    }
    return existing && model_->RemoveEntity(existing->id);
}

void tQuastelManager::QueueEntity(tQuastelEntity entity)
{
    Todo t;
    t.entity = std::move(entity);
    todo_.push_back(std::move(t));
}

void tQuastelManager::QueueRemoval(std::int32_t id)
{
    Todo t;
    t.remove = true;
    t.entity.id = id;
    todo_.push_back(std::move(t));
}

int tQuastelManager::ProcessTodoCache(bool redraw)
{
    if (!model_) return 0;
    std::vector<Todo> work;
    work.swap(todo_);
    posted_ = false;
    int changed = 0;
    model_->LockForDrawing();
    // Line work drawn from a point that changed is made again after the records themselves.
    std::vector<std::pair<long, long>> dependants;
    for (Todo& t : work) {
        if (t.record) {
            const long table = t.entity.tableID, record = t.entity.recordID;
            changed += Remake(table, record, t.remove) ? 1 : 0;
            if (table == tables_.point) {
                const auto range = edgesAt_.equal_range(record);
                for (auto e = range.first; e != range.second; ++e) dependants.push_back(e->second);
            }
            continue;
        }
        if (t.remove) {
            changed += model_->RemoveEntity(t.entity.id) ? 1 : 0;
            continue;
        }
        if (t.entity.id > 0 && model_->FindEntity(t.entity.id))
            model_->ReplaceEntity(std::move(t.entity));
        else
            model_->AddEntity(std::move(t.entity));
        ++changed;
    }
    std::sort(dependants.begin(), dependants.end());
    dependants.erase(std::unique(dependants.begin(), dependants.end()), dependants.end());
    for (const auto& [table, record] : dependants) changed += Remake(table, record, false) ? 1 : 0;
    model_->UnlockForDrawing();
    if (redraw && changed > 0 && redraw_) redraw_();
    return changed;
}

namespace quastel_manager {

struct tShared {
    tQuastelManager::tReapply reapply;
    tTimerInfo timer;
};

tShared& Shared()
{
    static tShared shared;
    return shared;
}

} // namespace quastel_manager

void tQuastelManager::ReapplyViewOptions(CoreQuastel::t3DGraphicPort* port)
{
    if (quastel_manager::Shared().reapply) quastel_manager::Shared().reapply(port);
}

tQuastelManager::tReapply tQuastelManager::SetReapplyViewOptions(tReapply reapply)
{
    std::swap(quastel_manager::Shared().reapply, reapply);
    return reapply;
}

void tQuastelManager::GetZoomDelayTimer(tTimerInfo& timer)
{
    timer.start = quastel_manager::Shared().timer.start;
    timer.end = quastel_manager::Shared().timer.end;
}

void tQuastelManager::SetZoomDelayTimer(std::int32_t start, std::int32_t end)
{
    quastel_manager::Shared().timer.start = start;
    quastel_manager::Shared().timer.end = end;
}
