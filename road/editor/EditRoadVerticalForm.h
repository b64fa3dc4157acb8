#pragma once
// "Vertical Profile": the editor of the current road's vertical alignment, VIP by VIP. The fields
// edit a working copy of the current VIP; a change of station, elevation or grade is stored at
// once, a change of curve type, length or radius is computed at once and stored by Apply or by
// moving to another VIP.
#include "platform/vcl/ExtCtrls.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <cstdio>
#include <functional>
#include <string>

class TPageControl;
class TTrackBar;
class TComboBox;

// Language texts of the editor.
inline constexpr int TextVertSymmetric = 20305, TextVertAsymmetric = 20306, TextVertCircular = 20016,
                     TextVertNoCurve = 20224;
inline constexpr int TextLongSectionCaption = 20307;
inline constexpr int TextZeroGradeElevationFixed = 20308;
inline constexpr int TextGradeNeedsFixedValue = 22039;
inline constexpr int TextDeleteVIP = 20304;
inline constexpr int TextDetailsLess = 20228, TextDetailsMore = 20229;
inline constexpr int TextVerticalReportName = 20303, TextVerticalReportTitle = 23131;
inline constexpr int RoadConditionNoVertical = 15;

// What the editor asks of the long section, the other dialogs and the reports, finished
// elsewhere. Each entry does nothing (or answers as written) while it is empty.
struct TEditVerticalHooks {
    // The long-section display of the edit: opened (with its caption) and closed. Empty: none.
    std::function<void(const std::string& caption)> OpenLongSection;
    std::function<void()> CloseLongSection;
    // The mark of the current VIP, the temporary marks cleared, the VIP lines redrawn.
    std::function<void(const VertIPRecord& vip)> MarkCurrentVIP;
    std::function<void()> ClearMarks;
    std::function<void(int vip)> DrawVIPLines;
    // The horizontal curve markers of the long section drawn. Empty: none.
    std::function<void()> DrawCurveMarkers;
    // Whether the road table entry has a vertical alignment. Empty: every used entry has.
    std::function<bool(int entry)> EntryHasVertical;
    // The entries depending on the entry recomputed after VIPs changed. Empty: nothing.
    std::function<void(int entry)> RecomputeDependentEntries;
    // The dialogs: insertion, shift, station calculator. Empty: their buttons do nothing
    // (the shift and calculator buttons greyed).
    std::function<void()> OpenInsertVIPs;
    std::function<void()> OpenShiftVIPs;
    std::function<void()> OpenStationCalculator;
    // The vertical alignment report body of a road table entry. Empty: the report is greyed.
    std::function<void(std::FILE* file, int entry)> WriteAlignmentReportBody;
};
TEditVerticalHooks& EditVerticalHooks();

class TEditRoadVerticalForm : public TSemiModalForm {
    VCL_CLASS(TEditRoadVerticalForm)
public:
    explicit TEditRoadVerticalForm(TComponent* owner);
    ~TEditRoadVerticalForm() override;

    TPageControl* AlignmentsPages = nullptr;
    TResTabSheet* MasterAlignment = nullptr;
    TResTabSheet* IndependentAlignments = nullptr;
    TResTabSheet* DependentAlignments = nullptr;
    TResGroupBox* AlignmentVIPs = nullptr;
    // The line above the details part of the VPI box and the one at its foot: their distance is
    // the height the details part takes.
    TBevel* SlopeBevel = nullptr;
    TBevel* BottomBevel = nullptr;
    TTextEdit* AlignName = nullptr;
    TResCheckBox* MarkersOn = nullptr;
    TIntegerEdit* VIPNo = nullptr;
    TTrackBar* VIP_Selector = nullptr;
    TChainageEdit* VIPChainage = nullptr;
    THeightEdit* VIPHeight = nullptr;
    TGradientEdit* FromGrade = nullptr;
    TGradientEdit* ToGrade = nullptr;
    TResCheckBox* ChainageFixed = nullptr;
    TResCheckBox* HeightFixed = nullptr;
    TComboBox* VertCurveCombo = nullptr;
    TDistanceEdit* Length = nullptr;
    TDistanceEdit* InLength = nullptr;
    TDistanceEdit* OutLength = nullptr;
    TDistanceEdit* VIPRadius = nullptr;
    TResButton* InsertBut = nullptr;
    TResButton* DeleteBut = nullptr;
    TResButton* ApplyIPBut = nullptr;
    TResButton* CloseBut = nullptr;
    TResButton* ShiftVertBut = nullptr;
    TResButton* ReportButton = nullptr;
    TResButton* CalcButton = nullptr;
    TResButton* DetailsButton = nullptr;

    // Freed when it closes (the form the Road menu opened); a form of its owner is hidden.
    bool FreeOnClose = false;
    // The form of the program (null while none is open).
    static TEditRoadVerticalForm* Instance();

    // The state of the edit.
    int EntryAtStart() const { return entryAtStart_; }
    bool LengthsInvalid() const { return lengthsInvalid_; }
    bool PendingApply() const;
    bool NeedsRecompute() const { return needsRecompute_; }
    bool DetailsShown() const { return detailsShown_; }
    bool MarkersShown() const { return markersOn_; }
    const VertIPRecord& WorkingVIP() const;
    // The curve type of a combo item (outside 0..3: 4).
    static int TypeOfItem(int item) { return item >= 0 && item <= 3 ? item : 4; }

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void DetailsButtonClick(TObject* sender);
    void AlignNameChange(TObject* sender);
    void MarkersOnClick(TObject* sender);
    void FixedClick(TObject* sender);
    void FieldChanged(TObject* sender);
    void Group1Exit(TObject* sender);
    void Group2Exit(TObject* sender);
    void RadiusExit(TObject* sender);
    void VertCurveComboChange(TObject* sender);
    void VIPNoExit(TObject* sender);
    void VIP_SelectorChange(TObject* sender);
    void ApplyIPButClick(TObject* sender);
    void InsertButClick(TObject* sender);
    void DelButtonClick(TObject* sender);
    void ShiftVertButClick(TObject* sender);
    void CalcButtonClick(TObject* sender);
    void ReportButClick(TObject* sender);
    // Writes the report of the selected entry; answers its path ("" when not written).
    std::string WriteVerticalReport();
    void CloseButClick(TObject* sender);

    // What the other dialogs call.
    void ShowCurrentVIP();
    void SetFields();
    void RefreshWorkingVIP(bool reset);
    bool ApplyWorkingVIP();
    void RefreshAfterInsert();
    void ReloadCurrentVIP();
    void EndVerticalEdit();

private:
    void BeginVerticalEdit();
    void ApplyFieldChange(const std::string& edit, bool elevationFixed);
    void ClearFields();
    void SetButtons();
    void SetSelectorRange();
    void ShowSelectedNumber();
    void LoadNeighbours();

    int entryAtStart_ = 0;
    int selectedVIP_ = 0;
    bool fieldChanged_ = false;
    bool lengthsInvalid_ = false;
    bool markersOn_ = false;
    bool needsRecompute_ = false;
    bool detailsShown_ = true;
    bool loading_ = false;
    bool editBegun_ = false;
    int detailsHeight_ = 0;
};

// The grades of a stored VIP of the entry from its stored neighbours, and its curve with its
// present settings when it has both (kept as it was when that cannot be computed).
void RecomputeStoredVIP(int entry, int n);

// Opens the "Vertical Profile" dialog semi-modally (the Road menu's command).
void VerticalCommand();
void RegisterEditRoadVerticalForm();
// Fills the Road menu's command.
void InstallVerticalEditor();
