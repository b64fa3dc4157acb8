#pragma once
// The plan views' graphics manager: changes to the drawing model that arrive while the views may
// be drawing (records added, changed or deleted by the engine, or by work another part of the
// application finishes) wait in its to-do cache, and are applied to the model in the order they
// came when the cache is processed, under the model's drawing lock.
//
// Loaded, the manager fills the model with the project's drawn records and follows their tables'
// row events: each record appended, edited or about to be deleted waits in the cache, and the
// first change of a burst posts "Lumaric Quastel TODO processor" (wParam 1) to the main window,
// whose answer processes the cache. Records are read when the cache is processed, so the model
// shows them as they are then; a point that changed re-makes the line work drawn from it.
#include "framework/plan/tQuastelRecords.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tFlatIdMap.h"
#include "base/graphics/tPrefault.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <unordered_map>
#include <vector>

class tCRUDEvent;

namespace CoreQuastel {
class t3DGraphicPort;
}

// A time window of the timeline: its start and end as whole GPS seconds (zeros for none).
struct tTimerInfo {
    std::int32_t id = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

class tQuastelManager {
public:
    // Has the plan view of the port (null: every plan view) take its view options again. The
    // front end installs what that does (none: nothing); installing answers the one before.
    using tReapply = std::function<void(CoreQuastel::t3DGraphicPort* port)>;
    static void ReapplyViewOptions(CoreQuastel::t3DGraphicPort* port);
    static tReapply SetReapplyViewOptions(tReapply reapply);
    // The last time window the timeline published (zeros when none or after it closed).
    static void GetZoomDelayTimer(tTimerInfo& timer);
    static void SetZoomDelayTimer(std::int32_t start, std::int32_t end);

    // What the first change of a burst does: the default posts the to-do message to the main
    // window (nothing without one). Installing answers the one before.
    using tPostTodo = std::function<void()>;
    static tPostTodo SetTodoPoster(tPostTodo post);

    // A manager without a model works on tDorxQuastelDrawing::TheModel when it loads.
    explicit tQuastelManager(tDorxQuastelDrawing* model = nullptr) : model_(model) {}
    ~tQuastelManager();
    tQuastelManager(const tQuastelManager&) = delete;
    tQuastelManager& operator=(const tQuastelManager&) = delete;

    // Empties the model and fills it with the open project's points, lines, arcs, curves, texts
    // and annotation rows, each table read once, all in one transaction; gives the model the
    // layers of the current layer library; then follows the tables' row events until the project
    // closes or the manager goes. Answers the number of entities made, -1 without a model or an
    // open project.
    int LoadQuastelModel();
    bool Following() const { return following_; }
    void StopFollowing();

    void SetModel(tDorxQuastelDrawing* model) { model_ = model; }
    tDorxQuastelDrawing* Model() const { return model_; }
    // Called after a processing pass that changed the model, when it is asked to redraw.
    void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    // An entity to add, or to put in place of the model's entity with its id.
    void QueueEntity(tQuastelEntity entity);
    // An entity to take out of the model.
    void QueueRemoval(std::int32_t id);
    // A record whose entity is to be made again from its row (`removed`: taken out) when the
    // cache is processed. The first change of a burst posts the to-do message.
    void QueueRecord(long tableID, long recordID, bool removed);
    size_t PendingCount() const { return todo_.size(); }

    // Held for a command that writes many drawn records in one run under a progress bar (whose
    // window handles what is pending after every record, the to-do message among it): the
    // records wait in the cache without posting the message, and when the last hold goes every
    // manager that queued records meanwhile processes its cache at once, in one pass, instead of
    // one pass and one read of the changed table for every record.
    class tHoldTodo {
    public:
        tHoldTodo();
        ~tHoldTodo();
        tHoldTodo(const tHoldTodo&) = delete;
        tHoldTodo& operator=(const tHoldTodo&) = delete;
    };

    // Applies the waiting changes in order and empties the cache; with `redraw` set the views are
    // then redrawn when anything changed. Changes queued while processing wait for the next pass.
    // Answers how many changes altered the model (a removal of an entity not there alters nothing).
    int ProcessTodoCache(bool redraw);

private:
    // A waiting change, small as a bulk edit queues one a row: a record's (its table and record
    // id), an entity's removal (its id), or an entity put in whole (an index into entities_).
    struct Todo {
        bool remove = false;
        bool record = false;
        std::int32_t tableID = 0;
        std::int32_t recordID = 0;
        // The entity id of a removal; the index of the entity put in.
        std::int32_t entity = 0;
    };

    // The entities of queued points read in one pass of the point table: by record id, the index
    // in `entities`, -1 where the row is gone or draws nothing.
    struct tQueuedPoints {
        tFlatIdMap<long, std::int32_t> slots;
        std::vector<tQuastelEntity> entities;
    };

    static void OnRowEvent(void* self, tCRUDEvent* event);
    // Makes a record's entity again from its row; answers whether the model changed.
    bool Remake(long tableID, long recordID, bool removed);
    // Puts the entity made for the record into the model, or with none takes the record's out.
    bool Place(long tableID, long recordID, tQuastelEntity* made);
    // Reads the points queued in `work` in one pass of the table where they are many of its rows;
    // false, with nothing read, where they are few or the table's columns cannot be read so.
    bool ReadQueuedPoints(const std::vector<Todo>& work, tQueuedPoints& read) const;
    void IndexEdge(long tableID, long recordID, const std::vector<long>& points);

    tDorxQuastelDrawing* model_;
    std::vector<Todo> todo_;
    // The entities queued whole, in the order of their changes.
    std::vector<tQuastelEntity> entities_;
    std::function<void()> redraw_;
    tQuastelTables tables_;
    bool following_ = false;
    bool posted_ = false;
    // Line work by the points it is drawn from: point record id to each (table id, record id) of
    // line work drawn from it, kept as a list per point in one array.
    class tEdgeIndex {
    public:
        void Clear()
        {
            first_.clear();
            edges_.clear();
            dense_.clear();
            denseFrom_ = 0;
        }
        // Room for that many edges.
        void Reserve(std::size_t edges)
        {
            const std::size_t before = edges_.capacity();
            edges_.reserve(edges);
            if (edges_.capacity() != before) PrefaultRoom(edges_);
        }
        // Room for the edges of that many points kept by the map (those outside the run below).
        void ReservePoints(std::size_t points) { first_.reserve(points); }
        // The points from `from` on, `span` of them (a table's record ids, as a load reads them),
        // keep their latest edge in an array by id rather than in the map; the others in the map.
        // Set while the index is empty.
        void KeepRun(long from, std::size_t span)
        {
            dense_.assign(span, 0);
            denseFrom_ = from;
        }
        // Adds the line work at the point unless it is there already.
        void Add(long point, long tableID, long recordID)
        {
            std::int32_t& first = Head(point);
            for (std::int32_t e = first - 1; e >= 0; e = edges_[static_cast<std::size_t>(e)].next)
                if (edges_[static_cast<std::size_t>(e)].tableID == tableID && edges_[static_cast<std::size_t>(e)].recordID == recordID) return;
            AddNew(point, tableID, recordID);
        }
        // Adds line work that the index cannot hold yet at the point (a load's, each line read
        // once), without looking at the point's others.
        void AddNew(long point, long tableID, long recordID)
        {
            std::int32_t& first = Head(point);
            edges_.push_back({static_cast<std::int32_t>(tableID), static_cast<std::int32_t>(recordID), first - 1});
            first = static_cast<std::int32_t>(edges_.size());
        }
        // Every line work at the point, each once.
        template <class Each>
        void ForEach(long point, Each each) const
        {
            const std::int32_t* first = FindHead(point);
            for (std::int32_t e = first ? *first - 1 : -1; e >= 0; e = edges_[static_cast<std::size_t>(e)].next)
                each(std::pair<long, long>(edges_[static_cast<std::size_t>(e)].tableID, edges_[static_cast<std::size_t>(e)].recordID));
        }

    private:
        // Table and record ids of 32 bits, as the model's entities hold them.
        struct tEdge {
            std::int32_t tableID;
            std::int32_t recordID;
            std::int32_t next;   // the point's next edge, -1 after its last
        };
        bool InRun(long point) const
        {
            return point >= denseFrom_ && point - denseFrom_ < static_cast<long>(dense_.size());
        }
        std::int32_t& Head(long point)
        {
            return InRun(point) ? dense_[static_cast<std::size_t>(point - denseFrom_)] : first_[point];
        }
        const std::int32_t* FindHead(long point) const
        {
            return InRun(point) ? &dense_[static_cast<std::size_t>(point - denseFrom_)] : first_.find(point);
        }
        // One past the index of the point's latest edge (0 for none): by the map, or in the run
        // of ids from denseFrom_.
        tFlatIdMap<long, std::int32_t> first_;
        std::vector<std::int32_t> dense_;
        long denseFrom_ = 0;
        std::vector<tEdge> edges_;
    };
    tEdgeIndex edgesAt_;
};
