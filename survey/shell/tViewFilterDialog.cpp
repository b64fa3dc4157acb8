/*
 * Edits a copy of a survey plan view's display options in a dialog and writes it back on Apply or
 * OK. ReadViewOptions fills the members from the view, UpdateData moves them to and from the
 * controls, and ApplyViewOptions stores them in the view and the project file. The mode buttons
 * stay outside that exchange: OnDisplayMode carries them into m_mode. While the timeline link is
 * on, system events move the time window in the dialog, and the view follows at the next Apply or
 * OK.
 */
#include "survey/shell/tViewFilterDialog.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveyAddIn.h"
#include "survey/shell/tSurveySpaceView.h"
#include "survey/shell/tSurveySubSystem.h"

namespace view_filter {

constexpr unsigned kRecomputeNow = 34162;
constexpr std::int32_t kTimelineWindowEvent = 29;
constexpr int kTimelinePane = 1;
// The survey field type of the time edits.
constexpr int kTimeFieldType = 78;

// Show flags 2 and 3 apply in the first two modes; 10, 11 and 4 in the first only (indexes n - 1).
constexpr int kFirstTwoModes[] = {1, 2};
constexpr int kFirstModeOnly[] = {9, 10, 3};

void Enable(CWnd& dialog, int id, bool on)
{
    if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on);
}

} // namespace view_filter

const int tViewFilterDialog::kShowControls[15] = {7506, 7501, 7500, 7502, 7537, 7509, 7508, 7503,
                                                  7504, 7510, 1791, 7564, 7563, 7565, 7513};

IMPLEMENT_DYNAMIC(tViewFilterDialog, tDialog)

BEGIN_MESSAGE_MAP(tViewFilterDialog, tDialog)
    ON_COMMAND(tViewFilterDialog::kApply, OnApply)
    ON_BN_CLICKED(tViewFilterDialog::kTimeWindow, OnTimeWindow)
    ON_BN_CLICKED(tViewFilterDialog::kFirstMode, OnDisplayMode)
    ON_BN_CLICKED(tViewFilterDialog::kSecondMode, OnDisplayMode)
    ON_BN_CLICKED(tViewFilterDialog::kThirdMode, OnDisplayMode)
    ON_BN_CLICKED(tViewFilterDialog::kSelectionSetFilter, OnSelectionSetFilter)
    ON_BN_CLICKED(tViewFilterDialog::kTimelineLink, OnTimelineLink)
END_MESSAGE_MAP()

tViewFilterDialog::tViewFilterDialog() : tDialog(IDD, nullptr)
{
    SemiModalActivity(kActivity);
    if (KodrinClient* client = tDesktop::Client())
        client->SystemEventPublisher().Subscribe(this, &tViewFilterDialog::SystemEventSubscriber);
}

tViewFilterDialog::~tViewFilterDialog()
{
    // Must name the same object and function as the constructor's Subscribe, or the publisher
    // would go on calling a destroyed dialog.
    if (KodrinClient* client = tDesktop::Client())
        client->SystemEventPublisher().Unsubscribe(this, &tViewFilterDialog::SystemEventSubscriber);
}

// Looked up anew at each call and never kept, so Apply addresses the view that is active at that
// moment, which may differ from the one the dialog was filled from.
tSurveyPlanView* tViewFilterDialog::TheView()
{
    if (auto* active = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView())) return active;
    return dynamic_cast<tSurveyPlanView*>(tDesktop::GetMasterView());
}

bool tViewFilterDialog::TimelineShown() const
{
    const tSurveySpaceView* space = tSurveySpaceView::FromPlanView(tDesktop::GetMasterView());
    return space && space->PaneShown(view_filter::kTimelinePane);
}

void tViewFilterDialog::ReadViewOptions()
{
    const tSurveyPlanView* view = TheView();
    if (!view) return;
    const tViewOptionsSettings& s = view->Settings();
    // Exactly one mode results whatever is stored: the first set flag wins and none set means the
    // third. Stored flags 0, 1, 1 give mode index 1, so m_mode becomes 0, 1, 0.
    const int mode = s.mode[0] ? 0 : s.mode[1] ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        m_mode[i] = i == mode ? 1 : 0;
    for (int i = 0; i < 15; ++i)
        m_show[i] = s.show[i] ? 1 : 0;
    m_timeWindowOn = s.timeWindowOn ? 1 : 0;
    m_linked = s.timelineLink ? 1 : 0;
    m_start = tConvert::DoubleToGPSTime(s.windowStart);
    m_end = tConvert::DoubleToGPSTime(s.windowEnd);
    // A stored set that has since been deleted is ignored together with its filter flag, leaving
    // the members as they were, with the filter off in a new dialog.
    if (!s.selectionSetName.empty() && tSelectionSet::Exists(tString(s.selectionSetName))) {
        m_selectionSetName = tString(s.selectionSetName);
        m_selectionSetFilterOn = s.selectionSetFilterOn ? 1 : 0;
    }
}

void tViewFilterDialog::FillSelectionSetList()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kSelectionSetList));
    if (!list) return;
    list->ResetContent();
    tArrayOfStrings names;
    tSelectionSet::EnumerateSelectionSets(names);
    for (int i = 0; i < names.GetSize(); ++i) {
        // AddString answers the position in the list, which in a sorted box can differ from i; the
        // item data keeps the index in the enumeration.
        const int at = list->AddString(names[i].GetString());
        list->SetItemData(at, static_cast<DWORD_PTR>(i));
    }
}

BOOL tViewFilterDialog::OnInitDialog()
{
    using namespace view_filter;
    tDialog::OnInitDialog();
    ReadViewOptions();
    UpdateData(FALSE);
    for (int id : {kFirstMode, kSecondMode, kThirdMode})
        if (auto* button = static_cast<CButton*>(GetDlgItem(id))) button->SetCheck(0);
    const int modeIDs[3] = {kFirstMode, kSecondMode, kThirdMode};
    // The exchange does not touch the mode buttons, so they are set by hand. This has to precede
    // OnDisplayMode, which reads the buttons back and would otherwise see no mode and clear the
    // dependent boxes.
    for (int i = 0; i < 3; ++i)
        if (m_mode[i])
            if (auto* button = static_cast<CButton*>(GetDlgItem(modeIDs[i]))) button->SetCheck(1);
    OnDisplayMode();

    FillSelectionSetList();
    auto* list = static_cast<CComboBox*>(GetDlgItem(kSelectionSetList));
    if (!list || list->GetCount() == 0) {
        Enable(*this, kSelectionSetFilter, false);
        m_selectionSetFilterOn = 0;
        if (auto* box = static_cast<CButton*>(GetDlgItem(kSelectionSetFilter))) box->SetCheck(0);
    } else {
        // With the filter off the name is just a suggestion: the most recently used set, if there
        // is one, replaces the stored name, and the latest set serves when the name is still
        // empty.
        if (!m_selectionSetFilterOn) {
            tMRUList* recent = tSelectionSet::MRUList();
            if (recent && recent->Count() > 0) m_selectionSetName = recent->ItemAt(0);
        }
        if (m_selectionSetName.IsEmpty()) m_selectionSetName = tSelectionSet::GetLatestSelectionSet();
        // The exchange above ran before the list had entries, so the selection is made here. A
        // name not in the list gives -1, which leaves nothing selected.
        list->SetCurSel(list->FindStringExact(-1, m_selectionSetName.GetString()));
    }
    Enable(*this, kSelectionSetList, m_selectionSetFilterOn != 0);

    // Without an active view there is no timeline's view to be: a missing view is not the
    // missing timeline's.
    const tDataView* active = tDataView::ActiveView();
    if (!TimelineShown() && (!active || active != tDataView::GetTimelinesSurveyPlanView())) {
        Enable(*this, kTimelineLink, false);
        m_linked = 0;
        if (auto* box = static_cast<CButton*>(GetDlgItem(kTimelineLink))) box->SetCheck(0);
    }
    // Comes after the link is settled, because OnTimeWindow decides from m_linked whether the time
    // window is forced on and locked.
    OnTimeWindow();
    m_startEdit.DataType(kTimeFieldType);
    m_endEdit.DataType(kTimeFieldType);
    // Brings what was set by hand above, such as the selected set's name, back into the members.
    UpdateData(TRUE);
    return TRUE;
}

void tViewFilterDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // The exchange runs at every UpdateData; the handle tests bind each control at the first one
    // alone.
    if (!m_separator.GetSafeHwnd() && GetDlgItem(kSeparator)) DDX_Control(pDX, kSeparator, m_separator);
    if (!m_startEdit.GetSafeHwnd() && GetDlgItem(kStart)) DDX_Control(pDX, kStart, m_startEdit);
    if (!m_endEdit.GetSafeHwnd() && GetDlgItem(kEnd)) DDX_Control(pDX, kEnd, m_endEdit);
    // The boxes the mode disables keep their stored values: only the applicable ones are exchanged.
    if (IsDlgButtonChecked(kFirstMode)) {
        // Index i stands for show flag i + 1: 9 and 10 are flags 10 and 11, the boxes 7510 and
        // 1791.
        for (int i : {9, 10, 1, 2, 3})
            DDX_Check(pDX, kShowControls[i], m_show[i]);
    } else if (IsDlgButtonChecked(kSecondMode)) {
        for (int i : {1, 2})
            DDX_Check(pDX, kShowControls[i], m_show[i]);
    }
    // The ten flags that apply in every mode; with the five dependent ones above they make up all
    // 15.
    for (int i : {0, 4, 5, 6, 7, 8, 11, 12, 13, 14})
        DDX_Check(pDX, kShowControls[i], m_show[i]);
    DDX_Check(pDX, kSelectionSetFilter, m_selectionSetFilterOn);
    DDX_Check(pDX, kTimelineLink, m_linked);
    DDX_Check(pDX, kTimeWindow, m_timeWindowOn);
    DDX_CBString(pDX, kSelectionSetList, m_selectionSetName);
    DDX_ConfiguredDayOrTime(pDX, kStart, m_start, 0, 0, 0);
    DDX_ConfiguredDayOrTime(pDX, kEnd, m_end, 0, 0, 0);
}

void tViewFilterDialog::OnDisplayMode()
{
    using namespace view_filter;
    m_mode[0] = IsDlgButtonChecked(kFirstMode) ? 1 : 0;
    m_mode[1] = IsDlgButtonChecked(kSecondMode) ? 1 : 0;
    m_mode[2] = IsDlgButtonChecked(kThirdMode) ? 1 : 0;
    // Clears the box but not m_show, so the stored value survives the mode change. With m_show[3]
    // at 1, going to the second mode unticks and greys box 7502; going back to the first ticks it
    // again through UpdateData(FALSE).
    const auto uncheck = [&](int index) {
        if (auto* box = static_cast<CButton*>(GetDlgItem(kShowControls[index]))) box->SetCheck(0);
        Enable(*this, kShowControls[index], false);
    };
    // The first two modes show every member in the controls again (the values last read or
    // applied), the boxes they enable among them.
    if (m_mode[0]) {
        for (int i : kFirstTwoModes)
            Enable(*this, kShowControls[i], true);
        for (int i : kFirstModeOnly)
            Enable(*this, kShowControls[i], true);
        UpdateData(FALSE);
    } else if (m_mode[1]) {
        for (int i : kFirstTwoModes)
            Enable(*this, kShowControls[i], true);
        for (int i : kFirstModeOnly)
            uncheck(i);
        UpdateData(FALSE);
    } else {
        for (int i : kFirstTwoModes)
            uncheck(i);
        for (int i : kFirstModeOnly)
            uncheck(i);
    }
}

void tViewFilterDialog::OnTimeWindow()
{
    using namespace view_filter;
    auto* box = static_cast<CButton*>(GetDlgItem(kTimeWindow));
    if (!box) return;
    // A linked window belongs to the timeline: the box is held ticked and neither it nor the times
    // can be edited until the link is switched off.
    if (m_linked) {
        box->SetCheck(1);
        box->EnableWindow(FALSE);
        Enable(*this, kStart, false);
        Enable(*this, kEnd, false);
        m_timeWindowOn = 1;
        return;
    }
    box->EnableWindow(TRUE);
    m_timeWindowOn = box->GetCheck() ? 1 : 0;
    Enable(*this, kStart, m_timeWindowOn != 0);
    Enable(*this, kEnd, m_timeWindowOn != 0);
}

void tViewFilterDialog::OnSelectionSetFilter()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kSelectionSetList));
    const bool on = IsDlgButtonChecked(kSelectionSetFilter) != 0;
    if (list) list->EnableWindow(on && list->GetCount() > 0);
}

// Writes the two time fields alone. A full UpdateData(FALSE) would also overwrite boxes the user
// has changed but not yet applied. Whoever changes m_start or m_end while the window exists has to
// call this, since the next UpdateData(TRUE) reads the times back from the text.
void tViewFilterDialog::ShowTimes()
{
    tString start, end;
    DDX_ConvertConfiguredTime(m_start, start);
    DDX_ConvertConfiguredTime(m_end, end);
    SetDlgItemText(kStart, start.GetString());
    SetDlgItemText(kEnd, end.GetString());
}

void tViewFilterDialog::OnTimelineLink()
{
    using namespace view_filter;
    auto* window = static_cast<CButton*>(GetDlgItem(kTimeWindow));
    if (IsDlgButtonChecked(kTimelineLink)) {
        tTimerInfo timer;
        tQuastelManager::GetZoomDelayTimer(timer);
        // A zero at either end means there is no timeline window to take over; the times already
        // in the dialog then stay.
        if (timer.start != 0 && timer.end != 0) {
            m_start = tConvert::DoubleToGPSTime(timer.start);
            m_end = tConvert::DoubleToGPSTime(timer.end);
        }
        if (window) {
            window->SetCheck(1);
            window->EnableWindow(FALSE);
        }
        Enable(*this, kStart, false);
        Enable(*this, kEnd, false);
        ShowTimes();
        m_timeWindowOn = 1;
        m_linked = 1;
    } else {
        // Unlinking switches the time window off as well. The times keep their last values, and
        // ticking the time window box again makes them editable through OnTimeWindow.
        if (window) {
            window->SetCheck(0);
            window->EnableWindow(TRUE);
        }
        Enable(*this, kStart, false);
        Enable(*this, kEnd, false);
        m_timeWindowOn = 0;
        m_linked = 0;
    }
}

void tViewFilterDialog::SystemEventSubscriber(void* object, tSystemEvent* event)
{
    if (!object || !event || event->code != view_filter::kTimelineWindowEvent || !event->data) return;
    // The event's data is read as two consecutive 32-bit integers, start and then end; object is
    // the dialog passed to Subscribe.
    const auto* window = static_cast<const std::int32_t*>(event->data);
    static_cast<tViewFilterDialog*>(object)->OnTimelineWindow(window[0], window[1]);
}

// Events arrive from construction on, whether or not the dialog has a window, hence the handle
// test before ShowTimes. Zeros, as sent when the timeline closes, keep the last times shown.
void tViewFilterDialog::OnTimelineWindow(std::int32_t start, std::int32_t end)
{
    if (!m_linked || !TimelineShown()) return;
    if (!dynamic_cast<tSurveyPlanView*>(tDataView::GetTimelinesSurveyPlanView())) return;
    if (start != 0 && end != 0) {
        m_start = tConvert::DoubleToGPSTime(start);
        m_end = tConvert::DoubleToGPSTime(end);
    }
    if (GetSafeHwnd()) ShowTimes();
    m_timeWindowOn = 1;
}

void tViewFilterDialog::OnApply()
{
    if (UpdateData(TRUE)) ApplyViewOptions();
}

void tViewFilterDialog::ApplyViewOptions()
{
    // Instance() is asked first because Client() must not be called while no survey subsystem
    // exists.
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    // SendMessage returns after the command has been handled, so the view is looked up and its
    // settings compared once that is done.
    if (client && client->RecomputeNeeded())
        if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, view_filter::kRecomputeNow, 0);
    tSurveyPlanView* view = TheView();
    if (!view) return;
    const tViewOptionsSettings before = view->Settings();
    // Starts from the view's current settings, so anything in them that this dialog does not edit
    // is carried over unchanged.
    tViewOptionsSettings after = before;
    for (int i = 0; i < 3; ++i)
        after.mode[i] = m_mode[i];
    // Flags greyed by the mode are stored too, with their kept values, so choosing another mode
    // later finds them as they were.
    for (int i = 0; i < 15; ++i)
        after.show[i] = m_show[i];
    after.timeWindowOn = m_timeWindowOn;
    after.windowStart = tConvert::GPSTimeToDouble(m_start);
    after.windowEnd = tConvert::GPSTimeToDouble(m_end);
    after.selectionSetName = m_selectionSetName.str();
    after.selectionSetFilterOn = m_selectionSetFilterOn;
    after.timelineLink = m_linked;
    // Nothing changed means no write to the project file and no refresh, so pressing OK straight
    // after Apply just closes.
    if (after == before) return;
    // The view has to hold the new settings before the calls below save them, reapply them and
    // announce the change. Without a project path they live in the view alone.
    view->Settings() = after;
    const tString file = tProjCfg::FilePath(nullptr);
    if (!file.IsEmpty()) view->SaveViewOptions(file.GetString(), tSurveyAddIn::kViewOptionsSection);
    tQuastelManager::ReapplyViewOptions(nullptr);
    Kodrin::ViewStatusChanged();
    if (CWnd* window = tPlanViewWnd::WindowOf(view)) window->SendMessage(WM_COMMAND, tPlanViewWnd::kFilterChanged, 0);
}

void tViewFilterDialog::OnOK()
{
    // A field that fails validation makes UpdateData answer false; the dialog then stays open and
    // nothing is applied.
    if (!UpdateData(TRUE)) return;
    ApplyViewOptions();
    tDialog::OnOK();
}

// Offers the request to both time fields and answers 1 if either took a value. The times are shown
// at once, as the old text would otherwise replace them at the next read of the controls.
int tViewFilterDialog::DoFFI(tFFI* ffi)
{
    if (!ffi) return 0;
    int filled = 0;
    if (FFI_GPSStartTime(ffi, kStart, m_start)) filled = 1;
    if (FFI_GPSStopTime(ffi, kEnd, m_end)) filled = 1;
    if (filled && GetSafeHwnd()) ShowTimes();
    return filled;
}
