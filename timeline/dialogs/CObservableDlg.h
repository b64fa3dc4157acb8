#pragma once
// The dialog in which the surveyor switches observables of a span selection off or on: seven
// three-state boxes (checked: on in every span that has the observable, unchecked: off in every
// one, indeterminate: mixed and left as it is), the survey's satellites with a mark for those in
// the selection, and the selection's start and stop. Changing the times or the satellites
// reshapes the selection; OK writes the disable flags of the marked satellites' spans inside the
// selection, cutting spans that reach beyond it, in one undo step.
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "timeline/views/CTimeEdit.h"
#include "framework/app/tDialog.h"
#include "timeline/dialogs/TimelineDialogs.h"

class Cdgpsobj;
class Cvspanselobj;
struct tTimelineSeams;

class CObservableDlg : public CDialog {
public:
    enum : UINT {
        IDD = 31146, kHelpContext = 30, kUndoAction = 50559, kHelpButton = 9,
        kL1CACode = 32054, kL1PCode = 32052, kL1Phase = 32041, kL2PhaseType2 = 32042, kL2PhaseOther = 32043,
        kL2CodeType1 = 32053, kL2CodeOther = 32055,
        kAllOn = 32178, kAllOff = 32179, kSatellites = 32188, kReset = 32204,
        kStartEdit = 32214, kStopEdit = 32215,
    };
    static constexpr int kStates = 7;
    // The box of each state, in the order of the states.
    static const UINT kBoxes[kStates];

    CObservableDlg(CWnd* parent, Cvspanselobj* selection);
    ~CObservableDlg() override;

    // Whether a span has the observable of state k.
    static bool Has(Cdgpsobj& span, int k);
    // The states from the selection's spans (with reset every state undetermined first).
    void ComputeStates(bool reset);
    // A box is enabled when a span of the selection has its observable; the list is enabled.
    void EnablePresent();
    void DisableAll();
    // The satellite leaves the list; the boxes follow what is left.
    void RemoveSatellite(const char* svid);
    // Nonzero when the edited times lie in the survey in the right order (the selection takes
    // them); else a beep for each wrong end and the selection keeps its times.
    int ValidateTimes();
    // The flags of the marked satellites' spans, clipped to the selection, in one undo step.
    void ApplyObservables();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnBox() { m_bChanged = 1; }
    void OnAllOn();
    void OnAllOff();
    void OnSatelliteChange();
    void OnReset();
    void OnStartChange() { OnTimeChange(m_startEdit); }
    void OnStopChange() { OnTimeChange(m_stopEdit); }
    void OnTimeChange(CTimeEdit& box);
    void OnTimeKillFocus();
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    LRESULT OnActivate(WPARAM state, LPARAM);
    void OnHelp();

    int m_states[kStates] = {0, 0, 0, 0, 0, 0, 0};
    int m_bChanged = 0;
    Cvspanselobj* m_pSelection = nullptr;
    CCheckListBox* m_pSatellites = nullptr;
    CTimeEdit m_startEdit;
    CTimeEdit m_stopEdit;
    int m_bTimesChanged = 0;

private:
    void SetAll(int state);
    bool Checked(const CString& svid) const;
    // OK follows each start and end of a semi-modal activity.
    tSemiModalFollower m_semiModal{[this] {
        if (GetSafeHwnd())
            if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(tSemiModality::IsSemiModal() ? FALSE : TRUE);
    }};
    DECLARE_MESSAGE_MAP()
};

// Fills the seams by which span selections open, update and close their dialog.
void InstallObservableDialog(tTimelineSeams& seams);
