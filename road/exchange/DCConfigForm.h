#pragma once
// The options form of data collector file exports ("Data Collector Options"): the format (the
// field software's DC format or the SDR format), the version within the range the export filter
// offers, the job name and the file to append to.
#include "road/shell/units/PellamForms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TOpenDialog;

class TDCConfigForm : public TPellamForm {
    VCL_CLASS(TDCConfigForm)
public:
    explicit TDCConfigForm(TComponent* owner);
    TComboBox* FormatBox = nullptr;
    TComboBox* VersionBox = nullptr;
    TEdit* _JobNameEdit = nullptr;
    TCheckBox* AppendCheckBox = nullptr;
    TEdit* FileName = nullptr;
    TButton* BrowseButton = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    TOpenDialog* DCAppendDialog = nullptr;

    void FormShow();
    void UpdateVersionCombo();
    void OKButtonClick();
    void BrowseButtonClick();
    void AppendCheckBoxClick();
    void CancelButtonClick();
    void FormCloseQuery(bool& canClose);
    // Whether the SDR range and values apply to the current choice.
    bool SdrChosen() const;
};

// The unit's setters and the file to append to (empty for a new file).
void SetDCVersionRange(int dcMin, int dcMax);
void SetSDRVersionRange(int sdrMin, int sdrMax);
void SetDCJobName(const std::string& name, bool enabled);
void SetAppendEnabled(bool enabled);
std::string GetAppendFileName();
