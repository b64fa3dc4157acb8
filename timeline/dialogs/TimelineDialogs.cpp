/*
 * Implements the modeless baseline, ephemeris, event and receiver dialogs and fills the seams that
 * open and close them for the drawing objects. A constructor copies the object's values into
 * members, and data exchange moves them to the controls; none of the four passes control values
 * back to its object. Object and dialog point at each other: closing detaches the object, and
 * DestroyWindow then leads to PostNcDestroy, which deletes the dialog. A mouse click on a dialog
 * selects what it shows or, for a receiver, activates its row. A small follower class also turns
 * one desktop system event into a callback.
 */
#include "timeline/dialogs/TimelineDialogs.h"

#include "timeline/dialogs/CInsertObjectDlg.h"
#include "timeline/dialogs/CObservableDlg.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/dialogs/CSummListFrame.h"
#include "timeline/dialogs/CSurveyDlg.h"

#include "framework/app/tDesktop.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <cstdio>

namespace timeline_dialogs {

constexpr const char* kTimeMask = "%H:%M:%S.S  %Y/%m/%d";
constexpr unsigned kNotKnownText = 32371;
constexpr int kHelpButton = 9;
// WM_ACTIVATE's state of an activation by a mouse click.
constexpr WORD kClickActive = 2;

// Controls of several dialogs share this list, so a number may occur twice: 32013 is the age in
// the ephemeris dialog and the humidity in the event dialog.
enum : int {
    kAge = 32013, kWeek = 32151, kSvid = 32149, kEpoch = 32150, kEphId = 32230, kEphTime = 32154, kUra = 32015,
    kAsFlag = 1250, kUraAlert = 1249, kHealth = 32155,
    kComment = 32079, kTime = 32078, kIds = 32076, kDryBulb = 32225, kPressure = 32223, kWetBulb = 32224,
    kHumidity = 32013,
    kSerial = 32102, kReceiverType = 32701,
};

CString Text(unsigned id) { return CString(LoadStr(id)); }

void Help(unsigned context)
{
    if (const auto& help = tTimelineSeams::Get().help) help(context);
}

} // namespace timeline_dialogs

using namespace timeline_dialogs;

// ---- The baseline dialog

namespace timeline_dialogs {

constexpr const char* kBaselineTimeMask = "%H:%M:%S  %Y/%m:%d";
constexpr unsigned kProcessorTexts = 61900;  // static, kinematic
constexpr unsigned kSolutionTexts = 61902;   // none, code, mixed, float, fixed
constexpr int kSolutionTypes = 5;

enum : int {
    kEast = 32124, kDistance = 32017, kNorth = 32123, kUp = 32016, kRatio = 32018, kRdop = 32020, kRefVar = 32019,
    kRms = 32023, kFromName = 32119, kProcessor = 32125, kToName = 32120, kStart = 32121, kStop = 32122,
};

// A value the dialog only shows: fixed decimals, empty when there is none.
void ShowReal(CDataExchange* pDX, int id, double value, int decimals)
{
    // Nothing is read back, so the members keep their full precision. A value at or above
    // kUlvantaNull, or one that is not a number, leaves the box empty; 12.34567 with four decimals
    // shows as 12.3457.
    if (pDX->m_bSaveAndValidate) return;
    CString text;
    if (value < kUlvantaNull) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        text = buffer;
    }
    DDX_Text(pDX, id, text);
}

CString ShortName(const Cvstatobj* station)
{
    return station && station->m_pStat ? CString(station->m_pStat->GetPointData()->shortName) : CString();
}

} // namespace timeline_dialogs

using namespace timeline_dialogs;

BEGIN_MESSAGE_MAP(CBaselineDlg, CDialog)
    ON_COMMAND(CBaselineDlg::kFromStation, OnFromStation)
    ON_COMMAND(CBaselineDlg::kToStation, OnToStation)
    ON_COMMAND(CBaselineDlg::kHelpCommand, OnHelp)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CBaselineDlg::CBaselineDlg(Cvblobj* baseline, CWnd* parent) : m_pObject(baseline), m_pParent(parent)
{
    m_nIDHelp = kHelpContext;
    const Cdblobj* b = baseline ? baseline->m_pBl : nullptr;
    if (!b) return;
    m_dEast = b->Getde();
    m_dDistance = b->Getdistance();
    m_dNorth = b->Getdn();
    m_dUp = b->Getdu();
    m_dRatio = b->Getratio();
    m_dRdop = b->Getrdop();
    m_dRefVar = b->Getrefvar();
    m_dRms = b->Getrms();
    m_nSolution = b->Getsolution();
    if (b->Getprocessor() >= 0) m_strProcessor = Text(kProcessorTexts + static_cast<unsigned>(b->Getprocessor()));
    m_strFrom = ShortName(baseline->m_pFromStat);
    m_strTo = ShortName(baseline->m_pToStat);
    if (b->HasVector()) {
        m_strStart = CTimePlus(b->GetStartTime()).Format(kBaselineTimeMask, 0).c_str();
        m_strStop = CTimePlus(b->GetStopTime()).Format(kBaselineTimeMask, 0).c_str();
    }
    // What a click on the dialog selects: the marker the baseline is drawn through.
    if (baseline->m_pOwnStat) m_pSelect = baseline->m_pOwnStat->m_pBaselines;
}

BOOL CBaselineDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, whose DDX_Control attaches m_solutionList; the list can
    // be filled only after it.
    CDialog::OnInitDialog();
    m_solutionList.ResetContent();
    for (int k = 0; k < kSolutionTypes; ++k) m_solutionList.AddString(LoadStr(kSolutionTexts + static_cast<unsigned>(k)));
    // The texts are added in the order of the codes, so a code is also its list index; a code
    // outside 0 to 4 falls back to 0, the text for none.
    m_solutionList.SetCurSel(m_nSolution >= 0 && m_nSolution < kSolutionTypes ? m_nSolution : 0);
    return TRUE;
}

void CBaselineDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSolutionList, m_solutionList);
    ShowReal(pDX, kEast, m_dEast, 4);
    ShowReal(pDX, kDistance, m_dDistance, 4);
    ShowReal(pDX, kNorth, m_dNorth, 4);
    ShowReal(pDX, kUp, m_dUp, 4);
    ShowReal(pDX, kRatio, m_dRatio, 1);
    ShowReal(pDX, kRdop, m_dRdop, 1);
    ShowReal(pDX, kRefVar, m_dRefVar, 3);
    ShowReal(pDX, kRms, m_dRms, 4);
    DDX_Text(pDX, kFromName, m_strFrom);
    DDX_Text(pDX, kProcessor, m_strProcessor);
    DDX_Text(pDX, kToName, m_strTo);
    DDX_Text(pDX, kStart, m_strStart);
    DDX_Text(pDX, kStop, m_strStop);
}

// Opens the dialog of the station's occupation, not one of the station itself; a null anywhere in
// the chain of pointers makes the button do nothing.
void CBaselineDlg::OnFromStation()
{
    if (m_pObject && m_pObject->m_pFromStat && m_pObject->m_pFromStat->m_pOccupation)
        m_pObject->m_pFromStat->m_pOccupation->OpenDialog(nullptr);
}

void CBaselineDlg::OnToStation()
{
    if (m_pObject && m_pObject->m_pToStat && m_pObject->m_pToStat->m_pOccupation)
        m_pObject->m_pToStat->m_pOccupation->OpenDialog(nullptr);
}

// Closes without UpdateData, as there is nothing to save. Clearing the object's pointer and flag
// first leaves PostNcDestroy with only the deletion to do.
void CBaselineDlg::OnOK()
{
    if (m_pObject) {
        m_pObject->m_bDialogOpen = 0;
        m_pObject->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CBaselineDlg::OnCancel() { OnOK(); }

void CBaselineDlg::PostNcDestroy()
{
    // m_pObject is null after closeBaselineDialog, and the comparison keeps a detached dialog from
    // clearing the entry of another one.
    if (m_pObject && m_pObject->m_pDialog == this) {
        m_pObject->m_pDialog = nullptr;
        m_pObject->m_bDialogOpen = 0;
    }
    delete this;
}

void CBaselineDlg::Activate()
{
    if (!m_pObject || !m_pObject->m_pDoc || !m_pSelect) return;
    CTimelineDoc& doc = *m_pObject->m_pDoc;
    if (!doc.m_Selection.IsEmpty()) {
        auto* first = static_cast<Cviewobj*>(doc.m_Selection.GetHead());
        // The head of the old selection is invalidated in its own pane because the selection is
        // about to move to the baseline's marker; when the head is that marker, this is skipped.
        if (first != m_pSelect) first->Invalidate(kInvOwnPane);
    }
    m_pSelect->Select(0, 1);
}

LRESULT CBaselineDlg::OnActivate(WPARAM state, LPARAM)
{
    // Only a mouse click selects; activation by the keyboard or from code leaves the timeline's
    // selection alone.
    if (LOWORD(state) == timeline_dialogs::kClickActive) Activate();
    return 0;
}

void CBaselineDlg::OnHelp() { Help(kHelpContext); }

// ---- The ephemeris dialog

BEGIN_MESSAGE_MAP(CEphemerisDlg, CDialog)
    ON_MESSAGE(kTimelineRefreshTimes, OnRefreshTimes)
    ON_COMMAND(kHelpButton, OnHelp)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CEphemerisDlg::CEphemerisDlg(Cvephobj* ephemeris, CWnd* parent) : m_pObject(ephemeris), m_pParent(parent)
{
    m_nIDHelp = kHelpContext;
    const Cdephobj* e = ephemeris ? ephemeris->m_pEph : nullptr;
    if (!e) return;
    // The difference is cut to a whole number and then divided by 60 as integers, so 7290 gives
    // 121, not 121.5. An ephemeris time before the epoch gives a negative age.
    m_dAge = static_cast<double>(static_cast<long long>(e->GetEphTime() - e->GetEpoch()) / 60);
    m_nWeek = static_cast<short>(e->GetGPSWeek());
    if (ephemeris->m_pSvRow && ephemeris->m_pSvRow->m_pSv) m_strSvid = ephemeris->m_pSvRow->m_pSv->GetSVID();
    m_nEphId = e->GetEphID();
    FormatTimes();
    if (e->GetURA() == 9999) {
        m_strUra = Text(kNotKnownText);
    } else {
        char ura[64];
        // Text 32370 serves as the printf format, so it must hold one conversion that matches the
        // type GetURA returns; a result longer than 63 characters is cut.
        std::snprintf(ura, sizeof ura, LoadStr(32370), e->GetURA());
        m_strUra = ura;
    }
    m_strAsFlag = Text(e->GetASFlag() ? 32369 : 32368);
    m_strUraAlert = Text(e->GetURAalert() ? 32369 : 32368);
    const int health = e->GetHealth();
    // Health 3 picks text 32363. The upper limit matters because 32368 and 32369, right behind the
    // eight health texts, are the two flag texts; other values give an empty box.
    m_strHealth = health >= 0 && health <= 7 ? Text(32360 + static_cast<unsigned>(health)) : CString();
}

// The constructor and OnRefreshTimes both come here; a refresh rewrites the two times and leaves
// the other values as they were first read.
void CEphemerisDlg::FormatTimes()
{
    const Cdephobj* e = m_pObject ? m_pObject->m_pEph : nullptr;
    if (!e) return;
    m_strEpoch = CTimePlus(e->GetEpoch()).Format(kTimeMask, 0).c_str();
    m_strEphTime = CTimePlus(e->GetEphTime()).Format(kTimeMask, 0).c_str();
}

BOOL CEphemerisDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CEphemerisDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kAge, m_dAge);
    DDX_Text(pDX, kWeek, m_nWeek);
    DDX_Text(pDX, kSvid, m_strSvid);
    DDX_Text(pDX, kEpoch, m_strEpoch);
    DDX_Text(pDX, kEphId, m_nEphId);
    DDX_Text(pDX, kEphTime, m_strEphTime);
    DDX_Text(pDX, kUra, m_strUra);
    DDX_Text(pDX, kAsFlag, m_strAsFlag);
    DDX_Text(pDX, kUraAlert, m_strUraAlert);
    DDX_Text(pDX, kHealth, m_strHealth);
}

LRESULT CEphemerisDlg::OnRefreshTimes(WPARAM, LPARAM)
{
    FormatTimes();
    UpdateData(FALSE);
    return 0;
}

void CEphemerisDlg::OnOK()
{
    if (m_pObject) {
        m_pObject->m_bDialogOpen = 0;
        m_pObject->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CEphemerisDlg::OnCancel() { OnOK(); }

void CEphemerisDlg::PostNcDestroy()
{
    if (m_pObject && m_pObject->m_pDialog == this) {
        m_pObject->m_pDialog = nullptr;
        m_pObject->m_bDialogOpen = 0;
    }
    delete this;
}

void CEphemerisDlg::Activate()
{
    if (!m_pObject || !m_pObject->m_pDoc) return;
    CTimelineDoc& doc = *m_pObject->m_pDoc;
    if (!doc.m_Selection.IsEmpty()) {
        auto* first = static_cast<Cviewobj*>(doc.m_Selection.GetHead());
        if (first != m_pObject) first->Invalidate(kInvOwnPane);
    }
    if (Cvsurvobj* survey = m_pObject->GetSurveyObject(); survey && !survey->m_bCurrent) survey->MakeCurrent();
    m_pObject->Select(0, 1);
}

LRESULT CEphemerisDlg::OnActivate(WPARAM state, LPARAM)
{
    if (LOWORD(state) == timeline_dialogs::kClickActive) Activate();
    return 0;
}

void CEphemerisDlg::OnHelp() { Help(kHelpContext); }

// ---- The event dialog

BEGIN_MESSAGE_MAP(CEventDlg, CDialog)
    ON_MESSAGE(kTimelineRefreshTimes, OnRefreshTimes)
    ON_CBN_SELCHANGE(kTypeList, OnTypeChange)
    ON_EN_CHANGE(kComment, OnCommentChange)
    ON_COMMAND(kHelpButton, OnHelp)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CEventDlg::CEventDlg(Cvevtobj* event, CWnd* parent) : m_pEvents(new CObList(10)), m_pFirst(event)
{
    m_pDialogOwner = parent;
    m_nIDHelp = kHelpContext;
    // The list exists even without a usable event, so the loops over it need no null test; they
    // find it empty.
    if (!event || !event->m_pEvt) return;
    m_pEvents->AddTail(event);
    m_strTime = CTimePlus(event->m_pEvt->GetEventTime(1)).Format(kTimeMask, 0).c_str();
    char id[32];
    std::snprintf(id, sizeof id, "%ld", event->m_pEvt->GetData()->id);
    m_strIds = id;
    m_nType = event->m_pEvt->GetData()->kind;
}

// The dialog owns the list but not the events: CObList frees its nodes and leaves the objects they
// point to.
CEventDlg::~CEventDlg() { delete m_pEvents; }

BOOL CEventDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_typeList.ResetContent();
    for (unsigned k = 0; k < 5; ++k) m_typeList.AddString(LoadStr(56280 + k));
    // The index equals the event's kind, with texts 56280 to 56284 for kinds 0 to 4; -1, which
    // AddEvent sets for mixed kinds, clears the selection.
    m_typeList.SetCurSel(m_nType);
    // The meteorological values show what the file's event holds; none are kept with an event.
    if (m_nType == 3)
        for (int id : {32223, 32224, 32225, 32226, 32227, 32228, 32229, 32013})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(TRUE);
    return TRUE;
}

void CEventDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTypeList, m_typeList);
    DDX_Text(pDX, kComment, m_strComment);
    DDX_Text(pDX, kTime, m_strTime);
    DDX_Text(pDX, kIds, m_strIds);
    DDX_Text(pDX, kDryBulb, m_dDryBulb);
    DDX_Text(pDX, kPressure, m_dPressure);
    DDX_Text(pDX, kWetBulb, m_dWetBulb);
    DDX_Text(pDX, kHumidity, m_dHumidity);
    DDV_MinMaxDouble(pDX, m_dHumidity, 0, 100);
}

void CEventDlg::AddEvent(Cvevtobj* event)
{
    if (!event || !event->m_pEvt || m_pEvents->Find(event)) return;
    m_pEvents->AddTail(event);
    // The event is shown here too: closing it closes this dialog.
    event->m_pDialog = this;
    event->m_bDialogOpen = 1;
    char id[32];
    std::snprintf(id, sizeof id, ", %ld", event->m_pEvt->GetData()->id);
    m_strIds += id;
    for (POSITION pos = m_pEvents->GetHeadPosition(); pos;) {
        auto* other = static_cast<Cvevtobj*>(m_pEvents->GetNext(pos));
        // One differing kind is enough: kinds 3, 3 and 1 give -1. A later event of kind 3 does not
        // bring the 3 back, since it differs from -1 as well.
        if (other->m_pEvt->GetData()->kind != m_nType) m_nType = -1;
    }
    if (m_typeList.GetSafeHwnd()) m_typeList.SetCurSel(m_nType);
    // Several events have no common time, so the box shows the not-known text and is disabled.
    m_strTime = Text(kNotKnownText);
    if (CWnd* time = GetDlgItem(kTime)) time->EnableWindow(FALSE);
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CEventDlg::OnTypeChange()
{
    MessageBeep(MB_ICONWARNING);
    // Puts the old choice back, so the type cannot be changed here. SetCurSel sends no
    // CBN_SELCHANGE, so this does not call the handler again.
    m_typeList.SetCurSel(m_nType);
    m_bModified = 1;
}

// Detaches every listed event. It runs from OnOK or OnCancel and again from PostNcDestroy, where a
// second run changes nothing more; a pointer is cleared only while it names this dialog.
void CEventDlg::Release()
{
    for (POSITION pos = m_pEvents->GetHeadPosition(); pos;) {
        auto* event = static_cast<Cvevtobj*>(m_pEvents->GetNext(pos));
        event->m_bDialogOpen = 0;
        if (event->m_pDialog == this) event->m_pDialog = nullptr;
    }
}

void CEventDlg::OnOK()
{
    if (GetSafeHwnd() && !UpdateData(TRUE)) return;
    // The events keep their comments and types: the project's rows hold no comment, and the type
    // list cannot change.
    Release();
    DestroyWindow();
}

void CEventDlg::OnCancel()
{
    Release();
    DestroyWindow();
}

void CEventDlg::PostNcDestroy()
{
    // Needed although OnOK and OnCancel release too: closeEventDialog clears the pointer of one
    // event only, and the others listed here must not keep a pointer to a deleted dialog.
    Release();
    delete this;
}

LRESULT CEventDlg::OnRefreshTimes(WPARAM, LPARAM)
{
    // With several events the box holds the not-known text, which a refresh must not replace by
    // the first event's time.
    if (m_pFirst && m_pFirst->m_pEvt && m_pEvents->GetCount() == 1)
        m_strTime = CTimePlus(m_pFirst->m_pEvt->GetEventTime(1)).Format(kTimeMask, 0).c_str();
    UpdateData(FALSE);
    return 0;
}

void CEventDlg::Activate()
{
    int first = 1;
    Cvevtobj* last = nullptr;
    for (POSITION pos = m_pEvents->GetHeadPosition(); pos;) {
        auto* event = static_cast<Cvevtobj*>(m_pEvents->GetNext(pos));
        // Select gets 0 only for the head of the list and 1 for the events after it. An event that
        // is already selected is skipped but still uses up the first place.
        if (!event->m_bSelected) event->Select(first ? 0 : 1, 1);
        first = 0;
        last = event;
    }
    if (last && last->m_pSurvey && !last->m_pSurvey->m_bCurrent) last->m_pSurvey->MakeCurrent();
}

LRESULT CEventDlg::OnActivate(WPARAM state, LPARAM)
{
    if (LOWORD(state) == timeline_dialogs::kClickActive) Activate();
    return 0;
}

void CEventDlg::OnHelp() { Help(kHelpContext); }

// ---- The receiver dialog

BEGIN_MESSAGE_MAP(CReceiverDlg, CDialog)
    ON_COMMAND(kHelpButton, OnHelp)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CReceiverDlg::CReceiverDlg(Cvrowobj* row, CWnd* parent) : m_pRow(row), m_pParent(parent)
{
    m_nIDHelp = kHelpContext;
    // The first survey in the row stands for the receiver: serial number and type come from it
    // alone, and a row without surveys leaves both empty.
    if (!row || row->m_surveys.IsEmpty()) return;
    const auto* first = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    if (!first->m_pSurv) return;
    m_strSerial = first->m_pSurv->GetSerialNo(1).c_str();
    m_strType = first->m_pSurv->GetReceiverType(1).c_str();
}

BOOL CReceiverDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CReceiverDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSerial, m_strSerial);
    DDX_Text(pDX, kReceiverType, m_strType);
}

void CReceiverDlg::OnOK()
{
    if (m_pRow) {
        // Only this line sets OK apart from Cancel: the row's label is brought up to date, while
        // the boxes are not read.
        m_pRow->UpdateLabel();
        m_pRow->m_bDialogOpen = 0;
        m_pRow->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CReceiverDlg::OnCancel()
{
    if (m_pRow) {
        m_pRow->m_bDialogOpen = 0;
        m_pRow->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CReceiverDlg::PostNcDestroy()
{
    if (m_pRow && m_pRow->m_pDialog == this) {
        m_pRow->m_pDialog = nullptr;
        m_pRow->m_bDialogOpen = 0;
    }
    delete this;
}

void CReceiverDlg::Activate()
{
    if (m_pRow && !m_pRow->m_bActive) m_pRow->ActivateRow();
}

LRESULT CReceiverDlg::OnActivate(WPARAM state, LPARAM)
{
    if (LOWORD(state) == timeline_dialogs::kClickActive) Activate();
    return 0;
}

void CReceiverDlg::OnHelp() { Help(kHelpContext); }

// ---- Opening them from the drawing objects

namespace timeline_dialogs {

// Restores and returns the dialog already open, or creates, places and shows a new one; null means
// that the window could not be made. It does not store the new dialog in open: the receiver seam
// assigns the result, while the ephemeris and event seams hand it to their caller. Dialog needs an
// IDD and a constructor taking the object and the parent.
template <class Dialog, class Object>
Dialog* Open(Object& object, Dialog*& open, CWnd* parent)
{
    if (open && open->GetSafeHwnd()) {
        open->ShowWindow(SW_RESTORE);
        open->SetFocus();
        return open;
    }
    auto* dialog = new Dialog(&object, parent);
    if (!dialog->Create(Dialog::IDD, parent)) {
        delete dialog;
        return nullptr;
    }
    object.PlaceDialog(dialog, RECT{0, 0, 0, 0});
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

} // namespace timeline_dialogs

// Subscribes with this object's address, so the follower must not move while it is subscribed.
// Without a desktop client nothing is subscribed and the function is not called.
tSemiModalFollower::tSemiModalFollower(std::function<void()> changed) : changed_(std::move(changed))
{
    client_ = tDesktop::Client();
    if (client_) client_->SystemEventPublisher().Subscribe(this, &tSemiModalFollower::Callback);
}

// Unsubscribes with the same object and function that the constructor registered, so that no later
// event reaches a destroyed follower.
tSemiModalFollower::~tSemiModalFollower()
{
    // A client that is no longer the desktop's has gone with its subscribers.
    if (client_ && tDesktop::Client() == client_)
        client_->SystemEventPublisher().Unsubscribe(this, &tSemiModalFollower::Callback);
}

void tSemiModalFollower::Callback(void* follower, tSystemEvent* event)
{
    auto* self = static_cast<tSemiModalFollower*>(follower);
    // Events with another code are ignored; the function is tested because calling an empty
    // std::function would throw.
    if (self && event && event->code == kSemiModalChanged && self->changed_) self->changed_();
}

void InstallTimelineDialogs(tTimelineSeams& seams)
{
    InstallOccupationSheet(seams);
    InstallObservableDialog(seams);
    InstallSurveyDialog(seams);
    InstallInsertObjectDialog(seams);
    InstallSummaryList(seams);
    seams.openEphemerisDialog = [](CTimelineDoc&, Cvephobj& eph, CWnd* parent) {
        return timeline_dialogs::Open(eph, eph.m_pDialog, parent);
    };
    seams.closeEphemerisDialog = [](CTimelineDoc&, Cvephobj& eph) {
        // The pointer is taken out of the object first, because DestroyWindow ends with the dialog
        // deleting itself; PostNcDestroy then no longer matches it.
        if (CEphemerisDlg* dialog = eph.m_pDialog) {
            eph.m_pDialog = nullptr;
            dialog->DestroyWindow();
        }
    };
    seams.openEventDialog = [](CTimelineDoc&, Cvevtobj& event, CWnd* parent) {
        return timeline_dialogs::Open(event, event.m_pDialog, parent);
    };
    seams.addToEventDialog = [](CTimelineDoc&, CEventDlg& dialog, Cvevtobj& event) { dialog.AddEvent(&event); };
    seams.closeEventDialog = [](CTimelineDoc&, Cvevtobj& event) {
        if (CEventDlg* dialog = event.m_pDialog) {
            event.m_pDialog = nullptr;
            dialog->DestroyWindow();
        }
    };
    // Baselines do not go through Open: their dialog has no parent window and is placed by the
    // rectangle passed in instead of an empty one.
    seams.openBaselineDialog = [](CTimelineDoc&, Cvblobj& baseline, const RECT& near) {
        if (CBaselineDlg* open = baseline.m_pDialog; open && open->GetSafeHwnd()) {
            open->ShowWindow(SW_RESTORE);
            return;
        }
        auto* dialog = new CBaselineDlg(&baseline, nullptr);
        if (!dialog->Create(CBaselineDlg::IDD, nullptr)) {
            delete dialog;
            return;
        }
        baseline.m_pDialog = dialog;
        baseline.PlaceDialog(dialog, near);
        dialog->ShowWindow(SW_SHOW);
    };
    seams.closeBaselineDialog = [](CTimelineDoc&, Cvblobj& baseline) {
        if (CBaselineDlg* dialog = baseline.m_pDialog) {
            baseline.m_pDialog = nullptr;
            // Cutting the dialog's way back keeps messages sent during destruction, and
            // PostNcDestroy, from touching the baseline.
            dialog->m_pObject = nullptr;
            dialog->DestroyWindow();
        }
    };
    seams.openReceiverDialog = [](CTimelineDoc&, Cvrowobj& row) {
        row.m_pDialog = timeline_dialogs::Open(row, row.m_pDialog, nullptr);
    };
    seams.closeReceiverDialog = [](CTimelineDoc&, Cvrowobj& row) {
        if (CReceiverDlg* dialog = row.m_pDialog) {
            row.m_pDialog = nullptr;
            row.m_bDialogOpen = 0;
            dialog->DestroyWindow();
        }
    };
}
