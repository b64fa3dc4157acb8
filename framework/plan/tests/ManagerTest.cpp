// The graphics manager's to-do cache: changes wait until processed, then reach the model in order.
#include "framework/plan/tQuastelManager.h"

#include <gtest/gtest.h>

namespace {

tQuastelEntity ManagedPoint(std::int32_t id, double x)
{
    tQuastelEntity e;
    e.id = id;
    e.kind = tQuastelEntity::Point;
    e.coords = {{x, 0}};
    return e;
}

} // namespace

TEST(ManagerTest, TheTodoCacheReachesTheModelInOrderWhenProcessed)
{
    tDorxQuastelDrawing model;
    model.AddEntity(ManagedPoint(7, 1));
    tQuastelManager manager(&model);
    int redraws = 0;
    manager.SetRedraw([&] {
        ++redraws;
        // Work queued while the views redraw waits for the next pass.
        manager.QueueRemoval(7);
    });

    manager.QueueEntity(ManagedPoint(7, 2));  // replaces 7
    manager.QueueEntity(ManagedPoint(0, 3));  // a new entity
    manager.QueueRemoval(99);                 // not there: nothing changes
    manager.QueueEntity(ManagedPoint(7, 4));  // the later change wins
    EXPECT_EQ(manager.PendingCount(), 4u);
    EXPECT_DOUBLE_EQ(model.FindEntity(7)->coords[0].x, 1) << "nothing changes before processing";
    EXPECT_EQ(model.EntityCount(), 1u);

    EXPECT_EQ(manager.ProcessTodoCache(false), 3);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(model.EntityCount(), 2u);
    EXPECT_DOUBLE_EQ(model.FindEntity(7)->coords[0].x, 4);
    EXPECT_EQ(model.DrawingDepth(), 0);
    EXPECT_EQ(manager.PendingCount(), 0u);

    // An empty cache changes nothing and asks for no redraw.
    EXPECT_EQ(manager.ProcessTodoCache(true), 0);
    EXPECT_EQ(redraws, 0);

    manager.QueueEntity(ManagedPoint(0, 5));
    EXPECT_EQ(manager.ProcessTodoCache(true), 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(manager.PendingCount(), 1u);
    EXPECT_EQ(manager.ProcessTodoCache(false), 1);
    EXPECT_EQ(model.FindEntity(7), nullptr);

    // Without a model the cache waits.
    tQuastelManager idle;
    idle.QueueRemoval(1);
    EXPECT_EQ(idle.ProcessTodoCache(true), 0);
    EXPECT_EQ(idle.PendingCount(), 1u);
}
