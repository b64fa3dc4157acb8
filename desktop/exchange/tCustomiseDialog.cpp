#include "desktop/exchange/tCustomiseDialog.h"

#include "components/desktopfw/plan/tFileFilter.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/exchange/tFilterDlg.h"
#include "engine/settings/tAppConfig.h"

namespace customisedialog {

constexpr int kList = 1273;
constexpr int kAddPlugins = 1475;
constexpr int kRemovePlugin = 1340;
constexpr int kExplanation = 7048;

} // namespace customisedialog

BEGIN_MESSAGE_MAP(tCustomiseDialog, tDialog)
    ON_CONTROL(IMLN_ITEMCLICK, customisedialog::kList, OnToggle)
END_MESSAGE_MAP()

tCustomiseDialog::tCustomiseDialog(int import, tFilterDlg* owner, tFilterArray& filters, int tab,
                                   const tString& caption, CWnd* parent)
    : tDialog(IDD, parent), owner_(owner), filters_(filters), import_(import), tab_(tab), caption_(caption)
{
}

void tCustomiseDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, customisedialog::kList, entries_);
}

BOOL tCustomiseDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    section_ = owner_ ? owner_->Section(caption_.GetString()) : caption_;
    if (CWnd* explanation = GetDlgItem(customisedialog::kExplanation))
        explanation->SetWindowText(section_.GetString());
    MakeCheckImages(images_, strip_);
    entries_.SetImageList(&images_, 0);
    FillList();
    return TRUE;
}

void tCustomiseDialog::FillList()
{
    entries_.ResetContent();
    keys_.clear();
    if (owner_) {
        filters_.clear();
        owner_->CollectFilters(filters_);
    }
    for (auto& filter : filters_) {
        if (FilterTab(*filter) != tab_)
            continue;
        for (int i = 0; i < filter->FilterCount(); ++i) {
            const tString key = filter->FilterKey(static_cast<unsigned>(i));
            int shown = 1;
            if (!tAppConfig::Get(section_, key, shown)) {
                shown = 1;
                tAppConfig::Put(section_, key, 1);
            }
            tString text = filter->FilterName(static_cast<unsigned>(i));
            if (filter->NeedsParameters(static_cast<unsigned>(i)))
                text += "...";
            const int row = entries_.AddString(text.GetString());
            entries_.SetItemData(row, shown ? 1 : 0);
            keys_.push_back(key);
        }
    }
    // Converter plug-ins cannot be added or removed yet.
    for (int id : {customisedialog::kAddPlugins, customisedialog::kRemovePlugin})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(FALSE);
    entries_.SetCurSel(0);
}

void tCustomiseDialog::OnToggle()
{
    const int row = entries_.GetCurSel();
    if (row < 0)
        return;
    entries_.SetItemData(row, entries_.GetItemData(row) ^ 1);
    entries_.InvalidateItem(row);
}

void tCustomiseDialog::OnOK()
{
    // Each entry's choice goes under its own key, found by its place in the list (not by a name
    // that another entry's name may begin with).
    for (std::size_t row = 0; row < keys_.size() && static_cast<int>(row) < entries_.GetCount(); ++row)
        tAppConfig::Put(section_, keys_[row], static_cast<int>(entries_.GetItemData(static_cast<int>(row)) & 1));
    EndDialog(IDOK);
}
