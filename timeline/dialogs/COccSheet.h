#pragma once
// The modeless sheet in which the surveyor edits one occupation, or several selected ones at
// once: the occupation page (check flag, times, station) and the antenna set-up page. While one
// occupation is edited, a small spin button steps to the previous or next occupation of its
// receiver file, applying what was shown first. OK on either page applies both pages and closes
// the sheet; the close box and Cancel close it.
#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "timeline/dialogs/CAntennaPage.h"
#include "timeline/dialogs/COccPage.h"

class Cvoccobj;
struct tTimelineSeams;

class COccSheet : public CPropertySheet {
    DECLARE_DYNAMIC(COccSheet)
public:
    enum : UINT { kCaption = 32463, kValidationCaption = 32470, kSpinButton = 31111 };
    COccSheet(UINT idCaption, Cvoccobj* occupation, CWnd* parent, UINT selectPage);
    ~COccSheet() override;

    // A further occupation joins the sheet (nothing when it is there): both pages merge and
    // stepping is over for the sheet's life.
    virtual void AddOccupation(Cvoccobj* occupation);
    // After a page's OK applied that page (kind 7 the occupation page, 8 the antenna page, other
    // kinds neither): the other page applied when it was shown, the current occupation in the
    // status bar, and with close the sheet closed.
    void ApplyPages(int kind, int close);
    // The occupations let go of the sheet, the parent takes the focus, the window goes (and with
    // it the sheet object).
    void CloseSheet();
    // One step of d through the file's occupations; the notification's answer.
    LRESULT StepOccupation(int delta);

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    // OK and Cancel are the active page's own commands.
    BOOL PressButton(int button) override;
    void OnClose();
    void OnStepOccupation(NMHDR* header, LRESULT* result);
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    LRESULT OnActivate(WPARAM state, LPARAM);

    Cvoccobj* m_pCurrent = nullptr;
    CObList m_occupations{10};
    COccPage m_occPage;
    CAntennaPage m_antennaPage;
    CWnd* m_pParentWnd = nullptr;
    CSpinButtonCtrl m_spin;

private:
    void ReactivatePage();
    bool m_bDestroying = false;
    DECLARE_MESSAGE_MAP()
};

// Fills the seams by which occupations open, join and close their sheet.
void InstallOccupationSheet(tTimelineSeams& seams);
