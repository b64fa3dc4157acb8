#pragma once
// The properties of one receiver file of the timeline: its name, the synchronisation rate, the
// elevation mask and the used window, with the session, navigation and signal identifiers and
// the data collector shown. OK writes the values in one undo step; a used window reaching outside
// the recorded data is refused with a beep and the box put back on the recorded limit.
//
// The project keeps no session identifier of its own for a file (the session shown is the file
// name's), so the session is shown, not edited.
#include "platform/mfc/Dialog.h"
#include "timeline/views/CTimeEdit.h"

class Cdsurvobj;
class Cvsurvobj;
struct tTimelineSeams;

class CSurveyDlg : public CDialog {
public:
    enum : UINT {
        IDD = 31136, kHelpContext = 24, kUndoAction = 50143, kHelpButton = 9,
        kFileName = 32070, kSession = 32067, kSyncRate = 32073, kElevMask = 32074, kNavId = 32104, kSignalId = 32105,
        kDataCollector = 32700, kStartEdit = 32071, kStopEdit = 32072,
    };
    CSurveyDlg(CWnd* parent, Cvsurvobj* survey);

    void LoadValues();
    // Checks the used window against the recorded data and writes the values; false (a beep,
    // nothing written) when an end lies outside the data.
    bool ApplyValues();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();

    CTimeEdit m_startEdit;
    CTimeEdit m_stopEdit;
    Cvsurvobj* m_pSurvey = nullptr;
    Cdsurvobj* m_pSurv = nullptr;
    CWnd* m_pParent = nullptr;
    CString m_strFileName, m_strSession;
    float m_fSyncRate = 0;
    float m_fElevMask = 0;
    CString m_strNavId, m_strSignalId, m_strDataCollector;

private:
    DECLARE_MESSAGE_MAP()
};

// Fills the seam by which a survey opens its dialog.
void InstallSurveyDialog(tTimelineSeams& seams);
