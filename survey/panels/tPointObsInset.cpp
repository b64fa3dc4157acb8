/*
 * Shows a point observation with its time span and antenna set-up, and lets the set-up's type,
 * method and height be changed. ReloadData reads the observation, then the set-up it names, into
 * two copies: m_edited, which the controls work on, and m_stored, which SaveData compares it with.
 * The methods on offer depend on the antenna type, so the method converter must be updated for the
 * current type before it translates a method in either direction. When no set-up could be read,
 * m_hasSetup keeps the controls disabled and SaveData idle.
 */
#include "survey/panels/tPointObsInset.h"

#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tAntennaConverters.h"
#include "framework/app/tDesktop.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/WinCtrl.h"
#include "survey/panels/InsetDataExchange.h"

namespace point_obs_inset {

// Marks a missing start, end or height.
constexpr double kNull = 1e308;
constexpr int kPoint = 1006;
constexpr int kTimeSpan = 1298;
constexpr int kType = 1455;
constexpr int kMethod = 1081;
constexpr int kHeight = 1456;
constexpr int kSeparator = 7538;
// Undo descriptions: the set-up's save and the observation's deletion.
constexpr UINT kSaveText = 50440;
constexpr UINT kDeleteText = 50439;

KodrinClient* Client()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client : KodrinClient::InternalClient();
}

// False for an ID of 0, without a client, or when the row is not found, and the caller's row then
// stays as it was. Row must be the struct of the table type, since the cast is not checked.
template <class Row>
bool ReadRow(tTableType type, long id, Row& row)
{
    KodrinClient* client = Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query || id == 0) return false;
    const void* data = query->RowData(type, id);
    if (!data) return false;
    row = *static_cast<const Row*>(data);
    return true;
}

// Null when the library's converter is of another class. The converter keeps the antenna type last
// given to Update, so a caller must not rely on what an earlier one left there.
tAntennaMeasurementConverter* MethodConverter()
{
    return dynamic_cast<tAntennaMeasurementConverter*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(39)));
}

// Selects the entry whose text is exactly the text (letter case too); none when there is none.
void SelectExact(CComboBox& combo, const tString& text)
{
    // Compared entry by entry because the combo box's own text search ignores letter case. The
    // first match wins, and -1 clears the selection.
    int found = -1;
    for (int i = 0; i < combo.GetCount() && found < 0; ++i)
        if (tString(combo.GetLBText(i)) == text) found = i;
    combo.SetCurSel(found);
}

tString Format(tSurveyFieldTypes type, long value)
{
    // Stays empty when the field type has no converter for long values.
    tString text;
    if (const auto* converter = dynamic_cast<const tTypedConverterBase<long>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(type)))
        converter->ToString(value, text);
    return text;
}

} // namespace point_obs_inset

IMPLEMENT_DYNAMIC(tPointObsInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tPointObsInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(point_obs_inset::kType, OnAntennaTypeChosen)
    ON_CBN_SELCHANGE(point_obs_inset::kMethod, OnMethodChosen)
    ON_CONTROL(CBN_CLOSEUP, point_obs_inset::kType, OnAntennaTypeChosen)
    ON_CONTROL(CBN_CLOSEUP, point_obs_inset::kMethod, OnMethodChosen)
END_MESSAGE_MAP()

tPointObsInset::tPointObsInset(const tRecordHandle& pointObs)
    : tSurveyDataInset(IDD_POINT_OBS_INSET, pointObs), m_start(point_obs_inset::kNull), m_end(point_obs_inset::kNull)
{
    // Called from the constructor, so this class's version runs even if a derived class overrides
    // it. The rows are therefore loaded before any window exists.
    ReloadData();
    KodrinClient* client = point_obs_inset::Client();
    tPacketUtility* packets = client ? client->PacketUtility() : nullptr;
    const tString summary = packets ? packets->RecordHandleSummary(pointObs) : tString();
    // An empty summary leaves the caption as it was.
    if (!summary.IsEmpty()) Caption(tString(OriginalCaption().GetString()) + ": " + summary);
}

tPointObsInset::~tPointObsInset() = default;

tAlternatePointObsInset::~tAlternatePointObsInset() = default;

// Gives the alternate inset a run-time class name of its own, by which lookups by name tell it
// from its base.
IMPLEMENT_DYNAMIC(tAlternatePointObsInset, tPointObsInset)

BOOL tPointObsInset::OnInitDialog()
{
    // Made before the base class sets up the dialog, because the data exchange hands m_tips to
    // DDX_TimeSpan.
    m_tips.Create(this);
    return tSurveyDataInset::OnInitDialog();
}

int tPointObsInset::ReloadData()
{
    using namespace point_obs_inset;
    m_obs = tPointObsTbl{};
    ReadRow(ttPointObs, RecordHandle().recordID, m_obs);
    tAntennaSetupTbl setup{};
    // An observation whose set-up ID is 0 ends up here as having no set-up.
    m_hasSetup = ReadRow(ttAntennaSetup, m_obs.AntennaSetupID, setup);
    m_start = m_end = kNull;
    if (m_hasSetup) {
        // Both copies start equal, so SaveData sees a difference only after an edit.
        m_edited = m_stored = setup;
        PointObsTimeSpan(RecordHandle().recordID, m_start, m_end);
        // A time of 0.0 counts as none and becomes the null value.
        if (m_start == 0.0) m_start = kNull;
        if (m_end == 0.0) m_end = kNull;
    } else {
        // Gives the exchange blank values to show. m_stored can keep its old content, as SaveData
        // returns before comparing when there is no set-up.
        m_edited.AntennaHeight = kNull;
        m_edited.AntennaINIMethodID = 0;
        m_edited.AntennaType = 0;
    }
    return 1;
}

void tPointObsInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace point_obs_inset;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_Control(pDX, kSeparator, m_separator);
    DDX_AutoDisable(pDX, kMethod);
    DDX_AutoDisable(pDX, kType);
    DDX_AutoReadOnly(pDX, kHeight);
    DDX_Control(pDX, kType, m_type);
    DDX_Control(pDX, kMethod, m_method);
    // The height is the only set-up value read back here. The two combo boxes are merely attached,
    // and their choices are translated in the change handlers.
    DDX_Length(pDX, kHeight, m_edited.AntennaHeight, 0);
    if (!pDX->m_bSaveAndValidate) {
        DDX_TimeSpan(pDX, kTimeSpan, &m_tips, m_start, m_end);
        long point = m_obs.PointID;
        DDX_PointID(pDX, kPoint, point, 0);
    }
}

void tPointObsInset::UpdateUI()
{
    using namespace point_obs_inset;
    tSurveyDataInset::UpdateUI();
    UpdateComboTips();
    // The lists and selections below need real controls.
    if (!GetSafeHwnd()) return;
    if (m_hasSetup) {
        const tString type = Format(static_cast<tSurveyFieldTypes>(36), m_edited.AntennaType);
        tAntennaIDTypeConverter::DDU_BuildList(m_type, m_obs.SourceReferenceID, 0);
        SelectExact(m_type, type);
        // Must come before ToString below: it updates the method converter for this antenna type
        // as well as filling the list.
        BuildMethodList();
        tString method;
        if (tAntennaMeasurementConverter* converter = MethodConverter()) converter->ToString(m_edited.AntennaINIMethodID, method);
        SelectExact(m_method, method);
    } else {
        m_type.EnableWindow(FALSE);
        m_method.EnableWindow(FALSE);
        if (CWnd* height = GetDlgItem(kHeight)) height->EnableWindow(FALSE);
    }
    UpdateData(FALSE);
    // Done again because the selections above may have changed the texts the tips repeat.
    UpdateComboTips();
}

void tPointObsInset::BuildMethodList()
{
    // The converter and the list are given the same type and source, so the texts listed are ones
    // the converter can turn back into methods.
    if (tAntennaMeasurementConverter* converter = point_obs_inset::MethodConverter())
        converter->Update(m_edited.AntennaType, m_obs.SourceReferenceID);
    tAntennaMeasurementTypeConverter::DDU_BuildList(m_method, m_edited.AntennaType, m_obs.SourceReferenceID);
}

void tPointObsInset::UpdateComboTips()
{
    if (!m_tips.GetSafeHwnd()) return;
    for (CComboBox* combo : {&m_type, &m_method}) {
        if (!combo->GetSafeHwnd()) continue;
        // The old tip goes first, so each combo box has one tip with its present text.
        m_tips.DelTool(combo);
        CString text;
        combo->GetWindowText(text);
        m_tips.AddTool(combo, text);
    }
}

// Runs on a selection change and again when the list closes. The comparison with
// m_edited.AntennaType makes the second call do no more than refresh the tips.
void tPointObsInset::OnAntennaTypeChosen()
{
    const int at = m_type.GetCurSel();
    if (at >= 0) {
        long type = 0;
        const auto* converter =
            dynamic_cast<const tTypedConverterBase<long>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(36)));
        if (converter && converter->FromString(tString(m_type.GetLBText(at)), type) && type != m_edited.AntennaType) {
            m_edited.AntennaType = static_cast<std::int32_t>(type);
            // A new antenna starts from the first method it offers.
            BuildMethodList();
            m_method.SetCurSel(m_method.GetCount() > 0 ? 0 : -1);
            // Called directly because SetCurSel sends no selection change message, so
            // OnMethodChosen would not run.
            ApplyMethodChoice();
            m_method.Invalidate();
            // Saved only once the method is settled, so the new type and its first method are
            // stored together.
            Save(false);
        }
    }
    UpdateComboTips();
}

void tPointObsInset::ApplyMethodChoice()
{
    const int at = m_method.GetCurSel();
    if (at < 0) return;
    tAntennaMeasurementConverter* converter = point_obs_inset::MethodConverter();
    if (!converter) return;
    // Other code may have updated the converter for another antenna since the list was built.
    converter->Update(m_edited.AntennaType, m_obs.SourceReferenceID);
    long method = 0;
    if (converter->FromString(tString(m_method.GetLBText(at)), method) && method != m_edited.AntennaINIMethodID)
        m_edited.AntennaINIMethodID = static_cast<std::int32_t>(method);
}

void tPointObsInset::OnMethodChosen()
{
    // Lets a list that closes without a new choice pass without a save, since ApplyMethodChoice
    // does not report whether it changed anything.
    const long before = m_edited.AntennaINIMethodID;
    ApplyMethodChoice();
    if (m_edited.AntennaINIMethodID != before) Save(false);
    UpdateComboTips();
}

int tPointObsInset::SaveData()
{
    if (!m_hasSetup) return 1;
    if (m_edited.AntennaHeight == m_stored.AntennaHeight && m_edited.AntennaType == m_stored.AntennaType &&
        m_edited.AntennaINIMethodID == m_stored.AntennaINIMethodID)
        return 1;
    // Begun only after the comparison, so an unchanged set-up starts no undo step.
    tPanelUndoAction undo(this, point_obs_inset::kSaveText, 1);
    try {
        tAntennaSetupRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        // The row sought is the set-up's, not the observation's, so any other observation that
        // names this set-up gets the new values too.
        if (rs.SeekByHandle(m_edited.AntennaSetupID) == 1) {
            rs.Edit();
            rs.RowData().AntennaType = m_edited.AntennaType;
            rs.RowData().AntennaINIMethodID = m_edited.AntennaINIMethodID;
            rs.RowData().AntennaHeight = m_edited.AntennaHeight;
            // After a failed update m_stored keeps the old values, so the next save still sees the
            // difference.
            if (SUCCEEDED(rs.Update())) m_stored = m_edited;
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

bool tPointObsInset::Delete()
{
    // Declared before the undo action and so destroyed after it: the undo step ends while the
    // update is still open.
    tPWUpdateAction update(1);
    tPanelUndoAction undo(this, point_obs_inset::kDeleteText, 1);
    tSelectionSet set;
    // The set holds just this one observation, named by its view and record IDs.
    set.Append(RecordHandle().viewID, RecordHandle().recordID);
    set.DeleteEntities(0, nullptr);
    return true;
}
