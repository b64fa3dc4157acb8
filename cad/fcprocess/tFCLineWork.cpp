#include "cad/fcprocess/tFCLineWork.h"

#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"

#include <map>
#include <memory>

namespace {
// Keyed by the procedure's address; never dereferenced, emptied when the hooks are removed.
std::map<const tFCProcedure*, std::unique_ptr<tFCProcedureLineWork>>& Registry()
{
    static std::map<const tFCProcedure*, std::unique_ptr<tFCProcedureLineWork>> registry;
    return registry;
}
} // namespace

tFCProcedureLineWork& LineWorkOf(const tFCProcedure& procedure)
{
    auto& slot = Registry()[&procedure];
    if (!slot) {
        slot = std::make_unique<tFCProcedureLineWork>();
        slot->builder.SetGeometryActions(&slot->coordination);
    }
    return *slot;
}

void ForgetLineWork(const tFCProcedure& procedure) { Registry().erase(&procedure); }

void InstallLineWorkSeams()
{
    tFCSeams::BeginTable() = [](tFCProcedure& p, long tableID) {
        tFCProcedureLineWork& work = LineWorkOf(p);
        work.coordination.PrepareTemplate(tableID);
        work.builder.Prepare(tableID);
    };
    tFCSeams::BeginPoint() = [](tFCProcedure& p, long tableID, long key, tSurveyPacket* packet) {
        tFCProcedureLineWork& work = LineWorkOf(p);
        if (!work.builder.BeginPoint(tableID, key, packet))
            return false;
        work.coordination.AssignTemplate(packet);
        return true;
    };
    tFCSeams::ProcessPoint() = [](tFCProcedure& p) { LineWorkOf(p).builder.ProcessPoint(); };
    tFCSeams::GeometryActions() = [](tFCProcedure& p) -> tFCGeometryActions* { return &LineWorkOf(p).coordination; };
}

void RemoveLineWorkSeams()
{
    tFCSeams::BeginTable() = nullptr;
    tFCSeams::BeginPoint() = nullptr;
    tFCSeams::ProcessPoint() = nullptr;
    tFCSeams::GeometryActions() = nullptr;
    Registry().clear();
}
