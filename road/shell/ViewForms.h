#pragma once
// The View menu's small dialogs: Save View and Edit Views over the open project's saved views, and
// Toolbars over the tool bars the main form registered.
#include "road/shell/units/PellamForms.h"

#include <vector>

class TButton;
class TCheckBox;
class TCustomToolWindow97;
class TDock97;
class TEdit;
class TListBox;
struct TView;

class TSaveViewForm : public TPellamForm {
    VCL_CLASS(TSaveViewForm)
public:
    explicit TSaveViewForm(TComponent* owner);
    TEdit* NameEdit = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    // The proposed name for the project's views.
    static std::string ProposedName();
    void FormShow();
    void OKClick();
};

class TEditViewsForm : public TPellamForm {
    VCL_CLASS(TEditViewsForm)
public:
    explicit TEditViewsForm(TComponent* owner);
    TListBox* ViewList = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Rename = nullptr;
    TButton* Delete = nullptr;
    void FormShow();
    void DeleteClick();
    void RenameClick();
    void OKClick();
    // The views removed while the dialog is open.
    const std::vector<TView>& DeletedViews() const;

private:
    void EnableControls();
    // The view of each row, by its index in the project's list when the dialog opened.
    std::vector<int> rowViews_;
    std::vector<TView> deleted_;
};

// The tool bar table: at most 11 tool bars, in registration order, with their default dock.
void RegisterToolbar(TCustomToolWindow97* toolbar);
std::vector<TCustomToolWindow97*> RegisteredToolbars();
void ClearRegisteredToolbars();

class TToolbarsForm : public TPellamForm {
    VCL_CLASS(TToolbarsForm)
public:
    explicit TToolbarsForm(TComponent* owner);
    std::vector<TCheckBox*> Lines;
    TButton* CloseButton = nullptr;
    TButton* All = nullptr;
    TButton* None = nullptr;
    TButton* Reset = nullptr;
    void FormShow();
    void SetAll(bool visible, bool redock);
};
