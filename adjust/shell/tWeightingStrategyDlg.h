#pragma once
// The weighting strategy (template 4028): for each observation category (GPS, terrestrial,
// geoid) how the adjustment scales the a-priori weights of its observations — one scalar for the
// category, one per observation (GPS only) or one per variance component group, with no scaling,
// an estimated scalar, an entered one or an estimate repeated by the adjust command. The dialog
// edits copies of the network's weighting entries and user weights, shows the category's
// observations with the scalar that applies to each (or, per group, a grid of the groups'
// scalars) and writes everything back on OK; Cancel writes nothing.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tObservationListView.h"
#include "adjust/network/tVarianceGroupList.h"
#include "adjust/shell/tAdjustUserWeights.h"
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <cstdint>
#include <vector>

class tWeightingStrategyDlg : public tDialog {
public:
    enum { IDD = 4028 };
    enum {
        kCaption = 4119, kTabs = 4106, kTakeOver = 4060, kFilter = 4049, kList = 4048, kIndicator = 4045,
        kApply = 4013, kScalar = 4047, kGrid = 1572
    };
    // The strategy's radio buttons (1 to 3) and the weighting kind's (1 to 4).
    enum { kOneScalar = 4120, kPerObservation = 4121, kPerGroup = 4108 };
    enum { kNoScaling = 4122, kEstimated = 4123, kEntered = 4109, kRepeated = 4168 };
    static constexpr unsigned kNotANumber = 40073, kRangeText = 2112, kGroupTitle = 40093, kScalarTitle = 40275,
                              kGridCaption = 40094, kListCaption = 40095, kOpeningText = 57953;
    static constexpr unsigned kOptions = tObservationListView::kGroupColumn | tObservationListView::kScalarColumn;
    static constexpr double kLeast = 0.01, kMost = 10000;

    explicit tWeightingStrategyDlg(CWnd* parent = nullptr);
    ~tWeightingStrategyDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnTabChanging(NMHDR* header, LRESULT* result);
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnRadio();
    void OnApply();
    void OnTakeOver();
    void OnFilter();
    void OnColumnClick(NMHDR* header, LRESULT* result);

    // The scalars typed into the grid become the current user weights' group weights; false with
    // the failing grid row (its message shown) on the first text that is no number or lies
    // outside 0.01 to 10000.
    bool ValidateGrid(int& failingRow);

    CTabCtrl& Tabs() { return tabs_; }
    CListCtrl& List() { return list_; }
    CGXGridWnd& Grid() { return grid_; }
    tObservationListView& View() { return view_; }
    std::int32_t Category() const { return category_; }
    const tAdjustWeightingEntry& Entry(int category) const { return entries_[category]; }
    tAdjustUserWeights& Weights(int category) { return weights_[category]; }

private:
    tAdjustWeightingEntry& Current() { return entries_[category_]; }
    tAdjustUserWeights& CurrentWeights() { return weights_[category_]; }
    bool BothThree() { return Current().weighting == 3 && Current().strategy == 3; }
    void UpdateControls();
    void RefreshScalars();
    void ShowList();
    void BuildGrid();
    void FillGrid();
    void FocusFailingRow(int row);
    // The entered scalar (the category's global weight) applies: weighting kind 3, strategy 1.
    bool EnteredScalarApplies() { return Current().weighting == 3 && Current().strategy == 1; }

    CStatic caption_;
    CTabCtrl tabs_;
    CListCtrl list_;
    CStatic indicator_;
    CImageList tabImages_;
    tObservationListView view_;
    CGXGridWnd grid_;
    tAdjustWeightingEntry entries_[3];
    tAdjustUserWeights weights_[3];
    std::vector<tVCGroupKey> gridKeys_;
    std::int32_t category_ = 0;
    std::int32_t columnsSized_ = 0;
    std::int32_t initialising_ = 1;

    DECLARE_MESSAGE_MAP()
};
