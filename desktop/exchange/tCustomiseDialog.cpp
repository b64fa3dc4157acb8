#include "desktop/exchange/tCustomiseDialog.h"

#include "framework/plan/tFileFilter.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tWrapPluginFilters.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "engine/settings/tAppConfig.h"

namespace customisedialog {

constexpr int kList = 1273;
constexpr int kAddPlugins = 1475;
constexpr int kRemovePlugin = 1340;
constexpr int kExplanation = 7048;
constexpr UINT kLibraryFilter = 143;
constexpr UINT kRemoveQuestion = 144;
constexpr UINT kAllFiles = 300;
constexpr UINT kAddTitle = 317;

} // namespace customisedialog

BEGIN_MESSAGE_MAP(tCustomiseDialog, tDialog)
    ON_CONTROL(IMLN_ITEMCLICK, customisedialog::kList, OnToggle)
    ON_LBN_SELCHANGE(customisedialog::kList, OnSelectionChange)
    ON_BN_CLICKED(customisedialog::kAddPlugins, OnAddPlugins)
    ON_BN_CLICKED(customisedialog::kRemovePlugin, OnRemovePlugin)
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
    plugins_.clear();
    if (import_)
        AppendImportPluginsOfTab(plugins_, tab_);
    else
        AppendExportPluginsOfTab(plugins_, tab_);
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
    if (CWnd* button = GetDlgItem(customisedialog::kAddPlugins))
        button->EnableWindow(tab_ != 3);
    entries_.SetCurSel(0);
    UpdateRemoveButton();
}

tFileFilter* tCustomiseDialog::SelectedPlugin()
{
    const int row = entries_.GetCurSel();
    if (row < 0)
        return nullptr;
    const tString text(entries_.GetText(row).GetString());
    for (auto& plugin : plugins_)
        for (int i = 0; i < plugin->FilterCount(); ++i)
            if (plugin->FilterName(static_cast<unsigned>(i)) == text)
                return plugin.get();
    return nullptr;
}

void tCustomiseDialog::UpdateRemoveButton()
{
    if (CWnd* button = GetDlgItem(customisedialog::kRemovePlugin))
        button->EnableWindow(tab_ != 3 && !plugins_.empty() && SelectedPlugin() != nullptr);
}

void tCustomiseDialog::OnAddPlugins()
{
    CFileDialog dialog(TRUE, "so", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       nullptr, this);
    dialog.m_choice.filter = CString(LoadStr(customisedialog::kLibraryFilter)) + LoadStr(customisedialog::kAllFiles) + "|";
    dialog.m_choice.title = LoadStr(customisedialog::kAddTitle);
    dialog.m_choice.initialFolder = tOSDirectory::CurrentProjectSubDir("Checkin").GetString();
    if (dialog.DoModal() != IDOK)
        return;
    tArrayOfStrings paths;
    POSITION position = dialog.GetStartPosition();
    while (position)
        paths.Add(tString(dialog.GetNextPathName(position).GetString()));
    plugins_.clear();
    if (import_)
        InstallImportPlugins(paths, tab_);
    else
        InstallExportPlugins(paths, tab_);
    FillList();
}

void tCustomiseDialog::OnRemovePlugin()
{
    if (AfxMessageBox(LoadStr(customisedialog::kRemoveQuestion), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (tFileFilter* plugin = SelectedPlugin()) {
        if (import_)
            RemoveImportPlugin(dynamic_cast<tWrapPluginImportFilter*>(plugin));
        else
            RemoveExportPlugin(dynamic_cast<tWrapPluginExportFilter*>(plugin));
        plugins_.clear();
    }
    FillList();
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
