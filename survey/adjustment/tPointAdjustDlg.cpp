/*
 * Lets the user edit pairs of points in a list and fits a plane similarity or an inclined height
 * plane to them. m_working holds the pairs and the list shows five rows for each, so row /
 * kRowsPerPair gives the pair and row % kRowsPerPair the field; an empty pair is kept at the end
 * for the next entry. Typed edits pass through ApplyRowEdit into m_working, and selecting a row
 * runs CheckPairs and ComputeParameters for the summary. The caller's list and parameters are
 * written in OnOK alone. tPointPairRun hides the tool meanwhile and tells it afterwards whether a
 * result came back.
 */
#include "survey/adjustment/tPointAdjustDlg.h"

#include "framework/app/tFFI.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "survey/calibration/tCalibPointListDlg.h"
#include "survey/calibration/tTolvarSiteAdjustmentCalculator.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace point_adjust_dialog {

constexpr unsigned kPointLabel = 335;
constexpr unsigned kEastingLabel = 338, kNorthingLabel = 339;
constexpr unsigned kSourceElevationLabel = 1296, kTargetElevationLabel = 1297;
constexpr unsigned kSourceEastingLabel = 1298, kSourceNorthingLabel = 1299;
constexpr unsigned kTargetEastingLabel = 1300, kTargetNorthingLabel = 1301;
constexpr unsigned kIncompletePair = 887;
constexpr unsigned kNoSourcePosition = 1312;
constexpr unsigned kHeightHead = 32335, kCoordinateHead = 32336;
constexpr unsigned kHeightResult = 32337, kCoordinateResult = 32338;
constexpr unsigned kInternalFailure = 61704;
constexpr unsigned kCoordinateHelp = 33452, kHeightHelp = 33453;
constexpr unsigned kPointNameField = 170;
constexpr long kRowFlags = 5;
constexpr long kPointExchangeFlags = 2, kCoordinateExchangeFlags = 6;
constexpr int kPointType = 12, kEastingType = 69, kNorthingType = 70, kElevationType = 71;
// The field input knows a point field by this type.
constexpr int kFieldInputPointType = 11;

bool Known(double value) { return !IsNullDouble(value); }

bool EastBeforeNorth()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return !settings || settings->PutEastBeforeNorth();
}

// The rows one field input fills together: the first and the last field of the row's group.
struct Group {
    int first, last;
};
// The index is the field where the input starts. In height mode an input at the point (0) fills
// fields 0 to 3, and one at field 3 fills that row alone. In coordinate mode either target row, 3
// or 4, brings in both.
constexpr Group kHeightGroups[5] = {{0, 3}, {1, 3}, {1, 2}, {3, 3}, {4, 4}};
constexpr Group kCoordinateGroups[5] = {{0, 2}, {1, 2}, {1, 2}, {3, 4}, {3, 4}};

// The window behind takes the activation back, as the owner of a closed window does (the headless
// platform sends nothing when a window closes).
void ActivateParent(CWnd* parent)
{
    constexpr WPARAM kActive = 1;
    if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_ACTIVATE, kActive, 0);
}

// The residual and the marker don't count: a pair is empty when it has neither a point nor a known
// value.
bool IsEmpty(const tAdjustmentPointListItem& p)
{
    return p.sourcePoint == 0 && !Known(p.sourceEasting) && !Known(p.sourceNorthing) && !Known(p.sourceElevation) &&
           !Known(p.targetEasting) && !Known(p.targetNorthing) && !Known(p.targetElevation);
}

} // namespace point_adjust_dialog

BEGIN_MESSAGE_MAP(tPointAdjustDlg, tDialog)
    ON_LBN_SELCHANGE(tPointAdjustDlg::kList, OnRowSelected)
    ON_BN_CLICKED(tPointAdjustDlg::kInsert, OnInsertPair)
    ON_BN_CLICKED(tPointAdjustDlg::kDelete, OnDeletePair)
    ON_REGISTERED_MESSAGE(tDialog::DoFFIMessage(), DispatchDoFFI)
    ON_NOTIFY(TLN_ENDEDIT, tPointAdjustDlg::kList, OnRowEdited)
END_MESSAGE_MAP()

tPointAdjustDlg::tPointAdjustDlg(int mode, int* computed, tAdjustmentPointList* list, long* originPoint,
                                 tTolvarSiteAdjustmentParameters* parameters, CWnd* parent)
    : tDialog(IDD, parent),
      m_mode(mode == kCoordinateMode ? kCoordinateMode : kHeightMode),
      m_tool(parent),
      m_callerComputed(computed),
      m_caller(list),
      m_callerOrigin(originPoint),
      m_callerParameters(parameters),
      m_working(list ? *list : tAdjustmentPointList())
{
    // The dialog works on copies of the parameters and the list, so Cancel leaves the caller's
    // data as it was. The empty pair added below is where the user types the next one.
    if (parameters) m_parameters = *parameters;
    SemiModalActivity(5);
    m_working.push_back(tAdjustmentPointListItem());
}

tPointAdjustDlg::~tPointAdjustDlg() { RemoveAllPairMarks(); }

BOOL tPointAdjustDlg::DoSemiModal()
{
    MosselLoadResources();
    return tDialog::DoSemiModal();
}

INT_PTR tPointAdjustDlg::DoModal()
{
    MosselLoadResources();
    return tDialog::DoModal();
}

// Fields 1 to 4 follow the order in which the rows are shown, which depends on the display
// setting. With north first, field 3 in coordinate mode is targetNorthing. FieldType and the
// labels in BuildPairRows must keep the same order, or a value would be exchanged as the wrong
// kind. Field 0, the point, has no coordinate and gives null.
double* tPointAdjustDlg::Coordinate(tAdjustmentPointListItem& p, int field) const
{
    const bool eastFirst = point_adjust_dialog::EastBeforeNorth();
    switch (field) {
    case 1: return eastFirst ? &p.sourceEasting : &p.sourceNorthing;
    case 2: return eastFirst ? &p.sourceNorthing : &p.sourceEasting;
    case 3:
        if (m_mode == kHeightMode) return &p.sourceElevation;
        return eastFirst ? &p.targetEasting : &p.targetNorthing;
    case 4:
        if (m_mode == kHeightMode) return &p.targetElevation;
        return eastFirst ? &p.targetNorthing : &p.targetEasting;
    default: return nullptr;
    }
}

int tPointAdjustDlg::FieldType(int field) const
{
    using namespace point_adjust_dialog;
    const bool eastFirst = EastBeforeNorth();
    switch (field) {
    case 0: return kPointType;
    case 1: return eastFirst ? kEastingType : kNorthingType;
    case 2: return eastFirst ? kNorthingType : kEastingType;
    case 3:
        if (m_mode == kHeightMode) return kElevationType;
        return eastFirst ? kEastingType : kNorthingType;
    default:
        if (m_mode == kHeightMode) return kElevationType;
        return eastFirst ? kNorthingType : kEastingType;
    }
}

int tPointAdjustDlg::InputGroupEnd(int field) const
{
    using namespace point_adjust_dialog;
    return (m_mode == kHeightMode ? kHeightGroups : kCoordinateGroups)[field].last;
}

void tPointAdjustDlg::BuildPairRows(int row)
{
    using namespace point_adjust_dialog;
    // A negative row appends. This method adds rows and no pair, so its callers have to see to the
    // matching entry in m_working themselves.
    if (row < 0) row = m_list.GetNodeCount();
    const bool eastFirst = EastBeforeNorth();
    unsigned labels[5];
    labels[0] = kPointLabel;
    if (m_mode == kHeightMode) {
        labels[1] = eastFirst ? kEastingLabel : kNorthingLabel;
        labels[2] = eastFirst ? kNorthingLabel : kEastingLabel;
        labels[3] = kSourceElevationLabel;
        labels[4] = kTargetElevationLabel;
    } else {
        labels[1] = eastFirst ? kSourceEastingLabel : kSourceNorthingLabel;
        labels[2] = eastFirst ? kSourceNorthingLabel : kSourceEastingLabel;
        labels[3] = eastFirst ? kTargetEastingLabel : kTargetNorthingLabel;
        labels[4] = eastFirst ? kTargetNorthingLabel : kTargetEastingLabel;
    }
    // When the name field isn't found, the limit stays at -1, the value the coordinate rows also
    // get. Otherwise it is one less than the field's size.
    long pointLimit = -1;
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(query.PointTableID());
    int nameField = -1;
    if (definition && tPacketUtility::FindFieldOfType(definition, kPointNameField, nameField))
        pointLimit = static_cast<long>(definition->FieldSize(nameField)) - 1;
    for (int field = 0; field < kRowsPerPair; ++field) {
        tTreeNode node;
        node.label = LoadStr(labels[field]);
        node.level = 0;
        node.flags = kRowFlags | (field == kRowsPerPair - 1 ? TLF_BLOCKEND : 0);
        node.limit = field == 0 ? pointLimit : -1;
        m_list.StoreNode(row + field, node);
    }
}

// The rows share one hidden edit control. The row's text is put into it, the exchange routine for
// the field's type reads or writes it, and when values are being shown the resulting text goes
// back into the row.
void tPointAdjustDlg::ExchangeRow(CDataExchange* pDX, int row)
{
    using namespace point_adjust_dialog;
    tTreeNode* node = m_list.GetNode(row);
    auto* edit = static_cast<CEdit*>(GetDlgItem(kExchange));
    const int pair = row / kRowsPerPair, field = row % kRowsPerPair;
    // Rows can exist for a moment before their pair does, because EnsureEmptyLastPair builds them
    // first. Such rows are passed over.
    if (!node || !edit || pair >= static_cast<int>(m_working.size())) return;
    tAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    m_list.m_nExchangeRow = row;
    const BOOL save = pDX->m_bSaveAndValidate;
    edit->SetWindowText(node->value);
    // Setting the text clears an edit control's modified flag, so the row's own flag is carried
    // over for a save.
    edit->SetModify(save && (node->flags & TLF_MODIFIED) ? TRUE : FALSE);
    if (field == 0) {
        DDX_PointID(pDX, kExchange, p.sourcePoint, kPointExchangeFlags);
    } else if (double* value = Coordinate(p, field)) {
        // A missing value is allowed: an empty cell is a null value and a null value shows empty.
        if (save && node->value.IsEmpty()) {
            *value = kNullDouble;
        } else {
            switch (FieldType(field)) {
            case kEastingType: DDX_Easting(pDX, kExchange, *value, kCoordinateExchangeFlags); break;
            case kNorthingType: DDX_Northing(pDX, kExchange, *value, kCoordinateExchangeFlags); break;
            default: DDX_Height(pDX, kExchange, *value, kCoordinateExchangeFlags); break;
            }
        }
        if (!save && !Known(*value)) edit->SetWindowText("");
    }
    if (!save) m_list.TakeExchangedText(row, tString(edit->GetWindowTextString()));
}

void tPointAdjustDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    m_list.ExchangeEveryRow([&](int row) { ExchangeRow(pDX, row); });
}

// With save false this writes the pair's value into the row. A refused value puts the selection
// and the editor back on the row and answers 0; other exceptions show a message and answer 0 too.
// m_nExchangeRow returns to -1 on each way out.
int tPointAdjustDlg::SaveRow(int row, BOOL save)
{
    CDataExchange dx(this, save);
    int ok = 1;
    try {
        ExchangeRow(&dx, row);
    } catch (CUserException&) {
        m_list.m_nExchangeRow = -1;
        m_list.SetCurSel(row);
        m_list.Edit();
        return 0;
    } catch (...) {
        AfxMessageBox(LoadStr(point_adjust_dialog::kInternalFailure), MB_OK | MB_ICONEXCLAMATION);
        ok = 0;
    }
    m_list.m_nExchangeRow = -1;
    return ok;
}

BOOL tPointAdjustDlg::OnInitDialog()
{
    using namespace point_adjust_dialog;
    tDialog::OnInitDialog();
    if (m_tool && m_tool->GetSafeHwnd())
        SetWindowText(tString(m_tool->GetWindowTextString()) + " - " + tString(GetWindowTextString()));
    SetIDForHelp(m_mode == kCoordinateMode ? kCoordinateHelp : kHeightHelp);
    if (CWnd* exchange = GetDlgItem(kExchange)) exchange->ShowWindow(SW_HIDE);
    m_list.Initialize();
    // The rows have to exist before UpdateData(FALSE), which writes the values into them. A marker
    // pointer copied from the caller's list is cleared first, so that UpdatePairMarker makes a
    // mark for this dialog.
    for (size_t i = 0; i < m_working.size(); ++i) {
        BuildPairRows(-1);
        m_working[i].marker = nullptr;
        UpdatePairMarker(static_cast<int>(i));
    }
    UpdateData(FALSE);
    SelectRow(0, 0);
    return FALSE;
}

void tPointAdjustDlg::SelectRow(int pair, int field)
{
    m_list.SetFocus();
    m_list.SetCurSel(pair * kRowsPerPair + field);
    // Setting the selection from code sends no selection message, so the handler is called
    // directly.
    OnRowSelected();
}

// The order matters. The old editor closes first, because ComputeParameters gives up while a row
// is being edited; HighlightPair then refreshes the summary, and after that the new row is opened
// for editing.
void tPointAdjustDlg::OnRowSelected()
{
    if (m_list.Editing()) m_list.ClearEdit(0);
    const int row = m_list.GetCurSel();
    const tTreeNode* node = row >= 0 ? m_list.GetNode(row) : nullptr;
    if (node && (node->flags & TLF_EDITABLE) && row / kRowsPerPair == static_cast<int>(m_working.size()) - 1)
        EnsureEmptyLastPair();
    HighlightPair(row);
    if (row >= 0) m_list.Edit();
}

void tPointAdjustDlg::OnRowEdited(NMHDR* header, LRESULT* result)
{
    if (result) *result = 0;
    const int row = reinterpret_cast<NMTREELIST*>(header)->row;
    // This runs before the edit is saved, so the pair in m_working may still be empty although its
    // row has text. EnsureEmptyLastPair looks at the row texts for that reason.
    if (row / kRowsPerPair == static_cast<int>(m_working.size()) - 1) EnsureEmptyLastPair();
    if (m_list.GetModify(row)) ApplyRowEdit(row, 1);
}

// save is 1 after typing, when the row's text still has to be read, and 0 after a field input,
// which has already put its values into the pair.
int tPointAdjustDlg::ApplyRowEdit(int row, int save)
{
    const int pair = row / kRowsPerPair, field = row % kRowsPerPair;
    if (pair < 0 || pair >= static_cast<int>(m_working.size())) return 0;
    if (save && !SaveRow(row, TRUE)) return 0;
    tAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    // The source coordinates are fields 1 to 3 in height mode, where 3 is the source elevation,
    // and 1 to 2 in coordinate mode. A target can be edited without losing the point.
    const bool sourceCoordinate = field >= 1 && field <= (m_mode == kHeightMode ? 3 : 2);
    if (sourceCoordinate && p.sourcePoint != 0) {
        // A typed coordinate detaches the pair from its point.
        p.sourcePoint = 0;
        if (tTreeNode* point = m_list.GetNode(pair * kRowsPerPair)) point->value = tString();
        m_list.InvalidateItem(pair * kRowsPerPair);
    }
    if (field == 0 && p.sourcePoint != 0 && save) {
        tTableQuery query;
        const t3DCoord at = query.Location(p.sourcePoint);
        p.sourceEasting = at.X();
        p.sourceNorthing = at.Y();
        p.sourceElevation = at.Z();
        const int filled = m_mode == kHeightMode ? 3 : 2;
        for (int f = 0; f <= filled; ++f) {
            SaveRow(pair * kRowsPerPair + f, FALSE);
            // The filled rows must not count as modified, or OnRowEdited would take them for typed
            // coordinates and detach the point again.
            m_list.SetModify(FALSE, pair * kRowsPerPair + f);
        }
        // The user who moved on is taken past the rows the point filled.
        if (m_list.GetCurSel() == row + 1) {
            // For pair 1 in height mode the point is row 5 and fills rows up to 8, so a selection
            // on row 6 moves to row 9, the target elevation.
            m_list.SetCurSel(pair * kRowsPerPair + filled + 1);
            m_list.Edit();
        }
    }
    UpdatePairMarker(pair);
    return 1;
}

// A pair number out of range counts as empty. With checkTexts, text waiting in a row also makes
// the pair count as filled, even if it hasn't reached m_working.
bool tPointAdjustDlg::IsPairEmpty(int pair, bool checkTexts) const
{
    if (pair < 0 || pair >= static_cast<int>(m_working.size())) return true;
    if (!point_adjust_dialog::IsEmpty(m_working[static_cast<size_t>(pair)])) return false;
    if (!checkTexts) return true;
    auto& list = const_cast<tTreeListBox&>(m_list);
    for (int field = 0; field < kRowsPerPair; ++field)
        if (const tTreeNode* node = list.GetNode(pair * kRowsPerPair + field); node && !node->value.IsEmpty()) return false;
    return true;
}

void tPointAdjustDlg::EnsureEmptyLastPair()
{
    if (m_working.empty() || IsPairEmpty(static_cast<int>(m_working.size()) - 1, true)) return;
    // The rows and m_working must match on entry, since both simply grow at their ends.
    BuildPairRows(-1);
    m_working.push_back(tAdjustmentPointListItem());
}

void tPointAdjustDlg::OnInsertPair()
{
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    const int pair = row / kRowsPerPair;
    if (pair >= static_cast<int>(m_working.size())) return;
    if (m_list.Editing()) m_list.ClearEdit(0);
    // m_highlighted is an index into m_working. The highlight is taken off before the insertion
    // shifts the pairs, because the index could then name a different one.
    if (m_highlighted >= 0 && m_highlighted < static_cast<int>(m_working.size()) &&
        m_working[static_cast<size_t>(m_highlighted)].marker)
        m_working[static_cast<size_t>(m_highlighted)].marker->Highlight(0);
    m_highlighted = -1;
    BuildPairRows(pair * kRowsPerPair);
    // Inserting at 1 turns the old pair 1 into pair 2. The new pair has no mark until one of its
    // rows is filled in.
    m_working.insert(m_working.begin() + pair, tAdjustmentPointListItem());
    HighlightPair(m_list.GetCurSel());
    SelectRow(pair, 0);
}

void tPointAdjustDlg::OnDeletePair()
{
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    m_list.ClearEdit(1);
    const int pair = row / kRowsPerPair;
    if (pair < static_cast<int>(m_working.size())) {
        tAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
        // The overlay model owns the mark, so erasing the pair alone would leave it there.
        if (p.marker) {
            tTopMostModel::TheModel().Delete(p.marker);
            p.marker = nullptr;
        }
        m_highlighted = -1;
        m_working.erase(m_working.begin() + pair);
        // The rows go from last to first, so that the numbers of those still to be deleted stay
        // valid: for pair 1 they are 9, 8, 7, 6, 5.
        for (int field = kRowsPerPair - 1; field >= 0; --field) m_list.DeleteNode(pair * kRowsPerPair + field);
    }
    if (pair < static_cast<int>(m_working.size())) {
        SelectRow(pair, 0);
        return;
    }
    // The pair at the end was deleted, so a new empty one takes its place and the selection goes
    // to the first pair.
    BuildPairRows(-1);
    m_working.push_back(tAdjustmentPointListItem());
    SelectRow(0, 0);
}

void tPointAdjustDlg::HighlightPair(int row)
{
    // The summary is refreshed even when the pair stays the same, because one of its values may
    // have changed.
    UpdateSummary();
    const auto unhighlight = [this] {
        if (m_highlighted >= 0 && m_highlighted < static_cast<int>(m_working.size()) &&
            m_working[static_cast<size_t>(m_highlighted)].marker)
            m_working[static_cast<size_t>(m_highlighted)].marker->Highlight(0);
    };
    if (row < 0) {
        unhighlight();
        m_highlighted = -1;
        return;
    }
    const int pair = row / kRowsPerPair;
    if (pair == m_highlighted) return;
    unhighlight();
    if (pair < static_cast<int>(m_working.size()) && m_working[static_cast<size_t>(pair)].marker) {
        m_working[static_cast<size_t>(pair)].marker->Highlight(1);
        m_highlighted = pair;
    } else {
        m_highlighted = -1;
    }
}

void tPointAdjustDlg::UpdatePairMarker(int pair)
{
    if (pair < 0 || pair >= static_cast<int>(m_working.size())) return;
    tAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    t2DCoord first(p.sourceEasting, p.sourceNorthing);
    // For a pair with a point, the mark's first end is read from the project and not from the
    // coordinates held in the pair.
    if (p.sourcePoint != 0) {
        tTableQuery query;
        const t3DCoord at = query.Location(p.sourcePoint);
        first = t2DCoord(at.X(), at.Y());
    }
    // Height mode asks for no target position, so the second end is null there.
    const t2DCoord second = m_mode == kCoordinateMode ? t2DCoord(p.targetEasting, p.targetNorthing)
                                                       : t2DCoord(kNullDouble, kNullDouble);
    if (p.marker) {
        p.marker->Update(first, second);
        return;
    }
    // The model takes ownership. p.marker is a borrowed pointer and has to be cleared when the
    // mark is deleted.
    p.marker = static_cast<tPointListPair*>(tTopMostModel::TheModel().Append(std::make_unique<tPointListPair>(first, second)));
}

// Prepares the pairs for the fit in a copy, so that m_working keeps its unfinished ones. Empty
// pairs at the end are dropped silently. Another incomplete pair is dropped as well or, with
// complain, is reported and selected, and the answer is 0.
int tPointAdjustDlg::CheckPairs(tAdjustmentPointList& checked, int complain)
{
    if (!UpdateData(TRUE)) return 0;
    checked = m_working;
    while (!checked.empty() && point_adjust_dialog::IsEmpty(checked.back())) checked.pop_back();
    for (size_t i = 0; i < checked.size();) {
        tAdjustmentPointListItem& p = checked[i];
        p.residual = 0;
        bool complete = true;
        for (int field = 1; field <= 4 && complete; ++field) {
            if (point_adjust_dialog::Known(*Coordinate(p, field))) continue;
            if (complain) {
                AfxMessageBox(LoadStr(point_adjust_dialog::kIncompletePair), MB_OK);
                // With complain nothing has been erased from the copy so far, so i is still the
                // pair's number in the list.
                SelectRow(static_cast<int>(i), field);
                return 0;
            }
            complete = false;
        }
        if (!complete) {
            checked.erase(checked.begin() + static_cast<long>(i));
            continue;
        }
        // The values this mode doesn't ask for are filled in. A height pair gets its source
        // position as target, and a coordinate pair gets elevation 0 on both sides.
        if (m_mode == kHeightMode) {
            p.targetEasting = p.sourceEasting;
            p.targetNorthing = p.sourceNorthing;
        } else {
            p.sourceElevation = 0;
            p.targetElevation = 0;
        }
        ++i;
    }
    return 1;
}

// The answer 0 means that no fit could be tried, for instance with an open editor or a failed
// check. The answer 1 with m_computed at 0 means that the pairs passed the check but gave no
// solution.
int tPointAdjustDlg::ComputeParameters()
{
    using namespace point_adjust_dialog;
    if (m_list.Editing()) return 0;
    tAdjustmentPointList checked;
    if (!CheckPairs(checked, 0)) return 0;
    m_checked = checked;
    if (m_checked.empty()) return 1;
    tTolvarSiteAdjustmentCalculator calculator;
    for (size_t i = 0; i < m_checked.size(); ++i) {
        const tAdjustmentPointListItem& p = m_checked[i];
        if (!Known(p.sourceEasting) || !Known(p.sourceNorthing) || !Known(p.sourceElevation)) {
            AfxMessageBox(Format(LoadStr(kNoSourcePosition), static_cast<int>(i) + 1), MB_OK);
            SelectRow(static_cast<int>(i), 0);
            return 0;
        }
        // tNEE takes the northing first. In height mode both ends have the source position and can
        // differ in elevation alone.
        if (m_mode == kHeightMode)
            calculator.AddPair(tNEE(p.sourceNorthing, p.sourceEasting, p.sourceElevation),
                               tNEE(p.sourceNorthing, p.sourceEasting, p.targetElevation));
        else
            calculator.AddPair(tNEE(p.sourceNorthing, p.sourceEasting, 0.0), tNEE(p.targetNorthing, p.targetEasting, 0.0));
    }
    // 0 stands for no point, as it does in sourcePoint: the fitted origin isn't tied to a point of
    // the project.
    m_origin = 0;
    tTolvarSiteAdjustmentParameters result = m_parameters;
    std::int32_t horizontalConverged = 0, verticalConverged = 0;
    const bool height = m_mode == kHeightMode;
    // Only a solution of the mode's kind is taken: pairs on one spot or a singular fit leave the
    // parameters as they were and nothing computed.
    if (!calculator.Compute(result, horizontalConverged, verticalConverged, height ? 0 : 1, height ? 1 : 0, 0)) {
        m_computed = 0;
        return 1;
    }
    m_parameters = result;
    m_largest = kNullDouble;
    m_largestPair = 0;
    const tHorizontalPlaneAdjuster adjuster(m_parameters);
    for (size_t i = 0; i < m_checked.size(); ++i) {
        tAdjustmentPointListItem& p = m_checked[i];
        double residual = 0;
        if (height) {
            // The residual is what the plane leaves over at this pair. With a correction of 0.10,
            // no slopes, a source elevation of 50.00 and a target of 50.12, it is 0.02.
            residual = std::fabs(m_parameters.HeightHeightAboveOrigin() + p.sourceElevation +
                                 m_parameters.HeightUnitSlopeNorth() * (p.sourceNorthing - m_parameters.HeightOriginNorthing()) +
                                 m_parameters.HeightUnitSlopeEast() * (p.sourceEasting - m_parameters.HeightOriginEasting()) -
                                 p.targetElevation);
        } else {
            double east = p.sourceEasting, north = p.sourceNorthing;
            adjuster.Adjust(east, north);
            // Library calls don't reset errno, so an old value would look like a failure of hypot.
            // When hypot does fail, the pair is skipped in the search for the largest and keeps
            // the residual 0 from CheckPairs.
            errno = 0;
            // A moved point that misses its target by 0.03 east and 0.04 north has a residual of
            // 0.05.
            residual = std::hypot(east - p.targetEasting, north - p.targetNorthing);
            if (errno != 0) {
                const std::string message = std::string("Error calling hypot.\n") + std::strerror(errno);
                AfxMessageBox(message.c_str(), MB_OK);
                continue;
            }
        }
        p.residual = residual;
        // Among equal residuals the first pair wins.
        if (!Known(m_largest) || m_largest < residual) {
            m_largest = residual;
            m_largestPair = static_cast<int>(i);
        }
    }
    if (!Known(m_largest)) m_largest = 0;
    m_computed = 1;
    return 1;
}

void tPointAdjustDlg::UpdateSummary()
{
    using namespace point_adjust_dialog;
    const bool height = m_mode == kHeightMode;
    tString head = LoadStr(height ? kHeightHead : kCoordinateHead);
    // This text with 0 stands while there are too few pairs for a residual. The value and residual
    // lines start empty, so old figures disappear when no solution is at hand.
    tString result = Format(LoadStr(height ? kHeightResult : kCoordinateResult), 0);
    tString value, residual;
    if (ComputeParameters() && m_computed && m_checked.size() >= 2) {
        if (height) {
            // The steepest slope of the plane is shown: 0.003 east and 0.004 north give 0.005.
            const double sE = m_parameters.HeightUnitSlopeEast(), sN = m_parameters.HeightUnitSlopeNorth();
            value = tConvert::PPM(std::sqrt(sE * sE + sN * sN), 0);
        } else {
            value = tConvert::ProjectionScaleFactor(m_parameters.PlaneScaleFactor());
        }
        // A plane similarity has four unknowns, which two pairs settle exactly, and an inclined
        // plane has three, settled by three pairs. Residuals tell something about the fit from one
        // pair more, hence the limits 3 and 4.
        if (m_checked.size() >= (height ? 4u : 3u)) {
            residual = tConvert::Length(m_largest);
            result = Format(LoadStr(height ? kHeightResult : kCoordinateResult), m_largestPair + 1);
        }
    }
    const std::pair<int, const tString*> lines[] = {{kHead, &head}, {kResult, &result}, {kValue, &value}, {kResidual, &residual}};
    for (const auto& [id, text] : lines)
        if (CWnd* w = GetDlgItem(id)) w->SetWindowText(*text);
}

void tPointAdjustDlg::OnOK()
{
    // ClearEdit can leave the editor open. Nothing is accepted then, and as after a failed check
    // the last lines put the current row back into editing.
    if (m_list.Editing()) m_list.ClearEdit(0);
    if (!m_list.Editing()) {
        tAdjustmentPointList checked;
        // The first check complains about an incomplete pair. The one inside ComputeParameters is
        // silent and fills m_checked, which is the list the caller gets.
        if (CheckPairs(checked, 1) && ComputeParameters()) {
            if (m_caller) {
                *m_caller = m_checked;
                // The marks belong to this dialog and go with it.
                for (tAdjustmentPointListItem& p : *m_caller) p.marker = nullptr;
            }
            // Without a solution the pairs still go back, but the caller's parameters and origin
            // stay as they were.
            if (m_computed) {
                if (m_callerParameters) *m_callerParameters = m_parameters;
                if (m_callerOrigin) *m_callerOrigin = m_origin;
                if (m_callerComputed) *m_callerComputed = 1;
            }
            // Read before closing, because the dialog object may be gone after the base call.
            CWnd* tool = m_tool;
            tDialog::OnOK();
            point_adjust_dialog::ActivateParent(tool);
            return;
        }
    }
    const tTreeNode* node = m_list.GetNode(m_list.GetCurSel());
    if (node && (node->flags & TLF_EDITABLE)) m_list.Edit();
}

void tPointAdjustDlg::OnCancel()
{
    CWnd* tool = m_tool;
    tDialog::OnCancel();
    point_adjust_dialog::ActivateParent(tool);
}

int tPointAdjustDlg::DoFFI(tFFI* ffi)
{
    using namespace point_adjust_dialog;
    const int row = m_list.m_nFFIRow;
    if (!ffi || row < 0) return 0;
    const int pair = row / kRowsPerPair, field = row % kRowsPerPair;
    if (ffi->EventKind() == tFFI::kQuery) {
        ffi->SetAnswerFlag(1);
        return 1;
    }
    if (ffi->EventKind() == tFFI::kNextField) {
        if (!ffi->IsMyFieldEvent(kList)) return 0;
        ffi->SetAnswerFlag(1);
        // With save at 0 the values are left as the input gave them; the link to the point and the
        // mark are brought into line.
        if (ApplyRowEdit(row, 0)) {
            // On past the rows the input filled.
            const int next = pair * kRowsPerPair + InputGroupEnd(field) + 1;
            // A point in coordinate mode fills up to field 2, so in pair 1 an input at row 5 goes
            // on at row 8. Past the last row the focus leaves the list.
            if (next < m_list.GetNodeCount())
                m_list.SetCurSel(next);
            else
                NextDlgCtrl();
        } else {
            m_list.SetCurSel(row);
        }
        OnRowSelected();
        return 1;
    }
    if (pair >= static_cast<int>(m_working.size())) return 1;
    // The row first, then the other rows of its input group.
    const Group group = (m_mode == kHeightMode ? kHeightGroups : kCoordinateGroups)[field];
    // Starting at field 2 of the group {1, 2} gives the order 2, 1, so the row the input was
    // opened on is served first.
    std::vector<int> fields{field};
    for (int f = group.first; f <= group.last; ++f)
        if (f != field) fields.push_back(f);
    tAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    for (int f : fields) {
        const int r = pair * kRowsPerPair + f;
        m_list.m_nExchangeRow = r;
        if (ffi->IsMyFieldEvent(kList)) {
            if (ffi->EventKind() == tFFI::kDefine) {
                ffi->DefineField(f == 0 ? kFieldInputPointType : FieldType(f), r, tString());
            } else {
                if (f == 0)
                    ffi->DefaultAction(kList, kList, p.sourcePoint);
                else if (double* value = Coordinate(p, f))
                    ffi->DefaultAction(kList, kList, *value);
                // The row shows what the input gave.
                SaveRow(r, FALSE);
            }
        }
        // The rows share the control id kList, so the count moves on for a row whether or not the
        // event was for it, and each pass numbers the rows alike.
        ffi->Increment(kList);
    }
    m_list.m_nExchangeRow = -1;
    if (ffi->EventKind() != tFFI::kDefine) UpdatePairMarker(pair);
    return 1;
}

void tPointPairRun::Open(int mode, tAdjustmentPointList& pairs, tDialog& tool)
{
    tool.ShowWindow(SW_HIDE);
    computed = 0;
    // The dialog keeps pointers to these members and writes through them in OnOK, so this object
    // has to outlive it.
    auto* dialog = new tPointAdjustDlg(mode, &computed, &pairs, &originPoint, &parameters, &tool);
    open = dialog->DoSemiModal() != FALSE;
    // If the dialog didn't open, no closing will bring the tool back, so it is shown again at
    // once.
    if (!open) tool.ShowWindow(SW_SHOW);
}

tPointPairRun::Return tPointPairRun::Returned(tDialog& tool, int computeButton)
{
    if (!open) return kNotBack;
    // The first activation after the pair dialog closes uses up the flag. Later ones answer
    // kNotBack and leave the tool's fields alone.
    open = false;
    tool.ShowWindow(SW_SHOW);
    // OK is the default button again, the compute button a plain one.
    tool.SetDefID(IDOK);
    if (auto* ok = dynamic_cast<CButton*>(tool.GetDlgItem(IDOK))) ok->SetButtonStyle(BS_DEFPUSHBUTTON, TRUE);
    if (auto* compute = dynamic_cast<CButton*>(tool.GetDlgItem(computeButton))) compute->SetButtonStyle(BS_PUSHBUTTON, TRUE);
    // computed is set by the dialog's OnOK when there was a solution. After Cancel, or OK without
    // a solution, the tool is back but has nothing to take over.
    if (!computed) return kBack;
    computed = 0;
    return kBackComputed;
}
