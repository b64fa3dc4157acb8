#include "adjust/network/tGroupSeams.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupManagerDlgs.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tObservationCategoryDlg.h"
#include "adjust/shell/tWeightingStrategyDlg.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/db/tTableRS.h"

namespace group_seams {

namespace {

// Without an open network the table itself answers.
bool RowExists(int which, long id)
{
    if (which == 0) {
        tVarianceComponentGroupRS rows;
        rows.Open(nullptr, 3, 3, 512);
        const bool found = rows.SeekByHandle(id) != 0;
        rows.Close();
        return found;
    }
    tTransformationParameterGroupRS rows;
    rows.Open(nullptr, 3, 3, 512);
    const bool found = rows.SeekByHandle(id) != 0 && rows.RowData().Name[0] != '\0';
    rows.Close();
    return found;
}

}  // namespace

void Install()
{
    tTarkelSeams& seams = tTarkelSeams::Get();
    seams.groupExists = [](int which, long id) {
        if (id == 0) return true;
        tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
        if (!network || !network->Opened()) return RowExists(which, id);
        const auto group = static_cast<std::int32_t>(id);
        return which == 0 ? network->VarianceGroupsAsTheyAre().Contains(group)
                          : network->ParameterGroupsAsTheyAre().Contains(group);
    };
    seams.addObservationToGroup = [](tAdjustNetwork& network, const tObservationLink& link, const tRecordHandle& row,
                                     bool variance) {
        if (variance)
            network.VarianceGroupsAsTheyAre().AddObservation(link, row);
        else
            network.ParameterGroupsAsTheyAre().AddObservation(link);
    };
    seams.saveParameterGroups = [](tAdjustNetwork& network) {
        return network.ParameterGroupsAsTheyAre().ReadAllResults();
    };
    seams.varianceGroupDefaultName = [](int kind) {
        return std::string(tParameterGroupList::DefaultGroupName(kind).GetString());
    };
    seams.varianceGroupSuffix = [](long subKind) {
        return tVarianceComponentGroupList::DisplaySuffix(static_cast<std::int32_t>(subKind));
    };
    seams.setGlobalScalar = [](tAdjustNetwork& network, int kind, void* record) {
        tGroupWeights::SetGlobalScalar(record, network.GroupWeight(kind));
    };
    seams.pushUserScalars = [](tAdjustNetwork& network, int kind) {
        network.GroupWeights().PushUserScalars(kind, network.GroupWeight(kind));
    };
    // The dialogs of the group and category commands; the commands' guards have built the network.
    seams.commands[tAdjustAddIn::kCategories] = [] {
        tObservationCategoryDlg dialog;
        dialog.DoModal();
    };
    seams.commands[tAdjustAddIn::kWeighting] = [] {
        tWeightingStrategyDlg dialog;
        dialog.DoModal();
    };
    seams.commands[tAdjustAddIn::kParameterGroups] = [] {
        tParameterGroupsDlg dialog;
        dialog.DoModal();
    };
    seams.commands[tAdjustAddIn::kVarianceGroups] = [] {
        tVarianceGroupsDlg dialog;
        dialog.DoModal();
    };
}

namespace {
// The groups answer from the moment the library loads.
[[maybe_unused]] const bool groupSeamsAtLoad = [] {
    if (!tTarkelSeams::Get().groupExists) Install();
    return true;
}();
}  // namespace

}  // namespace group_seams
