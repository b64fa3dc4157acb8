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

bool& HeaderWarning()
{
    static bool warning = false;
    return warning;
}

bool Used(int slot) { return slot >= 0 && slot < AlignmentCount && StringEntry(slot).used != 0; }

// The records that lie on the master alignment, by kind: ranges, station equations, the template
// changes of every string and the elements of every offset line. (A road left without ranges gets
// its default one: kinds are compared one by one.)
std::vector<int> RecordsOnMaster()
{
    const TRoadModel& m = RoadModel();
    std::vector<int> n{std::max<int>(m.rangeCount, 0), std::max<int>(m.equationCount, 0)};
    for (int s = 0; s < AlignmentCount; ++s) {
        n.push_back(Used(s) ? std::max<int>(m.templateChains[s].count, 0) : 0);
        n.push_back(Used(s) && s != 0 && StringEntry(s).type == 1 ? std::max<int>(m.ipChains[s].count, 0) : 0);
    }
    return n;
}

// The lines that follow the entry, and theirs, in the order they are found.
std::vector<int> Followers(int entry)
{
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

void RecomputeMasterDependants()
{
    const std::vector<int> before = RecordsOnMaster();
    RecomputeAfterMasterEdit();
    const std::vector<int> after = RecordsOnMaster();
    for (std::size_t k = 0; k < before.size(); ++k)
        if (after[k] < before[k]) HeaderWarning() = true;
}

void RecomputeMasterDependantsAndWarn()
{
    RecomputeMasterDependants();
    if (TakeRoadHeaderWarning()) RoadDataShowError(LoadLangString(TextRecordsBeyondMasterEnd));
}

bool RoadHeaderWarningSet() { return HeaderWarning(); }

bool TakeRoadHeaderWarning()
{
    const bool set = HeaderWarning();
    HeaderWarning() = false;
    return set;
}

void ClearRoadHeaderWarning() { HeaderWarning() = false; }
