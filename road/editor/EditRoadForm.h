#pragma once
// "Horizontal": the editor of the current road's horizontal alignment, either PI by PI (a working
// copy of the current IP whose curve values follow each other as the user types) or as a list of
// elements (start point, straights, arcs, spirals) that is solved, drawn and turned into IPs.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPageControl;
class TTrackBar;
class TComboBox;
class TListBox;

// Language texts of the editor.
inline constexpr int TextElementPoint = 20284, TextElementLine = 20287, TextElementArc = 20285,
                     TextElementSpiral = 20286;
inline constexpr int TextUnsetValue = 23214;
inline constexpr int TextLengthOutOfRange = 22052;
inline constexpr int TextFirstMustBePoint = 24150, TextOnlyFirstIsPoint = 22043, TextFirstNotDeleted = 24151;
inline constexpr int TextDeleteElement = 20298, TextDeletePI = 20296;
inline constexpr int TextTooFewElements = 21754, TextTooFewPIs = 21755;
inline constexpr int TextRouteNotAtLastPI = 23289;
inline constexpr int TextElementLayer = 8879;
inline constexpr int SettingArcEntryMethod = 7021;

// What the editor asks of other dialogs, the plan and the reports, finished elsewhere. Each
// entry does nothing (or answers as written) while it is empty.
struct TEditRoadHooks {
    // The station calculator (from the element page: its element mode). Empty: greyed.
    std::function<void(bool fromElements)> OpenStationCalculator;
    // The horizontal alignment report body of a road table entry. Empty: greyed.
    std::function<void(std::FILE* file, int entry)> WriteAlignmentReportBody;
    // The plan: its marks cleared, its view zoomed to the extents and redrawn, its caption.
    std::function<void()> ClearPlanMarks;
    std::function<void()> ZoomPlanExtents;
    std::function<void()> ClearPlanCaption;
    // The element layer made the only current layer and emptied of its entities.
    std::function<void(const std::string& layer)> EmptyElementLayer;
    // The road's plan drawing rebuilt after the editor closed.
    std::function<void()> UpdateRoadDisplay;
    // The main form's notification after the road was given up.
    std::function<void()> RoadGivenUp;
};
TEditRoadHooks& EditRoadHooks();

class TEditRoadForm : public TSemiModalForm {
    VCL_CLASS(TEditRoadForm)
public:
    explicit TEditRoadForm(TComponent* owner);
    ~TEditRoadForm() override;

    TPageControl* AlignmentsPages = nullptr;
    TResTabSheet* MasterAlignment = nullptr;
    TResTabSheet* IndependentAlignments = nullptr;
    TResTabSheet* DependentAlignments = nullptr;
    TPageControl* EditAlignPages = nullptr;
    TResTabSheet* IPPage = nullptr;
    TResTabSheet* ElementPage = nullptr;
    TTextEdit* AlignName = nullptr;
    TIntegerEdit* IPNo = nullptr;
    TTrackBar* IPSelector = nullptr;
    TComboBox* CurveType = nullptr;
    TDistanceEdit* RadiusFld = nullptr;
    TDistanceEdit* ArcLength = nullptr;
    TDistanceEdit* SpiralLenIn = nullptr;
    TDistanceEdit* SpiralLenOut = nullptr;
    TDistanceEdit* TangLenIn = nullptr;
    TDistanceEdit* TangLenOut = nullptr;
    TResButton* InsBut = nullptr;
    TResButton* DelBut = nullptr;
    TResButton* ApplyIPBut = nullptr;
    TResButton* RouteBut = nullptr;
    TPellamGrid* ElementGrid = nullptr;
    TPellamComboBox* ElementsList = nullptr;
    TResButton* InsElemBut = nullptr;
    TResButton* DelElemBut = nullptr;
    TResButton* ApplyElemBut = nullptr;
    TResButton* CloseBut = nullptr;
    TResButton* ShiftBut = nullptr;
    TResButton* ReportBut = nullptr;
    TResButton* CalcButton = nullptr;
    TResButton* Button13 = nullptr;
    TResGroupBox* ArcEntryMethodBox = nullptr;
    TResRadioButton* RadiusLength = nullptr;
    TResRadioButton* RadiusDeltaAngle = nullptr;
    TListBox* DependentAlignmentNames = nullptr;
    TListBox* IndependentAlignmentNames = nullptr;
    TPellamGrid* PellamGrid1 = nullptr;
    TPellamComboBox* ElCombo = nullptr;

    // Freed when it closes (the form the Road menu opened); a form of its owner is hidden.
    bool FreeOnClose = false;
    // The form of the program (null while none is open).
    static TEditRoadForm* Instance();

    int EastColumn() const { return eastCol_; }
    int NorthColumn() const { return northCol_; }
    bool OnElementPage() const;
    bool DeflectionMethod() const;
    bool FieldError() const { return fieldError_; }
    bool CellCommitted() const { return cellCommitted_; }
    bool ElementsValid() const { return elementsValid_; }
    int ExtraHeight() const { return extraHeight_; }
    // The element handle of a grid row (0: none).
    int RowElement(int row) const;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void EditAlignPagesChanging(TObject* sender, bool& allowChange);
    void EditAlignPagesChange(TObject* sender);
    void AlignmentsPagesChange(TObject* sender);
    void AlignNameChange(TObject* sender);

    // The IP page.
    void ShowWorkingIP();
    void EnableIPFields(int type);
    void FieldChange(TObject* sender);
    void FieldExit(TObject* sender);
    void CurveTypeChange(TObject* sender);
    void IPSelectorChange(TObject* sender);
    void IPNoExit(TObject* sender);
    void InsButClick(TObject* sender);
    void DelButClick(TObject* sender);
    void ApplyIPButClick(TObject* sender);
    void RouteButClick(TObject* sender);
    void ClearIPFields();
    void RefreshIPSelector();
    void UnhookEventHandlers();
    void RehookEventHandlers();

    // The element page.
    void FillElementGrid();
    void InsertElementGridRow(int row);
    void DeleteElementGridRow(int row);
    bool GridCellActive(int col, int row, bool* showText = nullptr);
    void ElementGridSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void ElementGridClick(TObject* sender);
    void ElementGridKeyDown(TObject* sender, unsigned short& key, TShiftState shift);
    void ElementGridTabKeyPressed(TObject* sender, TShiftState shift, unsigned short& key);
    void ElementsListChange(TObject* sender);
    // Commits a cell: its text (value null) or a value handed in by a pick.
    void CommitElementCell(int col, int row, double value);
    std::string ElementRowStation(int row) const;
    void InsElemButClick(TObject* sender);
    void DelElemButClick(TObject* sender);
    void ApplyElemButClick(TObject* sender);
    void RadiusMethodClick(TObject* sender);

    // Other commands.
    void ShiftButClick(TObject* sender);
    void CalcButtonClick(TObject* sender);
    void ReportButClick(TObject* sender);
    // Writes the report of the current road table entry; answers its path ("" when not written).
    std::string WriteHorizontalReport();
    void CloseButClick(TObject* sender);
    void Button1Click(TObject*) { Close(); }

    // What other dialogs and the road save call.
    void RefreshCurrentPage();
    void ReloadElementsIfShown();
    bool CommitCurrentPage();
    bool LeaveCurrentPage();

    bool AcceptsFieldPick() override;
    TFFIFieldSet& GetFieldInfoPackets(unsigned flags) override;

private:
    void SetElementGridHeadings();
    void SelectEditPage(TTabSheet* page);
    void GrowEditPages(int amount);
    void OpenElementPage();
    void ReloadElements();
    void SetButtons();
    void ShowRow(int row, int element);
    void NoteElementChange(double newValue, double oldValue, int element);
    bool DiscardRoad();
    void StoreAlignName();
    int TypeOfRow(int row) const;

    std::vector<int> rows_;
    int eastCol_ = 1, northCol_ = 2;
    bool cellCommitted_ = true;
    bool deleting_ = false;
    bool fieldError_ = false;
    bool fieldChanged_ = false;
    bool elementsValid_ = false;
    bool elementsCommitted_ = false;
    bool loading_ = false;
    int extraHeight_ = 0;
    // The insert dialog the editor opens, kept for the next time (the form owns it).
    TSemiModalForm* insertForm_ = nullptr;
};

// Opens the "Horizontal" dialog semi-modally (the Road menu's command).
void HorizontalCommand();
// The road save's entries: pending grid edits committed before the save, the editor refreshed
// after it.
bool CommitHorizontalEdits();
void RefreshHorizontalEditor();
void RegisterEditRoadForm();
// Fills the Road menu's command, the road save's entries and the hooks that reach the open form.
void InstallHorizontalEditor();
// The element chain's layer, pick filter and entities in the plan display model.
void InstallElementPlan();
// The plan display model's and the road data's services of the horizontal editor, the line
// tracing, the route selection and the IP shift.
void InstallHorizontalAdapters();
