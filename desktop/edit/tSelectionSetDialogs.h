/*
 * Declares three dialogs that work on named selection sets. Two of them let their owner reach the
 * list through an accessor, while the name dialog carries its text in a public member and works
 * against a list of names that it only borrows.
 */
#pragma once
// The stored selection sets: the list that renames and deletes them (template 228), the name
// dialog that saves and renames (template 229) and the check list that retrieves them as the
// current selection (template 138).
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

class tMaintainSelectionSet : public tDialog {
public:
    enum { IDD = 228 };
    explicit tMaintainSelectionSet(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnDelete();
    void OnRename();
    void UpdateButtons();

    // Refers to a member, so the result must not be kept beyond the life of the dialog object.
    CListBox& Names() { return names_; }

private:
    CListBox names_;

    DECLARE_MESSAGE_MAP()
};

class tViewSSDlg : public tDialog {
public:
    enum { IDD = 229 };
    tViewSSDlg(const tArrayOfStrings& names, int index, int renameMode, CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString Name;

private:
    void Refuse(const CString& message, bool focus);

    // Held by reference: the array given to the constructor must outlive the dialog.
    const tArrayOfStrings& names_;
    int index_;
    int renameMode_;
};

class tRetrieveSelectionSet : public tDialog {
public:
    enum { IDD = 138 };
    explicit tRetrieveSelectionSet(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Checking and unchecking share SetAll and differ only in the state passed, 1 or 0.
    void OnCheckAll() { SetAll(1); }
    void OnUncheckAll() { SetAll(0); }
    void OnToggle();

    tImageListBox& Sets() { return sets_; }

private:
    void SetAll(int state);

    tImageListBox sets_;
    CImageList images_;
    CBitmap strip_;

    DECLARE_MESSAGE_MAP()
};
