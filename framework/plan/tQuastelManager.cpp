#include "framework/plan/tQuastelManager.h"

#include "framework/plan/tLayerNameLib.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableColumns.h"
#include "engine/db/tdserver.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The ids of the points the load drew: whether they lie close together (as a table's record ids
// do), so that the edge index keeps them in an array by id.
class tPointRun {
public:
    void Add(long id)
    {
        if (count_ == 0) first_ = last_ = id;
        first_ = std::min(first_, id);
        last_ = std::max(last_, id);
        ++count_;
    }
    // The run of ids; false where they are too far apart for an array.
    bool Run(long& from, std::size_t& span) const
    {
        if (count_ == 0) return false;
        const long n = last_ - first_ + 1;
        if (n <= 0 || n > 2 * static_cast<long>(count_) + 1024) return false;
        from = first_;
        span = static_cast<std::size_t>(n);
        return true;
    }

private:
    long first_ = 0, last_ = 0;
    std::size_t count_ = 0;
};

// The holds of the to-do message and the managers that queued records while held.
struct tTodoHolds {
    int count = 0;
    std::vector<tQuastelManager*> waiting;
};

tTodoHolds& TodoHolds()
{
    static tTodoHolds holds;
    return holds;
}

} // namespace quastel_loading

tQuastelManager::tPostTodo tQuastelManager::SetTodoPoster(tPostTodo post)
{
    std::swap(quastel_loading::Poster(), post);
    return post;
}

tQuastelManager::~tQuastelManager()
{
    StopFollowing();
    std::vector<tQuastelManager*>& waiting = quastel_loading::TodoHolds().waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

tQuastelManager::tHoldTodo::tHoldTodo() { ++quastel_loading::TodoHolds().count; }

tQuastelManager::tHoldTodo::~tHoldTodo()
{
    quastel_loading::tTodoHolds& holds = quastel_loading::TodoHolds();
    if (--holds.count > 0) return;
    std::vector<tQuastelManager*> waiting;
    waiting.swap(holds.waiting);
    // A hold that goes with an exception on its way leaves the cache to the to-do message, as
    // does a pass that fails.
    const bool unwinding = std::uncaught_exceptions() > 0;
    for (tQuastelManager* manager : waiting) {
        if (!unwinding) {
            try {
                manager->ProcessTodoCache(true);
                continue;
            } catch (...) {
            }
        }
        if (manager->todo_.empty() || manager->posted_) continue;
        manager->posted_ = true;
        if (quastel_loading::Poster()) quastel_loading::Poster()();
    }
}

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
        edgesAt_.Add(point, tableID, recordID);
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
    edgesAt_.Clear();
    todo_.clear();
    entities_.clear();
    posted_ = false;

    model_->LockForDrawing();
    model_->Clear();
    // One snapshot of the project: every table read inside one transaction.
    const ado::ConnectionPtr connection = database->m_pConnection;
    connection->BeginTrans();
    int made = 0;
    quastel_loading::tPointRun drawnPoints;
    tQuastelEntity entity;
    // Room for the points and lines, so that the model's tables and the index of the line work's
    // ends do not grow row by row.
    long points = 0, lines = 0;
    if (tTableQuery* query = client->TableQuery()) {
        points = tables_.point ? query->RecordCount(tables_.point) : 0;
        lines = tables_.line ? query->RecordCount(tables_.line) : 0;
        if (points + lines > 0) model_->Reserve(static_cast<std::size_t>(points + lines));
        if (points > 0) model_->ReserveRecords(static_cast<std::int32_t>(tables_.point), static_cast<std::size_t>(points));
        if (lines > 0) model_->ReserveRecords(static_cast<std::int32_t>(tables_.line), static_cast<std::size_t>(lines));
        if (lines > 0) edgesAt_.Reserve(2 * static_cast<std::size_t>(lines));
        // The project's units, which the first converted value reads (writing back any the project
        // lacks), are read before a table's read is running: a write while it runs would copy the
        // rows not yet read into the read's cells first.
        // A failure to read them is left to the first converted value, where it was met before.
        if (points + lines > 0) {
            try {
                tDBSettings::Instance();
            } catch (_com_error&) {
            }
        }
    }
    if (tables_.point) {
        // Each entity made in the model's own room for it.
        const auto point = [&](const tZorPointTbl& row) {
            const bool added = model_->AddEntityMade([&](tQuastelEntity& e) {
                if (!records.Point(row, e)) return false;
                drawnPoints.Add(row.PointID);
                return true;
            }) != 0;
            made += added ? 1 : 0;
        };
        // The point's entity is made from these columns alone (see tQuastelRecordEntities::Point).
        if (!ReadTableColumns<tZorPointRS>({offsetof(tZorPointTbl, PointID), offsetof(tZorPointTbl, Name),
                                                        offsetof(tZorPointTbl, Easting), offsetof(tZorPointTbl, Northing),
                                                        offsetof(tZorPointTbl, PointStyleID), offsetof(tZorPointTbl, LayerID)},
                                                       point))
            quastel_loading::ReadTable<tZorPointRS>(point);
    }
    // The line work's ends are points of the table, indexed by the run of the points' ids where
    // they lie close together (one that names a missing point only grows the index).
    if (lines > 0) {
        long from = 0;
        std::size_t span = 0;
        if (drawnPoints.Run(from, span))
            edgesAt_.KeepRun(from, span);
        else
            edgesAt_.ReservePoints(std::min(2 * static_cast<std::size_t>(lines), static_cast<std::size_t>(std::max(points, 0L))));
    }
    // The position of a point the load drew: its entity's (the model holds this load's alone).
    const tDorxQuastelDrawing& drawn = *model_;
    const long pointTable = tables_.point;
    const auto find = [&drawn, pointTable](long id, CoreQuastel::C2DCoord& at) {
        const tQuastelEntity* e = pointTable ? drawn.FindEntity(pointTable, id) : nullptr;
        if (!e || e->kind != tQuastelEntity::Point || e->coords.empty()) return false;
        at = e->coords[0];
        return true;
    };
    const tQuastelRecordEntities::tPointLookup lookup = find;
    if (tables_.line) {
        // As IndexEdge and tQuastelRecordEntities::Line, with the two ends looked up directly.
        const long lineTable = tables_.line;
        const auto line = [&](const tLineTbl& row) {
            // Each line of the table is read once: only a line from a point back to itself meets
            // its own entry there.
            if (row.StartPointID != 0) edgesAt_.AddNew(row.StartPointID, lineTable, row.LineID);
            if (row.EndPointID != 0 && row.EndPointID != row.StartPointID) edgesAt_.AddNew(row.EndPointID, lineTable, row.LineID);
            CoreQuastel::C2DCoord a, b;
            if (row.StartPointID == 0 || row.EndPointID == 0 || !find(row.StartPointID, a) || !find(row.EndPointID, b))
                return;
            made += model_->AddEntityMade([&](tQuastelEntity& e) {
                records.LineBetween(row, a, b, e);
                return true;
            }) ? 1 : 0;
        };
        if (!ReadTableColumns<tLineRS>({offsetof(tLineTbl, LineID), offsetof(tLineTbl, StartPointID),
                                                    offsetof(tLineTbl, EndPointID), offsetof(tLineTbl, LayerID),
                                                    offsetof(tLineTbl, LineStyleID)},
                                                   line))
            quastel_loading::ReadTable<tLineRS>(line);
    }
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
    t.tableID = static_cast<std::int32_t>(tableID);
    t.recordID = static_cast<std::int32_t>(recordID);
    todo_.push_back(t);
    if (quastel_loading::TodoHolds().count > 0) {
        std::vector<tQuastelManager*>& waiting = quastel_loading::TodoHolds().waiting;
        if (std::find(waiting.begin(), waiting.end(), this) == waiting.end()) waiting.push_back(this);
        return;
    }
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
    return Place(tableID, recordID, made ? &entity : nullptr);
}

bool tQuastelManager::Place(long tableID, long recordID, tQuastelEntity* made)
{
    tQuastelEntity* existing = model_->FindEntity(tableID, recordID);
    if (made) {
        if (existing) {
            made->id = existing->id;
            model_->ReplaceEntity(std::move(*made));
        } else {
            model_->AddEntity(std::move(*made));
        }
        return true;
    }
    return existing && model_->RemoveEntity(existing->id);
}

bool tQuastelManager::ReadQueuedPoints(const std::vector<Todo>& work, tQueuedPoints& read) const
{
    constexpr std::size_t kFewPoints = 1000, kRunOfPoints = 8;
    std::size_t queued = 0;
    long low = 0, high = -1;
    for (const Todo& t : work)
        if (t.record && !t.remove && t.tableID == tables_.point) {
            const long id = t.recordID;
            low = queued == 0 ? id : std::min(low, id);
            high = queued == 0 ? id : std::max(high, id);
            ++queued;
        }
    if (queued < kRunOfPoints) return false;
    // One read of the whole table costs about what a tenth of its rows read one by one cost; new
    // rows (an import's, between two pumps of its progress) lie in a run of identifiers, read by
    // one statement of that run.
    tTableKeyRange run{offsetof(tZorPointTbl, PointID), low, high};
    const bool dense = static_cast<long long>(high) - low + 1 <= 4 * static_cast<long long>(queued);
    if (!dense) {
        if (queued < kFewPoints) return false;
        tTableQuery* query = KodrinClient::IsValid() && KodrinClient::InternalClient()
                                 ? KodrinClient::InternalClient()->TableQuery()
                                 : nullptr;
        const long rows = query ? query->RecordCount(tables_.point) : -1;
        if (rows < 0 || static_cast<long long>(queued) * 10 < rows) return false;
    }
    read.slots.clear();
    read.entities.clear();
    read.slots.reserve(queued);
    // Room for an entity of each point queued, made in one go rather than grown row by row.
    read.entities.reserve(queued);
    PrefaultRoom(read.entities);
    for (const Todo& t : work)
        if (t.record && !t.remove && t.tableID == tables_.point) read.slots[t.recordID] = -1;
    const tQuastelRecordEntities records(tables_);
    tQuastelEntity entity;
    // The columns the point's entity is made from, as the load reads them. A read that fails
    // leaves the points to be read one by one.
    const auto each = [&](const tZorPointTbl& row) {
        std::int32_t* slot = read.slots.find(row.PointID);
        if (!slot || *slot >= 0 || !records.Point(row, entity)) return;
        *slot = static_cast<std::int32_t>(read.entities.size());
        read.entities.push_back(std::move(entity));
    };
    try {
        if (ReadTableColumns<tZorPointRS>({offsetof(tZorPointTbl, PointID), offsetof(tZorPointTbl, Name),
                                           offsetof(tZorPointTbl, Easting), offsetof(tZorPointTbl, Northing),
                                           offsetof(tZorPointTbl, PointStyleID), offsetof(tZorPointTbl, LayerID)},
                                          each, dense ? &run : nullptr))
            return true;
    } catch (_com_error&) {
    }
    read.slots.clear();
    read.entities.clear();
    return false;
}

void tQuastelManager::QueueEntity(tQuastelEntity entity)
{
    Todo t;
    t.entity = static_cast<std::int32_t>(entities_.size());
    entities_.push_back(std::move(entity));
    todo_.push_back(t);
}

void tQuastelManager::QueueRemoval(std::int32_t id)
{
    Todo t;
    t.remove = true;
    t.entity = id;
    todo_.push_back(t);
}

int tQuastelManager::ProcessTodoCache(bool redraw)
{
    if (!model_) return 0;
    std::vector<Todo> work;
    work.swap(todo_);
    std::vector<tQuastelEntity> entities;
    entities.swap(entities_);
    posted_ = false;
    int changed = 0;
    model_->LockForDrawing();
    // Many points of the table (a bulk edit's) are read in one pass of it rather than each alone;
    // all of them are read now, as each alone would be.
    tQueuedPoints points;
    const bool pointsRead = ReadQueuedPoints(work, points);
    // Line work drawn from a point that changed is made again after the records themselves.
    std::vector<std::pair<long, long>> dependants;
    for (Todo& t : work) {
        if (t.record) {
            const long table = t.tableID, record = t.recordID;
            if (pointsRead && table == tables_.point && !t.remove) {
                const std::int32_t* slot = points.slots.find(record);
                // A point queued twice is placed twice, from the same row.
                tQuastelEntity made;
                if (slot && *slot >= 0) made = points.entities[static_cast<std::size_t>(*slot)];
                changed += Place(table, record, slot && *slot >= 0 ? &made : nullptr) ? 1 : 0;
            } else {
                changed += Remake(table, record, t.remove) ? 1 : 0;
            }
            if (table == tables_.point) {
                edgesAt_.ForEach(record, [&dependants](const std::pair<long, long>& e) { dependants.push_back(e); });
            }
            continue;
        }
        if (t.remove) {
            changed += model_->RemoveEntity(t.entity) ? 1 : 0;
            continue;
        }
        tQuastelEntity& entity = entities[static_cast<std::size_t>(t.entity)];
        if (entity.id > 0 && model_->FindEntity(entity.id))
            model_->ReplaceEntity(std::move(entity));
        else
            model_->AddEntity(std::move(entity));
        ++changed;
    }
    std::sort(dependants.begin(), dependants.end());
    dependants.erase(std::unique(dependants.begin(), dependants.end()), dependants.end());
    for (const auto& [table, record] : dependants) changed += Remake(table, record, false) ? 1 : 0;
    model_->UnlockForDrawing();
    // The queue's room serves the next edit's records (up to 4 MB of it): a large edit's queue,
    // freed and grown again, touched fresh pages at every doubling.
    if (todo_.empty() && work.capacity() * sizeof(Todo) <= (4u << 20)) {
        work.clear();
        todo_.swap(work);
    }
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
