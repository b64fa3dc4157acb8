#pragma once
// "Superelevation": the road's superelevation table edited curve by curve. The IP chosen shows
// its curve; Apply puts in a whole transition from a few design values when Auto Insert is
// ticked, fills blank values, checks the table and draws it as a diagram in the superelevation
// display model (per row the left edge, the pivot line and the right edge by station and
// crossfall, joined row to row).
#include "road/editor/Superelevation.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <string>
#include <vector>

class TCheckBox;
class TComboBox;
class TSuperDisplayForm;
class TEdit;
class TTrackBar;

inline constexpr unsigned SuperPivotText[5] = {58902, 58903, 58904, 58905, 58906};
inline constexpr unsigned SuperNoCurveText = 20224, SuperCircularText = 20016, SuperSpiralText = 20017;
inline constexpr unsigned SuperCaptionText = 22980, SuperDiagramCaptionText = 20226, SuperDiagramLayerText = 58909;
inline constexpr unsigned SuperReportNameText = 20225, SuperReportTitleText = 23114;
inline constexpr unsigned SuperClearAllText = 23121;
inline constexpr unsigned SuperClearCurveText = 23288, SuperReportFailedText = 58921, SuperBadIPText = 20227;
inline constexpr unsigned SuperBadNumberText = 20760, SuperBlankText = 23214;
// The long section is worked on and the master alignment has no vertical alignment.
inline constexpr unsigned SuperNoVerticalText = 8672;
// Settings: the normal crossfall, the runoff percentages in the curve (in, out), the runoff
// lengths (in, out); the pivot default.
inline constexpr int SuperSettingCrossfall = 7023, SuperSettingPercentIn = 7024, SuperSettingPercentOut = 7025,
                     SuperSettingLengthIn = 7026, SuperSettingLengthOut = 7027, SuperSettingPivot = 1502;

class TApplySuperForm : public TSemiModalForm {
    VCL_CLASS(TApplySuperForm)
public:
    explicit TApplySuperForm(TComponent* owner);
    ~TApplySuperForm() override;
    static TApplySuperForm* Instance();
    bool FreeOnClose = false;

    TEdit* IP = nullptr;
    TTrackBar* IPBar = nullptr;
    TEdit* Curve = nullptr;
    TComboBox* Pivot = nullptr;
    TCheckBox* Markers = nullptr;
    TCheckBox* AutoInsert = nullptr;
    TEdit* MaxSuper = nullptr;
    TEdit* UnsuperedCrossfall = nullptr;
    TEdit* RunoffPercentIn = nullptr;
    TEdit* RunoffPercentOut = nullptr;
    TEdit* RunoffLengthIn = nullptr;
    TEdit* RunoffLengthOut = nullptr;
    TPellamGrid* SuperGrid = nullptr;
    TPellamComboBox* PivotBox = nullptr;
    TResButton* InsBut = nullptr;
    TResButton* DelBut = nullptr;
    TResButton* ApplyButton = nullptr;
    TResButton* CloseButton = nullptr;
    TResButton* ReportBut = nullptr;
    TResButton* ClearSuper = nullptr;
    TResButton* ClearPIBut = nullptr;

    // The start of an edit: the master alignment selected (the entry worked on remembered), the
    // controls enabled and the first IP with a curve from the road's current IP on (else back)
    // shown. Always true; while the long section is worked on and the master alignment has no
    // vertical alignment it says so and the form opens with its controls disabled.
    bool BeginSuperelevationEdit();
    // The end of an edit: the plan's marks removed, the entry worked on before selected again
    // (while the long section is worked on, every alignment's long section drawn again), the pivot
    // default kept.
    void EndSuperelevationEdit();
    // Whether the edit was set up (false after the long section's refusal).
    bool Begun() const { return begun_; }
    void FormShow(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormClose(TObject* sender, TCloseAction& action);
    void IPExit(TObject* sender);
    void IPBarChange(TObject* sender);
    void AutoInsertClick(TObject* sender);
    void PivotChange(TObject* sender);
    void MarkersClick(TObject* sender);
    void SuperGridExit(TObject* sender);
    void PivotBoxChange(TObject* sender);
    void InsButClick(TObject* sender);
    void DelButClick(TObject* sender);
    void ApplyButtonClick(TObject* sender);
    void CloseButtonClick(TObject* sender);
    void ReportButClick(TObject* sender);
    void ClearSuperClick(TObject* sender);
    void ClearPIButClick(TObject* sender);
    void SuperGridSelectCell(TObject* sender, int col, int row, bool& canSelect);
    // The rows of the curve shown on the window colour, the others on the button face.
    void SuperGridDrawCell(TObject* sender, int col, int row, const TRect& rect, unsigned state);
    // Tab in the pivot column of the last row puts in a row after it.
    void SuperGridTabKeyPressed(TObject* sender, TShiftState shift, unsigned short& key);
    // Enter commits the cell's text.
    void SuperGridKeyDown(TObject* sender, unsigned short& key, TShiftState shift);
    // Enter takes the IP number typed.
    void IPKeyDown(TObject* sender, unsigned short& key, TShiftState shift);

    // The IP (1 .. IP count - 2) whose curve is shown; false for a number outside.
    bool SelectIP(int number);
    // The curve of the IP shown, as the transition rows take it.
    const TSuperCurve& CurrentCurve() const { return curve_; }
    // Commits the text of a cell (grid row from 0 is table row + 1); false, the cell keeping its
    // text, when it does not read or lies outside its limits.
    bool CommitSuperCell(int col, int row);
    void FillSuperGrid();
    // The table as edited (applied or not) and whether Apply last succeeded.
    const TSuperTable& Rows() const { return rows_; }
    // The diagram of the table in the superelevation model: the number of rows drawn.
    int DrawSuperDiagram();
    // The report: the road's report folder, the road name and the report's suffix.
    std::string ReportFile() const;
    bool WriteReport(const std::string& path);
    // The diagram window the form opened (on the superelevation model, placed as it was left);
    // null before it is shown, without a display manager and after the form closed.
    TSuperDisplayForm* Diagram() const;
    // The diagram zoomed to the run-off of the curve shown, unless its view is held.
    bool ZoomDiagramToCurve();
    // The design values shown.
    TSuperDesign DesignValues() const;
    std::uint8_t PivotDefault() const { return pivotDefault_; }

private:
    void EnableSuperControls();
    void ShowCurveSettings();
    void EnableDesignValues();
    void ShowRow(int tableRow);
    void StoreAndMark();
    // The rows of the current curve's transition (0-based, first before last); false for none.
    bool CurveRows(int& first, int& last) const;
    // The plan's marks of the current curve: its key points and transition ends with Markers
    // ticked, else the middle of its arc.
    void DrawCurveMarkers();
    void OpenDiagram();
    void CloseDiagram();
    TSuperDisplayForm* diagram_ = nullptr;
    std::vector<HorizIPRecord> ips_;
    TSuperCurve curve_;
    TSuperTable rows_;
    int ipNumber_ = 0;
    std::uint8_t pivotDefault_ = 0;
    bool cellError_ = false;
    // The last refusal was a value out of range, already shown.
    bool rangeRefused_ = false;
    bool filling_ = false;
    bool begun_ = false;
    bool selectingCell_ = false;
    // The simple working mode (no offset pivots, no offset column), as it was when the form was made.
    bool skin_ = false;
};

void RegisterApplySuperForm();
// The road menu's Superelevation command: the open window to the front, else a new one.
void SuperelevationCommand();
void InstallSuperelevationCommand();
