#pragma once
// The filter list customise dialog (template 7013): every entry the filters of one tab offer, each
// checked when the filter dialog shows it; OK writes the choices under the tab's settings section.
// Adding and removing converter plug-ins waits for the plug-in registration; both buttons stay
// greyed until then.
#include "components/desktopfw/app/tDialog.h"
#include "components/desktopfw/app/tImageListBox.h"
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

#include <vector>

class tFilterDlg;

class tCustomiseDialog : public tDialog {
public:
    enum { IDD = 7013 };
    tCustomiseDialog(int import, tFilterDlg* owner, tFilterArray& filters, int tab, const tString& caption,
                     CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnToggle();

    tImageListBox& Entries() { return entries_; }

private:
    void FillList();

    tImageListBox entries_;
    tFilterDlg* owner_;
    tFilterArray& filters_;
    CImageList images_;
    CBitmap strip_;
    int import_;
    int tab_;
    tString caption_;
    tString section_;
    // The settings key of each listed entry, by position.
    std::vector<tString> keys_;

    DECLARE_MESSAGE_MAP()
};
