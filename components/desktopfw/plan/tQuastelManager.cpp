#include "components/desktopfw/plan/tQuastelManager.h"

#include <utility>

void tQuastelManager::QueueEntity(tQuastelEntity entity) { todo_.push_back(Todo{false, std::move(entity)}); }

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
    int changed = 0;
    model_->LockForDrawing();
    for (Todo& t : work) {
        if (t.remove) {
            changed += model_->RemoveEntity(t.entity.id) ? 1 : 0;
            continue;
        }
        if (tQuastelEntity* existing = t.entity.id > 0 ? model_->FindEntity(t.entity.id) : nullptr)
            *existing = std::move(t.entity);
        else
            model_->AddEntity(std::move(t.entity));
        ++changed;
    }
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
