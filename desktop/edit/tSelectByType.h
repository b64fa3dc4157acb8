#pragma once
// Selection by record kind (template 1543) and the selectable layers (template 147): two modal
// dialogs over check lists whose entries keep their state (0 or 1) in their item data.
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

// The two images of a check list (an empty and a ticked box, 15 pixels wide, blue masked).
void MakeCheckImages(CImageList& images, CBitmap& strip);

class tSelectByType : public tDialog {
public:
    enum { IDD = 1543 };
    explicit tSelectByType(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnCheckAll() { SetAll(1); }
    void OnUncheckAll() { SetAll(0); }
    void OnToggle();

    tImageListBox& Kinds() { return kinds_; }

private:
    void SetAll(int state);

    tImageListBox kinds_;
    CImageList images_;
    CBitmap strip_;

    DECLARE_MESSAGE_MAP()
};

class tSelectOptions : public tDialog {
public:
    enum { IDD = 147 };
    explicit tSelectOptions(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnCheckAll() { SetAll(1); }
    void OnUncheckAll() { SetAll(0); }
    void OnToggleLayers() { Toggle(layers_); }
    void OnToggleOther() { Toggle(other_); }
    // Shows the list of the tab now selected.
    void OnTabChange(NMHDR* header, LRESULT* result);

    tImageListBox& Layers() { return layers_; }
    tImageListBox& Other() { return other_; }

private:
    void SetAll(int state);
    static void Toggle(tImageListBox& list);
    void ShowTab(int tab);

    tImageListBox layers_;
    tImageListBox other_;
    CImageList images_;
    CBitmap strip_;

    DECLARE_MESSAGE_MAP()
};
