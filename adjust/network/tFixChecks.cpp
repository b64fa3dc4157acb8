/*
 * Decides whether an adjustment may go on with the points now held fixed horizontally, putting a
 * Yes/No question to the user where the mix of fixes calls for one. The installed function reads
 * the settings anew on each call and passes them to ConfirmFixes, which picks the counts to make
 * from the network's mode. Counting is not read-only: it edits Point rows while it walks them.
 */
#include "adjust/network/tFixChecks.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"

#include <string>

void tFixChecks::LoadFixCheckSettings(tFixCheckSettings& settings)
{
    settings = tFixCheckSettings();
    // Without a registry the defaults just assigned stand, so both checks are on.
    if (!tAppConfig::Registry()) return;
    int value = 0;
    if (tAppConfig::Get(tString("Pragmas"), tString("Adjustment Checks Fixes Under WGS Datum"), value))
        settings.checkWGS = value;
    if (tAppConfig::Get(tString("Pragmas"), tString("Adjustment Checks Fixes Under Local Datum"), value))
        settings.checkLocal = value;
}

unsigned tFixChecks::CountNetworkFixes(tAdjustNetwork& network, int kind)
{
    // The kind of a fix is the Point column VerticalFixed (0 grid or local, 1 WGS-84).
    const std::string sql = "SELECT * FROM Point WHERE Point.fHorizontalFixed AND Point.VerticalFixed = " +
                            std::to_string(kind ? 1 : 0);
    tAdjustStationTable& stations = network.Stations();
    tZorPointRS points;
    points.Open(sql.c_str(), 3, 3, 1);
    unsigned count = 0;
    for (points.MoveFirst(); !points.IsEOF(); points.MoveNext()) {
        tAdjustStationTable::Entry entry;
        if (stations.GetEntry(points.RowData().PointID, entry)) {
            ++count;
            continue;
        }
        points.Edit();
        tZorPointTbl& row = points.RowData();
        row.NetworkFlowOut = row.FlowOut2 = row.FlowOut3 = 0;
        row.fHorizontalFixed = 0;
        points.Update();
    }
    points.Close();
    return count;
}

int tFixChecks::ConfirmFixes(tAdjustNetwork& network, const tFixCheckSettings& settings)
{
    // Any answer but Yes declines, including the 0 that AfxMessageBox returns on failure.
    auto ask = [](unsigned text) { return AfxMessageBox(LoadStr(text), MB_YESNO) == IDYES ? 1 : 0; };
    if (network.Mode() == 1) {
        if (!settings.checkWGS) return 1;
        const unsigned grid = CountNetworkFixes(network, 0);
        if (grid > 1) return ask(kManyWGSText);
        // The second count, with its clearing of fixes, runs only if exactly one grid point was
        // found. Two grid points lead to the first question, one with three WGS-84 points to the
        // second, none to no question.
        if (grid == 1 && CountNetworkFixes(network, 1) > 0) return ask(kMixedText);
        return 1;
    }
    if (!settings.checkLocal) return 1;
    return CountNetworkFixes(network, 1) > 0 ? ask(kWGSOnLocalText) : 1;
}

void tFixChecks::Install()
{
    tTarkelSeams::Get().confirmFixes = [](tAdjustNetwork& network) {
        tFixCheckSettings settings;
        LoadFixCheckSettings(settings);
        return ConfirmFixes(network, settings) != 0;
    };
}

namespace {
// Runs during static initialization and fills the seam only when it is empty, so a function set
// earlier is kept.
[[maybe_unused]] const bool fixChecksAtLoad = [] {
    if (!tTarkelSeams::Get().confirmFixes) tFixChecks::Install();
    return true;
}();
}  // namespace
