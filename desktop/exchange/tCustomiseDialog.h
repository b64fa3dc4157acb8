#pragma once
// The filter list customise dialog (template 7013): every entry the filters of one tab offer, each
// checked when the filter dialog shows it; OK writes the choices under the tab's settings section.
// Converter plug-in libraries are installed for the tab from here, and the selected plug-in's
// converter removed (not on tab 3, the user's own ASCII formats).
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

#include <vector>

class tFileFilter;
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
    void OnSelectionChange() { UpdateRemoveButton(); }
    void OnAddPlugins();
    void OnRemovePlugin();

    tImageListBox& Entries() { return entries_; }

private:
    void FillList();
    void UpdateRemoveButton();
    // The plug-in filter of the selected entry, null when the entry is no plug-in's.
    tFileFilter* SelectedPlugin();

    tImageListBox entries_;
    tFilterDlg* owner_;
    tFilterArray& filters_;
    // The converter plug-in filters of the tab.
    tFilterArray plugins_;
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
