/*
 * Brings stations, modified mark and plan drawing up to date after an IP chain has changed.
 * CommitIPChain computes the stations before it redraws the followers, and for entry 0 it stops
 * short of drawing.
 */
#include "road/editor/IPChainCommit.h"

#include "road/editor/NatSectionRun.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <vector>

namespace {

bool Used(int slot) { return slot >= 0 && slot < AlignmentCount && StringEntry(slot).used != 0; }

// The lines that follow the entry, and theirs, in the order they are found.
std::vector<int> Followers(int entry)
{
    // The list grows while it is walked, so followers of followers are found too. Lines already
    // listed are skipped, which ends the search even if references run in a circle. The entry
    // leads the list as the seed and is erased at the end.
    std::vector<int> out{entry};
    for (std::size_t i = 0; i < out.size() && out.size() <= AlignmentCount; ++i)
        for (int s = 1; s < AlignmentCount; ++s)
            if (Used(s) && StringEntry(s).horizontalRef == out[i] && std::find(out.begin(), out.end(), s) == out.end())
                out.push_back(s);
    out.erase(out.begin());
    return out;
}

}  // namespace

void CommitIPChain(int entry)
{
    if (entry < 0 || entry >= AlignmentCount) return;
    ComputeIPStations(entry);
    if (entry == 0) RoadAlignmentChanged();
    MarkRoadModified(true);
    if (entry == 0) return;
    for (int s : Followers(entry)) DrawStringPlan(s, true);
}

void RecomputeMasterDependantsAndWarn()
{
    RecomputeAfterMasterEdit();
    if (TakeRoadHeaderWarning()) RoadDataShowError(LoadLangString(TextRecordsBeyondMasterEnd));
}
