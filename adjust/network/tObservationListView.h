#pragma once
// The report list of the category, weighting and group dialogs: the observations of one category
// of a tObservationList, with the columns of that category, a filter by observation type, check
// boxes for the enabled state and the results of the last adjustment. The view remembers the
// user's sort column, direction, column order and widths per category while its dialog is open.
#include "adjust/network/tObservationList.h"
#include "engine/base/tString.h"
#include "platform/mfc/ImageList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CListCtrl;
class CTabCtrl;
class tCOMRealConverter;
template <class T, class C>
class tTypeConverter;

class tObservationListView {
public:
    static constexpr unsigned kGroupColumn = 0x01, kScalarColumn = 0x02, kParameterGroup = 0x04,
                              kResultColumn = 0x08, kCheckBoxes = 0x10;
    static constexpr unsigned kStateBitmap = 142, kTabBitmap = 4031;
    static constexpr int kEndKey = 14;
    using Filter = bool (*)(void* data, const tObservationListRow& row);

    tObservationListView(CListCtrl* list, const std::int32_t* category, unsigned options);
    ~tObservationListView();
    tObservationListView(const tObservationListView&) = delete;
    tObservationListView& operator=(const tObservationListView&) = delete;

    void SetFilter(Filter filter, void* data)
    {
        filter_ = filter;
        filterData_ = data;
    }
    // The view shows and sorts the dialog's list instead of its own.
    void UseList(tObservationList* list);
    tObservationList& List() { return *list_; }
    tObservationList& OwnList() { return own_; }
    std::int32_t* FilterFlags() { return flags_.data(); }
    bool AnyFilterOff(int category) const;
    bool Passes(const tObservationListRow& row) const;

    void SetColumns();
    void Fill(bool showDisabled);
    void OnColumnClick(int column);
    void SelectFromSelectionSet();
    void BuildList();
    void WriteBackOwn();
    static UINT StateImage(bool enabled) { return enabled ? 0x2000u : 0x1000u; }
    // Three tabs, GPS, terrestrial and geoid, their images from bitmap 4031; the given tab selected.
    static void FillCategoryTabs(CTabCtrl& tabs, CImageList& images, int selected);

    unsigned Options() const { return options_; }
    // The key of a shown column (14 past the last).
    int ColumnKey(int column) const;
    int SortColumn(int category) const { return sort_[Index(category)]; }
    bool Ascending(int category) const { return ascending_[Index(category)] != 0; }
    double Threshold() const { return threshold_; }
    // While the view fills its control: the item changes it makes are not the user's.
    bool Filling() const { return filling_ != 0; }
    // The order the columns are shown in (column indexes); the list control draws its columns in
    // index order, so the view keeps the user's order.
    std::vector<int> ColumnOrder() const;
    void SetColumnOrder(const std::vector<int>& order);

    // The observation type text of a row (family = category).
    static tString ObservationTypeText(int family, int kind, int subKind);

private:
    static int Index(int category) { return category < 0 || category > 2 ? 0 : category; }
    int Current() const { return category_ ? Index(*category_) : 0; }
    void Sort();
    static int SortCallback(LPARAM a, LPARAM b, LPARAM view);
    tString Label(const tObservationListRow& row) const;
    tString CellText(const tObservationListRow& row, int key, const tTypeConverter<double, tCOMRealConverter>* scalar) const;

    tObservationList own_;
    tObservationList* list_ = &own_;
    bool external_ = false;
    CListCtrl* control_ = nullptr;
    const std::int32_t* category_ = nullptr;
    Filter filter_ = nullptr;
    void* filterData_ = nullptr;
    unsigned options_ = 0;
    std::array<int, 3> sort_{};
    std::array<int, 3> ascending_{1, 1, 1};
    std::array<std::unique_ptr<std::vector<int>>, 3> savedOrder_;
    std::array<std::unique_ptr<std::vector<int>>, 3> savedWidths_;
    std::vector<int> keys_{kEndKey};
    std::vector<int> order_;
    int shownCategory_ = -1;
    int filling_ = 0;
    std::array<std::int32_t, 9> flags_{1, 1, 1, 1, 1, 1, 1, 1, 1};
    CImageList stateImages_;
    double threshold_;
    std::unique_ptr<tTypeConverter<double, tCOMRealConverter>> converter_;
};
