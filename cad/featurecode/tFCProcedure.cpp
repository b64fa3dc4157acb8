#include "cad/featurecode/tFCProcedure.h"

#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/fcprocess/tFCProgram.h"
#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/access/tPacketUtility.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tSurveyPacket.h"

#include <algorithm>

namespace {
std::int32_t currentRecordID = 0;
}

std::int32_t tFCProcedure::CurrentRecordID() { return currentRecordID; }
void tFCProcedure::SetCurrentRecordID(std::int32_t id) { currentRecordID = id; }

tFCProcedure::tFCProcedure() = default;
tFCProcedure::~tFCProcedure() = default;
tFCProcedure::tFCProcedure(const tFCProcedure& other) { *this = other; }

tFCProgram& tFCProcedure::Program()
{
    if (!program_) {
        program_ = std::make_unique<tFCProgram>();
        program_->SetOwner(this);
    }
    return *program_;
}

tFCProcedure& tFCProcedure::operator=(const tFCProcedure& o)
{
    if (this == &o)
        return *this;
    program_.reset();
    if (o.program_) {
        program_ = std::make_unique<tFCProgram>(*o.program_);
        program_->SetOwner(this);
    }
    name_ = o.name_;
    description_ = o.description_;
    tableCaption_ = o.tableCaption_;
    mapTarget_ = o.mapTarget_;
    typeWord_ = o.typeWord_;
    conditionLines_ = o.conditionLines_;
    bodyLines_ = o.bodyLines_;
    modifiesLines_ = o.modifiesLines_;
    index_ = o.index_;
    library_ = o.library_;
    tableID_ = o.tableID_;
    mapTableID_ = o.mapTableID_;
    condition_ = o.condition_;
    kind_ = o.kind_;
    modified_ = o.modified_;
    entityTable_ = -1;
    cloneSource_ = o.cloneSource_;
    return *this;
}

void tFCProcedure::TakeOver(tFCProcedure&& o)
{
    if (this == &o)
        return;
    program_ = std::move(o.program_);
    if (program_)
        program_->SetOwner(this);
    name_ = std::move(o.name_);
    description_ = std::move(o.description_);
    tableCaption_ = std::move(o.tableCaption_);
    mapTarget_ = std::move(o.mapTarget_);
    typeWord_ = std::move(o.typeWord_);
    conditionLines_ = std::move(o.conditionLines_);
    bodyLines_ = std::move(o.bodyLines_);
    modifiesLines_ = std::move(o.modifiesLines_);
    index_ = o.index_;
    library_ = o.library_;
    tableID_ = o.tableID_;
    mapTableID_ = o.mapTableID_;
    condition_ = std::move(o.condition_);
    kind_ = o.kind_;
    modified_ = std::move(o.modified_);
    entityTable_ = -1;
    cloneSource_ = o.cloneSource_;
}

bool tFCProcedure::AppliesTo(const tFCProcedure* caller, long tableID) const
{
    if (tableID != tableID_)
        return false;
    if (caller) {
        if (kind_ == fcpModifiesAll)
            return true;
        if (kind_ == fcpModifiesListed)
            return std::find(modified_.begin(), modified_.end(), caller->Index()) != modified_.end();
        return false;
    }
    return kind_ == fcpMap || kind_ == fcpFeatureCode;
}

void tFCProcedure::BeginTable(long tableID)
{
    if (tFCSeams::BeginTable())
        tFCSeams::BeginTable()(*this, tableID);
    entityTable_ = static_cast<std::int32_t>(tableID);
}

void tFCProcedure::ApplyValues(long tableID, long key, tSurveyPacket* packet)
{
    if (tFCSeams::BeginPoint() && tFCSeams::BeginPoint()(*this, tableID, key, packet) && tFCSeams::ApplyFieldValues())
        tFCSeams::ApplyFieldValues()(*this, tableID, packet);
}

void tFCProcedure::ApplyEntities(tFCRecord& record, tFCProcedureRecords& records)
{
    if (tFCSeams::ApplyEntities())
        tFCSeams::ApplyEntities()(*this, record, records);
}

tFCGeometryActions* tFCProcedure::GeometryActions()
{
    return tFCSeams::GeometryActions() ? tFCSeams::GeometryActions()(*this) : nullptr;
}

void tFCProcedure::Execute(long tableID, tSurveyPacket* packet)
{
    if (!packet)
        return;
    tFCArgumentValues arguments;
    tFCRecord record(tableID, packet);
    // The values go into the packet before the record slots copy it: the copy that comes back
    // after the body keeps them.
    ApplyValues(tableID, 0, packet);
    tFCProcedureRecords records(static_cast<std::int32_t>(tableID), *packet);
    records.Bind(this);
    tMacroCustomization customisation;
    if (tFCSeams::RunBody())
        tFCSeams::RunBody()(*this, record, records, arguments, customisation);
    if (auto* assigned = dynamic_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(tableID))))
        tPacketUtility::Assign(packet, assigned, 0, 0, 0);
}

void tFCProcedure::FinishLineWork()
{
    if (tFCSeams::ProcessPoint()) {
        tFCSeams::ProcessPoint()(*this);
        if (cloneSource_)
            tFCSeams::ProcessPoint()(*cloneSource_);
    }
}

namespace {
int CompareNumbers(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }
} // namespace

int tFCProcedure::Compare(const tFCProcedure& other) const
{
    if (kind_ == fcpMap || other.kind_ == fcpMap)
        return CompareNumbers(kind_, other.kind_);
    if (const int c = tFCSeams::CompareConditions() ? tFCSeams::CompareConditions()(*this, other)
                                                   : condition_.Compare(other.condition_))
        return c;
    int c = CompareNumbers(kind_, other.kind_);
    if (c == 0 && kind_ == fcpModifiesListed)
        c = CompareNumbers(static_cast<long long>(modified_.size()), static_cast<long long>(other.modified_.size()));
    if (c)
        return c;
    const int names = name_.Compare(other.name_);
    return names < 0 ? 1 : names > 0 ? -1 : 0;
}
