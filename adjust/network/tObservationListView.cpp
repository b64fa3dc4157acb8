#include "adjust/network/tObservationListView.h"

#include "adjust/network/tAdjustNetwork.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"

#include <cmath>
#include <set>

namespace observation_list_view {

constexpr unsigned kEnabledText = 40080, kObservationText = 40081, kThirdPointText = 40082, kFromText = 40083,
                   kToText = 40084, kGeoidPointText = 40066, kScalarText = 40275, kFirstValueText = 40086,
                   kSecondValueText = 40087, kTypeText = 40088, kParameterGroupText = 40126,
                   kVarianceGroupText = 40125, kResultText = 40089, kGeoidResultText = 40090, kNoGeoidText = 40091,
                   kOverText = 40092, kTerrestrialFirstText = 40141, kTerrestrialSecondText = 40142;
constexpr unsigned kTabTexts[3] = {40038, 40268, 40040};
constexpr unsigned kTypeTexts = 40041;  // 40041 to 40045
constexpr COLORREF kMaskBlue = RGB(0, 0, 255);
constexpr DWORD kHeaderDragDrop = LVS_EX_HEADERDRAGDROP;  // the columns can be dragged to another place

tString Text(unsigned id)
{
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

// The bitmap resource's images, each `width` pixels wide; false without the resource.
bool LoadImages(CImageList& images, UINT bitmap, int width)
{
    const std::string* file = CUiResources::FindBitmap(bitmap);
    if (!file) return false;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    if (!bits || bits->height <= 0) return false;
    const int height = bits->height;
    CBitmap strip;
    if (!strip.Attach(std::shared_ptr<Bitmap>(std::move(bits)))) return false;
    images.DeleteImageList();
    if (!images.Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 1) || images.Add(&strip, kMaskBlue) < 0 ||
        images.GetImageCount() == 0) {
        images.DeleteImageList();
        return false;
    }
    return true;
}

tString Summary(const tRecordHandle& handle)
{
    if (!KodrinClient::IsValid()) return tString();
    return tPacketUtility().RecordHandleSummary(handle);
}

}  // namespace observation_list_view

tObservationListView::tObservationListView(CListCtrl* list, const std::int32_t* category, unsigned options)
    : control_(list), category_(category), options_(options), threshold_(kNullDouble)
{
    if (options_ & kCheckBoxes) {
        if (!observation_list_view::LoadImages(stateImages_, kStateBitmap, 15)) options_ &= ~kCheckBoxes;
    }
    const int first = (options_ & kCheckBoxes) ? 1 : 0;
    sort_ = {first, first, first};
    if (tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary())
        if (const auto* real = library->DoubleCvtr(static_cast<tSurveyFieldTypes>(68))) {
            converter_.reset(real->Clone());
            if (converter_ && converter_->Converter()) converter_->Converter()->PutDecimalPlaces(2);
        }
}

tObservationListView::~tObservationListView() = default;

void tObservationListView::UseList(tObservationList* list)
{
    list_ = list ? list : &own_;
    external_ = list != nullptr;
}

bool tObservationListView::AnyFilterOff(int category) const
{
    if (category == 0) return !(flags_[0] && flags_[1] && flags_[2] && flags_[3]);
    if (category == 1) return !(flags_[4] && flags_[5] && flags_[6] && flags_[7] && flags_[8]);
    return false;
}

bool tObservationListView::Passes(const tObservationListRow& row) const
{
    if (filter_ && !filter_(filterData_, row)) return false;
    const auto& f = flags_;
    if (row.groupKind == 0) {
        const int k = row.kind, s = row.subKind;
        if (k == 0) return f[2] != 0;
        if (k == 1) return s == 1 ? f[3] != 0 : f[1] != 0;
        if (k == 2) return s == 1 ? f[3] != 0 : f[0] != 0;
        return false;
    }
    if (row.groupKind == 1) {
        const bool direction = f[5] != 0, vertical = f[8] != 0, distance = f[6] != 0;
        switch (row.kind) {
        case 1: return direction;
        case 2: return vertical;
        case 3: return distance;
        case 4: return direction && vertical;
        case 5: return direction && distance;
        case 6: return direction && distance && vertical;
        case 7: return distance && vertical;
        case 8: return f[4] != 0;
        case 9: return f[7] != 0;
        default: return false;
        }
    }
    return true;
}

int tObservationListView::ColumnKey(int column) const
{
    if (column < 0 || column >= static_cast<int>(keys_.size())) return kEndKey;
    return keys_[static_cast<std::size_t>(column)];
}

void tObservationListView::SetColumnOrder(const std::vector<int>& order)
{
    const int columns = control_ ? control_->GetColumnCount() : 0;
    if (static_cast<int>(order.size()) != columns) return;
    std::set<int> seen(order.begin(), order.end());
    if (static_cast<int>(seen.size()) != columns || *seen.begin() != 0 || *seen.rbegin() != columns - 1) return;
    if (control_->SetColumnOrderArray(columns, order.data())) order_ = order;
}

std::vector<int> tObservationListView::ColumnOrder() const
{
    // The order the list shows, the user's moves included.
    const int columns = control_ ? control_->GetColumnCount() : 0;
    std::vector<int> order(static_cast<std::size_t>(columns));
    if (columns == 0 || !control_->GetColumnOrderArray(order.data(), columns)) return order_;
    return order;
}

void tObservationListView::SetColumns()
{
    using namespace observation_list_view;
    if (!control_) return;
    CListCtrl& list = *control_;
    const int columns = list.GetColumnCount();
    if (columns > 0 && shownCategory_ >= 0) {
        const int last = Index(shownCategory_);
        savedOrder_[last] = std::make_unique<std::vector<int>>(ColumnOrder());
        auto widths = std::make_unique<std::vector<int>>();
        for (int c = 0; c < columns; ++c) widths->push_back(list.GetColumnWidth(c));
        savedWidths_[last] = std::move(widths);
    }
    // The check boxes stand for the state images of the enabled state.
    if ((options_ & kCheckBoxes) && !(list.GetExtendedStyle() & LVS_EX_CHECKBOXES))
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    while (list.GetColumnCount() > 0) list.DeleteColumn(0);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | kHeaderDragDrop);

    const int c = Current();
    keys_.clear();
    const auto add = [&](unsigned text, int width, int key) {
        list.InsertColumn(list.GetColumnCount(), Text(text), LVCFMT_LEFT, width);
        keys_.push_back(key);
    };
    if (options_ & kCheckBoxes) add(kEnabledText, 35, 1);
    add(kObservationText, 50, c == 2 ? 2 : 3);
    if (c == 1) {
        add(kThirdPointText, 70, 6);
        add(kTerrestrialFirstText, 70, 4);
        add(kTerrestrialSecondText, 70, 5);
    }
    if (c == 0) {
        add(kFromText, 70, 4);
        add(kToText, 70, 5);
    }
    if (c == 2) add(kGeoidPointText, 70, 4);
    if (options_ & kScalarColumn) add(kScalarText, 70, 10);
    if (c == 2) {
        add(kFirstValueText, 70, 11);
        add(kSecondValueText, 60, 12);
    }
    if (c == 0) add(kTypeText, 50, 7);
    if (options_ & kGroupColumn) {
        if (options_ & kParameterGroup)
            add(kParameterGroupText, 120, 9);
        else
            add(kVarianceGroupText, 100, 8);
    }
    if (options_ & kResultColumn) add(c == 2 ? kGeoidResultText : kResultText, 80, 13);
    keys_.push_back(kEndKey);

    order_.clear();
    for (int i = 0; i < list.GetColumnCount(); ++i) order_.push_back(i);
    if (const auto& saved = savedOrder_[c]) SetColumnOrder(*saved);
    if (const auto& widths = savedWidths_[c])
        for (int i = 0; i < list.GetColumnCount() && i < static_cast<int>(widths->size()); ++i)
            list.SetColumnWidth(i, (*widths)[static_cast<std::size_t>(i)] & 0xffff);
    shownCategory_ = c;
}

tString tObservationListView::ObservationTypeText(int family, int kind, int subKind)
{
    using namespace observation_list_view;
    if (family == 0) {
        if (kind == 0) return Text(kTypeTexts);
        if (kind == 1) return Text(subKind == 1 ? kTypeTexts + 1 : kTypeTexts + 2);
        if (kind == 2) return Text(subKind == 1 ? kTypeTexts + 1 : kTypeTexts + 3);
        return tString("?");
    }
    if (family == 2) return Text(kTypeTexts + 4);
    return tString("?");
}

tString tObservationListView::Label(const tObservationListRow& row) const
{
    using namespace observation_list_view;
    if (Current() == 2) {
        if (row.second.recordID < 1) return Text(kNoGeoidText);
        return Summary(row.second);
    }
    const tString summary = Summary(row.first);
    return summary.IsEmpty() ? tString("?") : summary;
}

tString tObservationListView::CellText(const tObservationListRow& row, int key,
                                       const tTypeConverter<double, tCOMRealConverter>* scalar) const
{
    using namespace observation_list_view;
    tString text;
    switch (key) {
    case 4: return row.firstPoint;
    case 5: return row.secondPoint;
    case 6: return row.thirdPoint;
    case 7: return ObservationTypeText(row.groupKind, row.kind, row.subKind);
    case 8: return row.varianceGroupName;
    case 9: return row.parameterGroupName;
    case 10:
        if (scalar) scalar->ToString(row.scalar, text);
        return text;
    case 11: return tConvert::Height(row.firstValue);
    case 12: return tConvert::Height(row.secondValue);
    case 13:
        if (converter_) converter_->ToString(row.result, text);
        if (!IsNullDouble(threshold_) && !IsNullDouble(row.result) && std::fabs(row.result) > threshold_)
            text = tString((CString(text) + " " + Text(kOverText)).GetString());
        return text;
    default: return Label(row);
    }
}

void tObservationListView::Fill(bool showDisabled)
{
    if (!control_) return;
    CListCtrl& list = *control_;
    std::unique_ptr<tTypeConverter<double, tCOMRealConverter>> scalar;
    if (tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary())
        if (const auto* real = library->DoubleCvtr(static_cast<tSurveyFieldTypes>(68))) {
            scalar.reset(real->Clone());
            if (scalar && scalar->Converter()) scalar->Converter()->PutDecimalPlaces(2);
        }
    ++filling_;
    list.DeleteAllItems();
    const int c = Current();
    for (int i = 0; i < list_->Count(); ++i) {
        tObservationListRow row;
        if (!list_->Get(i, row)) continue;
        if (row.groupKind != c || row.removed || !Passes(row) || !(row.enabled || showDisabled)) continue;
        const tString label = Label(row);
        const int item = list.InsertItem(list.GetItemCount(), (options_ & kCheckBoxes) ? "" : label.GetString());
        list.SetItemData(item, static_cast<DWORD_PTR>(i));
        if (options_ & kCheckBoxes) list.SetItemState(item, StateImage(row.enabled != 0), LVIS_STATEIMAGEMASK);
        for (int col = 1; col < static_cast<int>(keys_.size()) && keys_[static_cast<std::size_t>(col)] != kEndKey; ++col)
            list.SetItemText(item, col, CellText(row, keys_[static_cast<std::size_t>(col)], scalar.get()).GetString());
        if (!IsNullDouble(row.result))
            for (int col = 0; col < static_cast<int>(keys_.size()); ++col)
                if (keys_[static_cast<std::size_t>(col)] == 13) {
                    sort_[c] = col;
                    ascending_[c] = 0;
                }
    }
    Sort();
    --filling_;
    list.Invalidate();
}

int tObservationListView::SortCallback(LPARAM a, LPARAM b, LPARAM data)
{
    const auto* view = reinterpret_cast<const tObservationListView*>(data);
    tObservationListRow ra, rb;
    if (!view->list_->Get(static_cast<int>(a), ra) || !view->list_->Get(static_cast<int>(b), rb)) return 0;
    const int c = view->Current();
    const int result = tObservationList::CompareRows(ra, rb, view->ColumnKey(view->sort_[c]));
    return view->ascending_[c] ? result : -result;
}

void tObservationListView::Sort()
{
    if (control_) control_->SortItems(&SortCallback, reinterpret_cast<DWORD_PTR>(this));
}

void tObservationListView::OnColumnClick(int column)
{
    const int c = Current();
    if (column == sort_[c])
        ascending_[c] = ascending_[c] ? 0 : 1;
    else
        ascending_[c] = ColumnKey(column) == 13 ? 0 : 1;
    sort_[c] = column;
    Sort();
}

void tObservationListView::SelectFromSelectionSet()
{
    if (!control_) return;
    std::set<tRecordHandle> handles;
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    if (tSelectionSet* set = client ? client->TheSelectionSet() : nullptr)
        for (int i = 0; i < set->GetSize(); ++i) {
            const tRecordHandle handle = set->GetAt(i);
            if (tNetObservations::IsObservationTable(static_cast<long>(handle.TableType()))) handles.insert(handle);
        }
    CListCtrl& list = *control_;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        tObservationListRow row;
        if (!list_->Get(static_cast<int>(list.GetItemData(item)), row)) continue;
        if (handles.count(row.first)) list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
}

void tObservationListView::BuildList()
{
    external_ = false;
    if (options_ & kResultColumn) {
        tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
        threshold_ = network ? network->Observations().FirstResultValue() : kNullDouble;
    }
    own_.Build(nullptr, nullptr, (options_ & kResultColumn) ? tObservationList::kWithResults : 0);
}

void tObservationListView::WriteBackOwn()
{
    if (!external_) own_.WriteBack();
}

void tObservationListView::FillCategoryTabs(CTabCtrl& tabs, CImageList& images, int selected)
{
    using namespace observation_list_view;
    // Each tab shows its category's image of the bitmap, when the bitmap can be read.
    const bool pictures = LoadImages(images, kTabBitmap, 16);
    tabs.SetImageList(pictures ? &images : nullptr);
    tabs.DeleteAllItems();
    for (int category = 0; category < 3; ++category) {
        if (pictures)
            tabs.InsertItem(category, Text(kTabTexts[category]), category);
        else
            tabs.InsertItem(category, Text(kTabTexts[category]));
    }
    tabs.SetCurSel(selected);
}
