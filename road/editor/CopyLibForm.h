#pragma once
// "Copy Template": one template of a library copied within it under a new name, or into another
// library. The editor's library list follows the From library while the dialog is open; Cancel
// puts back the library it showed before.
#include "road/editor/TemplateEditorState.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

class TComboBox;
class TListBox;
class TEdit;

class TCopyLib : public TPellamForm {
    VCL_CLASS(TCopyLib)
public:
    TCopyLib(TComponent* owner, TTemplateEditorState& editor);

    TComboBox* FromLib = nullptr;
    TComboBox* ToLib = nullptr;
    TListBox* TempBox = nullptr;
    TEdit* NewName = nullptr;
    TResButton* Okbutton = nullptr;
    TResButton* CancelButton = nullptr;

    void FormShow(TObject* sender);
    void FromLibChange(TObject* sender);
    void TempBoxClick(TObject* sender);
    void NewNameChange(TObject* sender);
    void OkbuttonClick(TObject* sender);
    void CancelButtonClick(TObject* sender);

private:
    void FillTemplates();
    void SelectEditorLibrary(const std::string& name);
    TTemplateEditorState& editor_;
    int shownIndex_ = -1;
    bool filling_ = false;
};
void RegisterCopyLibForm();

// The dialog shown modally over the editor's state: 1 copied, 2 cancelled.
int ShowCopyLib(TTemplateEditorState& editor);

inline constexpr unsigned CopyLibNoTemplateText = 20123;
inline constexpr int CopyLibNameLength = 16;
