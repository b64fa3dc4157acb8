#include "desktop/edit/tSelectByType.h"

#include "framework/plan/tLayerNameLib.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace select_by_type {

constexpr int kList = 1026;
constexpr int kOtherList = 1127;
constexpr int kKeepSelection = 7044;
constexpr int kTabs = 1153;
constexpr unsigned kTabCaptions = 1143;
// Point, Line, Arc, Curve, Text, Point Annotation, Line Annotation, Arc Annotation.
constexpr int kKinds[] = {27, 25, 15, 20, 36, 31, 26, 16};

void SetState(tImageListBox& list, int index, int state)
{
    list.SetItemData(index, static_cast<DWORD_PTR>(state));
    list.InvalidateItem(index);
}

// The items of a list whose first character separates them; runs of it count as one.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    const char separator = text[0];
    std::string item;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (!item.empty())
                out.push_back(item);
            item.clear();
        } else {
            item += text[i];
        }
    }
    return out;
}

}  // namespace select_by_type

void MakeCheckImages(CImageList& images, CBitmap& strip)
{
    constexpr int w = 15, h = 15;
    std::vector<std::uint32_t> bits(static_cast<size_t>(2 * w * h), 0x000000FFu);  // blue: masked
    auto put = [&](int image, int x, int y, std::uint32_t colour) { bits[static_cast<size_t>(y * 2 * w + image * w + x)] = colour; };
    for (int image = 0; image < 2; ++image)
        for (int y = 2; y < 13; ++y)
            for (int x = 2; x < 13; ++x)
                put(image, x, y, x == 2 || x == 12 || y == 2 || y == 12 ? 0x00606060u : 0x00FFFFFFu);
    const int tick[][2] = {{4, 7}, {5, 8}, {6, 9}, {7, 8}, {8, 7}, {9, 6}, {10, 5}};
    for (const auto& t : tick) {
        put(1, t[0], t[1], 0x00000000u);
        put(1, t[0], t[1] + 1, 0x00000000u);
    }
    images.Create(w, h, ILC_MASK, 2, 2);
    strip.CreateBitmap(2 * w, h, 1, 32, bits.data());
    images.Add(&strip, RGB(0, 0, 255));
}

BEGIN_MESSAGE_MAP(tSelectByType, tDialog)
    ON_BN_CLICKED(3, OnCheckAll)
    ON_BN_CLICKED(4, OnUncheckAll)
    ON_CONTROL(IMLN_ITEMCLICK, select_by_type::kList, OnToggle)
END_MESSAGE_MAP()

tSelectByType::tSelectByType(CWnd* parent) : tDialog(IDD, parent) {}

void tSelectByType::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, select_by_type::kList, kinds_);
}

BOOL tSelectByType::OnInitDialog()
{
    tDialog::OnInitDialog();
    MakeCheckImages(images_, strip_);
    kinds_.SetImageList(&images_, 0);
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    GetDlgItem(select_by_type::kKeepSelection)->EnableWindow(selection && !selection->IsEmpty());
    CheckDlgButton(select_by_type::kKeepSelection, BST_UNCHECKED);
    if (tTableQuery* query = client ? client->TableQuery() : nullptr)
        for (int kind : select_by_type::kKinds) {
            const long table = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kind));
            if (table <= 0)
                continue;
            const tString caption = query->TableCaption(table);
            if (caption.IsEmpty())
                continue;
            kinds_.SetItemData(kinds_.AddString(caption), 0);
        }
    return TRUE;
}

void tSelectByType::SetAll(int state)
{
    for (int i = 0; i < kinds_.GetCount(); ++i)
        select_by_type::SetState(kinds_, i, state);
}

void tSelectByType::OnToggle()
{
    const int at = kinds_.GetCurSel();
    if (at >= 0)
        select_by_type::SetState(kinds_, at, kinds_.GetItemData(at) ? 0 : 1);
}

void tSelectByType::OnOK()
{
    std::vector<tString> captions;
    for (int i = 0; i < kinds_.GetCount(); ++i)
        if (kinds_.GetItemData(i))
            captions.push_back(tString(kinds_.GetText(i).GetString()));
    KodrinMasterClient* client = tTolvarApp::Client();
    if (captions.empty() || !client || !client->TableQuery() || !client->Database()) {
        EndDialog(IDOK);
        return;
    }
    tSelectionSet result;
    for (const tString& caption : captions) {
        const long table = tTableQuery::TableIDFromCaption(caption);
        const tSurveyPacketDefn* definition = client->TableQuery()->Definition(table);
        if (!definition)
            continue;
        tString sql;
        sql.Format("SELECT [%s] FROM [%s]", definition->FieldName(0).GetString(), definition->TableName().GetString());
        KodrinRecordset rs = client->Database()->OpenRecordset(sql, 1, 3, 512);
        // The table's rows are gathered and added as one set: added one by one, each would search
        // the set, a time that grows with the square of the rows.
        tSelectionSet rows;
        for (; !rs.GetEOF(); rs.MoveNext())
            rows.Append(table, rs.GetLongField(0));
        rs.Close();
        result.Add(0, rows);
    }
    if (IsDlgButtonChecked(select_by_type::kKeepSelection))
        if (tSelectionSet* current = client->TheSelectionSet()) {
            const tSelectionSet copy(*current);
            result.Add(0, copy);
        }
    client->TheSelectionSet(result, 0);
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(tSelectOptions, tDialog)
    ON_BN_CLICKED(3, OnCheckAll)
    ON_BN_CLICKED(4, OnUncheckAll)
    ON_CONTROL(IMLN_ITEMCLICK, select_by_type::kList, OnToggleLayers)
    ON_CONTROL(IMLN_ITEMCLICK, select_by_type::kOtherList, OnToggleOther)
    ON_NOTIFY(TCN_SELCHANGE, select_by_type::kTabs, OnTabChange)
END_MESSAGE_MAP()

tSelectOptions::tSelectOptions(CWnd* parent) : tDialog(IDD, parent) {}

void tSelectOptions::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, select_by_type::kList, layers_);
    DDX_Control(pDX, select_by_type::kOtherList, other_);
}

BOOL tSelectOptions::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(select_by_type::kTabs))) {
        const std::vector<std::string> captions = select_by_type::Tokens(edit_texts::Text(select_by_type::kTabCaptions).GetString());
        for (size_t i = 0; i < 2; ++i)
            tabs->InsertItem(static_cast<int>(i), i < captions.size() ? captions[i].c_str() : "");
        tabs->SetCurSel(0);
    }
    MakeCheckImages(images_, strip_);
    layers_.SetImageList(&images_, 0);
    other_.SetImageList(&images_, 0);
    if (tLayerNameLib* library = tLayerNameLib::Current())
        for (const tLayerNameLib::Row& row : library->Rows()) {
            const tMapLayer* layer = library->QuastelLayer(row.id);
            layers_.SetItemData(layers_.AddString(row.name.c_str()), layer && layer->Selectable() ? 1 : 0);
        }
    ShowTab(0);
    return TRUE;
}

void tSelectOptions::ShowTab(int tab)
{
    layers_.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    other_.ShowWindow(tab == 0 ? SW_HIDE : SW_SHOW);
}

void tSelectOptions::OnTabChange(NMHDR*, LRESULT* result)
{
    if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(select_by_type::kTabs)))
        ShowTab(tabs->GetCurSel() == 0 ? 0 : 1);
    *result = 0;
}

void tSelectOptions::SetAll(int state)
{
    for (tImageListBox* list : {&layers_, &other_})
        if (list->IsWindowVisible())
            for (int i = 0; i < list->GetCount(); ++i)
                select_by_type::SetState(*list, i, state);
}

void tSelectOptions::Toggle(tImageListBox& list)
{
    const int at = list.GetCurSel();
    if (at >= 0)
        select_by_type::SetState(list, at, list.GetItemData(at) ? 0 : 1);
}

void tSelectOptions::OnOK()
{
    if (tLayerNameLib* library = tLayerNameLib::Current())
        for (int i = 0; i < layers_.GetCount(); ++i)
            if (tMapLayer* layer = library->QuastelLayer(library->Handle(layers_.GetText(i).GetString())))
                layer->Selectable(layers_.GetItemData(i) != 0);
    EndDialog(IDOK);
}
