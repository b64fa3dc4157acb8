#include "survey/panels/tTerrestrialSetupInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"
#include "survey/panels/tTerrestrialObsInsets.h"

#include <memory>

namespace terrestrial_setup_insets {

constexpr double kNull = 1e308;
// The undo description of a set-up's save, and of the deletion of a set-up and of a target.
constexpr UINT kSaveText = 50446;
constexpr UINT kDeleteSetupText = 50441;
constexpr UINT kDeleteTargetText = 50445;
constexpr int kRecomputeFinished = 17;
constexpr int kQuality = 7607;

KodrinClient* Client()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client : KodrinClient::InternalClient();
}

void Disable(CWnd& panel, int id)
{
    if (CWnd* control = panel.GetDlgItem(id)) control->EnableWindow(FALSE);
}

} // namespace terrestrial_setup_insets

// ---- What the set-up insets share

IMPLEMENT_DYNAMIC(tSetupInsetBase, tSurveyDataInset)

tSetupInsetBase::tSetupInsetBase(UINT idTemplate, const tRecordHandle& setup, UINT deleteText)
    : tSurveyDataInset(idTemplate, setup), m_deleteText(deleteText)
{
    using terrestrial_setup_insets::kNull;
    for (tTerrestrialSetupTbl* row : {&m_stored, &m_working}) {
        row->StartTime = row->StopTime = row->InstrumentHeight = kNull;
        row->SetupDistance1 = row->SetupDistance2 = row->BacksightBearing = row->SetupAngle = row->SetupValue = kNull;
    }
}

tSetupInsetBase::~tSetupInsetBase() = default;

void tSetupInsetBase::SetCaptionFromSummary()
{
    KodrinClient* client = terrestrial_setup_insets::Client();
    tPacketUtility* packets = client ? client->PacketUtility() : nullptr;
    const tString summary = packets ? packets->RecordHandleSummary(RecordHandle()) : tString();
    if (!summary.IsEmpty()) Caption(tString(OriginalCaption().GetString()) + ": " + summary);
}

int tSetupInsetBase::ReloadData()
{
    KodrinClient* client = terrestrial_setup_insets::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const void* data = query && RecordHandle().recordID ? query->RowData(ttTerrestrialSetup, RecordHandle().recordID) : nullptr;
    if (data) {
        m_working = *static_cast<const tTerrestrialSetupTbl*>(data);
        m_stored = m_working;
    }
    return 1;
}

void tSetupInsetBase::WriteSetup(bool prismConstant, bool backsight)
{
    try {
        tTerrestrialSetupRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (m_working.TerrestrialSetupID != 0 && rs.SeekByHandle(m_working.TerrestrialSetupID) == 1) {
            rs.Edit();
            rs.RowData().InstrumentHeight = m_working.InstrumentHeight;
            if (prismConstant) rs.RowData().SetupValue = m_working.SetupValue;
            if (backsight) rs.RowData().BacksightPointID = m_working.BacksightPointID;
            if (SUCCEEDED(rs.Update())) m_stored = m_working;
        }
        rs.Close();
    } catch (const _com_error&) {
    }
}

void tSetupInsetBase::DisableWhenFixed(int heightControl)
{
    if (m_working.fSetupFlag) terrestrial_setup_insets::Disable(*this, heightControl);
}

bool tSetupInsetBase::Delete()
{
    tPWUpdateAction update(1);
    tPanelUndoAction undo(this, m_deleteText, 1);
    tSelectionSet set;
    set.Append(RecordHandle().viewID, RecordHandle().recordID);
    set.DeleteEntities(0, nullptr);
    return true;
}

// ---- The station set-up

IMPLEMENT_DYNAMIC(tTerrestrialSetupInset, tSetupInsetBase)

tTerrestrialSetupInset::tTerrestrialSetupInset(const tRecordHandle& setup)
    : tSetupInsetBase(IDD_TERRESTRIAL_SETUP_INSET, setup, terrestrial_setup_insets::kDeleteSetupText), m_quality(&m_tips),
      m_backsightAzimuth(terrestrial_setup_insets::kNull)
{
    SetCaptionFromSummary();
}

tTerrestrialSetupInset::~tTerrestrialSetupInset()
{
    if (m_quality.GetSafeHwnd()) m_quality.DestroyWindow();
}

BOOL tTerrestrialSetupInset::OnInitDialog()
{
    m_tips.Create(this);
    return tSetupInsetBase::OnInitDialog();
}

int tTerrestrialSetupInset::ReloadData()
{
    tSetupInsetBase::ReloadData();
    LastBacksightAzimuth(m_working.BacksightPointID, RecordHandle().recordID, m_backsightCode, m_backsightAzimuth, m_backsightQuality);
    return 1;
}

void tTerrestrialSetupInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace terrestrial_setup_insets;
    tSetupInsetBase::DoDataExchange(pDX);
    DDX_AutoReadOnly(pDX, 1020);
    DDX_AutoReadOnly(pDX, 1453);
    if (!m_quality.GetSafeHwnd() && GetDlgItem(kQuality)) DDX_Control(pDX, kQuality, m_quality);
    DDX_Length(pDX, 1020, m_working.InstrumentHeight, 0);
    long backsight = m_working.BacksightPointID;
    DDX_PointID(pDX, 1453, backsight, 2);
    m_working.BacksightPointID = static_cast<std::int32_t>(backsight);
    if (!pDX->m_bSaveAndValidate) {
        long point = m_working.PointID;
        DDX_PointID(pDX, 1006, point, 0);
        tDesktop::DDX(99, pDX, 1454, m_backsightAzimuth, 0);
    }
}

void tTerrestrialSetupInset::InitialiseUI()
{
    SetDlgItemText(7554, BacksightAzimuthLabel(m_backsightCode));
    DisableWhenFixed(1020);
    // The quality only shows.
    if (m_quality.GetSafeHwnd()) m_quality.EnableWindow(FALSE);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tTerrestrialSetupInset::UpdateUI()
{
    tSetupInsetBase::UpdateUI();
    if (m_quality.GetSafeHwnd()) m_quality.SetQuality(m_backsightQuality);
}

void tTerrestrialSetupInset::HandleEvent(tSystemEvent* event)
{
    if (event && event->code == terrestrial_setup_insets::kRecomputeFinished) ReloadUI();
    tSetupInsetBase::HandleEvent(event);
}

int tTerrestrialSetupInset::SaveData()
{
    if (m_working.InstrumentHeight == m_stored.InstrumentHeight && m_working.BacksightPointID == m_stored.BacksightPointID) return 1;
    tPanelUndoAction undo(this, terrestrial_setup_insets::kSaveText, 1);
    WriteSetup(false, true);
    return 1;
}

// ---- Laser set-ups and targets

IMPLEMENT_DYNAMIC(tLaserSetupInset, tSetupInsetBase)

tLaserSetupInset::tLaserSetupInset(const tRecordHandle& setup)
    : tLaserSetupInset(IDD_LASER_SETUP_INSET, setup, terrestrial_setup_insets::kDeleteSetupText, 1020)
{
}

tLaserSetupInset::tLaserSetupInset(UINT idTemplate, const tRecordHandle& setup, UINT deleteText, int heightControl)
    : tSetupInsetBase(idTemplate, setup, deleteText), m_heightControl(heightControl)
{
    SetCaptionFromSummary();
}

tLaserSetupInset::~tLaserSetupInset() = default;

void tLaserSetupInset::DoDataExchange(CDataExchange* pDX)
{
    tSetupInsetBase::DoDataExchange(pDX);
    DDX_AutoReadOnly(pDX, m_heightControl);
    DDX_Length(pDX, m_heightControl, m_working.InstrumentHeight, 0);
    if (!pDX->m_bSaveAndValidate) {
        long point = m_working.PointID;
        DDX_PointID(pDX, 1006, point, 0);
    }
}

void tLaserSetupInset::InitialiseUI()
{
    DisableWhenFixed(m_heightControl);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

int tLaserSetupInset::SaveData()
{
    if (m_working.InstrumentHeight == m_stored.InstrumentHeight) return 1;
    tPanelUndoAction undo(this, terrestrial_setup_insets::kSaveText, 1);
    WriteSetup(false, false);
    return 1;
}

IMPLEMENT_DYNAMIC(tLaserTargetInset, tLaserSetupInset)

tLaserTargetInset::tLaserTargetInset(const tRecordHandle& setup)
    : tLaserSetupInset(IDD_LASER_TARGET_INSET, setup, terrestrial_setup_insets::kDeleteTargetText, 1698)
{
}

tLaserTargetInset::~tLaserTargetInset() = default;

// ---- Terrestrial targets

IMPLEMENT_DYNAMIC(tTerrestrialTargetInset, tSetupInsetBase)

tTerrestrialTargetInset::tTerrestrialTargetInset(const tRecordHandle& setup)
    : tTerrestrialTargetInset(IDD_TERRESTRIAL_TARGET_INSET, setup)
{
}

tTerrestrialTargetInset::tTerrestrialTargetInset(UINT idTemplate, const tRecordHandle& setup)
    : tSetupInsetBase(idTemplate, setup, terrestrial_setup_insets::kDeleteTargetText)
{
    tSetupInsetBase::ReloadData();
    SetCaptionFromSummary();
}

tTerrestrialTargetInset::~tTerrestrialTargetInset() = default;

void tTerrestrialTargetInset::DoDataExchange(CDataExchange* pDX)
{
    tSetupInsetBase::DoDataExchange(pDX);
    DDX_AutoReadOnly(pDX, 7551);
    DDX_AutoReadOnly(pDX, 1511);
    // The target's point only shows: neither target inset writes it.
    if (!pDX->m_bSaveAndValidate) {
        long point = m_working.PointID;
        DDX_PointID(pDX, 7552, point, 0);
    }
    DDX_Length(pDX, 7551, m_working.InstrumentHeight, 0);
    DDX_PrismConstant(pDX, 1511, m_working.SetupValue, 2);
}

void tTerrestrialTargetInset::InitialiseUI()
{
    DisableWhenFixed(7551);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(7552))) edit->SetReadOnly(TRUE);
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

int tTerrestrialTargetInset::SaveData()
{
    if (m_working.InstrumentHeight == m_stored.InstrumentHeight && m_working.SetupValue == m_stored.SetupValue) return 1;
    KodrinClient* client = tDesktop::Client();
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    std::unique_ptr<tUndoAction> undo;
    if (manager) undo = std::make_unique<tUndoAction>(*manager, tString(LoadStr(terrestrial_setup_insets::kSaveText)), ActionUndoable);
    WriteSetup(true, false);
    return 1;
}

IMPLEMENT_DYNAMIC(tTerrestrialTarget2Inset, tTerrestrialTargetInset)

tTerrestrialTarget2Inset::tTerrestrialTarget2Inset(const tRecordHandle& setup)
    : tTerrestrialTargetInset(IDD_TERRESTRIAL_TARGET2_INSET, setup)
{
}

tTerrestrialTarget2Inset::~tTerrestrialTarget2Inset() = default;
