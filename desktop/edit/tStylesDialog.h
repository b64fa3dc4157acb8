#pragma once
// The styles list (template 124): the point, line and text styles of the project on three tabs,
// with New and Edit through the style dialogs and Delete of a style no record uses while another
// style of its kind remains.
#include "framework/app/tDialog.h"
#include "platform/mfc/Controls.h"

class tStylesDialog : public tDialog {
public:
    enum { IDD = 124 };
    explicit tStylesDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Insert runs New, Delete runs Delete: 1 when the key was taken.
    int OnPreTranslateKeyDown(UINT key);

    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnTabChange(NMHDR* header, LRESULT* result);
    void FillList();
    void UpdateButtons();

    // The tab's kind (1 point, 2 line, 3 text) and, when a listed style is selected, its handle.
    bool CurrentStyle(int& kind, long& handle, int& index);

    CListBox& List() { return list_; }
    CTabCtrl& Tabs() { return tabs_; }

private:
    CTabCtrl tabs_;
    CListBox list_;

    DECLARE_MESSAGE_MAP()
};
