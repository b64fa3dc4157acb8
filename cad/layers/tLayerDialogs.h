#pragma once
// The layer dialogs of the CAD workspace, each a modal dialog over a check list whose entries keep
// their state in their item data (0 not chosen, 1 chosen, 2 not available):
// - tLayerVisibilityDialog (template 118): every layer, shown or hidden in the drawing port of the
//   active plan view; OK changes the port's bit of the layers whose state changed. Without an
//   active plan view the layers are listed disabled and OK changes nothing.
// - tSelectByLayerDialog (133), tSelectByStyleDialog (261), tSelectByFeatureTypeDialog (2066):
//   the current selection set replaced by the records on the chosen layers, drawn in the chosen
//   styles, or the points of the chosen feature tables; check box 7044 keeps the current
//   selection as well.
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

#include <cstdint>

class tSurveyPlanView;
class tDorxQuastelDrawing;

// The check list of a layer dialog: its images (bitmap 142 of the CAD resources) and the
// operations the three buttons and an item click run.
class tLayerCheckList {
public:
    static constexpr unsigned kBitmap = 142;
    // Loads the images and hands them to the list.
    void Attach(tImageListBox& list);
    // Every available entry (low 16 bits not 2) to the state.
    static void SetAll(tImageListBox& list, int state);
    // The current entry, when there is one and it is available, toggles between 0 and 1.
    static void ToggleCurrent(tImageListBox& list);
    static int State(const tImageListBox& list, int index) { return static_cast<int>(list.GetItemData(index) & 0xFFFF); }

private:
    CImageList images_;
    CBitmap strip_;
};

class tLayerVisibilityDialog : public tDialog {
public:
    enum { IDD = 118 };
    static constexpr int kList = 1026;
    explicit tLayerVisibilityDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnShowAll();
    void OnHideAll();
    void OnItemClick();

    // Nonzero once OK changed a layer's visibility.
    int Changed() const { return changed_; }
    // The plan view the dialog works on; null when none was active.
    tSurveyPlanView* View() const { return view_; }
    tImageListBox& Layers() { return list_; }

private:
    tImageListBox list_;
    tLayerCheckList check_;
    tSurveyPlanView* view_ = nullptr;
    tDorxQuastelDrawing* model_ = nullptr;
    int changed_ = 0;

    DECLARE_MESSAGE_MAP()
};

// A dialog around one list of entries checked on or off, with Choose All and Choose None: the
// selections by layer, style and feature type.
class tCheckListDialog : public tDialog {
public:
    tCheckListDialog(UINT idd, int list, CWnd* parent) : tDialog(idd, parent), listID_(list) {}

    void DoDataExchange(CDataExchange* pDX) override;
    void OnChooseAll() { tLayerCheckList::SetAll(list_, 1); }
    void OnChooseNone() { tLayerCheckList::SetAll(list_, 0); }
    void OnItemClick() { tLayerCheckList::ToggleCurrent(list_); }

protected:
    tImageListBox list_;
    tLayerCheckList check_;

private:
    int listID_;
};

class tSelectByLayerDialog : public tCheckListDialog {
public:
    enum { IDD = 133 };
    static constexpr int kList = 1026;
    explicit tSelectByLayerDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    tImageListBox& Layers() { return list_; }

    DECLARE_MESSAGE_MAP()
};

class tSelectByStyleDialog : public tCheckListDialog {
public:
    enum { IDD = 261 };
    static constexpr int kList = 1075;
    static constexpr int kTabs = 1297;
    static constexpr unsigned kTabCaptions = 1160;
    explicit tSelectByStyleDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClick() {}
    void OnTabChange(NMHDR* header, LRESULT* result);
    // Shows the styles of the tab now selected.
    void FillList();
    // Whether a style kind (1 point, 2 line, 3 text) is used by any plan table.
    bool KindInUse(int kind) const { return kind >= 1 && kind <= 3 && inUse_[kind]; }
    tImageListBox& Styles() { return list_; }

private:
    bool inUse_[4] = {false, false, false, false};

    DECLARE_MESSAGE_MAP()
};

class tSelectByFeatureTypeDialog : public tCheckListDialog {
public:
    enum { IDD = 2066 };
    static constexpr int kList = 1816;
    explicit tSelectByFeatureTypeDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    tImageListBox& FeatureTypes() { return list_; }

    DECLARE_MESSAGE_MAP()
};

// Fills the CAD seams of the layer commands (123, 136, 32987, 33316, 33416) with these dialogs and
// the survey data layers dialog.
void InstallLayerDialogs();
