#include "desktop/exchange/tFilterDlg.h"

#include "desktop/exchange/tCustomiseDialog.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tQueryParmDlg.h"
#include "platform/com/ClassFactory.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tSchema.h"
#include "engine/records/tSurveyPacketDefn.h"
#include <cstring>

#include "framework/app/CExportOptionsDlg.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/db/KodrinClient.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace filterdlg {

constexpr int kTabs = 1326;
constexpr int kList = 1273;
constexpr int kNew = 1025;
constexpr int kEdit = 1030;
constexpr int kDelete = 1028;
constexpr int kCustomise = 7047;
constexpr int kOptions = 1270;
constexpr int kSelected = 1236;
constexpr int kAll = 1237;
constexpr UINT kImportSection = 295;
constexpr UINT kExportSection = 296;
constexpr int kImportEvent = 20;
constexpr int kClosedEvent = 6;

void Publish(int code)
{
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = code;
        client->PublishSystemEvent(&event);
    }
}

long SelectionCount()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    return selection ? selection->GetSize() : 0;
}

void ClearSecondary()
{
    if (KodrinMasterClient* client = tTolvarApp::Client())
        client->ClearSecondaryTransformer();
}

} // namespace filterdlg

BEGIN_MESSAGE_MAP(tFilterDlg, tDialog)
    ON_BN_CLICKED(filterdlg::kOptions, OnOptions)
    ON_LBN_DBLCLK(filterdlg::kList, OnDoubleClick)
    ON_LBN_SELCHANGE(filterdlg::kList, UpdateSelection)
    ON_NOTIFY(TCN_SELCHANGE, filterdlg::kTabs, OnTabChanged)
    ON_BN_CLICKED(filterdlg::kNew, OnNew)
    ON_BN_CLICKED(filterdlg::kEdit, OnEdit)
    ON_BN_CLICKED(filterdlg::kDelete, OnDelete)
    ON_BN_CLICKED(filterdlg::kCustomise, OnCustomise)
END_MESSAGE_MAP()

tFilterDlg::tFilterDlg(UINT idTemplate, int import, CWnd* parent) : tDialog(idTemplate, parent), import_(import)
{
    if (const tDisplaySettings* global = tDisplaySettings::Global()) {
        savedCoordinateUnits_ = global->CoordinateUnits();
        savedHeightUnits_ = global->HeightUnits();
    }
}

tFilterDlg::~tFilterDlg()
{
    if (oleInitialised_)
        OleUninitialize();
    Kodrin::ResetStatusBarMessage();
    if (tDisplaySettings* global = tDisplaySettings::Global()) {
        global->CoordinateUnits(savedCoordinateUnits_);
        global->HeightUnits(savedHeightUnits_);
    }
    filterdlg::Publish(filterdlg::kClosedEvent);
}

void tFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, filterdlg::kTabs, tabs_);
    DDX_Control(pDX, filterdlg::kList, list_);
}

void tFilterDlg::AddTab(UINT label, int category)
{
    tabs_.InsertItem(tabs_.GetItemCount(), LoadStr(label));
    categories_.push_back(category);
}

int tFilterDlg::Category() const
{
    const int tab = tabs_.GetCurSel();
    return tab >= 0 && tab < static_cast<int>(categories_.size()) ? categories_[static_cast<std::size_t>(tab)] : -1;
}

tString tFilterDlg::Section(const CString& tabLabel) const
{
    const char* text = Format(LoadStr(import_ ? filterdlg::kImportSection : filterdlg::kExportSection), tabLabel.GetString());
    return tString(text ? text : "");
}

BOOL tFilterDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    // The converter plug-ins are objects of this thread.
    if (!oleInitialised_)
        oleInitialised_ = InitialiseOle();
    Initialise();
    return TRUE;
}

void tFilterDlg::OnCustomise()
{
    const int tab = tabs_.GetCurSel();
    tCustomiseDialog dialog(import_, this, filters_, Category(), tString(tab >= 0 ? tabs_.GetItemText(tab) : CString()), nullptr);
    dialog.DoModal();
    filters_.clear();
    requestedTab_ = tab;
    Initialise();
}

void tFilterDlg::Initialise()
{
    filters_.clear();
    CollectFilters(filters_);
    userFilter_ = nullptr;
    for (auto& filter : filters_)
        if (FilterTab(*filter) == 3)
            userFilter_ = filter.get();
    tabs_.DeleteAllItems();
    categories_.clear();
    InsertTabs();
    if (!WantedTab.IsEmpty()) {
        for (int t = 0; t < tabs_.GetItemCount() && requestedTab_ < 0; ++t)
            if (tString(tabs_.GetItemText(t)).Lower() == tString(WantedTab).Lower())
                requestedTab_ = t;
        WantedTab.Empty();
    }
    const bool requested = requestedTab_ >= 0;
    if (requested)
        tabs_.SetCurSel(requestedTab_);
    else if (!RestoreSetting(tabs_, stProject) || tabs_.GetCurSel() < 0)
        tabs_.SetCurSel(0);
    requestedTab_ = -1;
    FillList();
    if (requested) {
        list_.SetCurSel(0);
    } else if (WantedFilter.IsEmpty()) {
        if (!RestoreSetting(list_, stProject) || list_.GetCurSel() < 0)
            list_.SetCurSel(0);
    } else {
        if (list_.SelectString(0, WantedFilter) < 0)
            list_.SetCurSel(0);
        WantedFilter.Empty();
    }
    UpdateSelection();
}

void tFilterDlg::FillList()
{
    const int category = Category();
    const CString label = tabs_.GetCurSel() >= 0 ? tabs_.GetItemText(tabs_.GetCurSel()) : CString();
    const tString section = Section(label);
    list_.ResetContent();
    for (std::size_t position = 0; position < filters_.size(); ++position) {
        tFileFilter& filter = *filters_[position];
        if (FilterTab(filter) != category)
            continue;
        for (int i = 0; i < filter.FilterCount(); ++i) {
            int show = 1;
            if (tAppConfig::Get(section, filter.FilterKey(static_cast<unsigned>(i)), show) && show == 0)
                continue;
            tString text = filter.FilterName(static_cast<unsigned>(i));
            if (filter.NeedsParameters(static_cast<unsigned>(i)))
                text += "...";
            const int row = list_.AddString(text.GetString());
            list_.SetItemData(row, (static_cast<DWORD_PTR>(i) << 16) | (position & 0xFFFF));
        }
    }
    for (int id : {filterdlg::kNew, filterdlg::kEdit, filterdlg::kDelete})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(category == 3);
    list_.SetCurSel(0);
}

BOOL tFilterDlg::GetSelectedFilter(tFileFilter*& filter, unsigned& index)
{
    const int row = list_.GetCurSel();
    if (row < 0)
        return FALSE;
    const DWORD_PTR data = list_.GetItemData(row);
    const std::size_t position = data & 0xFFFF;
    if (position >= filters_.size())
        return FALSE;
    filter = filters_[position].get();
    index = static_cast<unsigned>(data >> 16);
    return TRUE;
}

void tFilterDlg::UpdateSelection()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index)) {
        Kodrin::StatusBarMessage(" ");
        return;
    }
    const bool options = filter->HasOptionsDlg(index) || filter->OffersCoordinateChoice(index) ||
                         filter->SortsSelection(index) || filter->OffersOptions() || filter->OffersUnitChoice(index);
    if (CWnd* button = GetDlgItem(filterdlg::kOptions))
        button->EnableWindow(options);
    const tString description = filter->FilterDescription(index);
    Kodrin::StatusBarMessage(description.IsEmpty() ? tString(" ") : description);
}

void tFilterDlg::OnOptions()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index))
        return;
    if (filter->HasOptionsDlg(index)) {
        filter->DoOptionsDlg(index, optionValue_);
    } else {
        CExportOptionsDlg options(nullptr);
        options.m_nOptionFlagA = filter->OffersCoordinateChoice(index);
        options.m_nOffersSortOption = filter->SortsSelection(index);
        options.m_nOptionFlagB = filter->OffersUnitChoice(index);
        options.m_nOptionFlagC = filter->OffersShortUnitList();
        options.m_nSort = sortFlag_;
        options.m_sortName = sortName_;
        if (options.DoModal() == IDOK) {
            sortFlag_ = options.m_nSort;
            sortName_ = options.m_sortName;
        }
    }
    UpdateSelection();
}

void tFilterDlg::OnNew()
{
    if (!userFilter_)
        return;
    int made = -1;
    if (userFilter_->NewFormat(made, this)) {
        FillList();
        for (int row = 0; row < list_.GetCount(); ++row) {
            const DWORD_PTR data = list_.GetItemData(row);
            if (FilterTab(*filters_[data & 0xFFFF]) == 3 && static_cast<int>(data >> 16) == made) {
                list_.SetCurSel(row);
                break;
            }
        }
    }
    UpdateSelection();
}

void tFilterDlg::OnEdit()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index) || FilterTab(*filter) != 3)
        return;
    const DWORD_PTR data = list_.GetItemData(list_.GetCurSel());
    if (filter->EditFormat(index, this)) {
        FillList();
        for (int row = 0; row < list_.GetCount(); ++row)
            if (list_.GetItemData(row) == data) {
                list_.SetCurSel(row);
                break;
            }
        UpdateSelection();
    }
}

void tFilterDlg::OnDelete()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index) || FilterTab(*filter) != 3)
        return;
    if (filter->DeleteFormat(index, this)) {
        FillList();
        UpdateSelection();
    }
}

void tFilterDlg::OnTabChanged(NMHDR*, LRESULT* result)
{
    FillList();
    UpdateSelection();
    if (result)
        *result = 0;
}

void tFilterDlg::SaveChoice()
{
    SaveSetting(list_, stProject);
    SaveSetting(tabs_, stProject);
}

// ---- import

tImportFilterDlg::tImportFilterDlg(CWnd* parent) : tFilterDlg(IDD, 1, parent)
{
    savedQuality_ = TypeFlags(static_cast<tSurveyFieldTypes>(25)).DefaultLong();
}

tImportFilterDlg::~tImportFilterDlg()
{
    filterdlg::ClearSecondary();
    TypeFlags(static_cast<tSurveyFieldTypes>(25)).DefaultLong(savedQuality_);
}

void tImportFilterDlg::CollectFilters(tFilterArray& filters) { tFilterCollection::ImportFilters(filters, 1, 0); }

void tImportFilterDlg::InsertTabs()
{
    AddTab(33441, 0);
    AddTab(331, 1);
    AddTab(310, 3);
}

void tImportFilterDlg::OnOK()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index))
        return;
    auto* importer = dynamic_cast<tFileImportFilter*>(filter);
    if (!importer)
        return;
    CWnd* parent = GetParent();
    if (parent)
        parent->EnableWindow(TRUE);
    ShowWindow(SW_HIDE);
    if (parent) {
        parent->Invalidate();
        parent->UpdateWindow();
    }
    tFileImportDlg run(nullptr);
    run.SetFilter(importer, index);
    const bool quality = filter->OffersOptions() != 0;
    if (quality) {
        tString text;
        long value = 2;
        if (tProjCfg::Get("Dialog Settings", "Import Quality", text)) {
            tQualityConverter converter;
            tQuality quality{};
            if (converter.FromString(text, quality))
                value = static_cast<long>(quality);
        }
        TypeFlags(static_cast<tSurveyFieldTypes>(25)).DefaultLong(value);
    }
    if (run.DoModal() == IDOK) {
        SaveChoice();
        tDialog::OnOK();
        filterdlg::ClearSecondary();
        filterdlg::Publish(filterdlg::kImportEvent);
    } else {
        if (parent)
            parent->EnableWindow(FALSE);
        EnableWindow(TRUE);
        ShowWindow(SW_SHOW);
    }
    if (quality)
        TypeFlags(static_cast<tSurveyFieldTypes>(25)).DefaultLong(savedQuality_);
}

// ---- export

BEGIN_MESSAGE_MAP(tExportFilterDlg, tFilterDlg)
    ON_BN_CLICKED(filterdlg::kSelected, OnRecordChoice)
    ON_BN_CLICKED(filterdlg::kAll, OnRecordChoice)
    ON_MESSAGE(tQueryParmDlg::kConfirmed, OnParametersGiven)
END_MESSAGE_MAP()

tExportFilterDlg::tExportFilterDlg(CWnd* parent) : tFilterDlg(IDD, 0, parent) {}

tExportFilterDlg::~tExportFilterDlg() { filterdlg::ClearSecondary(); }

void tExportFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    tFilterDlg::DoDataExchange(pDX);
    DDX_Control(pDX, filterdlg::kSelected, selected_);
    DDX_Control(pDX, filterdlg::kAll, all_);
}

void tExportFilterDlg::CollectFilters(tFilterArray& filters) { tFilterCollection::ExportFilters(filters, 1, 0); }

void tExportFilterDlg::InsertTabs()
{
    AddTab(33441, 0);
    AddTab(331, 1);
    AddTab(348, 2);
    AddTab(310, 3);
}

BOOL tExportFilterDlg::OnInitDialog()
{
    tFilterDlg::OnInitDialog();
    optionValue_ = 0;
    if (filterdlg::SelectionCount() == 0) {
        selected_.EnableWindow(FALSE);
        all_.SetCheck(BST_CHECKED);
        selected_.SetCheck(BST_UNCHECKED);
        all_.EnableWindow(FALSE);
    } else if (all_.GetCheck() != BST_CHECKED) {
        optionValue_ = 1;
        selected_.SetCheck(BST_CHECKED);
    }
    sortQueries_.clear();
    if (const tSchema* schema = tTableQuery::CurrentSchema())
        sortQueries_ = schema->ListQueries("SortSS_");
    return TRUE;
}

void tExportFilterDlg::OnRecordChoice() { optionValue_ = selected_.GetCheck() == BST_CHECKED ? 1 : 0; }

void tExportFilterDlg::UpdateSelection()
{
    tFilterDlg::UpdateSelection();
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index))
        return;
    if (filter->SelectionFixed()) {
        selected_.SetCheck(BST_CHECKED);
        all_.SetCheck(BST_UNCHECKED);
        selected_.EnableWindow(FALSE);
        all_.EnableWindow(FALSE);
        radiosForced_ = 1;
        return;
    }
    const long count = filterdlg::SelectionCount();
    if (radiosForced_) {
        radiosForced_ = 0;
        selected_.SetCheck(count ? BST_CHECKED : BST_UNCHECKED);
        all_.SetCheck(count ? BST_UNCHECKED : BST_CHECKED);
    }
    const bool enable = count != 0 && !filter->NeedsParameters(index);
    selected_.EnableWindow(enable);
    all_.EnableWindow(enable);
}

void tExportFilterDlg::ApplySortOrder()
{
    if (!sortFlag_)
        return;
    if (all_.GetCheck() == BST_CHECKED) {
        if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->GetSafeHwnd())
            frame->SendMessage(WM_COMMAND, kSelectAllRecords, 0);
        optionValue_ = 1;
    }
    for (const tSurveyPacketDefn* query : sortQueries_) {
        if (std::strcmp(tSchema::StripPrefix(query->Caption(), "SortSS_").GetString(), sortName_.GetString()) != 0)
            continue;
        tPropertyDialogFrame::DoSort(tPropertyDialogFrame::RunQuery(query->TableName()));
        return;
    }
}

LRESULT tExportFilterDlg::OnParametersGiven(WPARAM, LPARAM)
{
    askParameters_ = 0;
    OnOK();
    return 1;
}

void tExportFilterDlg::OnOK()
{
    tFileFilter* filter = nullptr;
    unsigned index = 0;
    if (!GetSelectedFilter(filter, index))
        return;
    auto* exporter = dynamic_cast<tFileExportFilter*>(filter);
    if (!exporter)
        return;
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    tSelectionSet backup;
    if (current) {
        backup = *current;
        current->SaveToDatabase(0, 0);
    }
    if (filter->SortsSelection(index))
        ApplySortOrder();
    if (askParameters_ && filter->NeedsQueryParameters(index)) {
        // The parameter dialog hides this one; its OK sends 2277, which runs this again.
        CWnd* asking = tQueryParmDlg::Asking();
        tQueryParmDlg::Asking() = this;
        filter->AskParameters(index);
        tQueryParmDlg::Asking() = asking;
    } else {
        tExportDlg run(exporter, index, filter->FileDlgFlagA(), filter->FileDlgFlagB(), optionValue_, nullptr);
        CWnd* parent = GetParent();
        if (parent)
            parent->EnableWindow(TRUE);
        ShowWindow(SW_HIDE);
        if (parent) {
            parent->Invalidate();
            parent->UpdateWindow();
        }
        if (run.DoModal() == IDOK) {
            exporter->SetLastEntry(index);
            SaveChoice();
            tDialog::OnOK();
        } else {
            if (parent)
                parent->EnableWindow(FALSE);
            EnableWindow(TRUE);
            ShowWindow(SW_SHOW);
            askParameters_ = 1;
        }
    }
    if (client && current)
        client->TheSelectionSet(backup, 0);
}
