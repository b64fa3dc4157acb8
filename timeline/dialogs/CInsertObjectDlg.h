#pragma once
// The modal dialog that adds an occupation or an event marker to the document's current survey.
// Three choices (an occupation, an event, or none) and a start and a stop time; OK hands kind and
// times to the survey, which makes the object. The times must lie in the recorded data of the
// file (an occupation) or in its used window (an event), start before stop; anything else beeps
// and puts the boxes back on the last accepted times.
#include "platform/mfc/Dialog.h"
#include "timeline/views/CTimeEdit.h"

class CTimelineDoc;
class Cvsurvobj;
struct tTimelineSeams;

class CInsertObjectDlg : public CDialog {
public:
    enum : UINT {
        IDD = 31223, kHelpContext = 39,
        kNothing = 32189, kEvent = 32190, kOccupation = 32191, kHelpButton = 32147,
        kStartEdit = 32215, kStopEdit = 32216,
    };
    enum : int { kKindOccupation = 7, kKindNothing = 8, kKindEvent = 9 };
    CInsertObjectDlg(CTimelineDoc* document, CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChooseNothing();
    void OnChooseEvent();
    void OnChooseOccupation();
    void OnHelp();
    // The typed times against the admissible range of the kind; nonzero when both are accepted
    // (and stored). Else a beep and the boxes show the stored times again.
    int ValidateTimes();

    int m_nKind = kKindOccupation;
    CTimePlus m_Start;
    CTimePlus m_Stop;
    Cvsurvobj* m_pSurvey = nullptr;
    CTimelineDoc* m_pDoc = nullptr;
    CTimeEdit m_startEdit;
    CTimeEdit m_stopEdit;

private:
    // The survey's used window.
    void TakeUsedWindow();
    // The times narrowed to the file's first data span.
    void NarrowToRecording();
    // The last of the file's data spans that holds the time; false when none does.
    bool SpanHolding(const CTimePlus& time, CTimePlus& start, CTimePlus& stop) const;
    DECLARE_MESSAGE_MAP()
};

// Fills the seam by which the document opens the dialog.
void InstallInsertObjectDialog(tTimelineSeams& seams);
