#pragma once
// The choice of the record types a record view shows: every record definition of the file's
// version but the header, as its code and name, in a list of several selections. OK gives the
// chosen definition indices; Show All closes as OK with every record shown.
#include "collector-editor/dcfile/tDCRecord.h"
#include "platform/mfc/Dialog.h"

#include <vector>

namespace hobrin {

class tRecordTypeFilterDialog : public CDialog {
public:
    enum : int { kTemplate = 133, kShowAll = 1001, kTypes = 1002, kSelectAll = 1004, kClearAll = 1005 };

    // ticked: the definition indices shown now; after OK the chosen ones, in list order.
    tRecordTypeFilterDialog(const tDCRecordDefinitionSet& set, std::vector<int>& ticked, CWnd* parent = nullptr);

    // Set by Show All.
    int showAll = 0;
    // For definition k the list position of its line (entry 0 stands for the header, not listed).
    const std::vector<int>& PositionMap() const { return map_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnShowAll();
    void OnSelectAll();
    void OnClearAll();

    DECLARE_MESSAGE_MAP()

private:
    // The definition index of a list position.
    int definitionOf(int position) const;

    const tDCRecordDefinitionSet& set_;
    std::vector<int>& ticked_;
    std::vector<int> map_;
};

}  // namespace hobrin
