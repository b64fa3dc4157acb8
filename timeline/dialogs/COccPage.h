#pragma once
// The occupation page of the occupation sheet: the station of the edited occupations, the start
// and stop of the one occupation being edited, and the check flag of all of them. Times are
// checked against the receiver file's data before anything is written; the check flag changes
// only after the surveyor confirmed the choice, and a choice that was not confirmed puts the
// list back on the entry it showed before.
#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "timeline/views/CTimeEdit.h"
#include "framework/app/tDialog.h"
#include "timeline/dialogs/TimelineDialogs.h"

class Cvoccobj;
class CTimelineDoc;

class COccPage : public CPropertyPage {
public:
    enum : UINT {
        IDD = 31232, kHelpContext = 25, kHelpButton = 9,
        kCheckFlagList = 32083, kStartEdit = 32084, kStopEdit = 32085, kHeightEdit = 32094,
        kStationText = 32217,
        kConfirmText = 32446, kUndoAction = 50560, kSeveralText = 61265, kFirstFlagText = 32464,
    };
    explicit COccPage(Cvoccobj* occupation);

    // The occupations the sheet edits (Cvoccobj, not owned); the current one is the first.
    void SetOccupations(CObList* occupations) { m_pOccupations = occupations; }
    // The sheet stepped to another occupation.
    void SetOccupation(Cvoccobj* occupation);
    // The check flags the current flag may change to, the current one first and selected.
    void FillCheckFlags();
    // Several occupations: the station shows only when they share it, the check flag only when
    // they share it, the times are not editable.
    void MergeOccupations();
    // The station's name read again from the page's occupations (one name when they share it).
    void RefreshStation();
    // Nonzero when the times are accepted (and written, within one undo step). Invalid times are
    // reset with a beep.
    int ValidateTimes();
    // The times, then the confirmed check flag of every edited occupation. Nonzero on success.
    int ApplyOccupation();
    // The editing controls follow the semi-modal state.
    void EnableEditing(BOOL enable);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCheckFlagChange();
    void OnModified() { m_bModified = 1; }
    void OnHelp();

    // The check flag an entry's text names (the current occupation's flag when it names none).
    int FlagOfEntry(int index) const;

    Cvoccobj* m_pOcc = nullptr;
    CTimeEdit m_startEdit;
    CTimeEdit m_stopEdit;
    int m_bShown = 0;
    int m_bModified = 0;
    CComboBox m_checkFlagList;
    CString m_strStation;
    int m_bFirstActivation = 0;
    int m_bFlagConfirmed = 0;
    CString m_strStationName;
    // The entry the list showed before the surveyor's latest choice.
    int m_nShownFlagEntry = 0;
    CObList* m_pOccupations = nullptr;

private:
    int OccupationCount() const;
    void SelectEdited();
    // The editing controls follow each start and end of a semi-modal activity.
    tSemiModalFollower m_semiModal{[this] {
        if (GetSafeHwnd()) EnableEditing(tSemiModality::IsSemiModal() ? FALSE : TRUE);
    }};
    DECLARE_MESSAGE_MAP()
};
