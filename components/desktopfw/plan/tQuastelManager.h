#pragma once
// The plan views' graphics manager: changes to the drawing model that arrive while the views may
// be drawing (records added, changed or deleted by the engine, or by work another part of the
// application finishes) wait in its to-do cache, and are applied to the model in the order they
// came when the cache is processed, under the model's drawing lock.
#include "graphics/tDorxQuastelDrawing.h"

#include <cstdint>
#include <functional>
#include <vector>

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

    explicit tQuastelManager(tDorxQuastelDrawing* model = nullptr) : model_(model) {}

    void SetModel(tDorxQuastelDrawing* model) { model_ = model; }
    tDorxQuastelDrawing* Model() const { return model_; }
    // Called after a processing pass that changed the model, when it is asked to redraw.
    void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    // An entity to add, or to put in place of the model's entity with its id.
    void QueueEntity(tQuastelEntity entity);
    // An entity to take out of the model.
    void QueueRemoval(std::int32_t id);
    size_t PendingCount() const { return todo_.size(); }

    // Applies the waiting changes in order and empties the cache; with `redraw` set the views are
    // then redrawn when anything changed. Changes queued while processing wait for the next pass.
    // Answers how many changes altered the model (a removal of an entity not there alters nothing).
    int ProcessTodoCache(bool redraw);

private:
    struct Todo {
        bool remove = false;
        tQuastelEntity entity;
    };

    tDorxQuastelDrawing* model_;
    std::vector<Todo> todo_;
    std::function<void()> redraw_;
};
