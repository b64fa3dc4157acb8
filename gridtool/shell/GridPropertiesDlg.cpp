/*
 * Shows and edits the header of one item at a time: an open grid, the sub grid or the combined
 * grid, as current_ says. A header goes from the document into working_, Fill turns it into texts,
 * and UpdateData puts them into the controls. Leaving an edit rewrites its text and may raise
 * pending_, but the document changes only when Apply reads the controls again and accepts them, or
 * when properties are copied from a file. When the item changes, LoadWorkingCopy has to come
 * before Fill. CDfhbfGridPropertiesDlg reuses this flow without intervals or interpolation
 * methods.
 */
#include "gridtool/shell/GridPropertiesDlg.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"

#include <cstdio>
#include <cstdlib>

namespace {

enum : int {
    kDescription = 501,
    kLatMaxEdit = 502,
    kLatMinEdit = 503,
    kLonMaxEdit = 504,
    kLonMinEdit = 505,
    kLatIntervalEdit = 506,
    kLonIntervalEdit = 507,
    kMissingEdit = 508,
    kNorthPoleEdit = 509,
    kSouthPoleEdit = 510,
    kMissingCheck = 511,
    kNorthPoleCheck = 512,
    kSouthPoleCheck = 513,
    // The three radio ids are not consecutive, so a checked radio is matched by id and never by
    // subtraction. Bilinear (514) must stay the lowest and bispline (1214) the highest, as they
    // are the ends of the range searched for the checked one.
    kBilinearRadio = 514,
    kBiquadraticRadio = 516,
    kBisplineRadio = 1214,
    kNextGrid = 202,
    kCopyProperties = 204,
    kApplyButton = 205,
    kCloseGrid = 207,
    kLongitudeGroup = 1160,
    kLatitudeGroup = 1161,
};

// The edit of each limit field, in the order of CGridPropertiesDlg::Field.
const int kLimitEdits[] = {kLatMaxEdit, kLatMinEdit, kLonMaxEdit, kLonMinEdit, kLatIntervalEdit, kLonIntervalEdit};
// These three arrays run in parallel: index 0 is the missing value, 1 the north pole, 2 the south
// pole. DoDataExchange and WriteSpecialValues depend on that order.
const int kSpecialEdits[] = {kMissingEdit, kNorthPoleEdit, kSouthPoleEdit};
const int kSpecialChecks[] = {kMissingCheck, kNorthPoleCheck, kSouthPoleCheck};
const std::uint8_t kSpecialFlags[] = {gridfile::kHasMissingValue, gridfile::kHasNorthPoleValue, gridfile::kHasSouthPoleValue};
// Indexed by the radio choice 0, 1 or 2; ChoiceOfMethod goes the other way.
const std::uint8_t kMethodCodes[] = {gridfile::kMethodBilinear, gridfile::kMethodBiquadratic, gridfile::kMethodBispline};

// snprintf cuts a text longer than 63 characters instead of writing past the buffer.
std::string Fixed3(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3lf", value);
    return buffer;
}

// The number text with three decimals, blanks removed; a negative zero shows as 0.000.
std::string NumberText3(double value)
{
    std::string text;
    drummel::FormatNumber(value == 0 ? 0.0 : value, text, 20, 3, drummel::kTextLeft);
    drummel::RemoveBlanks(text);
    return text;
}

// Fill and TakeLimit both build their angle texts here, because TakeLimit finds a change by
// comparing its text with the one Fill stored.
std::string AngleText5(double degrees, int form)
{
    std::string text;
    drummel::FormatAngleDegrees(degrees, text, 20, 5, form);
    drummel::RemoveBlanks(text);
    return text;
}

// A special value as stored: the decimal number the text starts with, 0 when it has none.
double DecimalValue(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A code that is neither biquadratic nor bispline selects the first radio, bilinear.
int ChoiceOfMethod(std::uint8_t code)
{
    switch (code) {
    case gridfile::kMethodBiquadratic: return 1;
    case gridfile::kMethodBispline: return 2;
    default: return 0;
    }
}

void Trim(std::string& text)
{
    drummel::TrimLeadingBlanks(text);
    drummel::TrimTrailingBlanks(text);
}

} // namespace

BEGIN_MESSAGE_MAP(CGridPropertiesDlg, CDialog)
    ON_EN_KILLFOCUS(kDescription, OnKillFocusDescription)
    ON_EN_KILLFOCUS(kLatMaxEdit, OnKillFocusLatMax)
    ON_EN_KILLFOCUS(kLatMinEdit, OnKillFocusLatMin)
    ON_EN_KILLFOCUS(kLonMaxEdit, OnKillFocusLonMax)
    ON_EN_KILLFOCUS(kLonMinEdit, OnKillFocusLonMin)
    ON_EN_KILLFOCUS(kLatIntervalEdit, OnKillFocusLatInterval)
    ON_EN_KILLFOCUS(kLonIntervalEdit, OnKillFocusLonInterval)
    ON_EN_KILLFOCUS(kMissingEdit, OnKillFocusMissing)
    ON_EN_KILLFOCUS(kNorthPoleEdit, OnKillFocusNorthPole)
    ON_EN_KILLFOCUS(kSouthPoleEdit, OnKillFocusSouthPole)
    ON_BN_CLICKED(kBilinearRadio, OnMethod)
    ON_BN_CLICKED(kBiquadraticRadio, OnMethod)
    ON_BN_CLICKED(kBisplineRadio, OnMethod)
    ON_BN_CLICKED(kMissingCheck, OnCheck)
    ON_BN_CLICKED(kNorthPoleCheck, OnCheck)
    ON_BN_CLICKED(kSouthPoleCheck, OnCheck)
    ON_BN_CLICKED(kApplyButton, OnApply)
    ON_BN_CLICKED(kNextGrid, OnNextGrid)
    ON_BN_CLICKED(kCopyProperties, OnCopyProperties)
    ON_BN_CLICKED(kCloseGrid, OnCloseGrid)
END_MESSAGE_MAP()

CGridPropertiesDlg::CGridPropertiesDlg(CDrummelView& view, bool subOffered, bool combinedOffered,
                                       const std::vector<std::uint8_t>& selection)
    : CDialog(IDD_GRID_PROPERTIES, &view), view_(view), doc_(*view.GetDocument()), subOffered_(subOffered),
      combinedOffered_(combinedOffered), selection_(selection)
{
    // The dialog works on its own copy of the selection. Padding it to kMaxGrids lets each slot
    // below GridCount index it without a length check, even when the caller passed a shorter
    // vector.
    selection_.resize(CDrummelDoc::kMaxGrids, 0);
}

void CGridPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kDescription, description);
    DDV_MaxChars(pDX, description, 32);
    // The order must match kLimitEdits, or texts would land in the wrong edits. Each length check
    // directly follows the transfer of the same control, as MFC requires in order to know which
    // edit to return to.
    CString* limits[] = {&latMax, &latMin, &lonMax, &lonMin, &latInterval, &lonInterval};
    for (int i = 0; i < 6; ++i) {
        DDX_Text(pDX, kLimitEdits[i], *limits[i]);
        DDV_MaxChars(pDX, *limits[i], 20);
    }
    CString* specials[] = {&missing, &northPole, &southPole};
    int* flags[] = {&missingOn, &northOn, &southOn};
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, kSpecialEdits[i], *specials[i]);
        DDV_MaxChars(pDX, *specials[i], 20);
        DDX_Check(pDX, kSpecialChecks[i], *flags[i]);
    }
    // The height database variant clears all three radios. A transfer of method would check one of
    // them again.
    if (!dfhbf_)
        DDX_Radio(pDX, kBilinearRadio, method);
}

// Returns the document's own header and not a copy, so writing through it changes the grid at
// once. An item that is neither the sub nor the combined grid must be a valid slot number.
gridfile::GridFileHeader& CGridPropertiesDlg::HeaderOf(std::int16_t item)
{
    if (item == kSubGrid)
        return doc_.subGrid;
    if (item == kCombinedGrid)
        return doc_.combinedGrid;
    return doc_.Slot(item).header();
}

// A slot number outside the open grids is ignored. Callers switch the old item off before changing
// current_, or two items would stay highlighted.
void CGridPropertiesDlg::SetHighlight(std::int16_t item, bool on)
{
    if (item == kSubGrid)
        doc_.subSelected = on;
    else if (item == kCombinedGrid)
        doc_.combinedSelected = on;
    else if (item >= 0 && item < doc_.GridCount())
        doc_.Slot(item).selected = on;
}

void CGridPropertiesDlg::LoadWorkingCopy() { working_ = HeaderOf(current_); }

// Sets the flag and the Apply button together. Handlers that raise pending_ directly finish by
// calling this to bring the button up to date.
void CGridPropertiesDlg::SetPending(bool pending)
{
    pending_ = pending;
    if (CWnd* apply = GetDlgItem(kApplyButton))
        apply->EnableWindow(pending_);
}

void CGridPropertiesDlg::Redraw() { view_.Invalidate(); }

// Apply reads its numbers by the view's mode, while Fill formats by the grid's own plane flag; the
// two have to agree for the shown texts to be readable again.
bool CGridPropertiesDlg::PlaneMode() const { return view_.gridMode == CDrummelDoc::kProjectionMode; }

// Always returns false, so that a check can show the message, move the focus to the field and fail
// in a single return statement.
bool CGridPropertiesDlg::Refuse(unsigned message, int field)
{
    AfxMessageBox(drummel::LoadResourceText(message).c_str(), MB_ICONEXCLAMATION);
    if (CWnd* control = GetDlgItem(field))
        GotoDlgCtrl(control);
    return false;
}

// A missing control reads as empty text, and longer text is cut to the given length without a
// message.
std::string CGridPropertiesDlg::ControlText(int id, std::size_t most) const
{
    CWnd* control = GetDlgItem(id);
    std::string text = control ? control->GetWindowTextString().GetString() : "";
    if (text.size() > most)
        text.resize(most);
    return text;
}

std::int16_t CGridPropertiesDlg::FirstSelectedGrid() const
{
    for (int i = 0; i < doc_.GridCount(); ++i)
        if (selection_[static_cast<std::size_t>(i)])
            return static_cast<std::int16_t>(i);
    return -1;
}

// Counts what Next Grid can visit; Fill hides that button unless there are at least two items.
int CGridPropertiesDlg::ItemCount() const
{
    int count = 0;
    for (int i = 0; i < doc_.GridCount(); ++i)
        if (selection_[static_cast<std::size_t>(i)])
            ++count;
    return count + (subOffered_ ? 1 : 0) + (combinedOffered_ ? 1 : 0);
}

BOOL CGridPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool plane = PlaneMode();
    GetDlgItem(kLatitudeGroup)->SetWindowText(plane ? "Northing Limits" : "Latitude Limits");
    GetDlgItem(kLongitudeGroup)->SetWindowText(plane ? "Easting Limits" : "Longitude Limits");
    // The first chosen grid is shown if there is one, otherwise the sub grid when offered,
    // otherwise the combined grid.
    current_ = FirstSelectedGrid();
    if (current_ < 0)
        current_ = subOffered_ ? kSubGrid : kCombinedGrid;
    LoadWorkingCopy();
    SetHighlight(current_, true);
    SetPending(false);
    Fill();
    Redraw();
    return TRUE;
}

void CGridPropertiesDlg::Fill()
{
    const gridfile::GridFileHeader& w = working_;
    description = w.description.c_str();
    if (w.flags & gridfile::kPlaneGrid) {
        latMin = Fixed3(w.minLat).c_str();
        latMax = Fixed3(w.maxLat).c_str();
        lonMin = Fixed3(w.minLon).c_str();
        lonMax = Fixed3(w.maxLon).c_str();
        latInterval = Fixed3(w.latInterval).c_str();
        lonInterval = Fixed3(w.lonInterval).c_str();
    } else {
        // The form is chosen once from the whole range and used for both ends, so west and east
        // are always written the same way.
        const int lonForm = drummel::IsWholeLongitudeRange(w) ? drummel::kLongitude360Text : drummel::kLongitudeText;
        latMin = AngleText5(w.minLat, drummel::kLatitudeText).c_str();
        latMax = AngleText5(w.maxLat, drummel::kLatitudeText).c_str();
        lonMin = AngleText5(w.minLon, lonForm).c_str();
        lonMax = AngleText5(w.maxLon, lonForm).c_str();
        latInterval = AngleText5(w.latInterval, drummel::kIntervalText).c_str();
        lonInterval = AngleText5(w.lonInterval, drummel::kIntervalText).c_str();
    }
    missing = Fixed3(w.missingValue).c_str();
    northPole = Fixed3(w.northPoleValue).c_str();
    southPole = Fixed3(w.southPoleValue).c_str();
    missingOn = (w.flags & gridfile::kHasMissingValue) ? 1 : 0;
    northOn = (w.flags & gridfile::kHasNorthPoleValue) ? 1 : 0;
    southOn = (w.flags & gridfile::kHasSouthPoleValue) ? 1 : 0;
    method = ChoiceOfMethod(w.interpolationMethod);

    SetWindowText(drummel::LoadResourceText(current_ == kSubGrid ? 1011 : current_ == kCombinedGrid ? 1010 : 1012).c_str());
    LoadWorkingCopy();
    // A pole value can be switched on only when the limit lies exactly on the pole: 90 enables the
    // north check box, 89.5 disables it.
    GetDlgItem(kNorthPoleCheck)->EnableWindow(working_.maxLat == 90);
    GetDlgItem(kSouthPoleCheck)->EnableWindow(working_.minLat == -90);
    // Only an open grid in a slot can be closed; the sub and combined grids are not files.
    GetDlgItem(kCloseGrid)->ShowWindow(current_ >= 0 ? SW_SHOW : SW_HIDE);
    GetDlgItem(kNextGrid)->ShowWindow(ItemCount() > 1 ? SW_SHOW : SW_HIDE);
    // The members reach the controls only here, so they must all be set before this call. The
    // snapshot taken next is what later edits are compared with.
    UpdateData(FALSE);
    RememberFilled();
}

// Places 0 to 5 follow Field, 6 to 8 are the special values and 9 is the description. TakeLimit,
// TakeSpecial and OnKillFocusDescription use these numbers directly.
void CGridPropertiesDlg::RememberFilled()
{
    const CString* texts[] = {&latMax, &latMin, &lonMax, &lonMin, &latInterval, &lonInterval, &missing, &northPole, &southPole, &description};
    for (int i = 0; i < 10; ++i)
        filled_[i] = *texts[i];
    filledMethod_ = method;
}

void CGridPropertiesDlg::OnKillFocusDescription()
{
    const std::string text = ControlText(kDescription, 32);
    // The flag is only raised, never lowered, so typing the old description again does not take
    // back a pending change.
    if (text.empty() || text != filled_[9].GetString())
        pending_ = true;
    SetPending(pending_);
}

// Rewrites a readable limit in its standard form and compares that with the text from the last
// Fill, so another spelling of the same text is no change. Empty or unreadable text stays as typed
// and only marks the dialog pending; the message waits until Apply.
void CGridPropertiesDlg::TakeLimit(Field field)
{
    const int id = kLimitEdits[field];
    const std::string text = ControlText(id, 19);
    if (text.empty()) {
        SetPending(true);
        return;
    }
    double value = 0;
    std::string shown;
    bool accepted;
    const bool plane = (working_.flags & gridfile::kPlaneGrid) != 0;
    if (plane) {
        accepted = drummel::ParseNumber(text, value);
        if (accepted)
            shown = NumberText3(value);
    } else {
        const int form = field == kLatMax || field == kLatMin   ? drummel::kLatitudeText
                         : field == kLonMax || field == kLonMin ? drummel::kLongitudeText
                                                                : drummel::kIntervalText;
        accepted = drummel::ParseAngleDegrees(text, value, form);
        if (accepted)
            shown = AngleText5(value, form);
    }
    if (!accepted) {
        SetPending(true);
        return;
    }
    GetDlgItem(id)->SetWindowText(shown.c_str());
    if (shown != filled_[field].GetString()) {
        pending_ = true;
        // The pole controls follow the typed limit before it is applied: a northern limit changed
        // from 90 to 89 disables both the north pole value and its check box.
        if (!plane && field == kLatMax) {
            GetDlgItem(kNorthPoleEdit)->EnableWindow(value == 90);
            GetDlgItem(kNorthPoleCheck)->EnableWindow(value == 90);
        } else if (!plane && field == kLatMin) {
            GetDlgItem(kSouthPoleEdit)->EnableWindow(value == -90);
            GetDlgItem(kSouthPoleCheck)->EnableWindow(value == -90);
        }
    }
    SetPending(pending_);
}

void CGridPropertiesDlg::TakeSpecial(int which)
{
    const int id = kSpecialEdits[which];
    const std::string text = ControlText(id, 19);
    if (text.empty()) {
        SetPending(true);
        return;
    }
    // Text after the number is dropped and text without a number becomes zero: "12x" is rewritten
    // as 12.000 and "abc" as 0.000.
    const std::string shown = NumberText3(DecimalValue(text));
    GetDlgItem(id)->SetWindowText(shown.c_str());
    if (shown != filled_[6 + which].GetString())
        pending_ = true;
    SetPending(pending_);
}

void CGridPropertiesDlg::OnMethod()
{
    const int checked = GetCheckedRadioButton(kBilinearRadio, kBisplineRadio);
    const int choice = checked == kBiquadraticRadio ? 1 : checked == kBisplineRadio ? 2 : 0;
    if (choice != filledMethod_)
        pending_ = true;
    SetPending(pending_);
}

// A click counts as a change even when a second click restores the old state.
void CGridPropertiesDlg::OnCheck() { SetPending(true); }

// Refuses empty text with message 1014 and unreadable text with 1013, each with the focus on the
// field. The text forms must be the same as in TakeLimit, or a text rewritten there could be
// refused or read differently here.
bool CGridPropertiesDlg::ReadValue(int id, Field field, bool plane, double& value)
{
    const std::string text = ControlText(id, 79);
    if (text.empty())
        return Refuse(1014, id);
    bool accepted;
    if (plane)
        accepted = drummel::ParseNumber(text, value);
    else
        accepted = drummel::ParseAngleDegrees(text, value,
                                              field == kLatMax || field == kLatMin   ? drummel::kLatitudeText
                                              : field == kLonMax || field == kLonMin ? drummel::kLongitudeText
                                                                                     : drummel::kIntervalText);
    return accepted ? true : Refuse(1013, id);
}

bool CGridPropertiesDlg::WriteSpecialValues(gridfile::GridFileHeader& target)
{
    double* values[] = {&target.missingValue, &target.northPoleValue, &target.southPoleValue};
    for (int i = 0; i < 3; ++i) {
        // The whole field is read: a value of more than nine characters keeps all its digits.
        const std::string text = ControlText(kSpecialEdits[i], 20);
        if (text.empty())
            return Refuse(1014, kSpecialEdits[i]);
        *values[i] = DecimalValue(text);
        // Each check box controls one bit and leaves the others, such as the plane grid flag,
        // alone. The cast is there because ~ works on int and would give a wider mask.
        if (IsDlgButtonChecked(kSpecialChecks[i]))
            target.flags |= kSpecialFlags[i];
        else
            target.flags &= static_cast<std::uint8_t>(~kSpecialFlags[i]);
    }
    return true;
}

bool CGridPropertiesDlg::Apply()
{
    // Up to 79 characters are read although 31 are allowed; cutting earlier would shorten a long
    // name silently instead of refusing it. Blanks at both ends are removed before the length is
    // checked.
    std::string name = ControlText(kDescription, 79);
    Trim(name);
    if (name.size() > 31)
        return Refuse(59443, kDescription);
    const bool plane = PlaneMode();
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0, latStep = 0, lonStep = 0;
    if (!ReadValue(kLatMinEdit, kLatMin, plane, minLat) || !ReadValue(kLatMaxEdit, kLatMax, plane, maxLat) ||
        !ReadValue(kLonMinEdit, kLonMin, plane, minLon) || !ReadValue(kLonMaxEdit, kLonMax, plane, maxLon) ||
        !ReadValue(kLatIntervalEdit, kLatInterval, plane, latStep))
        return false;
    // At least one interval must fit between the limits: 10 to 11 with an interval of 2 is
    // refused.
    if (maxLat - minLat < latStep)
        return Refuse(1016, kLatIntervalEdit);
    if (!ReadValue(kLonIntervalEdit, kLonInterval, plane, lonStep))
        return false;
    // A negative span means that the range crosses the 180° meridian: 170 to -170 gives -340, and
    // adding 360 gives the true 20. Plane coordinates do not wrap, so there it is an error.
    double span = maxLon - minLon;
    if (span < 0) {
        if (plane)
            return Refuse(1013, kLonIntervalEdit);
        span += 360;
    }
    if (lonStep > span)
        return Refuse(1016, kLonIntervalEdit);
    const gridfile::GridFileHeader& combined = doc_.combinedGrid;
    // The limits must lie within the combined extent; the 1e-10 absorbs rounding from reading the
    // text. When the combined grid itself is edited, its latitude limits can therefore be narrowed
    // but not widened.
    if (minLat < combined.minLat - 1e-10)
        return Refuse(1016, kLatMinEdit);
    if (maxLat > combined.maxLat + 1e-10)
        return Refuse(1016, kLatMaxEdit);
    // Negative longitudes move into the 0..360 form the document keeps. Only the negative ones
    // move: a grid from 170° to -170° becomes 170° to 190°, not 530° to 190°.
    if (!plane) {
        if (minLon < 0)
            minLon += 360;
        if (maxLon < 0)
            maxLon += 360;
    }
    // Longitudes are compared only after the move to 0..360, since -10 would otherwise fall below
    // a combined minimum of 0.
    if (minLon < combined.minLon - 1e-10)
        return Refuse(1016, kLonMinEdit);
    if (maxLon > combined.maxLon + 1e-10)
        return Refuse(1016, kLonMaxEdit);

    gridfile::GridFileHeader& target = HeaderOf(current_);
    target.description = name;
    target.minLat = minLat;
    target.maxLat = maxLat;
    target.latInterval = latStep;
    target.minLon = minLon;
    target.maxLon = maxLon;
    target.lonInterval = lonStep;
    // The stored maximum must not be below the minimum. A range from -10 to 10 has become 350 to
    // 10 by now and is stored as 350 to 370.
    if (!plane && target.minLon > target.maxLon)
        target.maxLon += 360;
    if (!WriteSpecialValues(target))
        return false;
    const int checked = GetCheckedRadioButton(kBilinearRadio, kBisplineRadio);
    // With no radio checked, the interpolation method stays as it is.
    if (checked != 0) {
        const int choice = checked == kBiquadraticRadio ? 1 : checked == kBisplineRadio ? 2 : 0;
        target.interpolationMethod = kMethodCodes[choice];
        // Choices 0, 1 and 2 stand for 2, 3 and 4 points.
        target.interpolationPoints = static_cast<std::int16_t>(choice + 2);
        if (current_ >= 0 && doc_.Slot(current_).grid) {
            gridfile::CGridFile& grid = *doc_.Slot(current_).grid;
            // An open grid has to take over the method as well as its header. It is released
            // before the change and prepared again after it, and this order must be kept.
            grid.Release();
            grid.setInterpolation(choice, choice + 2);
            grid.Prepare();
        }
    }
    SetPending(false);
    Redraw();
    return true;
}

void CGridPropertiesDlg::OnApply()
{
    if (Apply())
        GotoDlgCtrl(GetDlgItem(kApplyButton));
}

void CGridPropertiesDlg::OnOK()
{
    // The highlight is removed first, so that the redraw after a successful Apply no longer shows
    // it; a refusal puts it back and keeps the dialog open.
    SetHighlight(current_, false);
    if (!Apply()) {
        SetHighlight(current_, true);
        return;
    }
    Redraw();
    EndDialog(IDOK);
}

// Drops only what was not yet applied. Changes stored by an earlier Apply or by copying properties
// remain in the document.
void CGridPropertiesDlg::OnCancel()
{
    SetHighlight(current_, false);
    Redraw();
    EndDialog(IDCANCEL);
}

// Moves on through the chosen grids, then the sub grid, then the combined grid, and starts over.
// With grids 0 and 2 chosen and both others offered, the order is 0, 2, sub, combined, 0.
void CGridPropertiesDlg::OnNextGrid()
{
    if (pending_) {
        // Yes applies first and stays on the item if that is refused, No drops the edits, and
        // Cancel stays without applying.
        const int answer = AfxMessageBox(drummel::LoadResourceText(1022).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
            SetPending(false);
        else if (!Apply())
            return;
    }
    SetHighlight(current_, false);
    if (current_ == kSubGrid && combinedOffered_) {
        current_ = kCombinedGrid;
    } else {
        // From a slot the search starts just behind it; from the sub or combined grid it starts at
        // slot 0.
        int start = current_ >= 0 ? current_ + 1 : 0;
        for (bool restarted = false;;) {
            std::int16_t next = -1;
            for (int i = start; i < doc_.GridCount(); ++i)
                if (selection_[static_cast<std::size_t>(i)]) {
                    next = static_cast<std::int16_t>(i);
                    break;
                }
            if (next >= 0) {
                current_ = next;
                break;
            }
            if (subOffered_ && current_ != kSubGrid) {
                current_ = kSubGrid;
                break;
            }
            if (combinedOffered_) {
                current_ = kCombinedGrid;
                break;
            }
            // The second pass from slot 0 is needed only when the first began further on. Without
            // this exit, the loop would not end when no other item can be shown.
            if (restarted || start == 0)
                break;  // nothing else to show
            start = 0;
            restarted = true;
        }
    }
    LoadWorkingCopy();
    SetHighlight(current_, true);
    Fill();
    Redraw();
}

void CGridPropertiesDlg::OnCopyProperties()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, CDrummelDoc::GridFilter(view_.gridMode), this);
    dlg.m_choice.title = "Open Grid File";
    if (CWinApp* app = AfxGetApp())
        dlg.m_choice.initialFolder = app->GetProfileString("File", "Domestic", "");
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    const std::string path = dlg.m_choice.chosen.front().GetString();
    // A negative status means the file could not be read. The inner block ends the life of the
    // opened grid as soon as its header is copied, so the file object is gone before the dialog
    // goes on.
    std::int16_t status = 0;
    gridfile::GridFileHeader copied;
    {
        gridfile::CGridFile grid(path, status);
        if (status >= 0)
            copied = grid.header();
    }
    if (status < 0) {
        AfxMessageBox(drummel::LoadResourceText(1017).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    HeaderOf(current_ == kSubGrid ? kSubGrid : kCombinedGrid) = copied;
    SetPending(false);
    // The controls show the copied values at once, so that a later OK or Apply keeps them.
    LoadWorkingCopy();
    Fill();
    Redraw();
    SetFocus();
}

void CGridPropertiesDlg::OnCloseGrid()
{
    if (current_ < 0 || current_ >= doc_.GridCount())
        return;
    doc_.RemoveGrid(current_);
    // Keeps the selection in step with the document's slots: after slot 1 is closed, the mark of
    // slot 2 moves to place 1. The zero added at the end restores the length set in the
    // constructor.
    selection_.erase(selection_.begin() + current_);
    selection_.push_back(0);
    // With no grid left there is nothing to show, so the dialog ends before the extent would be
    // rebuilt from nothing.
    if (doc_.GridCount() == 0) {
        current_ = kCombinedGrid;
        doc_.combinedSelected = false;
        Redraw();
        EndDialog(IDCANCEL);
        return;
    }
    // The order matters: the combined extent must be new before the sub grid is fitted to it, and
    // only then is it known whether a sub grid can still be offered.
    doc_.RebuildCombinedExtent();
    doc_.FitSubGridToCombined();
    subOffered_ = doc_.SubGridExists();
    current_ = FirstSelectedGrid();
    // When none of the remaining grids is chosen, the combined grid is shown if it was offered;
    // otherwise the dialog closes.
    if (current_ < 0) {
        if (!combinedOffered_) {
            Redraw();
            EndDialog(IDCANCEL);
            return;
        }
        current_ = kCombinedGrid;
    }
    LoadWorkingCopy();
    SetHighlight(current_, true);
    Fill();
    Redraw();
}

// The variant for a DFHBF height database.

CDfhbfGridPropertiesDlg::CDfhbfGridPropertiesDlg(CDrummelView& view, bool subOffered, const std::vector<std::uint8_t>& selection)
    : CGridPropertiesDlg(view, subOffered, false, selection)
{
    // Set after the base constructor but before the window exists, so DoDataExchange already sees
    // it at its first run.
    dfhbf_ = true;
}

BOOL CDfhbfGridPropertiesDlg::OnInitDialog()
{
    // Calls CDialog directly and skips the base version, which would choose the first item
    // differently and label the groups by the view's mode. Here the first item is the sub grid if
    // offered, otherwise slot 0.
    CDialog::OnInitDialog();
    pending_ = false;
    GetDlgItem(kLatitudeGroup)->SetWindowText("Latitude Limits");
    GetDlgItem(kLongitudeGroup)->SetWindowText("Longitude Limits");
    current_ = subOffered_ ? kSubGrid : 0;
    LoadWorkingCopy();
    SetHighlight(current_, true);
    // Intervals cannot be edited for a height database, so both edits show a fixed text and are
    // disabled.
    for (int id : {kLatIntervalEdit, kLonIntervalEdit}) {
        GetDlgItem(id)->SetWindowText(drummel::LoadResourceText(59451).c_str());
        GetDlgItem(id)->EnableWindow(FALSE);
    }
    for (int id : {kBilinearRadio, kBiquadraticRadio, kBisplineRadio}) {
        CheckDlgButton(id, BST_UNCHECKED);
        GetDlgItem(id)->EnableWindow(FALSE);
    }
    // Apply is disabled only for the start; SetPending enables it after the first change.
    for (int id : {kApplyButton, kCopyProperties, kCloseGrid})
        GetDlgItem(id)->EnableWindow(FALSE);
    Fill();
    Redraw();
    return TRUE;
}

void CDfhbfGridPropertiesDlg::Fill()
{
    const gridfile::GridFileHeader& w = working_;
    const int lonForm = drummel::IsWholeLongitudeRange(w) ? drummel::kLongitude360Text : drummel::kLongitudeText;
    description = w.description.c_str();
    latMin = AngleText5(w.minLat, drummel::kLatitudeText).c_str();
    latMax = AngleText5(w.maxLat, drummel::kLatitudeText).c_str();
    lonMin = AngleText5(w.minLon, lonForm).c_str();
    lonMax = AngleText5(w.maxLon, lonForm).c_str();
    // The fixed text must be set here as well, because UpdateData writes these two members over
    // whatever the edits show.
    latInterval = lonInterval = drummel::LoadResourceText(59451).c_str();
    missing = Fixed3(w.missingValue).c_str();
    northPole = Fixed3(w.northPoleValue).c_str();
    southPole = Fixed3(w.southPoleValue).c_str();
    missingOn = (w.flags & gridfile::kHasMissingValue) ? 1 : 0;
    northOn = (w.flags & gridfile::kHasNorthPoleValue) ? 1 : 0;
    southOn = (w.flags & gridfile::kHasSouthPoleValue) ? 1 : 0;
    SetWindowText(drummel::LoadResourceText(current_ == kSubGrid ? 1011 : 1012).c_str());
    LoadWorkingCopy();
    GetDlgItem(kNorthPoleCheck)->EnableWindow(working_.maxLat == 90);
    GetDlgItem(kSouthPoleCheck)->EnableWindow(working_.minLat == -90);
    UpdateData(FALSE);
    RememberFilled();
}

// Unlike the base version, this one reads no intervals, does not compare the limits with the
// combined extent and leaves the interpolation method alone.
bool CDfhbfGridPropertiesDlg::Apply()
{
    std::string name = ControlText(kDescription, 79);
    Trim(name);
    if (name.size() > 31)
        return Refuse(59443, kDescription);
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    if (!ReadValue(kLatMinEdit, kLatMin, false, minLat) || !ReadValue(kLatMaxEdit, kLatMax, false, maxLat) ||
        !ReadValue(kLonMinEdit, kLonMin, false, minLon) || !ReadValue(kLonMaxEdit, kLonMax, false, maxLon))
        return false;
    gridfile::GridFileHeader& target = HeaderOf(current_);
    target.description = name;
    target.minLat = minLat;
    target.maxLat = maxLat;
    target.minLon = minLon;
    target.maxLon = maxLon;
    // Zero is stored for both intervals because the edits hold only the fixed text, which is not
    // read.
    target.latInterval = target.lonInterval = 0;
    // Only the order is corrected here: 170 to -170 is stored as 170 to 190, while -10 to 10 stays
    // as it is and is not moved into 0..360.
    if (target.minLon > target.maxLon)
        target.maxLon += 360;
    if (!WriteSpecialValues(target))
        return false;
    SetPending(false);
    Redraw();
    return true;
}
