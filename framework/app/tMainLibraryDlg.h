#pragma once
// The style library dialog of a subsystem: lists the library's styles with the project's active one,
// and lets the user make a style active, edit it, and create a new style or a copy under a new name.
// What a style holds and how it is edited are the subsystem's (the library's operations).
#include "framework/app/tDialog.h"

class tSubSystemLibrary;

class tMainLibraryDlg : public tDialog {
public:
    // The library is not owned.
    explicit tMainLibraryDlg(tSubSystemLibrary* library, CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The selected style's name; empty when none.
    tString SelectedStyle() const;

    // The buttons' work (also the front end's and the tests').
    void OnActivate();
    void OnEdit();
    void OnNew();
    void OnCopy();

private:
    void FillList(const tString& select);
    void UpdateControls();
    // Asks for a name no style has; empty when the user cancelled.
    tString AskNewName(const tString& caption, const tString& proposal);

    tSubSystemLibrary* m_pLibrary;
    tString m_active;
};
