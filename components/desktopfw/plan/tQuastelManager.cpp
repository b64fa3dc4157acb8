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
