#pragma once
// The stakeout form: the station range, what is staked (the design surface outline or the design
// points of the checked codes) and the first point name; OK runs the stakeout into a data
// collector or area file, a report, or a connected field device. The road export filters open it
// with their own settings.
#include "road/shell/units/PellamForms.h"

#include <string>

class TButton;
class TChainageEdit;
class TCheckBox;
class TCheckListBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;

inline constexpr unsigned SetoutCaptionText = 21091;
inline constexpr unsigned SetoutAppendWarningText = 23192;
inline constexpr unsigned SetoutNoMaterialText = 23193;
inline constexpr unsigned SetoutNoSectionText = 20231;

// Fills the stakeout state's code list with the codes of the design points and batters of every
// template assigned along the road, and resets the design surface mode. False when the road's
// natural cross-sections and their header cannot be read.
bool ListStakeoutCodes();
// The folder of the stakeout's temporary files: the project's, else the system's.
std::string StakeoutTempFolder();

class TSetoutReportForm : public TPellamForm {
    VCL_CLASS(TSetoutReportForm)
public:
    explicit TSetoutReportForm(TComponent* owner);

    TLabel* StartLabel = nullptr;
    TChainageEdit* StartChain = nullptr;
    TLabel* EndLabel = nullptr;
    TChainageEdit* EndChain = nullptr;
    TRadioButton* ExcavationLimits = nullptr;
    TRadioButton* DetailedReport = nullptr;
    TGroupBox* DesignPointsBox = nullptr;
    // One line per code.
    TCheckListBox* DesignPointsCheckListBox = nullptr;
    TLabel* StartNameLabel = nullptr;
    TEdit* StartPointName = nullptr;
    TCheckBox* ReferenceRoad = nullptr;
    TButton* OKBut = nullptr;
    TButton* CancelBut = nullptr;
    TButton* AllButton = nullptr;
    TButton* NoneButton = nullptr;

    // Set by the opener before the form is shown.
    bool ReportOnly = false;
    int OutputFormat = 0;        // 0 data collector records, 1 area file
    int WriterVersionCode = 0;   // above 9999: a data collector version, else an SDR one
    std::string ExportFileName;  // a file to append to
    bool DefaultFromProject = false;  // the points go to a connected device
    bool HavePresetFileName = false;
    std::string PresetFileName;

    // In skin mode the design sections of the whole road are computed first; false when that fails.
    bool PrepareBeforeShowing();
    void FormCreate();
    void FormShow();
    void StartChainExit();
    void EndChainExit();
    void ReportTypeClick();
    void AllButtonClick();
    void NoneButtonClick();
    void CancelButClick();
    void OKButClick();
    // Whether a line of the code list is checked, and checking it.
    bool CodeChecked(int index) const;
    void SetCodeChecked(int index, bool on);
    // The file the last OK wrote to (its chosen or preset name).
    const std::string& ChosenFileName() const { return chosenFile_; }

private:
    void ChainExit(TChainageEdit* edit, bool start);
    int fullHeight_ = 0;
    std::string chosenFile_;
};
