/*
 * Asks for a kind and two times and adds the object to the survey that was current when the dialog
 * was made. The stored times start from the selected object or the survey's window, and
 * DoDataExchange only shows them. What the user types reaches them through ValidateTimes alone,
 * which OnOK calls before it adds anything. Choosing another kind may reset or narrow the stored
 * times.
 */
#include "timeline/dialogs/CInsertObjectDlg.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CInsertObjectDlg, CDialog)
    ON_BN_CLICKED(kNothing, OnChooseNothing)
    ON_BN_CLICKED(kEvent, OnChooseEvent)
    ON_BN_CLICKED(kOccupation, OnChooseOccupation)
    ON_COMMAND(kHelpButton, OnHelp)
END_MESSAGE_MAP()

CInsertObjectDlg::CInsertObjectDlg(CTimelineDoc* document, CWnd* parent)
    : CDialog(IDD, parent), m_pSurvey(document ? document->GetCurrentSurvey() : nullptr), m_pDoc(document)
{
    m_nIDHelp = kHelpContext;
    // Gives both times a value before the window exists; OnInitDialog may narrow them later.
    TakeUsedWindow();
}

void CInsertObjectDlg::TakeUsedWindow()
{
    if (!m_pSurvey || !m_pSurvey->m_pSurv) return;
    m_Start = CTimePlus(m_pSurvey->m_pSurv->GetStartTime(1));
    m_Stop = CTimePlus(m_pSurvey->m_pSurv->GetStopTime(1));
}

// When the file has data spans, its first one narrows the times.
void CInsertObjectDlg::NarrowToRecording()
{
    // Works on the stored times and can only tighten them: 10 to 50 with a first span of 20 to 30
    // becomes 20 to 30, while a start of 25 would stay.
    if (!m_pSurvey) return;
    const std::vector<std::pair<double, double>> spans = m_pSurvey->DataSpans();
    if (spans.empty()) return;
    const CTimePlus first(spans.front().first), last(spans.front().second);
    if (m_Start < first) m_Start = first;
    if (last < m_Stop) m_Stop = last;
}

bool CInsertObjectDlg::SpanHolding(const CTimePlus& time, CTimePlus& start, CTimePlus& stop) const
{
    if (!m_pSurvey) return false;
    bool found = false;
    for (const auto& [from, to] : m_pSurvey->DataSpans()) {
        const CTimePlus a(from), b(to);
        // Both ends belong to the span. The loop does not stop at a hit, so with spans 0 to 10 and
        // 10 to 20 the time 10 yields the second. Without a hit the two results are left
        // untouched.
        if (!(time < a) && !(b < time)) {
            start = a;
            stop = b;
            found = true;
        }
    }
    return found;
}

BOOL CInsertObjectDlg::OnInitDialog()
{
    const Cviewobj* first = m_pDoc && !m_pDoc->m_Selection.IsEmpty()
                                ? static_cast<const Cviewobj*>(m_pDoc->m_Selection.GetHead())
                                : nullptr;
    // The kind follows the first selected object: an event presets an event, anything else or an
    // empty selection an occupation.
    if (first && first->m_nKind == kVoEvent) {
        m_nKind = kKindEvent;
        TakeUsedWindow();
    } else {
        m_nKind = kKindOccupation;
        CTimePlus from, to;
        if (first && first->m_nKind == kVoOccupation &&
            SpanHolding(CTimePlus(static_cast<const Cvoccobj*>(first)->m_pOcc->GetStartTime(1)), from, to)) {
            // The data span the occupation lies in.
            m_Start = from;
            m_Stop = to;
        } else {
            NarrowToRecording();
        }
    }
    CheckRadioButton(kNothing, kOccupation, m_nKind == kKindEvent ? kEvent : kOccupation);
    const COLORREF window = 0;
    // The boxes are attached before the base class call, whose data exchange can then show the
    // times in them.
    m_startEdit.SubclassDlgItem(kStartEdit, this);
    m_startEdit.Setup(m_Start, nullptr, &window);
    m_stopEdit.SubclassDlgItem(kStopEdit, this);
    m_stopEdit.Setup(m_Stop, nullptr, &window);
    CDialog::OnInitDialog();
    // An event has no stop to enter, yet ValidateTimes still checks this box. It holds the
    // window's end, which no admissible start exceeds.
    m_stopEdit.EnableWindow(m_nKind != kKindEvent);
    return TRUE;
}

void CInsertObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && m_startEdit.GetSafeHwnd()) {
        m_startEdit.SetTime(m_Start);
        m_stopEdit.SetTime(m_Stop);
    }
}

void CInsertObjectDlg::OnChooseNothing()
{
    m_nKind = kKindNothing;
    m_stopEdit.EnableWindow(FALSE);
}

void CInsertObjectDlg::OnChooseEvent()
{
    m_nKind = kKindEvent;
    // Returns to the whole window, because an event is not bound to a data span.
    TakeUsedWindow();
    UpdateData(FALSE);
    m_stopEdit.EnableWindow(FALSE);
}

void CInsertObjectDlg::OnChooseOccupation()
{
    m_nKind = kKindOccupation;
    NarrowToRecording();
    UpdateData(FALSE);
    m_stopEdit.EnableWindow(TRUE);
}

// Without a survey the answer is 0 with no beep, so OK does nothing. The choice of no object is
// checked against the used window, like an event.
int CInsertObjectDlg::ValidateTimes()
{
    if (!m_pSurvey || !m_pSurvey->m_pSurv) return 0;
    // What is typed counts even before the box lost the focus; a text that reads as no time is
    // refused.
    CString text;
    m_startEdit.GetWindowText(text);
    m_startEdit.Parse(text);
    const bool startRead = m_startEdit.IsValid() != 0;
    m_stopEdit.GetWindowText(text);
    m_stopEdit.Parse(text);
    const bool stopRead = m_stopEdit.IsValid() != 0;
    const CTimePlus a = m_startEdit.GetTime(), b = m_stopEdit.GetTime();
    const Cdsurvobj& file = *m_pSurvey->m_pSurv;
    bool rangeFound = true;
    CTimePlus lower, upper;
    if (m_nKind == kKindOccupation) {
        // The data span that holds the start; none, and nothing is taken.
        rangeFound = startRead && SpanHolding(a, lower, upper);
    } else {
        lower = CTimePlus(file.GetStartTime(1));
        upper = CTimePlus(file.GetStopTime(1));
    }
    // An unreadable stop does not condemn the start, and equal times pass. For an occupation both
    // ends have to lie in the span that holds the start.
    const bool startOk = rangeFound && startRead && !(a < lower) && !(upper < a) && (!stopRead || !(b < a));
    const bool stopOk = rangeFound && stopRead && !(b < lower) && !(upper < b) && (!startRead || !(b < a));
    // Each end is stored on its own. In a span of 20 to 30, typing 25 and 40 keeps 25 and puts the
    // stop box back to its last stored time.
    if (startOk) m_Start = a;
    if (stopOk) m_Stop = b;
    if (startOk && stopOk) return 1;
    MessageBeep(static_cast<UINT>(-1));
    UpdateData(FALSE);
    return 0;
}

void CInsertObjectDlg::OnOK()
{
    if (!ValidateTimes()) return;
    if (m_pSurvey && m_nKind != kKindNothing) m_pSurvey->AddObject(m_nKind, m_Start, m_Stop);
    CDialog::OnOK();
}

void CInsertObjectDlg::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}

void InstallInsertObjectDialog(tTimelineSeams& seams)
{
    // The result of the modal run is not needed, since OnOK has already added the object.
    seams.insertObjectDialog = [](CTimelineDoc& document) {
        CInsertObjectDlg dialog(&document, AfxGetMainWnd());
        dialog.DoModal();
    };
}
