#pragma once
// The Landmarks dialog and its Add/Edit Landmark dialog: the user's named points on the world map.
#include "platform/mfc/Dialog.h"

#include <string>

class CDrummelView;
namespace drummel {
struct Landmark;
}

// Edits one landmark in place; after OK, changed tells whether anything was stored.
class CLandmarkEditDlg : public CDialog {
public:
    CLandmarkEditDlg(drummel::Landmark& landmark, unsigned titleId, CWnd* parent = nullptr);
    bool changed = false;
    void OnKillFocusLatitude() { Rewrite(true); }
    void OnKillFocusLongitude() { Rewrite(false); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void Rewrite(bool latitude);
    DECLARE_MESSAGE_MAP()

private:
    drummel::Landmark& landmark_;
    unsigned titleId_;
    std::string shownName_, shownLatitude_, shownLongitude_;
};

class CLandmarksDlg : public CDialog {
public:
    explicit CLandmarksDlg(CDrummelView& view, CWnd* parent = nullptr);
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnAdd();
    void OnViewLandmark();
    void UpdateButtons();

protected:
    BOOL OnInitDialog() override;
    void OnListChanged(NMHDR*, LRESULT*) { UpdateButtons(); }
    void OnListDoubleClick(NMHDR*, LRESULT*) { OnEdit(); }
    void SetRow(int row, const drummel::Landmark& landmark, bool insert);
    void Changed(bool save);
    DECLARE_MESSAGE_MAP()

private:
    CDrummelView& view_;
};
