#include "survey/dcimport/tCancelledLineSet.h"

void tCancelledLineSet::Insert(std::int32_t key, std::int32_t) { keys_.insert(key); }

bool tCancelledLineSet::Contains(std::int32_t key) const { return keys_.find(key) != keys_.end(); }

void CancelObservationsOfPoint(tObservationList2& list, tSDRPointId pointId, tCancelledLineSet& set)
{
    POSITION pos = list.GetHeadPosition();
    while (pos) {
        const POSITION current = pos;
        const tObservationStruct& item = list.GetNext(pos);
        if (item.pointId == pointId) {
            set.Insert(item.lineNumber, 0);
            list.RemoveAt(current);
        }
    }
}
