#include "cad/fcprocess/tFCLineWork.h"

#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/fcprocess/tFCCondition.h"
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
        // Every record a procedure processes starts with no style changes.
        work.style.SetTable(tableID);
        return work.builder.BeginPoint(tableID, key, packet);
    };
    // The field values of a point the line builder accepted: the template of its figure points.
    tFCSeams::ApplyFieldValues() = [](tFCProcedure& p, long, tSurveyPacket* packet) {
        LineWorkOf(p).coordination.AssignTemplate(packet);
    };
    tFCSeams::ProcessPoint() = [](tFCProcedure& p) { LineWorkOf(p).builder.ProcessPoint(); };
    tFCSeams::GeometryActions() = [](tFCProcedure& p) -> tFCGeometryActions* { return &LineWorkOf(p).coordination; };
    tFCSeams::ApplyEntities() = [](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records) {
        // A synonym draws with the line work and styles of the procedure it stands for.
        tFCProcedure& owner = p.CloneSource() ? *p.CloneSource() : p;
        LineWorkOf(owner).style.Apply(static_cast<std::int32_t>(record.Table()), records);
        // The line work's own style changes (joinstyle.) give the line-work record a style.
        if (records.PacketOf(tFCProcedureRecords::kJoin))
            ApplyStyleOverrides(tFCProcedureRecords::kJoin, tFCProcedureRecords::kJoinStyle, records);
    };
    tFCLineBuilder::LocalLineStyleCopy() = [](std::int32_t style) {
        long handle = style;
        DuplicateLocalLineStyle(handle);
        return static_cast<std::int32_t>(handle);
    };
}

void RemoveLineWorkSeams()
{
    tFCSeams::BeginTable() = nullptr;
    tFCSeams::BeginPoint() = nullptr;
    tFCSeams::ApplyFieldValues() = nullptr;
    tFCSeams::ProcessPoint() = nullptr;
    tFCSeams::GeometryActions() = nullptr;
    tFCSeams::ApplyEntities() = nullptr;
    tFCLineBuilder::LocalLineStyleCopy() = nullptr;
    Registry().clear();
}
