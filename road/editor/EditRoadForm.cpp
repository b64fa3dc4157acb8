/*
 * Runs the dialog that edits a road's horizontal alignment, either as a chain of IPs or as a grid
 * of elements. IP fields write into a shared working record that ApplyWorkingIP stores; grid cells
 * go through CommitElementCell into the element records, which ApplyElementEdits then applies.
 * Leaving a page, closing the form and the outside commands commit the shown page first, and
 * refused element edits are reloaded. The loading_ flag and the unhooking of handlers keep values
 * set by the program from being taken for user input. Other modules reach the open form through
 * hooks that look it up when called.
 */
#include "road/editor/EditRoadForm.h"
#include "road/editor/NatSectionRun.h"

#include "road/editor/EditorSeams.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainWalk.h"
#include "road/editor/InsertIPForm.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/editor/OpenRoad.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/YesNoAllBox.h"
#include "road/editor/ShiftMasterAlignForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"
#include "platform/win/CodePage.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// A dialog the editor owns and has not freed yet; null when there is none.
template <class TForm>
TForm* OwnedForm(TComponent& owner)
{
    for (TComponent* c : owner.Components())
        if (auto* f = dynamic_cast<TForm*>(c)) return f;
    return nullptr;
}

constexpr double Pi = 3.14159265358979323846;
constexpr double MaxElementLength = 99999.999;
constexpr unsigned short VK_TAB_KEY = 9, VK_INSERT_KEY = 45, VK_DELETE_KEY = 46;

// The open editor, which the installed hooks look up. Null means there is none, and they then do
// nothing or report success.
TEditRoadForm* g_form = nullptr;

std::string Lang(int n) { return LoadLangString(static_cast<unsigned>(n)); }
bool Unset(double v) { return IsRoadNull(v); }
std::string Distance(double v) { return Unset(v) ? std::string() : FormatDistance(ffFixed, 15, 3, v); }
// For bearings: brought onto the full circle and written in the user's azimuth format. Deflections
// go through AngleText instead, which does neither.
std::string Degrees(double radians)
{
    long double d = radians * 180.0 / Pi;
    NormaliseDegrees360(d);
    return FormatAngle(GetAzimuthFormat(), GetAngleUnits(), false, 4, d);
}
std::string AngleText(double radians)
{
    return FormatAngle(0, GetAngleUnits(), false, 4, static_cast<long double>(radians) * 180.0L / Pi);
}
std::string RoadNameOfEntry(int entry)
{
    const StringEntryRecord& r = StringEntry(entry);
    // The first byte is the length; it is capped at 16 so that a damaged one cannot read past the
    // name.
    const int n = r.name[0] > 16 ? 16 : r.name[0];
    return std::string(reinterpret_cast<const char*>(r.name + 1), static_cast<std::size_t>(n));
}
// Looked up from the current entry at each call, so a reference kept across a change of entry
// would still mean the old chain.
TAlignmentEntry& EditChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }
int IPCount() { return EditChain().count; }

// The error and warning boxes of the editor.
void ShowText(int text) { MessageDlg(FormatLangMessageNoArgs(Lang(text)), mtError, mbOK, 0); }
bool AskOKCancel(int text) { return MessageDlg(Lang(text), mtWarning, mbOK | mbCancel, 0) == mrOk; }

// The whole text must be one finite number, with blanks allowed around it: " 12.5 " passes,
// "12.5m" and "inf" do not. The value may have been overwritten even when the result is false, so
// use it only after true.
bool ReadNumber(const std::string& text, double& value)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const char* s = text.c_str() + b;
    char* end = nullptr;
    value = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' && std::isfinite(value);
}

// Two unset values are equal and an unset one differs from a number. Otherwise 10.000004 equals 10
// and 10.00001 does not, which keeps rounding noise from marking an element as edited.
bool Equal(double a, double b)
{
    if (Unset(a) || Unset(b)) return Unset(a) && Unset(b);
    return std::fabs(a - b) <= 5e-6;
}

// A grid of the form: a pick hands its value to the element grid's current cell.
class TGridFFIInfoPacket : public TFFIInfoPacket {
public:
    TGridFFIInfoPacket(TEditRoadForm& form, TPellamGrid& grid, field_types type)
        : TFFIInfoPacket(nullptr, type), form_(form), grid_(grid)
    {
    }
    TPellamGrid& Grid() const { return grid_; }
    void SetReal(long double value) override
    {
        // Maps the kind of the picked value to a grid column that suits the current cell. A
        // coordinate pick is taken in either coordinate column, so both its east and its north
        // find their cells while the cursor stands in one of them. A value that does not suit the
        // current column is dropped. Angles are handed on in degrees, as CommitElementCell expects
        // for columns 3 and 6.
        const int col = grid_.Col(), row = grid_.Row();
        const bool coordinate = col == form_.EastColumn() || col == form_.NorthColumn();
        int target = -1;
        switch (FieldType) {
        case ed_east_fld: target = coordinate ? form_.EastColumn() : -1; break;
        case ed_north_fld: target = coordinate ? form_.NorthColumn() : -1; break;
        case ed_bearing_fld: target = col == 3 || col == 6 ? col : -1; break;
        case ed_dist_fld: target = col == 5 ? 5 : -1; break;
        case ed_arc_radius_fld: target = col == 4 ? 4 : -1; break;
        default: break;
        }
        if (target >= 0) form_.CommitElementCell(target, row, static_cast<double>(value));
    }

private:
    TEditRoadForm& form_;
    TPellamGrid& grid_;
};


}  // namespace

// One set for the program. A hook that is not filled means that the service is absent, so callers
// test it before the call.
TEditRoadHooks& EditRoadHooks()
{
    static TEditRoadHooks hooks;
    return hooks;
}

TEditRoadForm* TEditRoadForm::Instance() { return g_form; }

TEditRoadForm::TEditRoadForm(TComponent* owner) : TSemiModalForm(owner)
{
    // The handlers are registered under their names before the form is read below, so that the
    // names are known while it is being read.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("FormCloseQuery", TCloseQueryEvent([this](TObject* s, bool& c) { FormCloseQuery(s, c); }));
    RegisterMethod("EditAlignPagesChanging",
                   TTabChangingEvent([this](TObject* s, bool& a) { EditAlignPagesChanging(s, a); }));
    RegisterMethod("EditAlignPagesChange", TNotifyEvent([this](TObject* s) { EditAlignPagesChange(s); }));
    RegisterMethod("AlignmentsPagesChange", TNotifyEvent([this](TObject* s) { AlignmentsPagesChange(s); }));
    RegisterMethod("AlignNameChange", TNotifyEvent([this](TObject* s) { AlignNameChange(s); }));
    RegisterMethod("FieldChange", TNotifyEvent([this](TObject* s) { FieldChange(s); }));
    RegisterMethod("FieldExit", TNotifyEvent([this](TObject* s) { FieldExit(s); }));
    RegisterMethod("CurveTypeChange", TNotifyEvent([this](TObject* s) { CurveTypeChange(s); }));
    RegisterMethod("IPSelectorChange", TNotifyEvent([this](TObject* s) { IPSelectorChange(s); }));
    RegisterMethod("IPNoExit", TNotifyEvent([this](TObject* s) { IPNoExit(s); }));
    RegisterMethod("InsButClick", TNotifyEvent([this](TObject* s) { InsButClick(s); }));
    RegisterMethod("DelButClick", TNotifyEvent([this](TObject* s) { DelButClick(s); }));
    RegisterMethod("ApplyIPButClick", TNotifyEvent([this](TObject* s) { ApplyIPButClick(s); }));
    RegisterMethod("RouteButClick", TNotifyEvent([this](TObject* s) { RouteButClick(s); }));
    RegisterMethod("ElementGridClick", TNotifyEvent([this](TObject* s) { ElementGridClick(s); }));
    RegisterMethod("ElementGridSelectCell", TSelectCellEvent([this](TObject* s, int c, int r, bool& can) {
                       ElementGridSelectCell(s, c, r, can);
                   }));
    RegisterMethod("ElementsListChange", TNotifyEvent([this](TObject* s) { ElementsListChange(s); }));
    RegisterMethod("InsElemButClick", TNotifyEvent([this](TObject* s) { InsElemButClick(s); }));
    RegisterMethod("DelElemButClick", TNotifyEvent([this](TObject* s) { DelElemButClick(s); }));
    RegisterMethod("ApplyElemButClick", TNotifyEvent([this](TObject* s) { ApplyElemButClick(s); }));
    RegisterMethod("RadiusMethodClick", TNotifyEvent([this](TObject* s) { RadiusMethodClick(s); }));
    RegisterMethod("ShiftButClick", TNotifyEvent([this](TObject* s) { ShiftButClick(s); }));
    RegisterMethod("CalcButtonClick", TNotifyEvent([this](TObject* s) { CalcButtonClick(s); }));
    RegisterMethod("ReportButClick", TNotifyEvent([this](TObject* s) { ReportButClick(s); }));
    RegisterMethod("CloseButClick", TNotifyEvent([this](TObject* s) { CloseButClick(s); }));
    RegisterMethod("NoAction", TNotifyEvent([](TObject*) {}));
    // Holds off the change handlers that test this flag while the controls are being filled; it is
    // cleared at the end of the constructor.
    loading_ = true;
    RegisterEditRoadForm();
    ReadVesqorForm(*this, "EditRoadForm");
    AlignmentsPages = Find<TPageControl>("AlignmentsPages");
    MasterAlignment = Find<TResTabSheet>("MasterAlignment");
    IndependentAlignments = Find<TResTabSheet>("IndependentAlignments");
    DependentAlignments = Find<TResTabSheet>("DependentAlignments");
    EditAlignPages = Find<TPageControl>("EditAlignPages");
    IPPage = Find<TResTabSheet>("IPPage");
    ElementPage = Find<TResTabSheet>("ElementPage");
    AlignName = Find<TTextEdit>("AlignName");
    IPNo = Find<TIntegerEdit>("IPNo");
    IPSelector = Find<TTrackBar>("IPSelector");
    CurveType = Find<TComboBox>("CurveType");
    RadiusFld = Find<TDistanceEdit>("RadiusFld");
    ArcLength = Find<TDistanceEdit>("ArcLength");
    SpiralLenIn = Find<TDistanceEdit>("SpiralLenIn");
    SpiralLenOut = Find<TDistanceEdit>("SpiralLenOut");
    TangLenIn = Find<TDistanceEdit>("TangLenIn");
    TangLenOut = Find<TDistanceEdit>("TangLenOut");
    InsBut = Find<TResButton>("InsBut");
    DelBut = Find<TResButton>("DelBut");
    ApplyIPBut = Find<TResButton>("ApplyIPBut");
    RouteBut = Find<TResButton>("RouteBut");
    ElementGrid = Find<TPellamGrid>("ElementGrid");
    ElementsList = Find<TPellamComboBox>("ElementsList");
    InsElemBut = Find<TResButton>("InsElemBut");
    DelElemBut = Find<TResButton>("DelElemBut");
    ApplyElemBut = Find<TResButton>("ApplyElemBut");
    CloseBut = Find<TResButton>("CloseBut");
    ShiftBut = Find<TResButton>("ShiftBut");
    ReportBut = Find<TResButton>("ReportBut");
    CalcButton = Find<TResButton>("CalcButton");
    Button13 = Find<TResButton>("Button13");
    ArcEntryMethodBox = Find<TResGroupBox>("ArcEntryMethodBox");
    RadiusLength = Find<TResRadioButton>("RadiusLength");
    RadiusDeltaAngle = Find<TResRadioButton>("RadiusDeltaAngle");
    DependentAlignmentNames = Find<TListBox>("DependentAlignmentNames");
    IndependentAlignmentNames = Find<TListBox>("IndependentAlignmentNames");
    PellamGrid1 = Find<TPellamGrid>("PellamGrid1");
    ElCombo = Find<TPellamComboBox>("ElCombo");

    stateByte_ = 8;
    IPNo->FieldType = ed_hip_fld;
    for (TDistanceEdit* e : {RadiusFld, ArcLength}) {
        // A radius or an arc length has to be positive, hence the lower limit of 0.001. Spirals
        // and tangents may be zero, so their limit below lies just under it at -0.001.
        e->FieldType = ed_dist_fld;
        e->MinValue = 0.001L;
        e->MaxValue = 999999.999L;
    }
    for (TDistanceEdit* e : {SpiralLenIn, SpiralLenOut}) {
        e->FieldType = ed_trans_length_fld;
        e->MinValue = -0.001L;
        e->MaxValue = 1e300L;
    }
    for (TDistanceEdit* e : {TangLenIn, TangLenOut}) {
        e->FieldType = ed_dist_fld;
        e->MinValue = -0.001L;
        e->MaxValue = 1e300L;
    }
    // The element page needs more room than the PI page.
    // (measured below the lowest of the PI page's fields, which the page keeps in view)
    int lowest = 0;
    for (TDistanceEdit* e : {RadiusFld, ArcLength, SpiralLenIn, SpiralLenOut, TangLenIn, TangLenOut})
        lowest = std::max(lowest, e->Top() + e->Height());
    // The height that the IP page can do without. With a client height of 400 and the lowest field
    // ending at 250 it is 400 - 250 - 4 = 146; the form starts smaller by this much, and each page
    // change adds or takes off the same amount.
    extraHeight_ = EditAlignPages->ClientHeight() - lowest - 4;
    if (extraHeight_ < 0) extraHeight_ = 0;
    EditAlignPages->SetActivePage(IPPage);
    GrowEditPages(-extraHeight_);

    // The lists of the other two pages: headings and items.
    PellamGrid1->SetCells(0, 0, Lang(20290));
    for (int c : {1, 3, 5})
        if (c < PellamGrid1->ColCount()) PellamGrid1->SetCells(c, 0, Lang(20080));
    for (int c : {2, 4, 6})
        if (c < PellamGrid1->ColCount()) PellamGrid1->SetCells(c, 0, Lang(20291));
    ElCombo->Items.Clear();
    for (int t : {20259, 20292, 20287, 20014, 20293, 20294}) ElCombo->Items.Add(Lang(t));
    PellamGrid1->AddComboCell(ElCombo, 0, 0);

    ElementsList->Items.Clear();
    // The order matters: the index in this list is used as the element type, 0 point, 1 line, 2
    // arc and 3 spiral, both by TypeOfRow and when a choice is stored.
    for (int t : {TextElementPoint, TextElementLine, TextElementArc, TextElementSpiral})
        ElementsList->Items.Add(Lang(t));
    ElementsList->SetItemIndex(0);
    ElementGrid->AddComboCell(ElementsList, 0, 0);
    ElementGrid->SetColWidths(0, 60);
    for (int c = 1; c < 7; ++c) ElementGrid->SetColWidths(c, 66);
    ElementGrid->SetColWidths(7, 76);
    // The type box shows the type of the row the grid moves to (after it wrote its choice into
    // the row being left).
    ElementGrid->OnCombosMove = [this](TObject*, int, int row) {
        const int t = TypeOfRow(row);
        if (t >= 4) return;
        // Without taking the handler off, showing the row's type would run ElementsListChange as
        // if the user had chosen it.
        ElementsList->OnChange = nullptr;
        ElementsList->SetItemIndex(t);
        ElementsList->OnChange = [this](TObject* s) { ElementsListChange(s); };
    };
    ElementGrid->OnQuerySelectCell = [this](TObject*, int c, int r, bool& can) { can = GridCellActive(c, r); };
    ElementGrid->OnTabKeyPressed = [this](TObject* s, TShiftState sh, unsigned short& k) {
        ElementGridTabKeyPressed(s, sh, k);
    };
    ElementGrid->OnKeyDown = [this](TObject* s, unsigned short& k, TShiftState sh) { ElementGridKeyDown(s, k, sh); };
    ElementGrid->OnDrawCell = [this](TObject*, int c, int r, const TRect& rect, unsigned) {
        bool show = false;
        // Active cells, the headings and the type column keep their normal drawing. An inactive
        // cell is painted over in the button colour, and its text is put back only for the
        // station, the coordinates and the derived length or deflection. In a line's row, columns
        // 4 and 6 therefore stay empty.
        if (r == 0 || c == 0 || GridCellActive(c, r, &show)) return;
        TCanvas& canvas = ElementGrid->Canvas;
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect(rect);
        if (c == 7 || c == eastCol_ || c == northCol_ || show)
            canvas.TextOut(rect.Left + 2, rect.Top + 2, ElementGrid->Cells(c, r));
    };
    for (TWinControl* k : std::initializer_list<TWinControl*>{ElementsList, InsElemBut, DelElemBut})
        k->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
            if (key == VK_INSERT_KEY) InsElemButClick(s);
            if (key == VK_DELETE_KEY && ElementChain().count > 1) DelElemButClick(s);
        };
    for (TWinControl* k : std::initializer_list<TWinControl*>{InsBut, IPSelector, IPNo})
        k->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
            if (key == VK_INSERT_KEY) InsButClick(s);
        };
    for (TWinControl* k : std::initializer_list<TWinControl*>{DelBut, IPSelector, IPNo})
        if (k != IPSelector && k != IPNo) k->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
            if (key == VK_DELETE_KEY) DelButClick(s);
        };
    for (TWinControl* k : std::initializer_list<TWinControl*>{IPSelector, IPNo})
        k->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
            if (key == VK_INSERT_KEY) InsButClick(s);
            if (key == VK_DELETE_KEY) DelButClick(s);
        };

    CurveType->Items.Clear();
    for (int t = 0; t < 4; ++t) CurveType->Items.Add(CurveTypeText(t));

    IPPage->HelpContext = HelpContextOfForm("TEditRoadForm.IPPage");
    ElementPage->HelpContext = HelpContextOfForm("TEditRoadForm.ElementPage");
    SetCaption(Lang(20896));
    // Entry 0 stands for the heading row, so rows_[r] is the element shown in grid row r.
    rows_.assign(1, 0);
    // Published only after the controls have been found and set up, so a hook cannot reach a
    // half-built form.
    g_form = this;
    loading_ = false;
}

TEditRoadForm::~TEditRoadForm()
{
    // Another instance may have taken the place meanwhile, and its entry must stay.
    if (g_form == this) g_form = nullptr;
}

bool TEditRoadForm::OnElementPage() const { return EditAlignPages->ActivePage() == ElementPage; }
bool TEditRoadForm::DeflectionMethod() const { return RadiusDeltaAngle->Checked(); }

// Returns 0 for the heading and for a row outside the table; callers take 0 as "no element here".
int TEditRoadForm::RowElement(int row) const
{
    return row >= 1 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : 0;
}

// The page controls and the form grow by the same amount, so the space around them stays as it
// was. A negative amount shrinks them.
void TEditRoadForm::GrowEditPages(int amount)
{
    EditAlignPages->SetHeight(EditAlignPages->Height() + amount);
    AlignmentsPages->SetHeight(AlignmentsPages->Height() + amount);
    SetClientHeight(ClientHeight() + amount);
}

void TEditRoadForm::SetButtons()
{
    const int n = IPCount();
    ShiftBut->SetEnabled(n > 1);
    DelBut->SetEnabled(n >= 1);
    CalcButton->SetEnabled(n > 1 && static_cast<bool>(EditRoadHooks().OpenStationCalculator));
    ReportBut->SetEnabled(static_cast<bool>(EditRoadHooks().WriteAlignmentReportBody));
}

void TEditRoadForm::SetElementGridHeadings()
{
    const bool eastFirst = GetEastBeforeNorth();
    // The user's coordinate order decides which of columns 1 and 2 is the easting. Both members
    // have to be set before a row is shown or committed, since cells are addressed through them.
    eastCol_ = eastFirst ? 1 : 2;
    northCol_ = eastFirst ? 2 : 1;
    TPellamGrid& g = *ElementGrid;
    g.SetCells(0, 0, Lang(20278));
    g.SetCells(eastCol_, 0, Lang(20279));
    g.SetCells(northCol_, 0, Lang(20280));
    g.SetCells(3, 0, Lang(20281));
    g.SetCells(4, 0, Lang(20053));
    g.SetCells(5, 0, Lang(20282));
    g.SetCells(6, 0, Lang(23128));
    g.SetCells(7, 0, Lang(22045));
}

void TEditRoadForm::SelectEditPage(TTabSheet* page)
{
    // A change to the page already shown must do nothing: EditAlignPagesChange would grow or
    // shrink the form a second time. It is called by hand below because setting the active page in
    // code does not raise the change event.
    if (EditAlignPages->ActivePage() == page) return;
    EditAlignPages->SetActivePage(page);
    EditAlignPagesChange(EditAlignPages);
}

void TEditRoadForm::ReloadElements()
{
    ClearEditedRows();
    BeginElementEditing();
}

void TEditRoadForm::OpenElementPage()
{
    SelectEditPage(ElementPage);
    // The dialog opens on the type of the first row (the page change put the grid on its easting).
    loading_ = true;
    ElementGrid->FocusCell(0, 1);
    loading_ = false;
    ReloadElements();
    const int t = TypeOfRow(1);
    ElementsList->SetItemIndex(t >= 0 && t < 4 ? t : 0);
    ElementGrid->Invalidate();
}

void TEditRoadForm::FormShow(TObject*)
{
    loading_ = true;
    if (EditorCloseRoadDisplay) EditorCloseRoadDisplay();
    const bool deflection = ReadSysDatInteger(SettingArcEntryMethod) == 1;
    RadiusDeltaAngle->SetChecked(deflection);
    RadiusLength->SetChecked(!deflection);
    AlignmentsPages->SetActivePage(MasterAlignment);
    const bool skin = PellamState().SkinMode;
    DependentAlignments->TabVisible = !skin;
    IndependentAlignments->TabVisible = !skin;
    Button13->SetVisible(!skin);
    SetElementGridHeadings();
    fieldError_ = fieldChanged_ = false;
    SelectRoad(RoadEditState().currentEntry);
    // Starts disarmed; applying changed elements of an existing road arms it, and the warning then
    // appears once on closing.
    HorizontalEdit().closeWarningArmed = false;
    loading_ = false;

    // A new road passes through the IP page first, so that a working IP is set up, and ends on the
    // element page. That page change applies the working IP before the elements are loaded, so the
    // order of these calls matters.
    if (RoadEditState().newRoadFlag) {
        ClearIPFields();
        AlignName->SetValue(RoadNameOfEntry(CurrentHorizontalEntry()));
        HorizontalEdit().workingChanged = true;
        SelectEditPage(IPPage);
        BeginHorizontalEdit();
        OpenElementPage();
    } else {
        AlignName->SetValue(RoadNameOfEntry(0));
        if (StringEntry(CurrentHorizontalEntry()).type != 0) {
            // A dependent alignment: nothing more to set up.
        } else if (!RoadEditState().ipPageFlag) {
            OpenElementPage();
        } else if (ElementTransfer().elementDefined) {
            RoadConditionText(44, 0);
            OpenElementPage();
        } else {
            const int n = IPCount();
            IPSelector->Min = 0;
            // IP numbers are positions counted from 0, so five IPs run from 0 to 4; an empty chain
            // keeps the range 0 to 0.
            IPSelector->Max = n > 0 ? n - 1 : 0;
            IPNo->MaxValue = IPSelector->Max;
            SelectEditPage(IPPage);
            BeginHorizontalEdit();
        }
    }
    SetButtons();
    ClearEditedRows();
}

void TEditRoadForm::ClearIPFields()
{
    // Lowering the maximum can move the slider, which must not start a jump to another IP.
    UnhookEventHandlers();
    IPSelector->Max = 0;
    IPNo->SetValue(0);
    IPNo->SetEnabled(IPCount() > 0);
    RehookEventHandlers();
    ShowWorkingIP();
}

void TEditRoadForm::RefreshIPSelector()
{
    const int n = IPCount();
    UnhookEventHandlers();
    // The limits are raised or lowered before the number is set, so that the position of a newly
    // added last IP is already within them.
    IPSelector->Max = n > 0 ? n - 1 : 0;
    IPNo->MaxValue = IPSelector->Max;
    const int pos = PositionOfIPRecord(EditChain(), EditChain().current);
    // A current record that is not found in the chain has a negative position and is shown as 0.
    IPNo->SetValue(pos < 0 ? 0 : pos);
    IPNo->SetEnabled(n > 1);
    RehookEventHandlers();
    ShowWorkingIP();
    SetButtons();
}

// The pairs are not counted. ShowWorkingIP hooks the handlers up again at its end, so a caller
// that needs them off must not rely on that after calling it.
void TEditRoadForm::UnhookEventHandlers()
{
    for (TDistanceEdit* e : {RadiusFld, ArcLength, TangLenIn, TangLenOut, SpiralLenIn, SpiralLenOut}) e->OnChange = nullptr;
    CurveType->OnChange = nullptr;
    IPSelector->OnChange = nullptr;
}

void TEditRoadForm::RehookEventHandlers()
{
    for (TDistanceEdit* e : {RadiusFld, ArcLength, TangLenIn, TangLenOut, SpiralLenIn, SpiralLenOut})
        e->OnChange = [this](TObject* s) { FieldChange(s); };
    CurveType->OnChange = [this](TObject* s) { CurveTypeChange(s); };
    IPSelector->OnChange = [this](TObject* s) { IPSelectorChange(s); };
}

void TEditRoadForm::ShowWorkingIP()
{
    const HorizIPRecord& w = HorizontalEdit().working;
    UnhookEventHandlers();
    // The number field leads and the slider follows it, so callers have to set IPNo before they
    // show the working IP.
    IPSelector->SetPosition(static_cast<int>(IPNo->Value()));
    CurveType->SetEnabled(true);
    CurveType->SetColor(clWindow);
    const int type = HorizontalEdit().shownType;
    CurveType->SetItemIndex(CurveType->Items.IndexOf(CurveTypeText(type)));
    RadiusFld->SetValue(w.radius);
    ArcLength->SetValue(w.arcLength);
    TangLenIn->SetValue(w.entryTangent);
    SpiralLenIn->SetValue(w.entrySpiral);
    TangLenOut->SetValue(w.exitTangent);
    SpiralLenOut->SetValue(w.exitSpiral);
    RehookEventHandlers();
    // Comes last because it may take back what was set above: at the first or last IP it greys the
    // type box and empties it.
    EnableIPFields(type);
}

void TEditRoadForm::EnableIPFields(int type)
{
    const TAlignmentEntry& chain = EditChain();
    HorizIPRecord cur{};
    bool end = chain.current == 0;
    if (!end) {
        ReadIPRecord(RoadModel().alignmentTable, chain.current, cur);
        // The first and the last IP have no curve, since a curve needs a neighbour on both sides.
        // In a chain of three IPs only the middle one gets its fields; with no current IP they are
        // off too.
        end = cur.prev == 0 || cur.next == 0;
    }
    TDistanceEdit* values[] = {RadiusFld, ArcLength, SpiralLenIn, SpiralLenOut, TangLenIn, TangLenOut};
    if (end) {
        for (TDistanceEdit* e : values) e->SetEnabled(false);
        CurveType->SetEnabled(false);
        CurveType->SetColor(clBtnFace);
        CurveType->SetItemIndex(-1);
        return;
    }
    // Everything is switched on first, so that nothing stays disabled from the type shown before;
    // the cases below then take away what the type does not let the user enter. With types 3 and 4
    // no value can be entered, but the type box stays usable so that another type can be chosen.
    for (TDistanceEdit* e : values) e->SetEnabled(true);
    CurveType->SetEnabled(true);
    switch (type) {
    case 2: ArcLength->SetEnabled(false); break;
    case 0:
        SpiralLenIn->SetEnabled(false);
        SpiralLenOut->SetEnabled(false);
        break;
    case 3:
    case 4:
        for (TDistanceEdit* e : values) e->SetEnabled(false);
        break;
    default: break;
    }
}

void TEditRoadForm::FieldChange(TObject* sender)
{
    auto* e = dynamic_cast<TDistanceEdit*>(sender);
    if (!e || loading_) return;
    // Set before the check, so that FieldExit also looks at a text that is not valid yet. Such a
    // text leaves the working record as it was.
    fieldChanged_ = true;
    if (!e->ValidateQuiet()) return;
    HorizIPRecord& w = HorizontalEdit().working;
    const double v = static_cast<double>(e->Value());
    if (e == RadiusFld) w.radius = v;
    else if (e == ArcLength) w.arcLength = v;
    else if (e == TangLenIn) w.entryTangent = v;
    else if (e == TangLenOut) w.exitTangent = v;
    else if (e == SpiralLenIn) w.entrySpiral = v;
    else if (e == SpiralLenOut) w.exitSpiral = v;
    HorizontalEdit().workingChanged = true;
}

void TEditRoadForm::FieldExit(TObject* sender)
{
    auto* e = dynamic_cast<TDistanceEdit*>(sender);
    if (!e || !fieldChanged_) return;
    if (e->ValidateQuiet()) {
        // The name of the edited control tells which value was given, so that the others can be
        // derived from it; renaming a control in the form would break this. When no curve results,
        // the focus goes back to the field, and fieldError_ blocks moving to another IP or page.
        if (DeriveHorizontalCurveFields(e->Name())) {
            fieldError_ = false;
        } else {
            if (e->CanFocus()) e->SetFocus();
            fieldError_ = true;
        }
        ShowWorkingIP();
    } else {
        fieldError_ = true;
    }
    // Cleared on both paths, so leaving the field again without typing derives nothing.
    fieldChanged_ = false;
}

void TEditRoadForm::CurveTypeChange(TObject*)
{
    // 4 stands for a text that matches none of the four curve types.
    int type = 4;
    const std::string text = CurveType->Text();
    for (int t = 0; t < 4; ++t)
        if (text == CurveTypeText(t)) type = t;
    // With these types the value fields are disabled, so an error left in one of them could no
    // longer be corrected and would lock the page.
    if (type >= 3) fieldError_ = false;
    DeriveHorizontalCurveFields(FieldCurveType, type);
    ShowWorkingIP();
}

void TEditRoadForm::IPSelectorChange(TObject*)
{
    if (fieldError_) {
        IPSelector->OnChange = nullptr;
        // The move is refused while a field is in error: the slider goes back to the number still
        // shown, with its handler off so that this does not count as a new move.
        IPSelector->SetPosition(static_cast<int>(IPNo->Value()));
        IPSelector->OnChange = [this](TObject* s) { IPSelectorChange(s); };
        return;
    }
    if (IPCount() == 0) return;
    IPNo->SetValue(IPSelector->Position());
    IPSelector->OnChange = nullptr;
    // The slider has no navigation of its own: it sets the number and then acts as if the user had
    // left the number field.
    IPNoExit(IPNo);
    IPSelector->OnChange = [this](TObject* s) { IPSelectorChange(s); };
}

void TEditRoadForm::IPNoExit(TObject*)
{
    const TAlignmentEntry& chain = EditChain();
    if (!IPNo->ValidateQuiet() || fieldError_) {
        // An invalid number, or a pending field error, puts back the number of the current IP.
        const int pos = chain.current != 0 ? PositionOfIPRecord(chain, chain.current) : 0;
        IPNo->SetValue(pos < 0 ? 0 : pos);
        return;
    }
    const int record = IPRecordAtPosition(chain, static_cast<int>(IPNo->Value()));
    if (record == 0 || !IPBelongsToCurrentRoad(record)) return;
    // Has to come before the new IP is selected: the working record still holds the values of the
    // old one and would otherwise be stored for the wrong IP or lost. The working record is then
    // refreshed from the new IP and shown.
    ApplyWorkingIP();
    HorizontalEdit().selectedIP = record;
    if (IPCount() > 0) GoToIP(CurrentHorizontalEntry(), record);
    RefreshWorkingIP();
    ShowWorkingIP();
}

void TEditRoadForm::InsButClick(TObject*)
{
    // Created once, owned by this form and used again at the next insertion.
    if (!insertForm_) insertForm_ = new TInsertIPForm(this);
    insertForm_->ShowSemiModal();
}

void TEditRoadForm::DelButClick(TObject*)
{
    if (IPCount() == 0) return;
    const int answer = AskYesNoAll(Lang(20896), Lang(TextDeletePI));
    if (answer == mrYes) {
        DeleteCurrentIP();
        RoadAlignmentChanged();
        MarkRoadModified(true);
        if (IPCount() == 0) {
            ClearIPFields();
        } else {
            UnhookEventHandlers();
            // One IP fewer means one position fewer. The number is then set from the IP that
            // became current through the deletion, with the slider's handler off.
            IPSelector->Max = IPSelector->Max > 0 ? IPSelector->Max - 1 : 0;
            const int pos = PositionOfIPRecord(EditChain(), EditChain().current);
            IPNo->SetValue(pos < 0 ? 0 : pos);
            RehookEventHandlers();
            ShowWorkingIP();
        }
    } else if (answer == mrAll) {
        DeleteAllIPRecords();
        // Called after the records are gone, because it enables the number field according to the
        // remaining count.
        ClearIPFields();
        RoadAlignmentChanged();
        MarkRoadModified(true);
    }
    SetButtons();
}

void TEditRoadForm::ApplyIPButClick(TObject*)
{
    if (AlignmentsPages->ActivePage() == MasterAlignment) ApplyWorkingIP();
    RoadAlignmentChanged();
    MarkRoadModified(true);
}

void TEditRoadForm::RouteButClick(TObject*)
{
    const TAlignmentEntry& chain = EditChain();
    // A route is accepted only while the last IP is the current one; elsewhere the user gets a
    // message and the chain stays as it is.
    if (chain.current != chain.last) {
        MessageDlg(Lang(TextRouteNotAtLastPI), mtError, mbOK, 0);
        return;
    }
    TNRSelectRouteForm* route = OwnedForm<TNRSelectRouteForm>(*this);
    // A dialog that is still open is used again. It frees itself on closing, so no pointer to it
    // is kept here.
    if (!route) route = new TNRSelectRouteForm(this);
    route->FreeOnClose = true;
    route->ShowSemiModal();
}

// The element page.

int TEditRoadForm::TypeOfRow(int row) const
{
    // The type is read from the text in column 0, not from the element record, so a row must have
    // been filled before its cells can be judged. The first matching text wins; 4 means that none
    // matches.
    const std::string text = ElementGrid->Cells(0, row);
    const int types[] = {TextElementPoint, TextElementLine, TextElementArc, TextElementSpiral};
    for (int t = 0; t < 4; ++t)
        if (text == Lang(types[t])) return t;
    return 4;
}

void TEditRoadForm::ShowRow(int row, int element)
{
    TPellamGrid& g = *ElementGrid;
    ElementRecord e{};
    ReadElement(element, e);
    // Types fill different columns, so values of the type shown before have to go first.
    for (int c = 1; c < 8; ++c) g.SetCells(c, row, std::string());
    const bool deflection = DeflectionMethod();
    switch (e.elementType) {
    case etPoint:
        g.SetCells(0, row, Lang(TextElementPoint));
        g.SetCells(eastCol_, row, Distance(e.startPoint.east));
        g.SetCells(northCol_, row, Distance(e.startPoint.north));
        break;
    case etLine:
        g.SetCells(0, row, Lang(TextElementLine));
        // An unset bearing shows a text instead of a blank; CommitElementCell knows the same text
        // and leaves the bearing unset.
        g.SetCells(3, row, Unset(e.givenBearing) ? Lang(TextUnsetValue) : Degrees(e.givenBearing));
        g.SetCells(5, row, Distance(e.givenLength));
        break;
    case etArc: {
        g.SetCells(0, row, Lang(TextElementArc));
        g.SetCells(4, row, Distance(e.givenRadius));
        double length = e.givenLength;
        double defl = e.givenDeflection;
        // The value that is not entered is derived for display, and the record is not changed
        // here. By deflection, radius 100 and 0.5 rad give the length 50; by length, 50 / 100
        // gives 0.5 rad, shown as an angle of about 28.65 degrees. The second case needs a
        // positive radius because it divides by it.
        if (deflection && !Unset(e.givenRadius) && !Unset(e.givenDeflection))
            length = std::fabs(e.givenRadius * e.givenDeflection);
        if (!deflection && !Unset(e.givenRadius) && e.givenRadius > 0 && !Unset(e.givenLength))
            defl = std::fabs(e.givenLength / e.givenRadius);
        g.SetCells(5, row, Distance(length));
        g.SetCells(6, row, Unset(defl) ? std::string() : AngleText(defl));
        break;
    }
    case etSpiral:
        g.SetCells(0, row, Lang(TextElementSpiral));
        g.SetCells(5, row, Distance(e.givenLength));
        break;
    default: break;
    }
    // A point shows its own position; the other types show where the element ends.
    if (e.elementType != etPoint) {
        g.SetCells(eastCol_, row, Distance(e.endPoint.east));
        g.SetCells(northCol_, row, Distance(e.endPoint.north));
    }
}

std::string TEditRoadForm::ElementRowStation(int row) const
{
    long double station = RoadModel().startStation;
    // Adds the lengths shown in column 5 to the start station, from row 2 on because row 1 is the
    // starting point. With start 1000 and lengths 50 and 25.5, row 3 gets 1075.5. A blank or
    // unreadable length gives "?" for its own row and for the rows after it.
    for (int r = 2; r <= row; ++r) {
        const std::string text = ElementGrid->Cells(5, r);
        try {
            if (text.find_first_not_of(' ') == std::string::npos) return "?";
            station += ParseStation(text);
        } catch (...) {
            return "?";
        }
    }
    return FormatStation(3, station);
}

void TEditRoadForm::FillElementGrid()
{
    TElementChain& c = ElementChain();
    TPellamGrid& g = *ElementGrid;
    const bool many = c.count > 1;
    ShiftBut->SetEnabled(many);
    DelElemBut->SetEnabled(many);
    CalcButton->SetEnabled(many && static_cast<bool>(EditRoadHooks().OpenStationCalculator));
    loading_ = true;
    if (c.count == 0) {
        // An empty chain gets its first element here, so that the grid has a row to start from.
        const int n = InsertNewElement(1, 0);
        g.SetRowCount(2);
        rows_.assign({0, n});
        if (n != 0) ShowRow(1, n);
        g.SetCells(7, 1, ElementRowStation(1));
    } else {
        g.SetRowCount(c.count + 1);
        rows_.assign(1, 0);
        int row = 1;
        // The count limits the walk as well, so a chain whose links run in a circle still ends and
        // rows_ does not outgrow the grid.
        for (int n = c.head; n != 0 && row <= c.count; ++row) {
            rows_.push_back(n);
            ShowRow(row, n);
            ElementRecord e{};
            ReadElement(n, e);
            n = e.next;
        }
        // Done after the rows have been shown, because a station is summed from the length texts
        // in the grid.
        for (int r = 1; r < static_cast<int>(rows_.size()); ++r) g.SetCells(7, r, ElementRowStation(r));
    }
    const int t = TypeOfRow(g.Row());
    if (t < 4) ElementsList->SetItemIndex(t);
    g.RefreshCombos();
    g.Invalidate();
    loading_ = false;
}

void TEditRoadForm::InsertElementGridRow(int row)
{
    // A row below 1 becomes 1, which keeps the heading on top.
    if (row >= 0 && row <= ElementGrid->RowCount()) ElementGrid->InsertRow(row < 1 ? 1 : row);
}

void TEditRoadForm::DeleteElementGridRow(int row)
{
    TPellamGrid& g = *ElementGrid;
    // The heading and one element row have to remain, hence more than two rows. The top row is put
    // back afterwards so that the view does not jump.
    if (ElementChain().count > 0 && row >= 1 && row < g.RowCount() && g.RowCount() > 2) {
        const int top = g.TopRow();
        g.DeleteRow(row);
        if (top < g.RowCount()) g.SetTopRow(top);
    }
}

// Tells which cells the user may enter. For an arc the radius is open, and the method decides
// between length and deflection; the other of the two is derived and reported through showText so
// that it is still drawn. Coordinates can be entered for a point only, and the station for none of
// the four types. A row without a known type is left open.
bool TEditRoadForm::GridCellActive(int col, int row, bool* showText)
{
    if (showText) *showText = false;
    if (col == 0) return true;
    const bool deflection = DeflectionMethod();
    switch (TypeOfRow(row)) {
    case etPoint: return col == eastCol_ || col == northCol_;
    case etLine: return col == 3 || col == 5;
    case etSpiral: return col == 5;
    case etArc:
        if (showText) *showText = (col == 5 && deflection) || (col == 6 && !deflection);
        return col == 4 || (col == 5 && !deflection) || (col == 6 && deflection);
    default: return true;
    }
}

void TEditRoadForm::ElementGridSelectCell(TObject*, int col, int row, bool& canSelect)
{
    // During a refill or a deletion the current row may no longer match its element, so neither a
    // commit nor a selection may follow from the move.
    if (deleting_ || loading_) return;
    TPellamGrid& g = *ElementGrid;
    // The cell being left is stored before the new one is judged, so its entry counts even when
    // the move is refused. RoadNull tells CommitElementCell to take the cell's text; column 0
    // holds the type, which has its own handler.
    if (g.Col() != 0) CommitElementCell(g.Col(), g.Row(), RoadNull);
    if (!GridCellActive(col, row)) {
        canSelect = false;
        return;
    }
    if (ElementChain().count > 0 && RowElement(row) != 0) SelectElement(RowElement(row));
}

void TEditRoadForm::ElementGridClick(TObject*) { MarkCurrentElement(); }

void TEditRoadForm::NoteElementChange(double newValue, double oldValue, int element)
{
    if (Equal(newValue, oldValue)) return;
    ElementChain().edited = true;
    // The range is checked because the element number is the index into the table of edit marks.
    if (element >= 1 && element <= ElementCapacity) ElementTransfer().edited[element] = 1;
}

// Stores one cell into its element and updates the cells that depend on it. RoadNull as the value
// means that the text of the cell is read; otherwise the value comes from a pick and replaces the
// text. Text that cannot be read leaves the element as it was.
void TEditRoadForm::CommitElementCell(int col, int row, double value)
{
    if (ElementChain().handle == 0) return;
    // Turned to false only by a length out of range; InsElemButClick then adds no row, so that the
    // user can correct the length first.
    cellCommitted_ = true;
    TPellamGrid& g = *ElementGrid;
    const bool given = !Unset(value);
    const std::string text = g.Cells(col, row);
    double number = 0;
    const bool blank = text.find_first_not_of(" \t") == std::string::npos;
    // Angles in columns 3 and 6 have formats of their own and are parsed below, so this plain
    // number test passes them by. A blank is let through: for coordinates, radius and length it
    // means "unset".
    if (!given && col != 0 && col != 3 && col != 6 && !blank && !ReadNumber(text, number)) return;
    const int n = RowElement(row);
    if (n == 0) return;
    ElementRecord e{};
    ReadElement(n, e);
    const bool deflection = DeflectionMethod();

    if (col == 3) {
        if (!given && text == Lang(TextUnsetValue)) return;
        double bearing = RoadNull;
        if (given) {
            long double d = value;
            NormaliseDegrees360(d);
            bearing = static_cast<double>(d);
        } else if (!blank) {
            int error = 0;
            long double d = ParseAngleText(text, GetAzimuthFormat(), GetAngleUnits(), false, 0, 360, error);
            if (error != 0) return;
            NormaliseDegrees360(d);
            bearing = static_cast<double>(d);
        }
        const double radians = Unset(bearing) ? RoadNull : bearing * Pi / 180.0;
        g.SetCells(3, row, Unset(bearing) ? Lang(TextUnsetValue) : Degrees(radians));
        NoteElementChange(radians, e.givenBearing, n);
        e.givenBearing = radians;
    } else if (col == 6) {
        double defl = 0;
        if (given) {
            defl = std::fabs(value);
        } else {
            // Unlike a blank bearing, a blank deflection is ignored and does not clear the stored
            // one.
            if (blank) return;
            int error = 0;
            const long double d = ParseAngleText(text, 0, GetAngleUnits(), false, -360, 360, error);
            if (error != 0) return;
            // The sign is dropped, so -30 is stored as 30 degrees, about 0.5236 rad. With a radius
            // of 200 the length below becomes about 104.72.
            defl = std::fabs(static_cast<double>(d));
        }
        const double radians = defl * Pi / 180.0;
        g.SetCells(6, row, AngleText(radians));
        NoteElementChange(radians, e.givenDeflection, n);
        e.givenDeflection = radians;
        if (!Unset(e.givenRadius)) {
            const double length = std::fabs(e.givenRadius * radians);
            NoteElementChange(length, e.givenLength, n);
            e.givenLength = length;
            g.SetCells(5, row, Distance(length));
        }
    } else if (col == eastCol_ || col == northCol_ || col == 4 || col == 5) {
        double v = value;
        if (!given) {
            if (blank) {
                v = RoadNull;
            } else {
                try {
                    v = static_cast<double>(ParseDistance(text));
                } catch (...) {
                    return;
                }
            }
        }
        // Written so that a value which is not a number fails as well. The stored length is shown
        // again and the element is not written.
        if (col == 5 && !Unset(v) && !(v >= 0 && v <= MaxElementLength)) {
            ShowText(TextLengthOutOfRange);
            g.SetCells(5, row, Distance(e.givenLength));
            cellCommitted_ = false;
            return;
        }
        g.SetCells(col, row, Distance(v));
        if (col == eastCol_) {
            // A point starts and ends at the same place, so both ends take the coordinate.
            NoteElementChange(v, e.startPoint.east, n);
            NoteElementChange(v, e.endPoint.east, n);
            e.startPoint.east = e.endPoint.east = v;
        } else if (col == northCol_) {
            NoteElementChange(v, e.startPoint.north, n);
            NoteElementChange(v, e.endPoint.north, n);
            e.startPoint.north = e.endPoint.north = v;
        } else if (col == 5) {
            NoteElementChange(v, e.givenLength, n);
            e.givenLength = v;
            // The deflection follows the new length, so that radius, length and deflection of the
            // arc keep agreeing.
            if (e.elementType == etArc && !Unset(e.givenRadius) && e.givenRadius > 0 && !Unset(v)) {
                e.givenDeflection = std::fabs(v / e.givenRadius);
                g.SetCells(6, row, AngleText(e.givenDeflection));
            }
        } else {
            NoteElementChange(v, e.givenRadius, n);
            e.givenRadius = v;
            // A new radius keeps the value that the user enters and derives the other. Going from
            // radius 100 to 200 with length 50, the deflection falls from 0.5 to 0.25 rad; by
            // deflection, 0.5 rad is kept and the length grows from 50 to 100.
            if (!deflection && !Unset(v) && v > 0 && !Unset(e.givenLength)) {
                e.givenDeflection = std::fabs(e.givenLength / v);
                g.SetCells(6, row, AngleText(e.givenDeflection));
            } else if (deflection && !Unset(v) && !Unset(e.givenDeflection)) {
                e.givenLength = std::fabs(v * e.givenDeflection);
                g.SetCells(5, row, Distance(e.givenLength));
            }
        }
    }
    elementsCommitted_ = true;
    WriteElement(n, e);
    // The chain holds a copy of its current element, which has to follow the record just written.
    if (ElementChain().current == n) ElementChain().working = e;
}

void TEditRoadForm::ElementsListChange(TObject*)
{
    if (loading_) return;
    TPellamGrid& g = *ElementGrid;
    const int row = g.Row();
    int choice = ElementsList->ItemIndex();
    // The first row has to be a point and no later row may be one. After the message the choice is
    // turned into a point or a line, and the code below goes on with that.
    if (row == 1 && choice != etPoint) {
        MessageDlg(Lang(TextFirstMustBePoint), mtError, mbOK, 0);
        choice = etPoint;
    } else if (row != 1 && choice == etPoint) {
        MessageDlg(Lang(TextOnlyFirstIsPoint), mtError, mbOK, 0);
        choice = etLine;
    }
    ElementsList->OnChange = nullptr;
    ElementsList->SetItemIndex(choice);
    ElementsList->OnChange = [this](TObject* s) { ElementsListChange(s); };
    const int n = RowElement(row);
    if (n == 0) return;
    ElementRecord old{};
    ReadElement(n, old);
    // Choosing the type that the element already has must not reset it.
    if (old.elementType != choice) {
        ResetElement(n, static_cast<std::uint8_t>(choice < 0 || choice > 3 ? etNone : choice));
        ElementChain().edited = true;
        if (n <= ElementCapacity) ElementTransfer().edited[n] = 1;
    }
    // The type decides which columns are open, so the grid is filled again and also shows a
    // corrected choice.
    FillElementGrid();
}

void TEditRoadForm::InsElemButClick(TObject*)
{
    TPellamGrid& g = *ElementGrid;
    // The pending cell is stored first; a refused length keeps the user in the row.
    if (g.Col() != 0) CommitElementCell(g.Col(), g.Row(), RoadNull);
    if (!cellCommitted_) return;
    const int row = g.Row();
    if (InsertNewElement(row, RowElement(row)) == 0) return;
    ElementChain().edited = true;
    FillElementGrid();
    loading_ = true;
    // The focus goes to the type column of the row after the old one, or to the last row if there
    // is none. The flag holds off the selection handler meanwhile, so the element is selected by
    // hand afterwards.
    g.FocusCell(0, row + 1 < g.RowCount() ? row + 1 : g.RowCount() - 1);
    loading_ = false;
    SelectElement(RowElement(g.Row()));
}

void TEditRoadForm::ElementGridTabKeyPressed(TObject* sender, TShiftState shift, unsigned short& key)
{
    // A plain Tab in the last open cell of the last row adds an element, so that a whole alignment
    // can be typed without the mouse. That cell is the second coordinate of a point, column 5 of a
    // line or spiral, and column 5 or 6 of an arc depending on the method.
    if (key != VK_TAB_KEY || shift != 0) return;
    TPellamGrid& g = *ElementGrid;
    const int last = static_cast<int>(rows_.size()) - 1;
    if (g.Row() != last) return;
    int lastCol = 5;
    switch (TypeOfRow(last)) {
    case etPoint: lastCol = std::max(eastCol_, northCol_); break;
    case etArc: lastCol = DeflectionMethod() ? 6 : 5; break;
    default: break;
    }
    if (g.Col() != lastCol) return;
    InsElemButClick(sender);
    // The key is used up; otherwise the grid would go on to move the cursor as well.
    key = 0;
}

void TEditRoadForm::ElementGridKeyDown(TObject* sender, unsigned short& key, TShiftState)
{
    // In the value columns Insert and Delete belong to the editing of the text, so they act on
    // elements only in the type column.
    if (ElementGrid->Col() != 0) return;
    if (key == VK_INSERT_KEY) InsElemButClick(sender);
    if (key == VK_DELETE_KEY) DelElemButClick(sender);
}

void TEditRoadForm::DelElemButClick(TObject*)
{
    TElementChain& c = ElementChain();
    if (c.count == 0) return;
    TPellamGrid& g = *ElementGrid;
    const int answer = AskYesNoAll(Lang(20896), Lang(TextDeleteElement));
    if (answer == mrYes) {
        const int row = g.Row();
        // The first row is the starting point of the alignment, and it stays unless the user
        // deletes all elements.
        if (row == 1) {
            MessageDlg(Lang(TextFirstNotDeleted), mtError, mbOK, 0);
            return;
        }
        deleting_ = true;
        SelectElement(RowElement(row));
        DeleteCurrentElement(row);
        MarkRoadModified(false);
        FillElementGrid();
        // The row that moved up gets the focus. With four elements, deleting row 2 stays on row 2,
        // while deleting row 4 goes to row 3.
        const int to = row < g.RowCount() ? row : g.RowCount() - 1;
        loading_ = true;
        g.FocusCell(0, to);
        loading_ = false;
        if (RowElement(to) != 0) SelectElement(RowElement(to));
        const int t = TypeOfRow(to);
        if (t < 4) ElementsList->SetItemIndex(t);
        deleting_ = false;
    } else if (answer == mrAll) {
        loading_ = true;
        // The cursor goes to the first row before the elements are cleared, so that it does not
        // stand on a row that is about to vanish.
        g.FocusCell(0, 1);
        loading_ = false;
        ClearElements();
        if (EditRoadHooks().ClearPlanMarks) EditRoadHooks().ClearPlanMarks();
        if (EditRoadHooks().EmptyElementLayer) EditRoadHooks().EmptyElementLayer(Lang(TextElementLayer));
        // The chain is empty now, so this creates a new first element.
        FillElementGrid();
        ElementChain().edited = true;
        MarkRoadModified(false);
        loading_ = true;
        g.FocusCell(1, 1);
        loading_ = false;
        if (g.CanFocus()) g.SetFocus();
    }
}

void TEditRoadForm::ApplyElemButClick(TObject*)
{
    TPellamGrid& g = *ElementGrid;
    if (g.Col() != 0) CommitElementCell(g.Col(), g.Row(), RoadNull);
    if (AlignmentsPages->ActivePage() == MasterAlignment) {
        // An existing road whose elements were changed arms the warning on closing; a new road has
        // nothing earlier to warn about.
        if (!RoadEditState().newRoadFlag && ElementChain().edited) HorizontalEdit().closeWarningArmed = true;
        elementsValid_ = SolveAndDrawElements();
        for (int r = 1; r < static_cast<int>(rows_.size()); ++r) {
            ElementRecord e{};
            ReadElement(rows_[static_cast<std::size_t>(r)], e);
            g.SetCells(7, r, ElementRowStation(r));
            // The solved positions go back into the grid, again the start for a point and the end
            // for the other types.
            const TRecPoint& p = e.elementType == etPoint ? e.startPoint : e.endPoint;
            g.SetCells(eastCol_, r, Distance(p.east));
            g.SetCells(northCol_, r, Distance(p.north));
        }
    }
    ElementTransfer().alignmentChanged = true;
    RoadAlignmentChanged();
    MarkRoadModified(true);
}

void TEditRoadForm::RadiusMethodClick(TObject*)
{
    if (!OnElementPage() || loading_) return;
    loading_ = true;
    // The radius column is open with both methods, whereas the length or deflection cell that had
    // the cursor may just have been closed. The refill then derives the other value anew.
    ElementGrid->FocusCell(4, ElementGrid->Row() < 1 ? 1 : ElementGrid->Row());
    loading_ = false;
    FillElementGrid();
}

// Page changes.

bool TEditRoadForm::LeaveCurrentPage()
{
    // Shared by page changes and closing; false keeps the user where he is. Refused element edits
    // are loaded again, so that the grid shows what the chain really holds.
    bool ok = true;
    if (OnElementPage()) {
        TPellamGrid& g = *ElementGrid;
        if (g.Col() != 0) CommitElementCell(g.Col(), g.Row(), RoadNull);
        if (!ApplyElementEdits()) {
            ReloadElements();
            ok = false;
        }
    } else {
        ok = EndHorizontalEdit();
    }
    elementsCommitted_ = false;
    return ok;
}

void TEditRoadForm::EditAlignPagesChanging(TObject*, bool& allowChange)
{
    if (OnElementPage() && ElementTransfer().elementDefined) {
        RoadConditionText(44, 0);
        allowChange = false;
        return;
    }
    allowChange = LeaveCurrentPage() && !fieldError_;
}

void TEditRoadForm::EditAlignPagesChange(TObject*)
{
    if (fieldError_) return;
    ClearEditedRows();
    // The form's height, the enabled controls and ipPageFlag change together here. FormShow reads
    // the flag to reopen an existing road on the page used last.
    if (OnElementPage()) {
        GrowEditPages(extraHeight_);
        ArcEntryMethodBox->SetEnabled(true);
        RadiusLength->SetEnabled(true);
        RadiusDeltaAngle->SetEnabled(true);
        // The pending IP is stored before the elements are loaded for editing.
        ApplyWorkingIP();
        RoadEditState().ipPageFlag = false;
        loading_ = true;
        ReloadElements();
        ElementGrid->FocusCell(1, 1);
        loading_ = false;
        // Selected by hand, because the selection handler was held off while the focus moved.
        if (RowElement(1) != 0) SelectElement(RowElement(1));
        MarkCurrentElement();
        ElementGrid->Invalidate();
    } else {
        GrowEditPages(-extraHeight_);
        ArcEntryMethodBox->SetEnabled(false);
        RadiusLength->SetEnabled(false);
        RadiusDeltaAngle->SetEnabled(false);
        const int n = IPCount();
        UnhookEventHandlers();
        IPSelector->Min = 0;
        IPSelector->Max = n < 2 ? 0 : n - 1;
        IPNo->MaxValue = IPSelector->Max;
        IPNo->SetEnabled(n >= 2);
        RehookEventHandlers();
        DelBut->SetEnabled(n > 0);
        RoadEditState().ipPageFlag = true;
        const int pos = PositionOfIPRecord(EditChain(), EditChain().current);
        IPNo->SetValue(pos < 0 ? 0 : pos);
        BeginHorizontalEdit();
    }
}

void TEditRoadForm::AlignmentsPagesChange(TObject*)
{
    TTabSheet* active = AlignmentsPages->ActivePage();
    // The master and the independent alignments share one set of edit pages, which moves to the
    // tab being shown.
    if (active == MasterAlignment || active == IndependentAlignments) EditAlignPages->SetParent(active);
}

void TEditRoadForm::StoreAlignName()
{
    std::string name = AlignName->Value();
    // The record has room for 16 bytes after the length byte. A shorter name leaves older bytes
    // behind it, which the length byte hides.
    if (name.size() > 16) name.resize(16);
    StringEntryRecord& entry = StringEntry(0);
    entry.name[0] = static_cast<std::uint8_t>(name.size());
    std::memcpy(entry.name + 1, name.data(), name.size());
}

void TEditRoadForm::AlignNameChange(TObject*)
{
    if (!loading_) StoreAlignName();
}

// Other commands.

bool TEditRoadForm::CommitCurrentPage()
{
    if (!OnElementPage()) {
        ApplyWorkingIP();
        EndHorizontalEdit();
        return true;
    }
    TPellamGrid& g = *ElementGrid;
    if (g.Col() != 0) CommitElementCell(g.Col(), g.Row(), RoadNull);
    if (ApplyElementEdits()) return true;
    ReloadElements();
    return false;
}

void TEditRoadForm::ShiftButClick(TObject*)
{
    if (AlignmentsPages->ActivePage() == DependentAlignments) return;
    // The shift works on the stored alignment, so pending entries have to be in it first.
    if (!CommitCurrentPage()) return;
    // A master alignment that is defined by its elements gets a message instead of the shift
    // dialog. Its elements are loaded again because the commit above has already applied them.
    if (StringEntry(CurrentHorizontalEntry()).type != 0 || !ElementTransfer().elementDefined) {
        TShiftMasterAlignForm* shift = OwnedForm<TShiftMasterAlignForm>(*this);
        if (!shift) shift = new TShiftMasterAlignForm(this);
        shift->FreeOnClose = true;
        shift->ShowSemiModal();
    } else {
        RoadConditionText(36, 0);
        ReloadElements();
    }
}

void TEditRoadForm::CalcButtonClick(TObject*)
{
    if (!EditRoadHooks().OpenStationCalculator) return;
    if (OnElementPage()) {
        if (!ApplyElementEdits()) {
            ReloadElements();
            return;
        }
        EditRoadHooks().OpenStationCalculator(true);
    } else {
        EditRoadHooks().OpenStationCalculator(false);
    }
}

void TEditRoadForm::ReportButClick(TObject* sender)
{
    if (OnElementPage()) {
        ApplyElemButClick(sender);
        // Without a valid solution there is nothing to report; the user stays on the page.
        if (!elementsValid_) return;
        if (!ApplyElementEdits()) {
            ReloadElements();
            return;
        }
        WriteHorizontalReport();
        ReloadElements();
    } else {
        ApplyIPButClick(sender);
        WriteHorizontalReport();
    }
}

std::string TEditRoadForm::WriteHorizontalReport()
{
    const TRoadDataSeams& s = RoadDataSeams();
    if (!EditRoadHooks().WriteAlignmentReportBody) return std::string();
    std::string folder = s.GetRoadReportDir ? s.GetRoadReportDir() : std::string();
    const std::string path = folder + RoadModel().roadName + Lang(20288) + ".htm";
    // The report is written under a temporary name and gets its real one only after everything was
    // written and closed. A failed run removes the temporary file and returns an empty path.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
        VesqorShowError(Lang(2894) + " " + path);
        return std::string();
    }
    if (s.WriteHtmlReportHeader) s.WriteHtmlReportHeader(f, Lang(23129));
    EditRoadHooks().WriteAlignmentReportBody(f, CurrentHorizontalEntry());
    if (s.WriteHtmlReportFooter) s.WriteHtmlReportFooter(f);
    // Asked before closing, since the stream may not be used afterwards. In the condition below
    // fclose stands first, so the file is closed even after a write error.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        VesqorShowError(Lang(4307) + " " + path);
        return std::string();
    }
    if (s.OpenReportFile) s.OpenReportFile(path);
    return path;
}

void TEditRoadForm::CloseButClick(TObject*)
{
    if (HorizontalEdit().closeWarningArmed) {
        std::string text;
        // The pieces come trimmed: one blank between each two.
        for (int t : {20299, 20300, 20301, 23130}) {
            const std::string piece = FormatLangMessageNoArgs(Lang(t));
            if (!text.empty() && !piece.empty()) text += ' ';
            text += piece;
        }
        MessageDlg(text, mtWarning, mbOK, 0);
        // Disarmed after it was shown, so an interrupted closing does not bring the same text
        // again.
        HorizontalEdit().closeWarningArmed = false;
    }
    Close();
}

void TEditRoadForm::FormCloseQuery(TObject*, bool& canClose) { canClose = LeaveCurrentPage(); }

bool TEditRoadForm::DiscardRoad()
{
    // The index is taken before the road is closed, because the files and flags are still
    // addressed by it afterwards; the name is likewise read while the model holds the road.
    const int road = GetCurrentRoadIndex();
    // The recent roads hold the names as they are shown, not as the road files keep them.
    RemoveRecentRoad(win::AnsiFileToUtf8(RoadModel().roadName));
    CloseRoadIfCurrent(road);
    DeleteRoadFiles(road, true);
    if (RoadDataSeams().SetRoadInfoFlag) {
        RoadDataSeams().SetRoadInfoFlag(road, 0, 5);
        RoadDataSeams().SetRoadInfoFlag(road, 0, 2);
    }
    return true;
}

void TEditRoadForm::FormClose(TObject*, TCloseAction& action)
{
    const TCursor cursor = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    const bool elements = OnElementPage();
    // One IP on the IP page, or two elements on the element page, are enough for the road not to
    // count as new any longer.
    if ((!elements && IPCount() > 0) || (elements && ElementChain().count > 1)) {
        if (EditRoadHooks().ClearPlanMarks) EditRoadHooks().ClearPlanMarks();
        RoadEditState().newRoadFlag = false;
    }
    if (elements && ElementChain().count < 2) {
        // Fewer than two elements make no alignment. Cancel restores the cursor and keeps the form
        // open; OK gives the road up.
        if (!AskOKCancel(TextTooFewElements)) {
            Screen()->Cursor = cursor;
            action = caNone;
            return;
        }
        DiscardRoad();
    }
    // The same rule for the IPs of the master alignment. On the element page the question was
    // asked and the road discarded above, so the tests for elements keep both from happening
    // twice.
    if (CurrentHorizontalEntry() == 0 && IPCount() < 2) {
        if (!elements && !AskOKCancel(TextTooFewPIs)) {
            Screen()->Cursor = cursor;
            action = caNone;
            return;
        }
        // Both are read before the current road is set to none below.
        const bool newRoad = RoadEditState().newRoadFlag;
        const int road = GetCurrentRoadIndex();
        if (EditRoadHooks().ClearPlanCaption) EditRoadHooks().ClearPlanCaption();
        if (!newRoad && !elements && road != 0) DiscardRoad();
        SetCurrentRoadIndex(0);
        if (EditRoadHooks().RoadGivenUp) EditRoadHooks().RoadGivenUp();
    }
    if (GetCurrentRoadIndex() != 0 && EditRoadHooks().UpdateRoadDisplay) EditRoadHooks().UpdateRoadDisplay();
    ClearEditedRows();
    if (EditRoadHooks().ZoomPlanExtents) EditRoadHooks().ZoomPlanExtents();
    Screen()->Cursor = cursor;
    action = FreeOnClose ? caFree : caHide;
    // The form closes also when the setting cannot be written (the error is shown).
    WriteSettingsReported([this] { WriteSysDatInteger(SettingArcEntryMethod, DeflectionMethod() ? 1 : 0); });
}

void TEditRoadForm::RefreshCurrentPage()
{
    if (OnElementPage()) {
        ReloadElements();
        return;
    }
    // Used after the IPs were changed from outside, for example by a shift: the working record is
    // read anew before it is shown.
    const TAlignmentEntry& chain = EditChain();
    if (chain.current != 0) GoToIP(CurrentHorizontalEntry(), chain.current);
    RefreshWorkingIP();
    ShowWorkingIP();
}

void TEditRoadForm::ReloadElementsIfShown()
{
    if (OnElementPage()) ReloadElements();
}

bool TEditRoadForm::AcceptsFieldPick()
{
    if (dynamic_cast<TPellamGrid*>(ActiveControl())) return true;
    return TSemiModalForm::AcceptsFieldPick();
}

TFFIFieldSet& TEditRoadForm::GetFieldInfoPackets(unsigned flags)
{
    TFFIFieldSet& list = TSemiModalForm::GetFieldInfoPackets(flags);
    // With this flag set, packets found by the base class take precedence and the grid adds none
    // of its own.
    if (list.Count() > 0 && (flags & 2)) return list;
    for (field_types t : {ed_north_fld, ed_east_fld, ed_bearing_fld, ed_dist_fld, ed_arc_radius_fld})
        list.Add(std::make_unique<TGridFFIInfoPacket>(*this, *ElementGrid, t));
    return list;
}

void HorizontalCommand()
{
    // There is one editor at a time: a second command shows the open form again instead of
    // creating another.
    if (TEditRoadForm* open = TEditRoadForm::Instance()) {
        open->ShowSemiModal();
        return;
    }
    auto* form = new TEditRoadForm(nullptr);
    form->FreeOnClose = true;
    form->ShowSemiModal();
}

bool CommitHorizontalEdits()
{
    TEditRoadForm* form = TEditRoadForm::Instance();
    // With no editor open there is nothing to commit, which counts as success.
    return !form || form->CommitCurrentPage();
}

void RefreshHorizontalEditor()
{
    if (TEditRoadForm* form = TEditRoadForm::Instance()) form->ReloadElementsIfShown();
}

void RegisterEditRoadForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TEditRoadForm", "TSemiModalForm", nullptr); });
}

void InstallHorizontalEditor()
{
    // The form is looked up at each call and not captured, because it frees itself on closing
    // while the hooks stay installed.
    auto form = [] { return TEditRoadForm::Instance(); };
    VesqorSeams().Commands["Horizontal"] = [] { HorizontalCommand(); };
    RoadDataSeams().CommitHorizontalEdits = CommitHorizontalEdits;
    RoadDataSeams().RefreshHorizontalEditor = RefreshHorizontalEditor;
    RoadDataSeams().EndRoadEdit = [form] {
        TEditRoadForm* f = form();
        if (!f) return true;
        // False tells the caller that the edits were refused; the form then stays open with the
        // elements reloaded.
        if (!f->CommitCurrentPage()) return false;
        f->Close();
        return true;
    };
    InstallElementPlan();
    InstallInsertIPClick();
    TElementHooks& e = ElementHooks();
    e.InsertElementGridRow = [form](int row) {
        if (TEditRoadForm* f = form()) f->InsertElementGridRow(row);
    };
    e.DeleteElementGridRow = [form](int row) {
        if (TEditRoadForm* f = form()) f->DeleteElementGridRow(row);
    };
    e.FillElementGrid = [form] {
        if (TEditRoadForm* f = form()) f->FillElementGrid();
    };
    THorizontalEditHooks& h = HorizontalEditHooks();
    h.ShowWorkingIP = [form] {
        // While the element page is shown this request is passed over; the IP page sets its fields
        // up again when the user returns to it.
        if (TEditRoadForm* f = form(); f && !f->OnElementPage()) f->ShowWorkingIP();
    };
    h.EnableIPFields = [form](int type) {
        if (TEditRoadForm* f = form()) f->EnableIPFields(type);
    };
    h.ShowIPNumber = [form](int position) {
        if (TEditRoadForm* f = form()) f->IPNo->SetValue(position < 0 ? 0 : position);
    };
    TInsertIPHooks& i = InsertIPHooks();
    i.EditorChainChanged = [form] {
        if (TEditRoadForm* f = form()) f->RefreshIPSelector();
    };
    i.EditorShowWorkingIP = [form] {
        if (TEditRoadForm* f = form()) f->ShowWorkingIP();
    };
    i.EditorOnIPPage = [form] {
        TEditRoadForm* f = form();
        return f && !f->OnElementPage();
    };
    SelectRouteHooks().RefreshIPSelector = [form] {
        if (TEditRoadForm* f = form()) f->RefreshIPSelector();
    };
    SelectRouteHooks().EnableEditorButtons = [form] {
        // The same refresh serves here, because RefreshIPSelector ends by setting the buttons.
        if (TEditRoadForm* f = form()) f->RefreshIPSelector();
    };
    IPShiftHooks().RefreshCurrentPage = [form] {
        if (TEditRoadForm* f = form()) f->RefreshCurrentPage();
    };
}
