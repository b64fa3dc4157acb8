/*
 * Shows terrestrial, reduced and laser observations in property insets and lets parts of them be
 * edited. ReloadData copies the record, and any set-up it needs, into members, and DoDataExchange
 * moves those members to and from the controls. The insets that save compare the members with the
 * values last taken from the database, and open an undo action and a recordset just when something
 * differs. Loading the library registers a creator for each inset class here, and for the set-up
 * and target insets, under its class name.
 */
#include "survey/panels/tTerrestrialObsInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tRequester.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/panels/tTerrestrialSetupInsets.h"
#include "survey/shell/tSurveySeams.h"

namespace terrestrial_obs_insets {

// Marks a real without a value. It is a finite number that equals itself, unlike a NaN, so two
// empty values compare as unchanged. The tests use == against exactly this value, so it must not
// be scaled or rounded on the way to them.
constexpr double kNull = 1e308;
// The undo description of an edited record, and of the laser azimuth correction.
constexpr UINT kEditText = 50066;
constexpr UINT kCorrectionText = 50437;
// The recompute-finished system event.
constexpr int kRecomputeFinished = 17;

// An identifier has meaning within its own template alone: 1341 is the backsight point in the
// terrestrial summary, the target height in the laser summary and a standard error below. The
// three summary insets share kStateCombo.
constexpr int kStateCombo = 1654;
constexpr int kAdjustmentCheck = 7548;
constexpr int kShowAtGround = 1725;
constexpr int kQuality = 7607;
constexpr int kStdErrorEdits[3] = {7553, 1341, 1342};
constexpr int kStdErrorSource = 1343;

tTableQuery* Query()
{
    // The desktop's client comes first and the internal client stands in when there is none; with
    // neither, the result is null and reads fail quietly.
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Copies the row out, so the caller does not depend on how long the query keeps its data. On
// failure the output is left untouched, so callers fill it beforehand with what an unreadable row
// should look like. The cast is unchecked: Row must be the structure that belongs to the table
// type. Identifier 0 means no record.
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

// A set-up that cannot be read: identifiers 0, reals null.
tTerrestrialSetupTbl EmptySetup()
{
    tTerrestrialSetupTbl row{};
    row.StartTime = row.StopTime = row.InstrumentHeight = kNull;
    row.SetupDistance1 = row.SetupDistance2 = row.BacksightBearing = row.SetupAngle = row.SetupValue = kNull;
    return row;
}

// Gives a complete row in every case. One that could not be read has TerrestrialSetupID 0, which
// the save methods test before they seek, and null reals, so its heights show as empty and not as
// 0.
tTerrestrialSetupTbl ReadSetup(long id)
{
    tTerrestrialSetupTbl row = EmptySetup();
    if (!ReadRow(ttTerrestrialSetup, id, row)) row = EmptySetup();
    return row;
}

tDisplaySettings& Settings()
{
    // Created on first use, so the insets can read and change the settings without a null test.
    if (!tDisplaySettings::Global()) tDisplaySettings::Global(new tDisplaySettings);
    return *tDisplaySettings::Global();
}

// The template's caption followed by the summary of the station set-up, when it has one.
void CaptionFromSetup(tPanel& panel, long setupID)
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    tPacketUtility* packets = client ? client->PacketUtility() : nullptr;
    const tString summary = packets && setupID ? packets->RecordHandleSummary(tRecordHandle(ttTerrestrialSetup, setupID)) : tString();
    // Builds on the original caption and not the current one, so a second call replaces the
    // summary where it would otherwise append another. Without a client, a set-up or a summary the
    // caption stays as it is.
    if (!summary.IsEmpty()) panel.Caption(tString(panel.OriginalCaption().GetString()) + ": " + summary);
}

void AddStateEntries(CComboBox& combo)
{
    // Cleared first, so that initialising the window again does not list the states twice.
    combo.ResetContent();
    for (UINT text : {65u, 50163u, 67u}) combo.AddString(LoadStr(text));
}

void Disable(CWnd& panel, int id)
{
    if (CWnd* control = panel.GetDlgItem(id)) control->EnableWindow(FALSE);
}

} // namespace terrestrial_obs_insets

tString BacksightAzimuthLabel(int code)
{
    tString label(LoadStr(2220));
    // Code 0 gives the plain label with a colon. Codes 1 to 3 add a text in brackets, numbered
    // 2220 plus the code, so code 2 loads text 2222. Any other code leaves the brackets empty.
    if (code != 0) {
        label += " (";
        if (code >= 1 && code <= 3) label += LoadStr(2220 + static_cast<unsigned>(code));
        label += ")";
    }
    label += ":";
    return label;
}

void LastBacksightAzimuth(long backsightPoint, long setupID, int& code, double& azimuth, int& quality)
{
    // The outputs start as the answer for no azimuth: code 0, null, quality 4. The seam fills
    // locals instead of the outputs, so values left behind by a call that returns false do not
    // reach the caller.
    code = 0;
    azimuth = terrestrial_obs_insets::kNull;
    quality = 4;
    const auto& ask = tSurveySeams::Current().setupAzimuth;
    int c = 0;
    double a = terrestrial_obs_insets::kNull;
    int q = 4;
    if (ask && ask(backsightPoint, setupID, c, a, q)) {
        code = c;
        azimuth = a;
        quality = q;
    }
}

// When showing, this writes the text for the source and clears the label for a source outside 0 to
// 2. When saving, it leaves the label alone and works out from the three figures whether one was
// edited, reporting that through source and usesDefault.
void DDX_StdErrorSource(CDataExchange* pDX, int id, long& source, const double shown[3], const double requester[3],
                        const double own[3], int usesDefault[3], const int missing[3])
{
    if (!pDX->m_bSaveAndValidate) {
        const unsigned text = source == 0 ? 2226 : source == 1 ? 2225 : source == 2 ? 2224 : 0;
        tString shownText(text ? LoadStr(text) : "");
        if (shownText.GetLength() > 64) shownText = shownText.Left(64);
        if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id)) control->SetWindowText(shownText);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // A component without an observation has no standard error of its own to edit, so it
        // cannot change the source.
        if (missing[i]) continue;
        // A default figure counts as edited when it differs from the requester's, a stored one
        // when it differs from the row's. With a default of 5, reading back 5 changes nothing,
        // while 7 clears the default flag and sets the source to 1. One edited component is enough
        // to change the source for the whole observation.
        if ((usesDefault[i] && shown[i] != requester[i]) || (!usesDefault[i] && shown[i] != own[i])) {
            usesDefault[i] = 0;
            source = 1;
        }
    }
}

// ---- The terrestrial observation summary

IMPLEMENT_DYNAMIC(tTerrestrialObsSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tTerrestrialObsSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(terrestrial_obs_insets::kStateCombo, OnStateChanged)
    ON_BN_CLICKED(terrestrial_obs_insets::kAdjustmentCheck, OnAdjustmentFlag)
END_MESSAGE_MAP()

tTerrestrialObsSummaryInset::tTerrestrialObsSummaryInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_TERRESTRIAL_OBS_SUMMARY_INSET, observation), m_height(terrestrial_obs_insets::kNull)
{
    // The caption needs the station set-up, so the rows are read here already, ahead of the read
    // that the sheet makes before the window appears.
    ReloadData();
    terrestrial_obs_insets::CaptionFromSetup(*this, m_obs.TerrestrialSetupID);
}

tTerrestrialObsSummaryInset::~tTerrestrialObsSummaryInset() = default;

int tTerrestrialObsSummaryInset::ReloadData()
{
    using namespace terrestrial_obs_insets;
    // Zeroed first because ReadRow leaves its output alone on failure; otherwise the previous
    // content would stay on show.
    m_obs = tTerrestrialObservationTbl{};
    ReadRow(ttTerrestrialObservation, RecordHandle().recordID, m_obs);
    m_station = ReadSetup(m_obs.TerrestrialSetupID);
    m_targetPoint = ReadSetup(m_obs.TargetSetupID).PointID;
    // The editable members restart from the rows just read, so edits not yet saved are dropped and
    // a save straight afterwards finds nothing to write.
    m_status = m_obs.ObservationStatus;
    m_class = m_obs.ObservationUsage;
    m_adjustmentFlag = m_obs.fAdjustmentEnabled != 0;
    m_height = m_station.InstrumentHeight;
    return 1;
}

void tTerrestrialObsSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_obs_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_AutoDisable(pDX, kAdjustmentCheck);
    DDX_AutoReadOnly(pDX, 1340);
    DDX_Control(pDX, kStateCombo, m_state);
    DDX_Control(pDX, kAdjustmentCheck, m_adjustment);
    DDX_Length(pDX, 1340, m_height, 0);
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
    // The three points are for showing, and SaveData writes none of them. The locals are there
    // because DDX_PointID works on a long variable, not on the row's own field.
    if (!pDX->m_bSaveAndValidate) {
        long station = m_station.PointID;
        long backsight = m_station.BacksightPointID;
        DDX_PointID(pDX, 1339, station, 0);
        DDX_PointID(pDX, 1647, m_targetPoint, 0);
        DDX_PointID(pDX, 1341, backsight, 0);
    }
}

void tTerrestrialObsSummaryInset::InitialiseUI()
{
    using namespace terrestrial_obs_insets;
    // A set-up with this flag does not have its instrument height edited from here.
    if (m_station.fSetupFlag) Disable(*this, 1340);
    // The list must be filled before UpdateData, whose exchange selects the current state in it.
    AddStateEntries(m_state);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tTerrestrialObsSummaryInset::UpdateUI()
{
    // The flag can be changed only for status 0 with usage 0. In any other state the box is greyed
    // and shown unchecked, even if the row still holds 1; the stored flag is not cleared by that.
    // SaveData uses this member too, as it was last worked out here.
    m_adjustmentEditable = !tPropertyDialogFrame::ReadOnly() && m_status == 0 && m_class == 0;
    if (m_adjustment.GetSafeHwnd()) {
        m_adjustment.SetCheck(m_adjustmentEditable && m_obs.fAdjustmentEnabled ? BST_CHECKED : BST_UNCHECKED);
        m_adjustment.EnableWindow(m_adjustmentEditable ? TRUE : FALSE);
    }
    tSurveyDataInset::UpdateUI();
}

void tTerrestrialObsSummaryInset::OnStateChanged()
{
    Save(false);
    // Comes after the save, since the check box depends on m_obs, which SaveData refreshes.
    UpdateUI();
}

void tTerrestrialObsSummaryInset::OnAdjustmentFlag()
{
    // Read by hand, because DoDataExchange attaches the check box but does not transfer its value.
    m_adjustmentFlag = m_adjustment.GetCheck() == BST_CHECKED;
    Save(false);
    UpdateUI();
}

int tTerrestrialObsSummaryInset::SaveData()
{
    // The observation: its state, and its adjustment flag, which asks for no recompute.
    const bool stateChanged = m_status != m_obs.ObservationStatus || m_class != m_obs.ObservationUsage;
    const bool flagChanged = m_adjustmentFlag != (m_obs.fAdjustmentEnabled != 0);
    if (stateChanged || flagChanged) {
        tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
        try {
            tTerrestrialObservationRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
                // State and flag are two separate updates of the same row, so that the recompute
                // blocker can cover one and not the other.
                if (stateChanged) {
                    rs.Edit();
                    rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
                    rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
                    rs.Update();
                }
                // m_adjustmentEditable still belongs to the state before this save, because
                // UpdateUI runs only afterwards.
                if (flagChanged && m_adjustmentEditable) {
                    // Lives to the end of this block and so covers the flag's update alone; moved
                    // further out it would also hold back the recompute for a changed state.
                    tRecomputeBlocker blocker(true);
                    rs.Edit();
                    rs.RowData().fAdjustmentEnabled = m_adjustmentFlag ? 1 : 0;
                    rs.Update();
                }
                // The recordset's row becomes the new basis for comparison. If an exception or a
                // failed seek skips this line, the old copy stays and the next save sees the same
                // difference again.
                m_obs = rs.RowData();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    // The station set-up: its instrument height serves every observation made from it.
    if (m_station.TerrestrialSetupID != 0 && m_height != m_station.InstrumentHeight) {
        // The set-up is a row of another table and gets an undo action apart from the
        // observation's.
        tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
        try {
            tTerrestrialSetupRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(m_station.TerrestrialSetupID) == 1) {
                rs.Edit();
                rs.RowData().InstrumentHeight = m_height;
                rs.Update();
                m_station = rs.RowData();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    return 1;
}

// ---- The reduced observation summary

IMPLEMENT_DYNAMIC(tReducedObsSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tReducedObsSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(terrestrial_obs_insets::kStateCombo, OnStateChanged)
END_MESSAGE_MAP()

tReducedObsSummaryInset::tReducedObsSummaryInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_REDUCED_OBS_SUMMARY_INSET, observation)
{
}

tReducedObsSummaryInset::~tReducedObsSummaryInset() = default;

int tReducedObsSummaryInset::ReloadData()
{
    // A failed read leaves this zeroed row, so both points and the state become 0.
    m_obs = tReducedObservationTbl{};
    terrestrial_obs_insets::ReadRow(ttReducedObservation, RecordHandle().recordID, m_obs);
    m_fromPoint = m_obs.FromPointID;
    m_toPoint = m_obs.ToPointID;
    m_status = m_obs.ObservationStatus;
    m_class = m_obs.ObservationUsage;
    return 1;
}

void tReducedObsSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_obs_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_Control(pDX, kStateCombo, m_state);
    // The points are shown only: they are never written, so they are not read back either (a
    // typed name would be dropped, an unknown one would block a change of state).
    if (!pDX->m_bSaveAndValidate) {
        DDX_PointID(pDX, 1339, m_fromPoint, 0);
        DDX_PointID(pDX, 1647, m_toPoint, 0);
    }
    // Outside the condition because the state is the one value of this inset that is edited and
    // has to be read back.
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
}

void tReducedObsSummaryInset::InitialiseUI()
{
    using namespace terrestrial_obs_insets;
    AddStateEntries(m_state);
    // Set for these two edits whatever the read-only state of the property window, in line with
    // the exchange, which does not read them back.
    for (int id : {1339, 1647})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) edit->SetReadOnly(TRUE);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tReducedObsSummaryInset::OnStateChanged()
{
    Save(false);
    UpdateUI();
}

int tReducedObsSummaryInset::SaveData()
{
    // Leaves before the undo action and the recordset exist, so a save without a change of state
    // opens neither.
    if (m_status == m_obs.ObservationStatus && m_class == m_obs.ObservationUsage) return 1;
    tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
    try {
        tReducedObservationRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            rs.Edit();
            rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
            rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
            rs.Update();
            m_obs = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// ---- The laser observation summary

IMPLEMENT_DYNAMIC(tLaserObsSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tLaserObsSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(terrestrial_obs_insets::kStateCombo, OnStateChanged)
END_MESSAGE_MAP()

tLaserObsSummaryInset::tLaserObsSummaryInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_LASER_OBS_SUMMARY_INSET, observation), m_stationHeight(terrestrial_obs_insets::kNull),
      m_targetHeight(terrestrial_obs_insets::kNull)
{
    // As in the terrestrial summary, the caption needs the set-up identifier from the row.
    ReloadData();
    terrestrial_obs_insets::CaptionFromSetup(*this, m_obs.InstrumentSetupID);
}

tLaserObsSummaryInset::~tLaserObsSummaryInset() = default;

int tLaserObsSummaryInset::ReloadData()
{
    using namespace terrestrial_obs_insets;
    m_obs = tLaserObservationTbl{};
    ReadRow(ttLaserObservation, RecordHandle().recordID, m_obs);
    // Station and target are both rows of the set-up table. The whole rows are kept beside the
    // editable members, because SaveData compares against them and takes the identifiers to seek
    // from them.
    m_station = ReadSetup(m_obs.InstrumentSetupID);
    m_target = ReadSetup(m_obs.TargetSetupID);
    m_stationPoint = m_station.PointID;
    m_stationHeight = m_station.InstrumentHeight;
    m_targetPoint = m_target.PointID;
    m_targetHeight = m_target.InstrumentHeight;
    m_status = m_obs.ObservationStatus;
    m_class = m_obs.ObservationUsage;
    return 1;
}

void tLaserObsSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_obs_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_Control(pDX, kStateCombo, m_state);
    DDX_Length(pDX, 1340, m_stationHeight, 0);
    DDX_PointID(pDX, 1647, m_targetPoint, 0);
    DDX_Length(pDX, 1341, m_targetHeight, 0);
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
    // The station point is shown only, unlike the target point, which is read back and saved.
    if (!pDX->m_bSaveAndValidate) DDX_PointID(pDX, 1339, m_stationPoint, 0);
}

void tLaserObsSummaryInset::InitialiseUI()
{
    using namespace terrestrial_obs_insets;
    // Each height follows the flag of its own set-up, so one can be locked while the other stays
    // editable.
    if (m_station.fSetupFlag) Disable(*this, 1340);
    if (m_target.fSetupFlag) Disable(*this, 1341);
    AddStateEntries(m_state);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tLaserObsSummaryInset::OnStateChanged()
{
    Save(false);
    UpdateUI();
}

int tLaserObsSummaryInset::SaveData()
{
    if (m_status != m_obs.ObservationStatus || m_class != m_obs.ObservationUsage) {
        tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
        try {
            tLaserObservationRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
                rs.Edit();
                rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
                rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
                rs.Update();
                m_obs = rs.RowData();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    // A change in one set-up writes both. If the target height goes from 1.5 to 1.6, the station
    // row is updated as well, with the height it already had. Heights of set-ups that could not be
    // read are null on both sides and so count as unchanged.
    const bool setupsChanged = m_stationHeight != m_station.InstrumentHeight || m_targetPoint != m_target.PointID ||
                               m_targetHeight != m_target.InstrumentHeight;
    if (setupsChanged) {
        // The station height, the target point and the target height are written together.
        tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
        try {
            tTerrestrialSetupRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            // One recordset serves both rows, one seek after the other. An unread set-up has
            // identifier 0 and is passed over without keeping the other from being written.
            if (m_station.TerrestrialSetupID != 0 && rs.SeekByHandle(m_station.TerrestrialSetupID) == 1) {
                rs.Edit();
                rs.RowData().InstrumentHeight = m_stationHeight;
                rs.Update();
                m_station = rs.RowData();
            }
            if (m_target.TerrestrialSetupID != 0 && rs.SeekByHandle(m_target.TerrestrialSetupID) == 1) {
                rs.Edit();
                rs.RowData().PointID = static_cast<std::int32_t>(m_targetPoint);
                rs.RowData().InstrumentHeight = m_targetHeight;
                rs.Update();
                m_target = rs.RowData();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    return 1;
}

// ---- The terrestrial observation values

IMPLEMENT_DYNAMIC(tTerrObsInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tTerrObsInset, tSurveyDataInset)
    ON_BN_CLICKED(1790, OnObsDisplay)
    ON_BN_CLICKED(1791, OnObsDisplay)
    ON_BN_CLICKED(terrestrial_obs_insets::kShowAtGround, OnShowAtGround)
END_MESSAGE_MAP()

tTerrObsInset::tTerrObsInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_TERR_OBS_INSET, observation), m_backsightAzimuth(terrestrial_obs_insets::kNull), m_quality(&m_tips)
{
}

tTerrObsInset::~tTerrObsInset()
{
    // m_quality was given a pointer to m_tips, so its window is closed here, while both members
    // still exist.
    if (m_quality.GetSafeHwnd()) m_quality.DestroyWindow();
}

BOOL tTerrObsInset::OnInitDialog()
{
    // The tips come before the base initialisation, which runs the first data exchange and with it
    // attaches m_quality, the control that points to them.
    m_tips.Create(this);
    return tSurveyDataInset::OnInitDialog();
}

int tTerrObsInset::ReloadData()
{
    using namespace terrestrial_obs_insets;
    m_obs = tTerrestrialObservationTbl{};
    ReadRow(ttTerrestrialObservation, RecordHandle().recordID, m_obs);
    // This is a display setting and not part of the record. It has to be read before
    // UpdateObservationValues, which passes it to the reduction.
    m_showAtGround = Settings().ShowTerrestrialObservationsAtGround() != 0;
    tTerrestrialSetupTbl station = EmptySetup();
    if (ReadRow(ttTerrestrialSetup, m_obs.TerrestrialSetupID, station))
        LastBacksightAzimuth(station.BacksightPointID, station.TerrestrialSetupID, m_backsightCode, m_backsightAzimuth,
                             m_backsightQuality);
    else {
        // The same answer for no azimuth that LastBacksightAzimuth starts from, so an unreadable
        // station and an unknown azimuth look alike.
        m_backsightCode = 0;
        m_backsightAzimuth = kNull;
        m_backsightQuality = 4;
    }
    UpdateObservationValues();
    return 1;
}

void tTerrObsInset::UpdateObservationValues()
{
    tSurveySeams::tTerrObsValues values;
    const auto& reduce = tSurveySeams::Current().reduceTerrObs;
    // Without a reduction function, or for identifier 0, the group receives the values as they are
    // constructed. Observed and reduced figures are both kept, so OnObsDisplay can redraw without
    // reducing again.
    if (reduce && RecordHandle().recordID != 0) reduce(RecordHandle().recordID, m_showAtGround, values);
    for (int i = 0; i < 3; ++i) {
        m_group.observed[i] = values.observed[i];
        m_group.reduced[i] = values.reduced[i];
    }
}

void tTerrObsInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_obs_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    // Attached once, and only if the template has the control; that is why the other methods test
    // for its window before they use it.
    if (!m_quality.GetSafeHwnd() && GetDlgItem(kQuality)) DDX_Control(pDX, kQuality, m_quality);
    DDX_AutoDisable(pDX, kShowAtGround);
    DDX_AutoDisable(pDX, 1790);
    DDX_AutoDisable(pDX, 1791);
    // Nothing is read back from these fields: the inset shows the figures and the azimuth but does
    // not edit them.
    if (!pDX->m_bSaveAndValidate) {
        DDX_TerrObsGroup(pDX, m_group);
        DDX_Azimuth(pDX, 1454, m_backsightAzimuth, 0);
    }
}

void tTerrObsInset::InitialiseUI()
{
    tSurveyDataInset::InitialiseUI();
    // The quality only shows.
    if (m_quality.GetSafeHwnd()) m_quality.EnableWindow(FALSE);
}

void tTerrObsInset::UpdateUI()
{
    using namespace terrestrial_obs_insets;
    m_group.display = -1;
    UpdateObservationValues();
    // The values above are refreshed even before the window exists; everything that touches
    // controls waits for it.
    if (GetSafeHwnd()) {
        SetTerrObsGroupDisplay(this, m_group, -1);
        // The values of the form picked.
        CDataExchange dx(this, FALSE);
        // An exchange object made by hand sends just this group to the controls, without running
        // the whole DoDataExchange.
        DDX_TerrObsGroup(&dx, m_group);
        SetDlgItemText(1843, tConvert::TerrObsDerivation(static_cast<tTerrObsDerivation>(m_obs.ObservationCode2)));
        SetDlgItemText(7554, BacksightAzimuthLabel(m_backsightCode));
        if (m_quality.GetSafeHwnd()) m_quality.SetQuality(m_backsightQuality);
        if (GetDlgItem(kShowAtGround)) CheckDlgButton(kShowAtGround, m_showAtGround ? BST_CHECKED : BST_UNCHECKED);
    }
    tSurveyDataInset::UpdateUI();
}

void tTerrObsInset::HandleEvent(tSystemEvent* event)
{
    // A recompute can change the figures shown, so the inset reloads when it ends. A null event
    // skips this test, and every event is still handed to the base.
    if (event && event->code == terrestrial_obs_insets::kRecomputeFinished) ReloadUI();
    tSurveyDataInset::HandleEvent(event);
}

void tTerrObsInset::OnShowAtGround()
{
    m_showAtGround = IsDlgButtonChecked(terrestrial_obs_insets::kShowAtGround) == BST_CHECKED;
    // Stored in the shared settings, so that the next ReloadData of an inset of this class picks
    // up the same choice. The values are then worked out again before UpdateData shows them.
    terrestrial_obs_insets::Settings().ShowTerrestrialObservationsAtGround(m_showAtGround ? 1 : 0);
    UpdateObservationValues();
    UpdateData(FALSE);
}

void tTerrObsInset::OnObsDisplay()
{
    // Has to run first: it settles m_group.display, which the next line stores as the setting.
    SetTerrObsGroupDisplay(this, m_group, -1);
    terrestrial_obs_insets::Settings().TerrObsDisplay(static_cast<tTerrObsDisplayTypes>(m_group.display));
    UpdateData(FALSE);
}

// ---- The standard errors

IMPLEMENT_DYNAMIC(tTerrestrialStdErrorInset, tSurveyDataInset)

tTerrestrialStdErrorInset::tTerrestrialStdErrorInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_TERRESTRIAL_STD_ERROR_INSET, observation)
{
    // Null until ReloadData runs, so no figure passes for a real 0.
    for (int i = 0; i < 3; ++i) m_shown[i] = m_requester[i] = terrestrial_obs_insets::kNull;
}

tTerrestrialStdErrorInset::~tTerrestrialStdErrorInset() = default;

void tTerrestrialStdErrorInset::OwnValues(double own[3], double observed[3]) const
{
    // Sets the component order that every array of this inset follows: 0 horizontal angle, 1
    // vertical angle, 2 distance. The edit controls, the requester's field types and the targets
    // in SaveData must keep the same order.
    own[0] = m_obs.HorizontalAngleStdError;
    own[1] = m_obs.VerticalAngleStdError;
    own[2] = m_obs.DistanceStdError;
    observed[0] = m_obs.HorizontalAngle;
    observed[1] = m_obs.VerticalAngle;
    observed[2] = m_obs.Distance;
}

int tTerrestrialStdErrorInset::ReloadData()
{
    using namespace terrestrial_obs_insets;
    m_obs = tTerrestrialObservationTbl{};
    if (!ReadRow(ttTerrestrialObservation, RecordHandle().recordID, m_obs)) {
        // The zeroed row would pass for observations and errors of exactly 0. Null marks all three
        // components as missing instead, which empties their edits and makes them read-only.
        m_obs.HorizontalAngle = m_obs.VerticalAngle = m_obs.Distance = kNull;
        m_obs.HorizontalAngleStdError = m_obs.VerticalAngleStdError = m_obs.DistanceStdError = kNull;
    }
    m_source = m_obs.ObservationCode1;
    tRequester requester;
    // The requester answers for a given record, so the context is set before the first GetInfo.
    requester.SetContext(RecordHandle());
    const int types[3] = {163, 164, 165};
    for (int i = 0; i < 3; ++i) {
        double value = kNull;
        // Put back to null when there is no answer, whatever the call may have left in value.
        if (!requester.GetInfo(static_cast<tSurveyFieldTypes>(types[i]), value, 1)) value = kNull;
        m_requester[i] = value;
    }
    double own[3], observed[3];
    OwnValues(own, observed);
    for (int i = 0; i < 3; ++i) {
        // With nothing stored and a requester value of 5, the edit shows 5 and the default flag is
        // set. With 3 stored it shows 3 and the flag is clear. Without an observation it stays
        // empty in both cases.
        m_usesDefault[i] = own[i] == kNull;
        m_missing[i] = observed[i] == kNull;
        // A row's own standard error is shown as it is stored, so that an unedited save never
        // replaces it with another figure; the requester's value stands for the default.
        m_shown[i] = m_missing[i] ? kNull : own[i] != kNull ? own[i] : m_requester[i];
    }
    return 1;
}

void tTerrestrialStdErrorInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_obs_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    for (int id : kStdErrorEdits) DDX_AutoDisable(pDX, id);
    DDX_AngleStdError(pDX, kStdErrorEdits[0], m_shown[0], 0);
    DDX_AngleStdError(pDX, kStdErrorEdits[1], m_shown[1], 0);
    DDX_LengthStdError(pDX, kStdErrorEdits[2], m_shown[2], 0);
    double own[3], observed[3];
    OwnValues(own, observed);
    // Must follow the three edits: on saving it compares the figures they have just read, and it
    // sets the source and default flags that SaveData relies on.
    DDX_StdErrorSource(pDX, kStdErrorSource, m_source, m_shown, m_requester, own, m_usesDefault, m_missing);
}

void tTerrestrialStdErrorInset::UpdateUI()
{
    using namespace terrestrial_obs_insets;
    // A component that was not observed cannot be given a standard error.
    for (int i = 0; i < 3; ++i)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kStdErrorEdits[i]))) edit->SetReadOnly(m_missing[i] ? TRUE : FALSE);
    tSurveyDataInset::UpdateUI();
}

int tTerrestrialStdErrorInset::SaveData()
{
    // Source 1 is what an edited figure sets in DDX_StdErrorSource. With any other source nothing
    // was edited and the row stays as it is.
    if (m_source != 1) return 1;
    double own[3], observed[3];
    OwnValues(own, observed);
    // A row that had another source counts as changed at once. A row already at 1 is written only
    // if one of its own figures differs from the stored one.
    bool unchanged = m_source == m_obs.ObservationCode1;
    for (int i = 0; i < 3 && unchanged; ++i)
        if (!(m_shown[i] == own[i] || m_usesDefault[i] || m_missing[i])) unchanged = false;
    if (unchanged) return 1;
    tPanelUndoAction undo(this, terrestrial_obs_insets::kEditText, 1);
    try {
        tTerrestrialObservationRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            rs.Edit();
            tTerrestrialObservationTbl& row = rs.RowData();
            row.ObservationCode1 = static_cast<std::int32_t>(m_source);
            double* targets[3] = {&row.HorizontalAngleStdError, &row.VerticalAngleStdError, &row.DistanceStdError};
            // Defaults are not stored. If all three were null and only the distance was edited,
            // the row receives source 1 and the distance error, while both angle errors stay null
            // and go on following the requester.
            for (int i = 0; i < 3; ++i)
                if (!m_usesDefault[i] && !m_missing[i]) *targets[i] = m_shown[i];
            rs.Update();
            m_obs = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// ---- The reduced observation values

IMPLEMENT_DYNAMIC(tReducedObsInset, tSurveyDataInset)

tReducedObsInset::tReducedObsInset(const tRecordHandle& observation) : tSurveyDataInset(IDD_REDUCED_OBS_INSET, observation) {}

tReducedObsInset::~tReducedObsInset() = default;

int tReducedObsInset::ReloadData()
{
    m_obs = tReducedObservationTbl{};
    // Null instead of the zeroed row, so an unreadable observation is not shown as azimuth 0 and
    // distance 0.
    if (!terrestrial_obs_insets::ReadRow(ttReducedObservation, RecordHandle().recordID, m_obs))
        m_obs.Azimuth = m_obs.ReducedDistance1 = m_obs.ReducedDistance2 = terrestrial_obs_insets::kNull;
    return 1;
}

void tReducedObsInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    tDesktop::DDX(99, pDX, 1445, m_obs.Azimuth, 0);
    tDesktop::DDX(73, pDX, 1446, m_obs.ReducedDistance1, 0);
    DDX_Height(pDX, 1447, m_obs.ReducedDistance2, 0);
}

// ---- The laser observation values

IMPLEMENT_DYNAMIC(tLaserObsInset, tSurveyDataInset)

tLaserObsInset::tLaserObsInset(const tRecordHandle& observation)
    : tSurveyDataInset(IDD_LASER_OBS_INSET, observation), m_lastCorrection(terrestrial_obs_insets::kNull)
{
}

tLaserObsInset::~tLaserObsInset() = default;

int tLaserObsInset::ReloadData()
{
    using namespace terrestrial_obs_insets;
    m_obs = tLaserObservationTbl{};
    if (!ReadRow(ttLaserObservation, RecordHandle().recordID, m_obs))
        m_obs.Azimuth = m_obs.LaserAngle1 = m_obs.LaserAngle2 = m_obs.SlopeDistance = m_obs.Time = kNull;
    // The exchange writes a typed correction straight into m_obs, so the value last known to be
    // stored needs a member of its own to compare with.
    m_lastCorrection = m_obs.LaserAngle1;
    return 1;
}

void tLaserObsInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoReadOnly(pDX, 1845);
    tDesktop::DDX(72, pDX, 1845, m_obs.LaserAngle1, 0);
    // Only the correction above is read back; the azimuth, the second angle and the slope distance
    // are for showing.
    if (!pDX->m_bSaveAndValidate) {
        tDesktop::DDX(99, pDX, 1294, m_obs.Azimuth, 0);
        tDesktop::DDX(72, pDX, 1649, m_obs.LaserAngle2, 0);
        tDesktop::DDX(73, pDX, 1650, m_obs.SlopeDistance, 0);
    }
}

int tLaserObsInset::SaveData()
{
    // An empty correction that stays empty also ends here, since null equals null.
    if (m_obs.LaserAngle1 == m_lastCorrection) return 1;
    tPanelUndoAction undo(this, terrestrial_obs_insets::kCorrectionText, 1);
    try {
        tLaserObservationRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            rs.Edit();
            rs.RowData().LaserAngle1 = m_obs.LaserAngle1;
            // Moves on only when the update reports success. After a refused write the two values
            // still differ, so the next save tries again.
            if (SUCCEEDED(rs.Update())) m_lastCorrection = m_obs.LaserAngle1;
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// ---- Registration

void RegisterTerrestrialInsets()
{
    using C = tSurveyInsetCreators;
    // The names are the keys by which the sheet asks for its insets, and a name without a creator
    // adds nothing; a renamed class therefore needs its string changed at both ends. These
    // creators use the record handle alone and ignore the point and the flag.
    C::Register("tTerrestrialObsSummaryInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrestrialObsSummaryInset(a.handle); });
    C::Register("tReducedObsSummaryInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tReducedObsSummaryInset(a.handle); });
    C::Register("tLaserObsSummaryInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLaserObsSummaryInset(a.handle); });
    C::Register("tTerrObsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrObsInset(a.handle); });
    C::Register("tTerrestrialStdErrorInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrestrialStdErrorInset(a.handle); });
    C::Register("tReducedObsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tReducedObsInset(a.handle); });
    C::Register("tLaserObsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLaserObsInset(a.handle); });
    // The set-up and target insets are declared in another header but join the table here, so one
    // call registers the whole terrestrial group.
    C::Register("tTerrestrialSetupInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrestrialSetupInset(a.handle); });
    C::Register("tLaserSetupInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLaserSetupInset(a.handle); });
    C::Register("tLaserTargetInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tLaserTargetInset(a.handle); });
    C::Register("tTerrestrialTargetInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrestrialTargetInset(a.handle); });
    C::Register("tTerrestrialTarget2Inset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tTerrestrialTarget2Inset(a.handle); });
}

namespace terrestrial_obs_insets {

// The insets join the record sheet when the library loads.
struct tRegistration {
    // Runs during static initialisation, so the creator table must already be usable then, and
    // nothing called from here may count on globals of other files being ready.
    tRegistration() { RegisterTerrestrialInsets(); }
};
// Holds no data; it exists for what its constructor does.
const tRegistration registration;

} // namespace terrestrial_obs_insets
