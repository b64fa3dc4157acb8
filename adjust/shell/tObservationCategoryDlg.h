#pragma once
// The observation categories (template 4025): the network's observations one category at a time
// (GPS, terrestrial, geoid) with a check box each for taking part in the adjustment, removal of
// single observations, a filter by observation type, the project's selection kept in step, and on
// the geoid tab the observed geoid heights computed or dropped. The rows are a working copy: OK
// writes them in one undoable step, Cancel writes nothing.
#include "adjust/network/tObservationListView.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <cstdint>

class tObservationCategoryDlg : public tDialog {
public:
    enum { IDD = 4025 };
    enum { kFilter = 4049, kDrop = 4139, kCompute = 4094, kTabs = 4106, kIndicator = 4045, kList = 4025 };
    enum { kMenu = 4055, kRemove = 40020 };
    static constexpr unsigned kUndoText = 40025, kComputeQuestion = 40026, kOpeningText = 56070;
    static constexpr unsigned kOptions =
        tObservationListView::kGroupColumn | tObservationListView::kResultColumn | tObservationListView::kCheckBoxes;

    explicit tObservationCategoryDlg(CWnd* parent = nullptr);
    ~tObservationCategoryDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnListItemChanged(NMHDR* header, LRESULT* result);
    void OnListRightClick(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnFilter();
    void OnCompute();
    void OnDrop();
    // A click on the check box of an item: the selected rows follow it when it is one of them.
    void OnCheckBoxClick(int item);

    CListCtrl& List() { return list_; }
    CTabCtrl& Tabs() { return tabs_; }
    tObservationListView& View() { return view_; }
    std::int32_t Category() const { return category_; }
    bool GeoidDropped() const { return dropped_ != 0; }

private:
    void ShowCategory();
    void UpdateGeoidButtons();
    bool ListHoldsGeoidRows() const;

    CButton filter_;
    CButton drop_;
    CButton compute_;
    CTabCtrl tabs_;
    CStatic indicator_;
    CListCtrl list_;
    tObservationListView view_;
    CImageList tabImages_;
    std::int32_t category_ = 0;
    std::int32_t reacting_ = 1;
    std::int32_t dropped_ = 0;
    int checking_ = 0;

    DECLARE_MESSAGE_MAP()
};
