// The framework's merge of duplicate points.
#include "framework/app/MergeDuplicatePoints.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/points/tCoordMergeState.h"
#include "engine/points/tMergedReportList.h"
#include "engine/points/tPointMerger.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace {

// Merges the selected points as one group under a single named undo action and reports the values
// given up. The selection passed in, or else the desktop client's, is reduced to distinct point
// ids; fewer than two means there is nothing to merge. The merge's report list lives in the shared
// tCoordMergeState, so it is cleared before the merge, turned into text afterwards and cleared
// again.
const tSelectionSet* MergeSelection(const tSelectionSet* selection)
{
    if (selection) return selection;
    KodrinClient* client = tDesktop::Client();
    return client ? client->TheSelectionSet() : nullptr;
}

std::string MergeNumber(double value)
{
    // Tested before formatting, so a null component inside a value that otherwise holds data reads
    // "null" instead of a number.
    if (!std::isfinite(value) || IsNullDouble(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The discarded values of one merge item.
std::string DiscardedText(const tMergeItem& item)
{
    // Each kind of value adds a part only when it holds data, so an item with nothing in it gives
    // an empty text.
    std::vector<std::string> parts;
    if (!item.Grid().HasEmptyData())
        parts.push_back("grid N " + MergeNumber(item.Grid().Northing()) + " E " + MergeNumber(item.Grid().Easting()));
    if (!item.Local().HasEmptyData())
        parts.push_back("local latitude " + MergeNumber(item.Local().Latitude()) + " longitude " +
                        MergeNumber(item.Local().Longitude()));
    if (!item.WGS().HasEmptyData())
        parts.push_back("WGS-84 latitude " + MergeNumber(item.WGS().Latitude()) + " longitude " +
                        MergeNumber(item.WGS().Longitude()));
    if (!item.WGSHeight().HasEmptyData()) parts.push_back("WGS-84 height " + MergeNumber(item.WGSHeight().Height()));
    if (!item.LocalHeight().HasEmptyData()) parts.push_back("local height " + MergeNumber(item.LocalHeight().Height()));
    if (!item.Elevation().HasEmptyData()) parts.push_back("elevation " + MergeNumber(item.Elevation().Height()));
    std::string text;
    // The separator goes in front of every part but the first, as in "local height 3.5000,
    // elevation 12.2500".
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

std::vector<long> SelectedPointIDs(const tSelectionSet& selection)
{
    // In selection order, each point once; the Edit menu asks at every refresh, so a set of the
    // ids seen keeps a large selection linear.
    std::vector<long> ids;
    std::unordered_set<long> seen;
    for (int i = 0; i < selection.GetSize(); ++i) {
        const tRecordHandle handle = selection.GetAt(i);
        if (handle.TableType() != ttPoint) continue;
        const long id = handle.recordID;
        // insert reports true only for an id not seen before: points 7, 3, 7 give 7, 3.
        if (seen.insert(id).second) ids.push_back(id);
    }
    return ids;
}

int CanMergeDuplicatePoints(const tSelectionSet* selection)
{
    const tSelectionSet* set = MergeSelection(selection);
    // Counts distinct points, so one point selected twice does not enable the merge.
    return set && SelectedPointIDs(*set).size() >= 2 ? 1 : 0;
}

tString MergeDuplicatePointsReport()
{
    const tMergedReportList& list = tCoordMergeState::Instance().ReportList();
    std::string text;
    for (int i = 0; i < list.Size(); ++i) {
        const tMergedReportEntry& entry = list.At(i);
        for (int j = 0; j < entry.discarded.Size(); ++j) {
            const std::string values = DiscardedText(entry.discarded.At(j));
            // Each discarded item gets its own line, so a point with several of them appears
            // several times; items without values are left out.
            if (!values.empty()) text += "Point " + entry.pointName.str() + ": discarded " + values + "\n";
        }
    }
    return tString(text);
}

int MergeDuplicatePoints(const tSelectionSet* selection, tString* report)
{
    const tSelectionSet* set = MergeSelection(selection);
    if (!set) return 0;
    const std::vector<long> ids = SelectedPointIDs(*set);
    KodrinServer* server = KodrinServer::Server();
    // Leaves before the report list or any point is touched.
    if (ids.size() < 2 || !server || !server->TheUndoManager()) return 0;

    // Drops entries left from earlier merges, which would otherwise show up in this report.
    tCoordMergeState::Instance().ReportList().Clear();
    {
        // The enclosing block destroys the merger and then the undo action before the report is
        // built and the message box can open.
        tUndoAction action(*server->TheUndoManager(), "Merge Duplicate Points");
        tPointGroupMerger merger;
        merger.MergeGroup(ids);
    }
    const tString text = MergeDuplicatePointsReport();
    // The text is already a separate copy, so the shared list can be emptied for the next user.
    tCoordMergeState::Instance().ReportList().Clear();
    // A caller that passes report gets the text even when it is empty, and no message box appears.
    if (report)
        *report = text;
    else if (!text.IsEmpty())
        AfxMessageBox(tString("The merge discarded these values:\n") + text, MB_OK | MB_ICONINFORMATION);
    // Worked out from the distinct ids: three selected points answer 2, whether or not any values
    // were discarded.
    return static_cast<int>(ids.size()) - 1;
}
