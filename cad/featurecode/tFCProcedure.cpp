#include "cad/featurecode/tFCProcedure.h"

#include "cad/featurecode/tFCSeams.h"

#include <algorithm>

namespace {
std::int32_t currentRecordID = 0;
}

std::int32_t tFCProcedure::CurrentRecordID() { return currentRecordID; }
void tFCProcedure::SetCurrentRecordID(std::int32_t id) { currentRecordID = id; }

tFCProcedure& tFCProcedure::operator=(const tFCProcedure& o)
{
    if (this == &o)
        return *this;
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
