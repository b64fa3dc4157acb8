#pragma once
// The settings forms of the Zeiss reader: the REC500 units and the M5 point field split and
// coordinate order. Captions and items come from the importer's string table.
#include "road/shell/units/SizingPanels.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace tessaly {

class TREC500FileSettings : public TAutoSizeForm {
    VCL_CLASS(TREC500FileSettings)
public:
    explicit TREC500FileSettings(TComponent* owner);
    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();

    TGroupBox* GroupBox1;
    TSizingPanel* LabelPanel;
    TLabel *Label5, *Label6, *Label7, *Label8;
    TComboBox *DistCombo, *AnglesCombo, *PressCombo, *TempCombo;
    TButton *OKBtn, *CancelBtn;
    // The units the form shows on activation.
    int distUnit = 0, angleUnit = 0, pressUnit = 2, tempUnit = 0;
};

class TM5FileSettings : public TAutoSizeForm {
    VCL_CLASS(TM5FileSettings)
public:
    explicit TM5FileSettings(TComponent* owner);
    void FormActivate() { TrackBar1Change(); }
    // Keeps both parts of the point field at least one character and shows their lengths.
    void TrackBar1Change();

    TButton *OKBtn, *CancelBtn;
    TGroupBox *GroupBox1, *GroupBox2;
    TRadioButton *XYZRadioButton, *YXZRadioButton, *NEZRadioButton;
    TLabel *LeftLabel, *RightLabel;
    TCheckBox* PtNameFirst;
    TTrackBar* TrackBar1;

private:
    bool adjusting_ = false;
};

// Shows the REC500 form for the current units; true, with the chosen units taken, on OK.
bool ShowREC500Settings(int& distUnit, int& angleUnit, int& pressUnit, int& tempUnit);
// Shows the M5 form for the current settings; true, with the settings taken and saved, on OK.
bool ShowM5SettingsForm();

} // namespace tessaly
