/*
 * Lets the user tick several record definitions and writes the chosen indices back into the
 * caller's vector. OnInitDialog fills the list and builds map_, which gives each definition's line
 * position; definitionOf searches it the other way when OnOK collects the selection. Closing by
 * Cancel leaves the caller's vector as it was.
 */
#include "collector-editor/ui/tRecordTypeFilterDlg.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "platform/mfc/Controls.h"

namespace hobrin {

BEGIN_MESSAGE_MAP(tRecordTypeFilterDialog, CDialog)
    ON_BN_CLICKED(tRecordTypeFilterDialog::kShowAll, OnShowAll)
    ON_BN_CLICKED(tRecordTypeFilterDialog::kSelectAll, OnSelectAll)
    ON_BN_CLICKED(tRecordTypeFilterDialog::kClearAll, OnClearAll)
END_MESSAGE_MAP()

tRecordTypeFilterDialog::tRecordTypeFilterDialog(const tDCRecordDefinitionSet& set, std::vector<int>& ticked, CWnd* parent)
    : CDialog(kTemplate, parent), set_(set), ticked_(ticked)
{
}

BOOL tRecordTypeFilterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    showAll = 0;
    map_.assign(1, 1995);
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes));
    if (!list)
        return TRUE;
    for (int i = 1; i < set_.Count(); ++i) {
        tDCRecordCode code;
        code.FromNumber(set_.DefinitionAt(i).RecordNumber());
        const tCharString line = code.Text() + "\t - " + RecordName(set_.DefinitionAt(i).RecordNumber());
        const int position = list->AddString(line.c_str());
        // Lines at or after the new one move down by one.
        for (std::size_t k = 1; k < map_.size(); ++k)
            if (map_[k] >= position)
                ++map_[k];
        // Entry k belongs to definition k, so the push must happen once per definition, in index
        // order. With lines at 0 and 1, a new line landing at 0 turns the map's entries into 1, 2
        // and then 0.
        map_.push_back(position);
    }
    // Runs after the list is full, because each insertion can still shift earlier positions.
    // Indices without a line, such as 0, are skipped.
    for (int k : ticked_)
        if (k > 0 && k < static_cast<int>(map_.size()))
            list->SetSel(map_[static_cast<std::size_t>(k)], TRUE);
    list->SetCaretIndex(0);
    return TRUE;
}

int tRecordTypeFilterDialog::definitionOf(int position) const
{
    if (map_.size() < 2)
        return 1;
    for (std::size_t k = 1; k < map_.size(); ++k)
        if (map_[k] == position)
            return static_cast<int>(k);
    // A position not in the map gives one past the last definition index.
    return static_cast<int>(map_.size());
}

void tRecordTypeFilterDialog::OnOK()
{
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes))) {
        // GetSelCount can return -1 as an error; the clamp keeps that from becoming a huge size.
        std::vector<int> selected(static_cast<std::size_t>(std::max(0, list->GetSelCount())));
        const int n = selected.empty() ? 0 : list->GetSelItems(static_cast<int>(selected.size()), selected.data());
        ticked_.clear();
        for (int i = 0; i < n; ++i)
            ticked_.push_back(definitionOf(selected[static_cast<std::size_t>(i)]));
    }
    CDialog::OnOK();
}

void tRecordTypeFilterDialog::OnShowAll()
{
    // OnOK still replaces ticked_ with the current selection, so the caller tells this case by
    // showAll.
    showAll = 1;
    OnOK();
}

void tRecordTypeFilterDialog::OnSelectAll()
{
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes)))
        list->SetSel(-1, TRUE);
}

void tRecordTypeFilterDialog::OnClearAll()
{
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes)))
        list->SetSel(-1, FALSE);
}

}  // namespace hobrin
