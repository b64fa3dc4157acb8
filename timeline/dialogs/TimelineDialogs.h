#pragma once
// The information dialogs of the timeline's markers and rows: a processed baseline, a broadcast
// ephemeris, one or more events, and a receiver. Each is modeless on its drawing object (which marks its dialog open),
// placed beside it, refreshed by message 1124 (the times formatted again) and deleted after its
// window is destroyed. Help goes to the timeline's help seam with the dialog's context.
//
// What the raw GPS data holds decides what the dialogs may change: the rows of the project keep
// no event comment and no meteorological values with an event, and the receiver's serial number
// and type are the file's. So every value is shown read-only; the event dialog keeps its types
// (a change is refused with a beep) and OK stores nothing it could not keep.
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <functional>
#include <string>

class CObList;
class Cvblobj;
class Cviewobj;
class Cvephobj;
class Cvevtobj;
class Cvrowobj;
class CTimelineDoc;
struct tTimelineSeams;

// The refresh-times message.
inline constexpr UINT kTimelineRefreshTimes = WM_USER + 100;

class KodrinClient;
struct tSystemEvent;

// Follows the start and end of the desktop's semi-modal activities (system event 19) for a page
// or dialog of the timeline, which then enables or disables its editing controls: the callback
// runs on each such event. Subscribed to the desktop's project client for the follower's life.
class tSemiModalFollower {
public:
    explicit tSemiModalFollower(std::function<void()> changed);
    ~tSemiModalFollower();
    tSemiModalFollower(const tSemiModalFollower&) = delete;
    tSemiModalFollower& operator=(const tSemiModalFollower&) = delete;
    enum : int { kSemiModalChanged = 19 };

private:
    static void Callback(void* follower, tSystemEvent* event);
    KodrinClient* client_ = nullptr;
    std::function<void()> changed_;
};

// A baseline of a station-baselines marker: its ends, how and when it was processed and its
// vector (east, north and up at the from station, length; metres) with the solution's type,
// ratio, reference variance and RMS. A pair not processed shows its ends only; the RDOP is not
// kept in the project and shows empty. Two buttons open the dialogs of the end stations'
// occupations.
class CBaselineDlg : public CDialog {
public:
    enum : UINT {
        IDD = 31142, kHelpContext = 28, kHelpCommand = 32147, kSolutionList = 32126, kFromStation = 32129,
        kToStation = 32130
    };
    CBaselineDlg(Cvblobj* baseline, CWnd* parent);
    // The solution list shows the baseline's solution type.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // The end stations' occupation dialogs.
    void OnFromStation();
    void OnToStation();
    // A click activation: the station-baselines marker is selected.
    void Activate();
    // WM_ACTIVATE: a click activation runs Activate.
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();

    CComboBox m_solutionList;
    double m_dEast = 0, m_dNorth = 0, m_dUp = 0, m_dDistance = 0, m_dRatio = 0, m_dRdop = 0, m_dRefVar = 0, m_dRms = 0;
    CString m_strFrom, m_strProcessor, m_strTo, m_strStart, m_strStop;
    int m_nSolution = 0;
    Cvblobj* m_pObject = nullptr;
    Cviewobj* m_pSelect = nullptr;
    CWnd* m_pParent = nullptr;

private:
    DECLARE_MESSAGE_MAP()
};

class CEphemerisDlg : public CDialog {
public:
    enum : UINT { IDD = 31138, kHelpContext = 31 };
    CEphemerisDlg(Cvephobj* ephemeris, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // The two times formatted again and the controls reloaded.
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    // A click activation: the ephemeris is selected, its survey made current.
    void Activate();
    // WM_ACTIVATE: a click activation runs Activate.
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();
    // The values as the controls show them.
    double m_dAge = 0;
    short m_nWeek = 0;
    CString m_strSvid, m_strEpoch, m_strEphTime, m_strUra, m_strAsFlag, m_strUraAlert, m_strHealth;
    long m_nEphId = 0;
    Cvephobj* m_pObject = nullptr;
    CWnd* m_pParent = nullptr;

private:
    void FormatTimes();
    DECLARE_MESSAGE_MAP()
};

class CEventDlg : public CDialog {
public:
    enum : UINT { IDD = 31143, kHelpContext = 29, kTypeList = 32077 };
    CEventDlg(Cvevtobj* event, CWnd* parent);
    ~CEventDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A further event of the selection joins the dialog: its id is listed; a comment or type the
    // events do not share shows empty; the time shows text 32371.
    void AddEvent(Cvevtobj* event);
    // The type list's change is refused: a warning beep and the list back where it was.
    void OnTypeChange();
    void OnCommentChange() { m_bModified = 1; }
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    void Activate();
    // WM_ACTIVATE: a click activation runs Activate.
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();

    CComboBox m_typeList;
    CString m_strComment, m_strTime, m_strIds;
    double m_dDryBulb = 0, m_dPressure = 0, m_dWetBulb = 0, m_dHumidity = 0;
    CObList* m_pEvents = nullptr;
    Cvevtobj* m_pFirst = nullptr;
    int m_bModified = 0;
    // The type the list shows (-1: the events' types differ).
    int m_nType = -1;

private:
    void Release();
    DECLARE_MESSAGE_MAP()
};

class CReceiverDlg : public CDialog {
public:
    enum : UINT { IDD = 31134, kHelpContext = 23 };
    CReceiverDlg(Cvrowobj* row, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The row's label rebuilt from its survey; nothing is written (both texts are the file's).
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void Activate();
    // WM_ACTIVATE: a click activation runs Activate.
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();

    Cvrowobj* m_pRow = nullptr;
    CWnd* m_pParent = nullptr;
    CString m_strSerial, m_strType;

private:
    DECLARE_MESSAGE_MAP()
};

// Fills the seams by which the drawing objects open these dialogs.
void InstallTimelineDialogs(tTimelineSeams& seams);
