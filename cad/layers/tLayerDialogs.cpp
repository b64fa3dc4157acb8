#include "cad/layers/tLayerDialogs.h"
#include "cad/layers/tSurveyDataLayersDialog.h"

#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tByLayerSelector.h"
#include "framework/plan/tByStyleSelector.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tKeptLayerVisibility.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/settings/tSettingsSaver.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/TempHeap.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cad_layer_dialogs {

constexpr int kKeepSelection = 7044;
constexpr int kChooseAll = 3;
constexpr int kChooseNone = 4;
constexpr int kStyleOptionA = 1276;
constexpr int kStyleOptionB = 1277;
constexpr int kStyleHidden = 1019;
constexpr int kFeatureTypeSetting = 1430;
constexpr int kPointTable = 27;
constexpr int kFeatureClass = 3;

// The bit of a plan view's drawing port among the model's port slots, and whether a layer is
// shown there (outside a drawing the view's port is known by its slot alone).
std::uint16_t PortBit(const tSurveyPlanView& view) { return view.PortBit(); }

bool VisibleIn(const tMapLayer& layer, const tSurveyPlanView& view) { return (layer.PortVisibility() & PortBit(view)) != 0; }

KodrinClient* Client() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

void SetState(tImageListBox& list, int index, DWORD_PTR data)
{
    list.SetItemData(index, data);
    list.InvalidateItem(index);
}

// Check box 7044 starts unchecked, and is enabled only while there is a current selection.
void PrepareKeepSelection(tDialog& dialog)
{
    const KodrinClient* client = Client();
    const tSelectionSet* current = client ? const_cast<KodrinClient*>(client)->TheSelectionSet() : nullptr;
    if (CWnd* keep = dialog.GetDlgItem(kKeepSelection))
        keep->EnableWindow(current && !current->IsEmpty());
    dialog.CheckDlgButton(kKeepSelection, BST_UNCHECKED);
}

// Makes the set current, with the current records added when 7044 is checked (a record already
// in the set moves to its end).
void MakeCurrent(tDialog& dialog, tSelectionSet& set)
{
    KodrinClient* client = Client();
    if (!client)
        return;
    if (dialog.IsDlgButtonChecked(kKeepSelection))
        if (const tSelectionSet* current = client->TheSelectionSet()) {
            const tSelectionSet copy(*current);
            set.Add(0, copy);
        }
    client->TheSelectionSet(set, 0);
}

// The items of a text whose first character separates them.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::string item;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == text[0]) {
            out.push_back(item);
            item.clear();
        } else {
            item += text[i];
        }
    }
    return out;
}

} // namespace cad_layer_dialogs

void tLayerCheckList::Attach(tImageListBox& list)
{
    // The images of bitmap 142, 15 pixels wide, pure blue masked; without the bitmap the list
    // shows its texts alone.
    if (!images_.IsCreated())
        if (const std::string* file = CUiResources::FindBitmap(kBitmap)) {
            const std::optional<DibBlock> dib = ReadBmpFile(*file);
            std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
            if (bits && bits->height > 0) {
                const int height = bits->height;
                if (strip_.Attach(std::shared_ptr<Bitmap>(std::move(bits))) && images_.Create(15, height, ILC_COLOR24 | ILC_MASK, 3, 2))
                    images_.Add(&strip_, RGB(0, 0, 255));
            }
        }
    list.SetImageList(&images_, 0);
}

void tLayerCheckList::SetAll(tImageListBox& list, int state)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (State(list, i) != 2)
            cad_layer_dialogs::SetState(list, i, (list.GetItemData(i) & ~DWORD_PTR(0xFFFF)) | static_cast<DWORD_PTR>(state));
}

void tLayerCheckList::ToggleCurrent(tImageListBox& list)
{
    const int at = list.GetCurSel();
    if (at < 0)
        return;
    const int state = State(list, at);
    if (state != 0 && state != 1)
        return;
    cad_layer_dialogs::SetState(list, at, (list.GetItemData(at) & ~DWORD_PTR(0xFFFF)) | static_cast<DWORD_PTR>(state ^ 1));
}

// ---- layer visibility

BEGIN_MESSAGE_MAP(tLayerVisibilityDialog, tDialog)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseAll, OnShowAll)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseNone, OnHideAll)
    ON_CONTROL(IMLN_ITEMCLICK, kList, OnItemClick)
END_MESSAGE_MAP()

tLayerVisibilityDialog::tLayerVisibilityDialog(CWnd* parent)
    : tDialog(IDD, parent), view_(dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView())), model_(tDorxQuastelDrawing::TheModel())
{
}

void tLayerVisibilityDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, list_);
}

BOOL tLayerVisibilityDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    check_.Attach(list_);
    list_.ResetContent();
    if (tLayerNameLib* layers = tDesktop::TheLayerNames())
        for (tLayerNameLibIterator it(*layers); it.DataExists(); it.Advance()) {
            const tMapLayer* layer = it.Layer();
            const bool visible = view_ && layer && cad_layer_dialogs::VisibleIn(*layer, *view_);
            list_.SetItemData(list_.AddString(it.Name().c_str()), visible ? 1 : 0);
        }
    // Without a plan view there is no port to show the layers in.
    list_.EnableWindow(view_ != nullptr);
    for (int button : {cad_layer_dialogs::kChooseAll, cad_layer_dialogs::kChooseNone})
        if (CWnd* w = GetDlgItem(button))
            w->EnableWindow(view_ != nullptr);
    return TRUE;
}

void tLayerVisibilityDialog::OnShowAll()
{
    if (view_)
        tLayerCheckList::SetAll(list_, 1);
}

void tLayerVisibilityDialog::OnHideAll()
{
    if (view_)
        tLayerCheckList::SetAll(list_, 0);
}

void tLayerVisibilityDialog::OnItemClick()
{
    if (view_)
        tLayerCheckList::ToggleCurrent(list_);
}

void tLayerVisibilityDialog::OnOK()
{
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    if (view_ && model_ && layers) {
        const std::uint16_t mask = cad_layer_dialogs::PortBit(*view_);
        for (int i = 0; i < list_.GetCount(); ++i) {
            const std::int32_t id = layers->Handle(list_.GetText(i).GetString());
            tMapLayer* layer = id ? layers->QuastelLayer(id) : nullptr;
            if (!layer || mask == 0)
                continue;
            const bool wanted = list_.GetItemData(i) != 0;
            if (cad_layer_dialogs::VisibleIn(*layer, *view_) != wanted) {
                layer->SetPortVisibility(wanted, mask);
                changed_ = 1;
            }
        }
        if (changed_ && mask != 0) {
            // The project keeps what the view hides; whoever draws what the view shows (the
            // zoom navigator) is told.
            kept_layer_visibility::Keep(*layers, mask);
            if (KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : tDesktop::Client()) {
                tSystemEvent event;
                event.code = 16;
                client->PublishSystemEvent(&event);
            }
        }
        Kodrin::ViewStatusChanged();
    }
    tDialog::OnOK();
}

// ---- the check lists of the selections

void tCheckListDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, listID_, list_);
}

// ---- select by layer

BEGIN_MESSAGE_MAP(tSelectByLayerDialog, tCheckListDialog)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseAll, OnChooseAll)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseNone, OnChooseNone)
    ON_CONTROL(IMLN_ITEMCLICK, kList, OnItemClick)
END_MESSAGE_MAP()

tSelectByLayerDialog::tSelectByLayerDialog(CWnd* parent) : tCheckListDialog(IDD, kList, parent) {}

BOOL tSelectByLayerDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    check_.Attach(list_);
    list_.ResetContent();
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    // The layers' visibility counts in the active plan view; without one, selectability alone.
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    if (layers) {
        std::vector<std::string> names;
        tLayerNamesEnumerator::Names(*layers, names, 0);
        for (const std::string& name : names) {
            const std::int32_t id = layers->Handle(name);
            const tMapLayer* layer = id ? layers->QuastelLayer(id) : nullptr;
            const bool available = layer && layer->Selectable() && (!view || cad_layer_dialogs::VisibleIn(*layer, *view));
            list_.SetItemData(list_.AddString(name.c_str()), available ? 0 : 2);
        }
    }
    cad_layer_dialogs::PrepareKeepSelection(*this);
    return TRUE;
}

void tSelectByLayerDialog::OnOK()
{
    std::vector<std::string> names;
    for (int i = 0; i < list_.GetCount(); ++i)
        if (tLayerCheckList::State(list_, i) == 1)
            names.emplace_back(list_.GetText(i).GetString());
    if (!names.empty()) {
        tSelectionSet set;
        tByLayerSelector selector(names, set);
        selector.Select();
        cad_layer_dialogs::MakeCurrent(*this, set);
    }
    tDialog::OnOK();
}

// ---- select by style

BEGIN_MESSAGE_MAP(tSelectByStyleDialog, tCheckListDialog)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseAll, OnChooseAll)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseNone, OnChooseNone)
    ON_CONTROL(IMLN_ITEMCLICK, kList, OnItemClick)
    ON_LBN_DBLCLK(kList, OnListDoubleClick)
    ON_NOTIFY(TCN_SELCHANGE, kTabs, OnTabChange)
END_MESSAGE_MAP()

tSelectByStyleDialog::tSelectByStyleDialog(CWnd* parent) : tCheckListDialog(IDD, kList, parent) {}

BOOL tSelectByStyleDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(kTabs))) {
        const std::vector<std::string> labels = cad_layer_dialogs::Tokens(LoadStr(kTabCaptions));
        for (int i = 0; i < 3; ++i)
            tabs->InsertItem(i, i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)].c_str() : "");
        tabs->SetCurSel(0);
    }
    check_.Attach(list_);
    if (CWnd* hidden = GetDlgItem(cad_layer_dialogs::kStyleHidden))
        hidden->ShowWindow(SW_HIDE);
    for (int option : {cad_layer_dialogs::kStyleOptionA, cad_layer_dialogs::kStyleOptionB})
        if (CWnd* w = GetDlgItem(option)) {
            w->ShowWindow(SW_HIDE);
            w->EnableWindow(FALSE);
        }
    CheckDlgButton(cad_layer_dialogs::kStyleOptionA, BST_CHECKED);
    CheckDlgButton(cad_layer_dialogs::kStyleOptionB, BST_UNCHECKED);
    cad_layer_dialogs::PrepareKeepSelection(*this);
    // Which style kinds the plan tables use: a table counts for the first of point, line and
    // text style that it has a field of.
    if (const tSchema* schema = tTableQuery::CurrentSchema())
        for (int i = 1; i < schema->ViewCount(); ++i) {
            const tSurveyPacketDefn* definition = schema->View(i);
            if (!definition)
                continue;
            const int packetClass = static_cast<int>(definition->Class());
            if (packetClass < 1 || packetClass > 3)
                continue;
            int index = 0;
            for (int kind = 1; kind <= 3; ++kind)
                if (tPacketUtility::FindFieldOfType(definition, 19 + kind, index)) {
                    inUse_[kind] = true;
                    break;
                }
        }
    FillList();
    return TRUE;
}

void tSelectByStyleDialog::OnTabChange(NMHDR*, LRESULT* result)
{
    FillList();
    if (result)
        *result = 0;
}

void tSelectByStyleDialog::FillList()
{
    list_.ResetContent();
    const auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(kTabs));
    const int kind = (tabs ? tabs->GetCurSel() : 0) + 1;
    std::vector<std::string> names;
    if (const tEntityStyleLib* library = tByStyleSelector::StyleLib(kind))
        tEntityStyleLibNamesEnumerator::Names(*library, names, 1);
    const bool inUse = KindInUse(kind);
    for (const std::string& name : names)
        list_.SetItemData(list_.AddString(name.c_str()), static_cast<DWORD_PTR>(kind) << 16 | (inUse ? 0 : 2));
    list_.EnableWindow(inUse);
    list_.Invalidate();
}

void tSelectByStyleDialog::OnOK()
{
    const auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(kTabs));
    const int kind = (tabs ? tabs->GetCurSel() : 0) + 1;
    std::vector<std::string> names;
    for (int i = 0; i < list_.GetCount(); ++i) {
        const DWORD_PTR data = list_.GetItemData(i);
        if ((data & 0xFFFF) == 1 && static_cast<int>(data >> 16) == kind)
            names.emplace_back(list_.GetText(i).GetString());
    }
    if (!names.empty()) {
        tSelectionSet set;
        tByStyleSelector selector(set, IsDlgButtonChecked(cad_layer_dialogs::kStyleOptionA) ? 1 : 0,
                                  IsDlgButtonChecked(cad_layer_dialogs::kStyleOptionB) ? 1 : 0);
        selector.Select(kind, names, 0);
        cad_layer_dialogs::MakeCurrent(*this, set);
    }
    tDialog::OnOK();
}

// ---- select by feature type

BEGIN_MESSAGE_MAP(tSelectByFeatureTypeDialog, tCheckListDialog)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseAll, OnChooseAll)
    ON_BN_CLICKED(cad_layer_dialogs::kChooseNone, OnChooseNone)
    ON_CONTROL(IMLN_ITEMCLICK, kList, OnItemClick)
END_MESSAGE_MAP()

tSelectByFeatureTypeDialog::tSelectByFeatureTypeDialog(CWnd* parent) : tCheckListDialog(IDD, kList, parent) {}

BOOL tSelectByFeatureTypeDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    check_.Attach(list_);
    list_.ResetContent();
    tArrayOfStrings names;
    if (const tSchema* schema = tTableQuery::CurrentSchema())
        for (int i = 0; i < schema->ViewCount(); ++i) {
            const tSurveyPacketDefn* definition = schema->View(i);
            if (!definition || static_cast<int>(definition->Class()) != cad_layer_dialogs::kFeatureClass)
                continue;
            const tString name = definition->TableName();
            names.Add(name.GetLength() > 3 ? tString(name.GetString() + 3) : tString());
        }
    names.Sort(tArrayOfStrings::SortNoCase);
    for (int i = 0; i < names.GetSize(); ++i)
        list_.SetItemData(list_.AddString(names[i].GetString()), 0);
    cad_layer_dialogs::PrepareKeepSelection(*this);
    return TRUE;
}

void tSelectByFeatureTypeDialog::OnOK()
{
    UpdateData(TRUE);
    tSelectionSet set;
    KodrinClient* client = cad_layer_dialogs::Client();
    const tSchema* schema = tTableQuery::CurrentSchema();
    // Each point once, in the order of its first row: a point of several rows or feature tables
    // would otherwise be handled again by every command on the selection.
    std::set<long> seen;
    for (int i = 0; client && schema && client->Database() && i < list_.GetCount(); ++i) {
        if (tLayerCheckList::State(list_, i) != 1)
            continue;
        const tString table = tString("FT_") + tString(list_.GetText(i).GetString());
        const tSurveyPacketDefn* definition = nullptr;
        for (int v = 0; v < schema->ViewCount() && !definition; ++v)
            if (const tSurveyPacketDefn* d = schema->View(v);
                d && static_cast<int>(d->Class()) == cad_layer_dialogs::kFeatureClass && d->TableName().CompareNoCase(table) == 0)
                definition = d;
        if (!definition || definition->FieldCount() < 2)
            continue;
        tString sql;
        // The rows in key order, from first to last.
        sql.Format("SELECT [%s] FROM [%s] ORDER BY [%s]", definition->FieldName(1).GetString(), definition->TableName().GetString(),
                   definition->FieldName(0).GetString());
        KodrinRecordset rs = client->Database()->OpenRecordset(sql, 1, 3, 512);
        for (; !rs.GetEOF(); rs.MoveNext()) {
            const long point = rs.GetLongField(0);
            if (seen.insert(point).second)
                set.Append(static_cast<tTableType>(cad_layer_dialogs::kPointTable), point);
        }
        rs.Close();
    }
    cad_layer_dialogs::MakeCurrent(*this, set);
    if (CWnd* setting = GetDlgItem(cad_layer_dialogs::kFeatureTypeSetting))
        SaveSetting(*setting, static_cast<tSettingType>(0));
    tDialog::OnOK();
}

// ---- the commands

void InstallLayerDialogs()
{
    tCADSeams& seams = tCADSeams::Current();
    seams.layerVisibility = [](CWnd*& planView) {
        tLayerVisibilityDialog dialog(nullptr);
        dialog.DoModal();
        planView = dialog.Changed() && dialog.View() ? tPlanViewWnd::WindowOf(dialog.View()) : nullptr;
        return dialog.Changed() != 0;
    };
    seams.selectByLayer = [] {
        tSelectByLayerDialog dialog(nullptr);
        dialog.DoModal();
    };
    seams.selectByStyle = [] {
        tSelectByStyleDialog dialog(nullptr);
        dialog.DoModal();
    };
    seams.surveyDataLayers = [] {
        tSurveyDataLayersDialog dialog(nullptr);
        dialog.DoModal();
    };
    seams.selectByFeatureType = [] {
        tSelectByFeatureTypeDialog dialog(nullptr);
        dialog.DoModal();
    };
}
