/*
 * Provides four property insets: summary and standard error of an azimuth, and the same two for a
 * level run. Each one copies its database row into m_row and the editable values into members of
 * their own in ReloadData. DoDataExchange moves those members to and from the controls, and
 * SaveData compares them with m_row or with the reference value, writing just real differences
 * inside an undo action. The helpers in azimuth_insets look up rows, positions and converters and
 * round values to display precision, so that showing a number and reading it back does not count
 * as an edit. A static object registers the insets at load time.
 */
#include "survey/panels/tAzimuthInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tRequester.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

namespace azimuth_insets {

constexpr double kNull = kNullDouble;
// The undo description of every save of these insets.
constexpr UINT kEditText = 50066;

constexpr int kFromPoint = 7545;
constexpr int kToPoint = 7546;
constexpr int kStateCombo = 1654;
constexpr int kAdjustmentCheck = 7548;
constexpr int kQuality = 7607;
constexpr int kStoredKind = 7627;
constexpr int kAzimuth = 1294;
constexpr int kShowGrid = 9026;
constexpr int kShowGeodetic = 9027;
constexpr int kAzimuthStdError = 7612;
constexpr int kDeltaElevation = 1298;
constexpr int kLevelStdError = 7547;
// Has the same number as kAdjustmentCheck. That works because the summary insets use the check box
// and the level run's standard error inset uses this field; one dialog could not hold both.
constexpr int kTurns = 7548;
constexpr int kRunLength = 7549;

// The survey field types of the two standard errors the requester answers.
constexpr int kAzimuthStdErrorType = 167;
constexpr int kLevelRunStdErrorType = 166;

tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Copies the row, so the caller's copy does not follow later changes in the database. The cast is
// unchecked: Row must be the record type of the table named by type. On false the caller's row is
// untouched, which is why callers fill in their nulls first.
template <class Row>
bool ReadRow(tTableType type, long id, Row& row)
{
    tTableQuery* query = Query();
    if (!query || id == 0) return false;
    const void* data = query->RowData(type, id);
    if (!data) return false;
    row = *static_cast<const Row*>(data);
    return true;
}

// The point's grid position; false when its north or east is not known.
bool GridPosition(long pointID, tNEE& position)
{
    tTableQuery* query = Query();
    if (!query || pointID == 0) return false;
    const t3DCoord location = query->Location(pointID);
    // The elevation is not tested: a point with an unknown height still has a position here.
    if (IsNullDouble(location.X()) || IsNullDouble(location.Y())) return false;
    // X is the east and Y the north value, and tNEE takes north first: X 500 and Y 1000 become
    // north 1000, east 500.
    position = tNEE(location.Y(), location.X(), location.Z());
    return true;
}

// The row holds azimuths counter-clockwise from east; the coordinate geometry turns bearings (the
// two meet through AzimuthFromBearing and BearingFromAzimuth).

// A value as its converter shows it, read back: the value at display precision.
template <class Converter>
double AtDisplayPrecision(const Converter* converter, double value)
{
    // With a converter that shows two decimals, 1.2345 becomes the text 1.23 and comes back as
    // 1.23. A missing converter, a null value or a failed conversion returns the value unrounded,
    // so comparisons are then made at full precision.
    if (!converter || IsNullDouble(value)) return value;
    tString text;
    double shown = value;
    if (!converter->ToString(value, text) || !converter->FromString(text, shown)) return value;
    return shown;
}

// The converter the data exchange shows a survey field type with: the project's, else the
// library's.
const tTypedConverterBase<double>* RealConverter(int fieldType)
{
    KodrinClient* client = KodrinClient::InternalClient();
    tTypeConversionLibrary* library = client ? client->TypeCvtLib() : tTypeConversionLibrary::GetLibrary();
    // The cast gives null when the field type's converter does not handle doubles;
    // AtDisplayPrecision then leaves the value alone.
    return library ? dynamic_cast<const tTypedConverterBase<double>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(fieldType))) : nullptr;
}

double AtDisplayPrecision(int fieldType, double value) { return AtDisplayPrecision(RealConverter(fieldType), value); }

// The requester's value of a standard error for the record (its own, or the default for it).
double RequestedStdError(const tRecordHandle& record, int fieldType)
{
    tRequester requester;
    requester.SetContext(record);
    double value = kNull;
    // A failed request must not leave a half-set value behind, so null is put back.
    if (!requester.GetInfo(static_cast<tSurveyFieldTypes>(fieldType), value, 1)) value = kNull;
    return value;
}

void FillStateCombo(CComboBox& combo)
{
    // Clearing first lets the box be filled again without doubled entries. The order of the three
    // texts is fixed by DDX_ObservationStatus, which reads entry 0 as normal, 1 as class 1 and 2
    // as disabled.
    combo.ResetContent();
    for (UINT text : {65u, 50163u, 67u}) combo.AddString(LoadStr(text));
}

} // namespace azimuth_insets

// ---- The azimuth summary

IMPLEMENT_DYNAMIC(tAzimuthSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tAzimuthSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(azimuth_insets::kStateCombo, OnStatusChange)
    ON_BN_CLICKED(azimuth_insets::kAdjustmentCheck, OnUseInAdjustment)
    ON_BN_CLICKED(azimuth_insets::kQuality, OnQuality)
    ON_BN_CLICKED(azimuth_insets::kShowGrid, OnDisplayKind)
    ON_BN_CLICKED(azimuth_insets::kShowGeodetic, OnDisplayKind)
END_MESSAGE_MAP()

tAzimuthSummaryInset::tAzimuthSummaryInset(const tRecordHandle& azimuth)
    : tSurveyDataInset(IDD_AZIMUTH_SUMMARY_INSET, azimuth), m_azimuth(azimuth_insets::kNull), m_distance(azimuth_insets::kNull),
      m_from(-1L), m_angle(azimuth_insets::RealConverter(99)),
      m_qualitySelector(&m_tips)
{
}

tAzimuthSummaryInset::~tAzimuthSummaryInset() = default;

BOOL tAzimuthSummaryInset::OnInitDialog()
{
    // The tip window has to exist before the quality selector uses it, and DoDataExchange hands
    // m_tips to that selector.
    m_tips.Create(this);
    return tSurveyDataInset::OnInitDialog();
}

int tAzimuthSummaryInset::ReloadData()
{
    using namespace azimuth_insets;
    // Null azimuths are set before the read, so a missing record shows as unknown and not as an
    // azimuth of 0.
    m_row = tAzimuthTbl{};
    m_row.Azimuth = m_row.AzimuthStandardError = kNull;
    ReadRow(ttAzimuth, RecordHandle().recordID, m_row);
    // Rounded as the field will show it, so SaveData can tell a typed azimuth from one that was
    // just displayed and read back.
    m_azimuth = AtDisplayPrecision(m_angle, m_row.Azimuth);
    m_quality = m_row.Quality;
    m_status = m_row.ObservationStatus;
    m_class = m_row.ObservationUsage;
    m_useInAdjustment = m_row.fAdjustmentEnabled;

    tNEE from, to;
    const bool haveFrom = GridPosition(m_row.FromPointID, from);
    const bool haveTo = GridPosition(m_row.ToPointID, to);
    m_from.AsNEE(haveFrom ? from : tNEE(), kNull);
    // The distance stays null unless both end points have a position. ConvertedAzimuth then
    // answers null, and the azimuth can be shown in its stored kind only.
    m_distance = kNull;
    if (haveFrom && haveTo) {
        double ellipsoid = kNull, ground = kNull, grid = kNull, gridAzimuth = kNull, geodeticAzimuth = kNull;
        tCoordinateGeometry::Separation(from, to, ellipsoid, ground, grid, gridAzimuth, geodeticAzimuth, 0, kNull, kNull);
        // Separation fills five results; the ellipsoid distance is the one kept, for the
        // conversion between grid and geodetic.
        m_distance = ellipsoid;
    }
    return 1;
}

void tAzimuthSummaryInset::InitialiseUI()
{
    using namespace azimuth_insets;
    // The entries must be there before the base class shows the values, because a selection cannot
    // be set in an empty box.
    FillStateCombo(m_state);
    // The azimuth is shown in its stored kind when the window starts.
    m_displayKind = m_row.AzimuthType == 1 ? 1 : 0;
    // The two buttons are set as a pair, since OnDisplayKind reads just the grid button and takes
    // anything else as geodetic.
    CheckDlgButton(kShowGrid, m_displayKind == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kShowGeodetic, m_displayKind == 1 ? BST_UNCHECKED : BST_CHECKED);
    // The entries and the kind are set: the values are shown, then the read-only state applies.
    tSurveyDataInset::InitialiseUI();
}

// Turns the stored azimuth into the other kind. It is called when the kind shown differs from the
// stored one, so showing grid means that the stored value is geodetic, and the reverse. The
// geometry works with clockwise bearings from north, so the angle is changed to a bearing and
// back: an azimuth of 60 degrees is a bearing of 30 degrees.
double tAzimuthSummaryInset::ConvertedAzimuth() const
{
    using namespace azimuth_insets;
    if (IsNullDouble(m_distance) || IsNullDouble(m_azimuth)) return kNull;
    const double bearing = BearingFromAzimuth(m_azimuth);
    return AzimuthFromBearing(m_displayKind == 1 ? m_from.GeodeticToGridAzimuth(bearing, m_distance)
                                          : m_from.GridToGeodeticAzimuth(bearing, m_distance));
}

void tAzimuthSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace azimuth_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    // The exchange runs many times, but the selector is attached once, and only if the dialog has
    // the control.
    if (!m_qualitySelector.GetSafeHwnd() && GetDlgItem(kQuality)) {
        DDX_Control(pDX, kQuality, m_qualitySelector);
        m_qualitySelector.SetToolTips(&m_tips);
    }
    DDX_Control(pDX, kStateCombo, m_state);
    DDX_Control(pDX, kAdjustmentCheck, m_adjustment);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_AutoDisable(pDX, kQuality);
    DDX_AutoDisable(pDX, kAdjustmentCheck);
    DDX_AutoReadOnly(pDX, kStoredKind);
    DDX_AutoReadOnly(pDX, kAzimuth);
    if (!pDX->m_bSaveAndValidate) {
        // The exchange functions take references; local copies keep m_row equal to the database
        // row that SaveData compares with.
        long from = m_row.FromPointID, to = m_row.ToPointID;
        DDX_PointID(pDX, kFromPoint, from, 0);
        DDX_PointID(pDX, kToPoint, to, 0);
        DDX_TwoStateText(pDX, kStoredKind, m_row.AzimuthType);
    }
    // In its stored kind the azimuth goes both ways. In the other kind it is converted for display
    // and skipped while saving, so a converted angle cannot end up in m_azimuth.
    if (m_displayKind == m_row.AzimuthType) {
        DDX_Azimuth(pDX, kAzimuth, m_azimuth, 0);
    } else if (!pDX->m_bSaveAndValidate) {
        double converted = ConvertedAzimuth();
        DDX_Azimuth(pDX, kAzimuth, converted, 0);
    }
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
}

void tAzimuthSummaryInset::UpdateUI()
{
    using namespace azimuth_insets;
    if (m_qualitySelector.GetSafeHwnd()) m_qualitySelector.SetQuality(static_cast<int>(m_quality));
    // An azimuth can take part in the adjustment only while it is in the normal state and the
    // frame is editable. SaveData reads this member too, so it must be up to date before the check
    // box can be used.
    m_adjustmentChoice = !tPropertyDialogFrame::ReadOnly() && m_status == 0 && m_class == 0;
    if (m_adjustment.GetSafeHwnd()) {
        // The box shows unchecked while the choice is closed, even if the stored flag is set; the
        // stored flag itself is not changed here.
        m_adjustment.SetCheck(m_adjustmentChoice && m_row.fAdjustmentEnabled ? BST_CHECKED : BST_UNCHECKED);
        m_adjustment.EnableWindow(m_adjustmentChoice ? TRUE : FALSE);
    }
    // A converted azimuth is for viewing: the field opens for typing only when the kind shown is
    // the stored one.
    if (auto* azimuth = dynamic_cast<CEdit*>(GetDlgItem(kAzimuth)))
        azimuth->SetReadOnly(tPropertyDialogFrame::ReadOnly() || m_displayKind != m_row.AzimuthType ? TRUE : FALSE);
    tSurveyDataInset::UpdateUI();
}

// The controls are refreshed after the save because status and class decide whether the adjustment
// box is open.
void tAzimuthSummaryInset::OnStatusChange()
{
    Save(false);
    UpdateUI();
}

void tAzimuthSummaryInset::OnUseInAdjustment()
{
    // The new check state goes into the member before the save, since SaveData finds changes by
    // comparing members with m_row.
    m_useInAdjustment = m_adjustment.GetCheck() == BST_CHECKED ? 1 : 0;
    Save(false);
    UpdateUI();
}

void tAzimuthSummaryInset::OnQuality()
{
    // The exchange attaches the selector but does not read its value, so it is fetched here before
    // saving.
    m_quality = m_qualitySelector.GetQuality();
    Save(false);
    UpdateUI();
}

void tAzimuthSummaryInset::OnDisplayKind()
{
    // The save comes before the switch because DoDataExchange and SaveData use m_displayKind to
    // decide what the field's text means. Switched first, with a stored grid azimuth on view as
    // geodetic, the geodetic text would be read as the grid value and stored.
    Save(false);
    m_displayKind = IsDlgButtonChecked(azimuth_insets::kShowGrid) == BST_CHECKED ? 1 : 0;
    // The field shows the azimuth in the kind chosen now.
    UpdateData(FALSE);
    UpdateUI();
}

int tAzimuthSummaryInset::SaveData()
{
    using namespace azimuth_insets;
    // The azimuth is written only when it was edited in its stored kind: a change of the state,
    // the class or the quality keeps the stored value as it is.
    const bool azimuthEdited =
        m_displayKind == m_row.AzimuthType && AtDisplayPrecision(m_angle, m_row.Azimuth) != m_azimuth;
    // Quality, status and class are compared with the row as last read, so putting a value back to
    // what it was needs no write.
    const bool changed =
        azimuthEdited || m_quality != m_row.Quality || m_status != m_row.ObservationStatus || m_class != m_row.ObservationUsage;
    // Kept apart from the other changes because the flag is written in a step of its own, with
    // recomputing blocked.
    const bool flagChanged = m_useInAdjustment != m_row.fAdjustmentEnabled;
    // Leaving before the undo action is created keeps a save without changes out of the undo list.
    if (!changed && !flagChanged) return 1;
    tPanelUndoAction undo(this, kEditText, 1);
    // After a database error m_row is not refreshed, so the edited members still differ from it
    // and a later save tries again.
    try {
        tAzimuthRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            if (changed) {
                rs.Edit();
                // Written on its own condition, because m_azimuth is rounded: storing it after a
                // mere status change would cost the record its precision.
                if (azimuthEdited) rs.RowData().Azimuth = m_azimuth;
                rs.RowData().Quality = static_cast<std::int32_t>(m_quality);
                rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
                rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
                rs.Update();
            }
            // m_adjustmentChoice is the value from the latest UpdateUI; while the box is closed, a
            // differing flag is not written.
            if (flagChanged && m_adjustmentChoice) {
                // The flag alone does not ask for a coordinate recompute.
                tRecomputeBlocker blocker(true);
                rs.Edit();
                rs.RowData().fAdjustmentEnabled = m_useInAdjustment;
                rs.Update();
            }
            // The stored row becomes the new base for comparison, so the next save starts without
            // differences.
            m_row = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// ---- The azimuth's standard error

IMPLEMENT_DYNAMIC(tAzimuthStdErrInset, tSurveyDataInset)

tAzimuthStdErrInset::tAzimuthStdErrInset(const tRecordHandle& azimuth)
    : tSurveyDataInset(IDD_AZIMUTH_STDERR_INSET, azimuth), m_edited(azimuth_insets::kNull), m_reference(azimuth_insets::kNull)
{
}

tAzimuthStdErrInset::~tAzimuthStdErrInset() = default;

// Makes reference and edited value equal, which is the state that SaveData takes as no edit. The
// reference may be the record's own error or a default, so it is kept apart from m_row.
void tAzimuthStdErrInset::AskReference()
{
    m_reference = azimuth_insets::RequestedStdError(RecordHandle(), azimuth_insets::kAzimuthStdErrorType);
    m_edited = m_reference;
}

int tAzimuthStdErrInset::ReloadData()
{
    m_row = tAzimuthTbl{};
    azimuth_insets::ReadRow(ttAzimuth, RecordHandle().recordID, m_row);
    // The field shows what the requester answers and not the column of m_row, so a default appears
    // where the record has no error of its own.
    AskReference();
    return 1;
}

void tAzimuthStdErrInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AngleStdError(pDX, azimuth_insets::kAzimuthStdError, m_edited, 0);
}

int tAzimuthStdErrInset::SaveData()
{
    using namespace azimuth_insets;
    // The field shows the reference at display precision: reading that text back is no edit.
    if (m_edited == m_reference || m_edited == AtDisplayPrecision(163, m_reference)) {
        // Puts back the full value: with four decimals shown, a reference of 0.00123 returns from
        // the field as 0.0012, and the lost digits must not stay in m_edited.
        m_edited = m_reference;
        return 1;
    }
    {
        // The enclosing block ends the undo action before AskReference runs again.
        tPanelUndoAction undo(this, kEditText, 1);
        try {
            tAzimuthRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
                rs.Edit();
                rs.RowData().AzimuthStandardError = m_edited;
                // The record buffer already holds the edited value here, so the copy matches what
                // Update writes.
                m_row = rs.RowData();
                rs.Update();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    // The requester is asked again because its answer can differ from the typed value, for example
    // a default after the field was emptied. The call also runs when no record was found or the
    // write failed, and then discards the entry.
    AskReference();
    return 1;
}

// ---- The level run summary

IMPLEMENT_DYNAMIC(tLevelRunSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tLevelRunSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(azimuth_insets::kStateCombo, OnStatusChange)
    ON_BN_CLICKED(azimuth_insets::kAdjustmentCheck, OnUseInAdjustment)
END_MESSAGE_MAP()

tLevelRunSummaryInset::tLevelRunSummaryInset(const tRecordHandle& levelRun)
    : tSurveyDataInset(IDD_LEVEL_RUN_SUMMARY_INSET, levelRun)
{
}

tLevelRunSummaryInset::~tLevelRunSummaryInset() = default;

int tLevelRunSummaryInset::ReloadData()
{
    m_row = tLevelRunTbl{};
    // Null has to stand for an unknown standard error, as UpdateUI tests for it; a 0 would count
    // as a weight when the record is missing.
    m_row.DeltaElevation = m_row.DeltaHeightStdError = azimuth_insets::kNull;
    azimuth_insets::ReadRow(ttLevelRun, RecordHandle().recordID, m_row);
    m_status = m_row.ObservationStatus;
    m_class = m_row.ObservationUsage;
    m_useInAdjustment = m_row.fAdjustmentEnabled;
    return 1;
}

void tLevelRunSummaryInset::InitialiseUI()
{
    // m_state must be attached to its control by an earlier data exchange. A selection made in
    // that pass found no entries, which is why the exchange is repeated after filling.
    azimuth_insets::FillStateCombo(m_state);
    // The entries exist now: the state is shown, then the controls follow the read-only state.
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tLevelRunSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace azimuth_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_AutoDisable(pDX, kAdjustmentCheck);
    DDX_Control(pDX, kStateCombo, m_state);
    DDX_Control(pDX, kAdjustmentCheck, m_adjustment);
    if (!pDX->m_bSaveAndValidate) {
        long from = m_row.FromPointID, to = m_row.ToPointID;
        DDX_PointID(pDX, kFromPoint, from, 0);
        DDX_PointID(pDX, kToPoint, to, 0);
        // Shown from a copy and while loading only, so the height difference cannot be changed
        // through this inset.
        double delta = m_row.DeltaElevation;
        DDX_ElevationDelta(pDX, kDeltaElevation, delta, 0);
    }
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
}

// Decides whether the adjustment box is open, for itself and for SaveData. With status 0, class 0,
// no turns and a null standard error the box is closed; 3 turns or an error of 0.002 would open
// it.
void tLevelRunSummaryInset::UpdateUI()
{
    // A run takes part in the adjustment only with a weight: turns to derive it from, or its own.
    m_adjustmentChoice = !tPropertyDialogFrame::ReadOnly() && m_status == 0 && m_class == 0 &&
                         (m_row.NumberOfTurns != 0 || !IsNullDouble(m_row.DeltaHeightStdError));
    if (m_adjustment.GetSafeHwnd()) {
        // As with the azimuth, a closed box shows unchecked whatever the stored flag says.
        m_adjustment.SetCheck(m_adjustmentChoice && m_row.fAdjustmentEnabled ? BST_CHECKED : BST_UNCHECKED);
        m_adjustment.EnableWindow(m_adjustmentChoice ? TRUE : FALSE);
    }
    tSurveyDataInset::UpdateUI();
}

void tLevelRunSummaryInset::OnStatusChange()
{
    // The new state is saved first, then the box opens or closes to match it.
    Save(false);
    UpdateUI();
}

void tLevelRunSummaryInset::OnUseInAdjustment()
{
    // Taken from the control by hand, because the exchange attaches the box without reading its
    // check state.
    m_useInAdjustment = m_adjustment.GetCheck() == BST_CHECKED ? 1 : 0;
    Save(false);
    UpdateUI();
}

int tLevelRunSummaryInset::SaveData()
{
    // The height difference is not compared, as this inset never edits it; status, class and the
    // flag are the whole set of values it can save.
    const bool changed = m_status != m_row.ObservationStatus || m_class != m_row.ObservationUsage;
    const bool flagChanged = m_useInAdjustment != m_row.fAdjustmentEnabled;
    if (!changed && !flagChanged) return 1;
    // Created after the check for changes, so the undo action covers a real write.
    tPanelUndoAction undo(this, azimuth_insets::kEditText, 1);
    try {
        tLevelRunRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            // Status and class go out in an update without the blocker, and the flag follows in a
            // second one, so that recomputing is held back for the flag alone.
            if (changed) {
                rs.Edit();
                rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
                rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
                rs.Update();
            }
            // With the box closed, the flag in the record stays as it is, even if the member
            // differs.
            if (flagChanged && m_adjustmentChoice) {
                tRecomputeBlocker blocker(true);
                rs.Edit();
                rs.RowData().fAdjustmentEnabled = m_useInAdjustment;
                rs.Update();
            }
            // Read back after both updates, so that the next comparison and the weight test in
            // UpdateUI use the stored row.
            m_row = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// ---- The level run's standard error

IMPLEMENT_DYNAMIC(tLevelRunStdErrorInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tLevelRunStdErrorInset, tSurveyDataInset)
END_MESSAGE_MAP()

tLevelRunStdErrorInset::tLevelRunStdErrorInset(const tRecordHandle& levelRun)
    : tSurveyDataInset(IDD_LEVEL_RUN_STDERR_INSET, levelRun), m_edited(azimuth_insets::kNull),
      m_reference(azimuth_insets::kNull), m_length(azimuth_insets::kNull)
{
}

tLevelRunStdErrorInset::~tLevelRunStdErrorInset() = default;

void tLevelRunStdErrorInset::AskReference()
{
    // The requester gives the run's own error or a default, and an equal m_edited marks the field
    // as unedited.
    m_reference = azimuth_insets::RequestedStdError(RecordHandle(), azimuth_insets::kLevelRunStdErrorType);
    m_edited = m_reference;
}

int tLevelRunStdErrorInset::ReloadData()
{
    m_row = tLevelRunTbl{};
    // Unlike the turns, the length has a null: a missing record shows 0 turns and an unknown
    // length.
    m_row.Distance = azimuth_insets::kNull;
    azimuth_insets::ReadRow(ttLevelRun, RecordHandle().recordID, m_row);
    // Turns and length get members of their own because the exchange functions need variables to
    // write to; m_row stays as read.
    m_turns = m_row.NumberOfTurns;
    m_length = m_row.Distance;
    AskReference();
    return 1;
}

void tLevelRunStdErrorInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace azimuth_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    // The three fields are handed to the automatic disabling before their values are exchanged.
    DDX_AutoDisable(pDX, kLevelStdError);
    DDX_AutoDisable(pDX, kTurns);
    DDX_AutoDisable(pDX, kRunLength);
    DDX_LengthStdError(pDX, kLevelStdError, m_edited, 0);
    // The number of turns and the length are shown only; the template makes them read-only.
    DDX_PositiveLong(pDX, kTurns, m_turns);
    DDX_Length(pDX, kRunLength, m_length, 0);
}

// Stores the standard error and nothing else; whatever the exchange puts into m_turns and m_length
// is not written.
int tLevelRunStdErrorInset::SaveData()
{
    using namespace azimuth_insets;
    if (m_edited == m_reference || m_edited == AtDisplayPrecision(kLevelRunStdErrorType, m_reference)) {
        // The text matched the rounded reference, so the unrounded value is restored and no undo
        // action is created.
        m_edited = m_reference;
        return 1;
    }
    {
        // Lives in a block of its own, so the action is finished before the reference is asked for
        // again.
        tPanelUndoAction undo(this, kEditText, 1);
        try {
            tLevelRunRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            // If the record cannot be found, nothing is written, and the call of AskReference
            // below replaces the typed value.
            if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
                rs.Edit();
                rs.RowData().DeltaHeightStdError = m_edited;
                // Copied between the assignment and Update, when the buffer already carries the
                // new error.
                m_row = rs.RowData();
                rs.Update();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    // Brings the field back in line with the requester, so an unchanged second save ends at the
    // first test.
    AskReference();
    return 1;
}

// ---- Registration

void RegisterAzimuthAndLevelRunInsets()
{
    using C = tSurveyInsetCreators;
    // Each creator takes the record handle from the arguments and returns a new inset as a plain
    // pointer, so the receiver has to take charge of it. The name is the key of the registration
    // and must stay in step with those who ask for an inset by name.
    C::Register("tAzimuthSummaryInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tAzimuthSummaryInset(a.handle); });
    C::Register("tAzimuthStdErrInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tAzimuthStdErrInset(a.handle); });
    C::Register("tLevelRunSummaryInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLevelRunSummaryInset(a.handle); });
    C::Register("tLevelRunStdErrorInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLevelRunStdErrorInset(a.handle); });
}

namespace azimuth_insets {

// The insets join the record sheet when the library loads.
struct tRegistration {
    // Runs during static initialisation, before main or while the library loads, so Register must
    // not depend on other static objects that may not be constructed yet.
    tRegistration() { RegisterAzimuthAndLevelRunInsets(); }
};
// Nothing reads this object; it is there for the effect of its constructor, and removing it would
// drop this registration.
const tRegistration registration;

} // namespace azimuth_insets
