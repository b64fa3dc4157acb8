/*
 * Holds the one road model of the program and makes or frees its six record tables. Callers reach
 * the model through RoadModel(), and creation fills in its handles in place, so a failure part way
 * frees the tables made so far.
 */
#include "road/roaddata/RoadModel.h"

TRoadModel& RoadModel()
{
    static TRoadModel model;
    return model;
}

namespace {
int g_equationCapacity = 100;
}

bool CreateRoadModelTables(int equations)
{
    // A capacity above 0 is kept for later calls: after a call with 250, a call with 0 makes room
    // for 250 again.
    if (equations > 0) g_equationCapacity = equations;
    equations = g_equationCapacity;
    TRoadModel& m = RoadModel();
    struct Table {
        TPagedArrayHandle* handle;
        int records;
        int size;
        const char* tag;
    };
    const Table tables[] = {
        {&m.alignmentTable, AlignmentRecords, 298, "RDEDINIT:1"}, {&m.templateChanges, 1000, 66, "RDEDINIT:2"},
        {&m.annotations, 1000, 180, "RDEDINIT:3"},                {&m.ranges, 100, 72, "RDEDINIT:4"},
        {&m.equations, equations, 28, "RDEDINIT:5"},                    {&m.superelevations, 1000, 110, "RDEDINIT:6"},
    };
    for (const Table& t : tables) {
        if (!PagedArrayCreate(*t.handle, t.records, t.size, t.tag)) {
            FreeRoadModelTables();
            return false;
        }
    }
    return true;
}

void FreeRoadModelTables()
{
    TRoadModel& m = RoadModel();
    for (TPagedArrayHandle* h : {&m.alignmentTable, &m.templateChanges, &m.annotations, &m.ranges, &m.equations,
                                 &m.superelevations})
        if (*h != 0) PagedArrayFree(*h);
    // Resets handles, chains and settings together, as the chains number records in the freed
    // tables.
    m = TRoadModel{};
}
