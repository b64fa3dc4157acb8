/*
 * Edits one adjustment style in a sheet of four pages, each working on its own copy of a part of
 * the style. Dialog data exchange and the grid's cell validation move typed values into the copies
 * and refuse bad ones. OK runs through PressButton to OnSheetOK, which validates the active page,
 * lets the pages copy back into the style, closes the sheet and marks the network stale if its own
 * style was edited. The pages hold pointers into the style, so it must stay alive until then. At
 * load the sheet installs itself in tTarkelSeams, where the style library calls it.
 */
#include "adjust/shell/tAdjustStyleSheet.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tConfidenceScalars.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <string>

namespace adjust_style_sheet {

tString Text(unsigned id)
{
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

tString NullText()
{
    // Without display settings the global null text stands in.
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->NullString() : tDisplaySettings::GlobalNullString();
}

// A private copy of a registered length converter with its own decimal places (-1 keeps them).
std::unique_ptr<tTypedConverterBase<double>> LengthCopy(int type, long places)
{
    std::unique_ptr<tTypedConverterBase<double>> copy;
    if (tTypeConversionLibrary* library = ConversionLibrary())
        if (const auto* registered = library->LengthCvtr(static_cast<tSurveyFieldTypes>(type))) {
            // The decimal places are set on a clone, so the registered converter, which others may
            // use, keeps its own.
            copy.reset(registered->Clone());
            auto* typed = dynamic_cast<tTypeConverter<double, tCOMLengthConverter>*>(copy.get());
            if (typed && typed->Converter() && places >= 0) typed->Converter()->PutDecimalPlaces(places);
        }
    // Null when there is no library or no converter of this type; callers must test for it and
    // fall back to tConvert.
    return copy;
}

// A private copy of a registered angle converter showing the last unit of its format (seconds in
// degrees, minutes and seconds; minutes in degrees and decimal minutes; else the angle itself)
// with the decimals given. The converter counts a sexagesimal angle's decimals as those of packed
// degrees (DDD.MMSSss), so its decimal places are set that much higher.
std::unique_ptr<tTypedConverterBase<double>> AngleCopy(int type, long places)
{
    std::unique_ptr<tTypedConverterBase<double>> copy;
    if (tTypeConversionLibrary* library = ConversionLibrary())
        if (const auto* registered = library->AngleCvtr(static_cast<tSurveyFieldTypes>(type))) {
            copy.reset(registered->Clone());
            auto* typed = dynamic_cast<tTypeConverter<double, tCOMAngleConverter>*>(copy.get());
            if (typed && typed->Converter()) {
                const long format = typed->Converter()->GetAngleFormat();
                // With places = 2, format 0 gets 6 decimals (two for minutes, two for seconds, two
                // for the fraction), format 1 gets 4, and other formats get 2.
                typed->Converter()->PutDecimalPlaces(places + (format == 0 ? 4 : format == 1 ? 2 : 0));
            }
        }
    return copy;
}

tString RangeText(const tString& low, const tString& high)
{
    return tString(::Format(LoadStr(2112), low.GetString(), high.GetString()));
}

void Warn(const tString& message, UINT icon) { AfxMessageBox(message.GetString(), MB_OK | icon); }

// Used for the proportional error both when it is shown and when it is read, so the two agree.
constexpr tSurveyFieldTypes kRealType = static_cast<tSurveyFieldTypes>(68);

}  // namespace adjust_style_sheet

// ---- Controls page

tAdjustControlsPage::tAdjustControlsPage(tAdjustControls* target)
    : tPropertyPage(IDD), target_(target), copy_(target ? *target : tAdjustControls())
{
    // This is the registered converter itself, borrowed and not cloned, so the page must neither
    // change nor delete it. It stays null without a library, and DoDataExchange then uses
    // DDX_Length.
    if (tTypeConversionLibrary* library = ConversionLibrary())
        length_ = library->LengthCvtr(static_cast<tSurveyFieldTypes>(190));
}

tAdjustControlsPage::~tAdjustControlsPage() = default;

BOOL tAdjustControlsPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    return 1;
}

void tAdjustControlsPage::DoDataExchange(CDataExchange* pDX)
{
    // Runs in both directions: copy_ to the controls on showing, controls to copy_ on saving. A
    // refused value throws out of the function, so the fields after it keep their earlier values
    // in copy_, while target_ is not touched.
    tPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kUnivariate, univariate_);
    DDX_Control(pDX, kBivariate, bivariate_);
    // The list is filled before its scalar is exchanged, so that there are entries to choose from.
    FillUnivariateScalars(univariate_);
    DDX_ConfidenceScalar(pDX, kUnivariate, copy_.univariateScalar);
    FillBivariateScalars(bivariate_);
    DDX_ConfidenceScalar(pDX, kBivariate, copy_.bivariateScalar);
    DDX_Check(pDX, kReducedProfile, copy_.reducedColumnProfile);
    DDX_Check(pDX, kRestrictCovariant, copy_.restrictCovariantTerms);
    DDX_Check(pDX, kGeoidCorrelations, copy_.computeGeoidCorrelations);
    for (const auto& [id, value] : {std::pair<int, double*>{kEndTolerance, &copy_.endIterationsResidualTolerance},
                                    std::pair<int, double*>{kLastDitchTolerance, &copy_.lastDitchResidualTolerance}}) {
        if (length_)
            length_->DDX(pDX, id, *value, 0);
        else
            DDX_Length(pDX, id, *value, 0);
        // Both tolerances are lengths in metres and may run from 0 to 1, ends included. The check
        // comes straight after the exchange of its own field, as a DDV routine expects.
        DDV_MinMaxDouble(pDX, *value, 0.0, 1.0);
    }
    // DDX_Text works on an int reference, so the value passes through a local. It reaches copy_
    // after the range check, so a refused count such as 0 or 101 is not kept.
    int iterations = copy_.maximumIterations;
    DDX_Text(pDX, kIterations, iterations);
    DDV_MinMaxInt(pDX, iterations, 1, 100);
    copy_.maximumIterations = iterations;
}

void tAdjustControlsPage::OnOK()
{
    tPropertyPage::OnOK();
    if (target_) *target_ = copy_;
    // Clearing the pointer makes the copy back happen once; a further OnOK would change nothing in
    // the style.
    target_ = nullptr;
}

// ---- Precision page

BEGIN_MESSAGE_MAP(tPrecisionPage, tPropertyPage)
    ON_CBN_SELCHANGE(tPrecisionPage::kHzPropagation, OnHzPropagation)
    ON_CBN_SELCHANGE(tPrecisionPage::k3DPropagation, On3DPropagation)
END_MESSAGE_MAP()

tPrecisionPage::tPrecisionPage(tAdjustRelativePrecision* target)
    : tPropertyPage(IDD), target_(target), copy_(target ? *target : tAdjustRelativePrecision())
{
}

BOOL tPrecisionPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    return 1;
}

void tPrecisionPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace adjust_style_sheet;
    tPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kHzDisplay, hzDisplay_);
    DDX_Control(pDX, kHzPropagation, hzPropagation_);
    DDX_Control(pDX, kHzScalar, hzScalar_);
    DDX_Control(pDX, k3DDisplay, display3D_);
    DDX_Control(pDX, k3DPropagation, propagation3D_);
    DDX_Control(pDX, k3DScalar, scalar3D_);
    FillThreeChoices(hzDisplay_);
    DDX_ComboItemData(pDX, kHzDisplay, copy_.hzPrecisionDisplay);
    FillFourChoices(hzPropagation_);
    // The propagation must be exchanged before the scalar list is filled, because the fill below
    // chooses the kind of scalars by the value now in copy_: choice 1 asks for one set, the other
    // choices for the other. The 3D half follows the same order.
    DDX_ComboItemData(pDX, kHzPropagation, copy_.hzErrorPropagation);
    DDX_PreciseLength(pDX, kHzConstant, copy_.hzConstant, 0);
    FillUniOrBivariateScalars(hzScalar_, copy_.hzErrorPropagation == 1);
    DDX_ConfidenceScalar(pDX, kHzScalar, copy_.hzScalar);
    FillThreeChoices(display3D_);
    DDX_ComboItemData(pDX, k3DDisplay, copy_.precisionDisplay3D);
    FillFourChoices(propagation3D_);
    DDX_ComboItemData(pDX, k3DPropagation, copy_.errorPropagation3D);
    DDX_PreciseLength(pDX, k3DConstant, copy_.constant3D, 0);
    FillUniOrTrivariateScalars(scalar3D_, copy_.errorPropagation3D == 1);
    DDX_ConfidenceScalar(pDX, k3DScalar, copy_.scalar3D);
    DDX_Check(pDX, kOrthometric, copy_.useOrthometricHeightErrors3D);
    // The constants are checked here by hand, and just when saving; on showing there is nothing to
    // refuse.
    if (!pDX->m_bSaveAndValidate) return;
    for (const auto& [id, value] : {std::pair<int, double>{kHzConstant, copy_.hzConstant},
                                    std::pair<int, double>{k3DConstant, copy_.constant3D}}) {
        // All exchanges are already done, so the field at fault must be named again; otherwise
        // Fail would return the focus to the control exchanged last.
        pDX->PrepareEditCtrl(id);
        // Null is tested first so that an empty field gets the message for a missing value and not
        // the one for the range.
        if (IsNullDouble(value)) {
            Warn(Text(kMissing), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        // Zero and 0.1 m themselves are accepted.
        if (value < 0 || value > kMostConstant) {
            Warn(RangeText(tConvert::Length(0.0), tConvert::Length(kMostConstant)), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

// Rebuilds a scalar list after its propagation choice changed. The saving pass brings the new
// choice into copy_, the list is emptied, and the showing pass fills it with the scalars that go
// with that choice.
void tPrecisionPage::Refill(CComboBox& list)
{
    const int at = list.GetCurSel();
    UpdateData(TRUE);
    list.ResetContent();
    UpdateData(FALSE);
    // The selection returns by position, not by value: the third entry stays the third although
    // its scalar may differ. copy_ takes the scalar now selected at the next saving pass.
    list.SetCurSel(at);
}

void tPrecisionPage::OnHzPropagation() { Refill(hzScalar_); }
void tPrecisionPage::On3DPropagation() { Refill(scalar3D_); }

void tPrecisionPage::OnOK()
{
    tPropertyPage::OnOK();
    if (target_) *target_ = copy_;
    target_ = nullptr;
}

// ---- Observation defaults page

BEGIN_MESSAGE_MAP(tObservationDefaultsGrid, CGXGridWnd)
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

bool tObservationDefaultsGrid::ValidateCell(ROWCOL row, ROWCOL col)
{
    // The stored cell text is the starting point. If the cell is being edited and was modified,
    // the text in its control is newer and replaces it.
    CString current = GetValueRowCol(row, col);
    ROWCOL currentRow = 0, currentCol = 0;
    if (GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        if (CGXControl* control = GetCurrentCellControl(); control && control->GetModify())
            control->GetCurrentText(current);
    // Check does more than test: an accepted value is stored in the page's copy here, which is how
    // grid edits reach the style.
    const tString message = page_.Check(static_cast<int>(row), static_cast<int>(col), tString(current.GetString()));
    if (message.IsEmpty()) return true;
    if (IsValidationMessagesEnabled()) {
        AfxMessageBox(message.GetString(), MB_OK | MB_ICONERROR);
        SetValidationMessageShown(true);
    }
    return false;
}

namespace adjust_style_sheet {
const char* const kLimitSection = "General";
// In the order they are read and written: the four minimums, then the four maximums, each by
// horizontal angle, azimuth, vertical angle and distance.
const char* const kLimitNames[8] = {"Adjust Min H Angle", "Adjust Min Azimuth", "Adjust Min V Angle",
                                    "Adjust Min Distance", "Adjust Max H Angle", "Adjust Max Azimuth",
                                    "Adjust Max V Angle", "Adjust Max Distance"};
// Angle limits are in seconds of arc and distance limits in metres, in the order of kLimitNames.
const double kLimitDefaults[8] = {0.01, 0.01, 0.1, 0.0001, 3600.0, 3600.0, 3600.0, 10.0};
// Titles of rows 1 to 6, which follow tAdjustObservationKind: the row is the kind plus one.
const unsigned kRowTitles[6] = {40133, 40136, 40137, 40134, 40139, 40140};
const unsigned kColumnTitles[4] = {40130, 40148, 40131, 40132};
}  // namespace adjust_style_sheet

tObservationDefaultsPage::tObservationDefaultsPage(tAdjustObservationDefaults* target)
    : tPropertyPage(IDD), target_(target), copy_(target ? *target : tAdjustObservationDefaults())
{
    using namespace adjust_style_sheet;
    // Two decimals of the last unit shown, for example hundredths of a second in degrees, minutes
    // and seconds.
    angle_ = AngleCopy(72, 2);
    length_ = LengthCopy(73, -1);
    long places = 3;
    if (tDisplaySettings* settings = tDisplaySettings::Global()) places = settings->DistanceOptions().Effective();
    // Level runs show one decimal more than the distance setting, so 4 when there are no display
    // settings.
    levelLength_ = LengthCopy(73, places + 1);
    grid_ = std::make_unique<tObservationDefaultsGrid>(*this);
    double limits[8];
    for (int i = 0; i < 8; ++i) {
        limits[i] = kLimitDefaults[i];
        double stored = 0;
        // The default stands unless the configuration holds a value.
        if (tAppConfig::Get(tString(kLimitSection), tString(kLimitNames[i]), stored)) limits[i] = stored;
    }
    for (int k = 0; k < 4; ++k) {
        // Angles are kept in radians from here on: the default maximum of 3600 seconds becomes
        // about 0.01745, one degree. Distances stay as they are.
        const double factor = k == kDistance ? 1.0 : kSecondsToRadians;
        minimum_[k] = limits[k] * factor;
        maximum_[k] = limits[4 + k] * factor;
    }
}

tObservationDefaultsPage::~tObservationDefaultsPage()
{
    using namespace adjust_style_sheet;
    // Written back whether or not the sheet was confirmed.
    for (int k = 0; k < 4; ++k) {
        // Turns radians back into the stored seconds of arc. As all eight limits are written, one
        // that was missing from the configuration is there afterwards with its default.
        const double factor = k == kDistance ? 1.0 : kRadiansToSeconds;
        tAppConfig::Put(tString(kLimitSection), tString(kLimitNames[k]), minimum_[k] * factor);
        tAppConfig::Put(tString(kLimitSection), tString(kLimitNames[4 + k]), maximum_[k] * factor);
    }
}

bool tObservationDefaultsPage::Editable(int row, int col) const
{
    // Row 5, the geoid observations, has a minimum but no default. The third column belongs to row
    // 2, the EDM distances, alone.
    if (col == 1) return row != 5;
    if (col == 2) return true;
    return col == 3 && row == 2;
}

double& tObservationDefaultsPage::Value(int row, int col)
{
    // Rows count from 1 and the arrays from 0. Nothing is checked here, so callers must keep the
    // row within 1 to 6; a column other than 1 or 2 means the third values.
    if (col == 1) return copy_.defaults[row - 1];
    if (col == 2) return copy_.absolutes[row - 1];
    return copy_.thirds[row - 1];
}

const tTypedConverterBase<double>* tObservationDefaultsPage::Converter(int row) const
{
    if (IsAngleRow(row)) return angle_.get();
    // Row 4 is the level run with its extra decimal; rows 2 and 5 share the ordinary length
    // converter. The result may be null.
    return row == 4 ? levelLength_.get() : length_.get();
}

tString tObservationDefaultsPage::CellText(int row, int col) const
{
    using namespace adjust_style_sheet;
    if (!Editable(row, col)) return NullText();
    // The cast lets a const method share Value's lookup; the reference is just read.
    const double value = const_cast<tObservationDefaultsPage*>(this)->Value(row, col);
    // The suffix added here is taken off again in Check, so an unchanged cell can be read back.
    if (col == 3) return tConvert::Double(kRealType, value) + Text(kSuffix);
    tString text;
    if (const auto* converter = Converter(row)) {
        if (!converter->ToString(value, text)) return NullText();
        return text;
    }
    return IsAngleRow(row) ? tConvert::PreciseAngle(value) : tConvert::Length(value);
}

tString tObservationDefaultsPage::Check(int row, int col, const tString& typed)
{
    using namespace adjust_style_sheet;
    // Headers and cells that cannot be edited pass without a message and without storing anything.
    if (row < 1 || row > 6 || !Editable(row, col)) return tString();
    // This message remains for a text that was read but gave the null value; a text that cannot be
    // read replaces it below.
    tString message = Text(kMissing);
    double value = kNullDouble;
    bool read = false;
    if (col == 1 || col == 2) {
        if (IsAngleRow(row)) {
            read = angle_ ? angle_->FromString(typed, value) : tConvert::PreciseAngle(typed, value) != 0;
            if (!read) message = Text(kBadAngle);
        } else {
            read = tConvert::Length(typed, value) != 0;
            if (!read) message = Text(kBadLength);
        }
    } else {
        std::string text = typed.GetString();
        const std::string suffix = Text(kSuffix).GetString();
        // The test for an empty suffix is needed: find would match an empty string at once, erase
        // would remove nothing, and the loop would not end.
        if (!suffix.empty())
            for (auto at = text.find(suffix); at != std::string::npos; at = text.find(suffix))
                text.erase(at, suffix.size());
        read = tConvert::Double(tString(text.c_str()), kRealType, value) != 0;
        if (!read) message = Text(kBadProportion);
    }
    if (!read || IsNullDouble(value)) return message;
    // The minimum may equal the default but not exceed it, whichever of the two is typed. With a
    // default of 3 and a minimum of 2, typing 5 as the minimum is refused; the default has to be
    // raised first. Row 5 has no default to compare with.
    if (row != 5) {
        const double other = Value(row, col == 1 ? 2 : 1);
        if (col == 1 && !IsNullDouble(other) && value < other) return Text(kBelowMinimum);
        if (col == 2 && !IsNullDouble(other) && value > other) return Text(kBelowMinimum);
    }
    // Picks the limits by row: 1 horizontal angle, 3 vertical angle, 6 azimuth, and distance for
    // 2, 4 and 5.
    const int kind = row == 1 ? kHzAngle : row == 3 ? kVAngle : row == 6 ? kAzimuth : kDistance;
    if (value < minimum_[kind] || value > maximum_[kind]) {
        if (kind != kDistance) return RangeText(tConvert::PreciseAngle(minimum_[kind]), tConvert::PreciseAngle(maximum_[kind]));
        tString low, high;
        // Five decimals keep a small limit readable: 0.0001 would show as zero with three.
        const auto range = LengthCopy(150, 5);
        if (!range || !range->ToString(minimum_[kind], low) || !range->ToString(maximum_[kind], high)) {
            // Both ends are formatted anew if either failed, so the message does not mix two
            // formats.
            low = tConvert::Length(minimum_[kind]);
            high = tConvert::Length(maximum_[kind]);
        }
        return RangeText(low, high);
    }
    // Reached after every check has passed, so a refused text leaves the earlier value in copy_.
    Value(row, col) = value;
    return tString();
}

void tObservationDefaultsPage::SetUpGrid()
{
    using namespace adjust_style_sheet;
    CGXGridWnd& grid = *grid_;
    grid.Initialize();
    grid.SetRowCount(0);
    grid.SetColCount(3);
    GXUseDialogFont(grid, *this);
    grid.ChangeRowHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    grid.ChangeColHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    for (ROWCOL c = 0; c <= 3; ++c) grid.SetValueRange(CGXRange(0, c), Text(kColumnTitles[c]).GetString());
    grid.SetRowCount(6);
    // Read-only cells refuse new values while the lock is on. It is lifted because the loop marks
    // a cell read-only before writing its text, and set again once the grid is filled.
    grid.GetParam()->SetLockReadOnly(false);
    for (int r = 1; r <= 6; ++r) {
        grid.SetValueRange(CGXRange(static_cast<ROWCOL>(r), 0), Text(kRowTitles[r - 1]).GetString());
        for (int c = 1; c <= 3; ++c) {
            const CGXRange cell(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c));
            if (Editable(r, c))
                grid.SetStyleRange(cell, CGXStyle().SetControl(GX_IDS_CTRL_EDIT));
            else
                grid.SetStyleRange(cell, CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true).SetInterior(
                                             GetSysColor(COLOR_BTNFACE)));
            grid.SetValueRange(cell, CellText(r, c).GetString());
        }
    }
    grid.GetParam()->SetLockReadOnly(true);
    // Done last, as the widths are fitted to the titles and values now in the cells.
    grid.ResizeColWidthsToFit(CGXRange(0, 0, 6, 3));
}

BOOL tObservationDefaultsPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    // The grid object must be attached to the dialog's control before SetUpGrid works on it.
    grid_->SubclassDlgItem(kGrid, this);
    SetUpGrid();
    grid_->SetFocus();
    return 1;
}

void tObservationDefaultsPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace adjust_style_sheet;
    tPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kOneD, copy_.performOneDAdjustment);
    DDX_Check(pDX, kTwoD, copy_.performTwoDAdjustment);
    // At least one of heights and horizontal positions must be adjusted; with both switched off
    // the page cannot be left or confirmed.
    if (pDX->m_bSaveAndValidate && !copy_.performOneDAdjustment && !copy_.performTwoDAdjustment) {
        Warn(Text(kNoSwitch), MB_ICONERROR);
        pDX->Fail();
    }
    DDX_GridControl(pDX, kGrid, *grid_);
}

void tObservationDefaultsPage::OnOK()
{
    tPropertyPage::OnOK();
    if (target_) *target_ = copy_;
    target_ = nullptr;
}

// ---- Station errors page

tStationErrorsPage::tStationErrorsPage(tAdjustStationError* gps, tAdjustStationError* terrestrial)
    : tPropertyPage(IDD), targets_{gps, terrestrial}
{
    // A missing target leaves its copy at zeros. The whole record is copied, so the category,
    // which the page does not show, goes back unchanged on OK.
    for (int i = 0; i < 2; ++i)
        if (targets_[i]) copies_[i] = *targets_[i];
}

void tStationErrorsPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace adjust_style_sheet;
    tPropertyPage::DoDataExchange(pDX);
    const std::pair<int, double*> values[] = {{kGpsHeight, &copies_[0].heightError},
                                              {kGpsCentering, &copies_[0].centeringError},
                                              {kTerrHeight, &copies_[1].heightError},
                                              {kTerrCentering, &copies_[1].centeringError}};
    for (const auto& [id, value] : values) {
        DDX_Length(pDX, id, *value, 0);
        // Zero is allowed and there is no upper limit. Each check follows the exchange of its own
        // field, so no separate PrepareEditCtrl is made as in tPrecisionPage.
        if (!pDX->m_bSaveAndValidate) continue;
        if (IsNullDouble(*value)) {
            Warn(Text(kMissing), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        if (*value < 0) {
            Warn(Text(kNegative), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

void tStationErrorsPage::OnOK()
{
    tPropertyPage::OnOK();
    for (int i = 0; i < 2; ++i) {
        if (targets_[i]) *targets_[i] = copies_[i];
        targets_[i] = nullptr;
    }
}

// ---- The sheet

tAdjustStyleSheet::tAdjustStyleSheet(tAdjustStyle* style, const tString* caption, int flag)
    : tPropertySheet(kCaption, nullptr, static_cast<UINT>(flag))
{
    // The pages hand their copies back once, on OK; an Apply would hand them back early and leave
    // later changes behind (and the network's style changed without the network marked stale).
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (!style) {
        // Set even when there is no network, so EditsNetworkStyle tells how the sheet was opened,
        // not that a style was found.
        networkStyle_ = true;
        if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) style = &network->Style();
    }
    if (caption) caption_ = *caption;
    // Without a style (no network to edit) the sheet has no pages and cannot be shown.
    if (!style) return;
    // The pages get pointers to parts of the style and write through them on OK.
    controls_ = std::make_unique<tAdjustControlsPage>(&style->controls);
    precision_ = std::make_unique<tPrecisionPage>(&style->precision);
    defaults_ = std::make_unique<tObservationDefaultsPage>(&style->observationDefaults);
    stations_ = std::make_unique<tStationErrorsPage>(&style->stationErrors[0], &style->stationErrors[1]);
    AddPage(controls_.get());
    AddPage(precision_.get());
    AddPage(defaults_.get());
    AddPage(stations_.get());
}

tAdjustStyleSheet::~tAdjustStyleSheet()
{
    // The pages go while the sheet they belong to is still whole.
    DeleteOwnedPages();
    stations_.reset();
    // Destroying this page writes the observation limits to the configuration.
    defaults_.reset();
    precision_.reset();
    controls_.reset();
}

BOOL tAdjustStyleSheet::OnInitDialog()
{
    tPropertySheet::OnInitDialog();
    // An empty caption leaves the title from text 40005.
    if (!caption_.IsEmpty()) SetWindowText(caption_.GetString());
    return 1;
}

BOOL tAdjustStyleSheet::PressButton(int button)
{
    // OK on an open sheet that is not a wizard is handled here; other cases go to the base class.
    if (button != PSBTN_OK || !m_hWnd || IsWizard()) return tPropertySheet::PressButton(button);
    OnSheetOK();
    // TRUE says the button was dealt with, even when a page refused its values and the sheet
    // stayed open.
    return TRUE;
}

void tAdjustStyleSheet::OnSheetOK()
{
    if (CPropertyPage* active = GetActivePage())
        if (!active->OnKillActive()) return;
    // Pages that were never opened take part too; they copy back the values they were given.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i)) page->OnOK();
    SaveSettings();
    if (m_bModal)
        EndDialog(IDOK);
    else
        DestroyWindow();
    // The network's style was changed in place, so what was computed with it is out of date. A
    // style passed in by the caller needs no such mark.
    if (networkStyle_)
        if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->Invalidate();
}

void tAdjustStyleSheet::Install()
{
    // The read-only flag is ignored here: the caption already carries it, and EditStyle discards
    // the changes. The sheet lives on the stack and is gone before the caller uses the style
    // again.
    tTarkelSeams::Get().adjustStyleSheet = [](tAdjustStyle& style, const std::string& caption, bool) {
        const tString title(caption.c_str());
        tAdjustStyleSheet sheet(&style, &title, -1);
        return static_cast<int>(sheet.DoModal());
    };
}

namespace {
// The style library's sheet answers from the moment the library loads.
[[maybe_unused]] const bool styleSheetAtLoad = [] {
    // A sheet call that is already set is kept. This runs during static initialisation, so
    // tTarkelSeams::Get must be usable that early.
    if (!tTarkelSeams::Get().adjustStyleSheet) tAdjustStyleSheet::Install();
    return true;
}();
}  // namespace
