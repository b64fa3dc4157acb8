#pragma once
// The Open Project dialog: the projects of the job folder, a folder chosen to change the job
// folder, and a name typed that is a project, a folder or neither.
#include "road/shell/units/PellamForms.h"

class TButton;
class TComboBox;
class TLabel;

class TOpenProjectForm : public TPellamForm {
    VCL_CLASS(TOpenProjectForm)
public:
    explicit TOpenProjectForm(TComponent* owner);
    TComboBox* NameBox = nullptr;
    TLabel* Details = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Directory = nullptr;
    void FormShow();
    void UpdateDetails();
    void DirectoryClick();
    void OKClick();
    void FormClose();

private:
    void FillNames();
    std::string rememberedJobDir_;
    bool temporaryJobDir_ = false;
};
