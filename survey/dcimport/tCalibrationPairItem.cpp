/*
 * Looks up calibration pairs by either point's name, notes the record ids under which the points
 * were stored, and finally turns the pairs into the project's calibration point list. The ids must
 * be set before the transfer, which leaves out a pair lacking either one.
 */
#include "survey/dcimport/tCalibrationPairItem.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "survey/calibration/tCalibrationPointList.h"

int tCalibrationPairList::FindPairByFirstPoint(const tString& name) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].firstPoint.name == name) return static_cast<int>(i);
    return -1;
}

int tCalibrationPairList::FindPairBySecondPoint(const tString& name) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].secondPoint.name == name) return static_cast<int>(i);
    return -1;
}

void tCalibrationPairList::SetFirstPointRecordId(const tString& name, std::int32_t recordId)
{
    const int i = FindPairByFirstPoint(name);
    // A name in no pair is ignored; with a repeated name just the first pair gets the id.
    if (i >= 0) (*this)[static_cast<size_t>(i)].firstPoint.number = recordId;
}

void tCalibrationPairList::SetSecondPointRecordId(const tString& name, std::int32_t recordId)
{
    const int i = FindPairBySecondPoint(name);
    if (i >= 0) (*this)[static_cast<size_t>(i)].secondPoint.number = recordId;
}

void tCalibrationPairList::TransferCalibrationPairs(tImportReporter* reporter, tString /*selectionSetName*/) const
{
    if (empty()) return;
    tCalibrationPointEntries entries;
    LoadCalibrationPointList(entries);
    if (!entries.empty()) {
        if (reporter) reporter->Warning(LoadStr(1481), -1, -1);
        return;
    }
    for (const tCalibrationPairItem& item : *this) {
        // An id of -1 stands for a point without a stored record.
        if (item.secondPoint.number == -1 || item.firstPoint.number == -1) {
            if (reporter) {
                tString text(LoadStr(1482));
                // The grid point's name fills %1 and the geographic point's fills %2, the reverse
                // of the pair's order.
                text = text.Replace("%1", item.secondPoint.name).Replace("%2", item.firstPoint.name);
                reporter->Warning(text.str(), -1, -1);
            }
            continue;
        }
        tCalibAdjustmentPointListItem entry;
        entry.gpsPointId = item.firstPoint.number;
        entry.controlPointId = item.secondPoint.number;
        entry.use = item.useCode;
        entries.push_back(entry);
    }
    // The list was empty when loaded, so it now holds this import's pairs alone.
    SaveCalibrationPointList(entries);
}
