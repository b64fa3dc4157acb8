#pragma once
// The horizontal alignment in its two forms: the element chain built from the IP records when
// element editing begins, and the IP records rebuilt from the solved chain when the element page
// is applied; with the IP record upkeep both forms share.
#include "road/editor/HorizontalElements.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/RoadTypes.h"

#include <functional>
#include <string>

struct TElementTransfer {
    std::uint8_t edited[ElementCapacity + 1] = {};  // by element number, set by the element page
    int editedIP = 0;       // the first IP record made from an edited element in the running transfer
    bool alignmentChanged = false;
    int markedIP = 0;
    bool elementDefined = false;  // the entry's alignment holds a spiral between two arcs
};
TElementTransfer& ElementTransfer();
void ResetElementTransfer();

// What the transfer asks of the road table, the plan and the prompter, finished elsewhere. Each
// entry answers as written beside it while it is empty.
struct TTransferHooks {
    // Plan marks and the IP record's point entities. Empty: nothing shown, nothing to remove.
    std::function<void()> ClearPlanMarks;
    std::function<void(int record)> MarkArcMidpoint;
    std::function<void(int record)> RemoveIPPlanEntities;
    // Redraws the IP records around the current one, or the whole road. Empty: nothing drawn.
    std::function<void()> RedrawAroundCurrentIP;
    std::function<void(int entry)> RedrawRoad;
    // The element layer: drawing the chain, and taking the layer off the plan. Empty: nothing.
    std::function<void()> DrawElements;
    std::function<void()> RemoveElementLayer;
    // Entry 0: the stations of what depends on a removed IP, the roads that depend on it, and the
    // entities of its horizontal alignment layer. Empty: nothing.
    std::function<void(int record)> AdjustDependentStations;
    std::function<void()> RecomputeDependentRoads;
    std::function<void()> ClearAlignmentLayer;
    // The road table: the element-defined flag, the modified mark of an entry and its dependants,
    // whether other entries refer to one, its deletion with its dependants, whether it is in use,
    // and the selection of an entry. Empty: no flag kept, no dependants, nothing deleted, every
    // entry in use, nothing selected.
    std::function<void(int entry, bool defined)> SetElementDefined;
    std::function<void(int entry)> MarkRoadAndDependants;
    std::function<bool(int entry)> HasDependants;
    std::function<void(int entry)> DeleteRoadWithDependants;
    std::function<bool(int entry)> RoadInUse;
    std::function<void(int entry)> SelectRoad;
    // OK (true) or Cancel to a question. Empty: Cancel.
    std::function<bool(const std::string& text)> ConfirmOKCancel;
};
TTransferHooks& TransferHooks();

// Raises (or lowers) by delta the sequence numbers of the IP records after the current one.
void RenumberIPsAfterCurrent(int delta);

bool ElementEdited(int n);

void IPsToElements();
void ElementsToIPs();
void TransferElementGroup(int first, int last, int ipLink);
void SkipToIPRecord(int record);
// A new angle point after the current IP record; answers its number (0: no record free).
int AddIPAtPoint(const TPlanePoint& point);
void AlignZeroLengthArcs();
void RecomputeAroundCurrentIP(bool includeCurrent);
void RemoveCurrentIPRecord();
void MarkCurrentIPRecord();
void DeleteAllIPRecords();
// Recomputes every IP record of the entry from its neighbours, then redraws the road.
void RecomputeRoadIPs(int entry);
// Recomputes the IP records from first to last of the current entry's chain and its stations.
void RecomputeIPRange(int first, int last);
bool ApplyElementEdits();
