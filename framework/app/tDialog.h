#pragma once
// tDialog: the framework's dialog base. Besides the platform dialog it runs semi-modally (beside
// the other windows, owned by the framework from then on), keeps control settings between showings,
// orders coordinate prompts as the display settings order coordinates, hands idle time and the
// plan view's field picks ("Lumaric DoFFI") to the dialog.
//
// tSemiModality: the semi-modal dialogs open now. The newest is the one frames activate instead of
// themselves and the one that gets idle time.
#include "engine/settings/tSettingsSaver.h"
#include "platform/mfc/Dialog.h"

#include <functional>

class tFFI;

class tDialog : public CDialog {
    DECLARE_DYNAMIC(tDialog)
public:
    explicit tDialog(UINT idTemplate, CWnd* parent = nullptr);
    ~tDialog() override;

    // IDOK (1) or IDCANCEL (2); -1 without the template. The main frame is the owner when no parent
    // was given.
    INT_PTR DoModal() override;
    // Creates and shows the dialog without blocking; the framework owns a dialog that was made with
    // new from then on and deletes it when it closes (unless SelfDestruct(0) was called). FALSE
    // when the window could not be made; the caller then still owns the object.
    virtual BOOL DoSemiModal();
    bool IsSemiModalDialog() const { return m_bSemiModal; }

    // The activities (bits) a semi-modal dialog declares, counted by tSemiModality::ActivityCount.
    void SemiModalActivity(int activity);
    int GetSemiModalActivity() const { return m_nActivity; }
    // Whether the framework deletes the semi-modal dialog when it closes (on by default).
    void SelfDestruct(int on) { m_bSelfDestruct = on != 0; }
    bool SelfDestructs() const { return m_bSelfDestruct; }

    void SetIDForHelp(UINT id) { m_nIDHelp = id; }
    UINT GetIDForHelp() const { return m_nIDHelp; }
    // Centres the dialog over its owner (the screen without one).
    void MoveToCentre();
    // How the plan view's picks reach the dialog while it is open: 0 none, else the pick kinds the
    // dialog takes (kept for the mouse tools).
    void SetSelectionMode(int mode) { m_nSelectionMode = mode; }
    int GetSelectionMode() const { return m_nSelectionMode; }

    // Idle time while the dialog is the semi-modal one; 1 while more is wanted.
    virtual int OnIdle(long count);

    // A control's state kept between showings under the dialog's class name.
    void SaveSetting(CWnd& control, tSettingType type);
    int RestoreSetting(CWnd& control, tSettingType type);
    tString SettingName() const;

    // Of an (east/x, north/y) pair of control ids, which one holds the easting and which the
    // northing under the display settings' order; the prompts of the two controls (the statics
    // just before them in the tab order) are swapped when north comes first.
    static int EastXCtrlID(int eastID, int northID);
    static int NorthYCtrlID(int eastID, int northID);
    void SwapCoordControlPrompts(int eastID, int northID);

    // The registered message "Lumaric DoFFI": lParam the field focus request.
    static UINT DoFFIMessage();
    LRESULT DispatchDoFFI(WPARAM wParam, LPARAM lParam);
    virtual int DoFFI(tFFI* ffi);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void PostNcDestroy() override;
    LRESULT OnSemiModalEnd(WPARAM, LPARAM);

private:
    void EndSemiModal();

    bool m_bSemiModal = false;
    bool m_bSelfDestruct = true;
    bool m_bEndPosted = false;
    int m_nActivity = 0;
    int m_nSelectionMode = 0;

    DECLARE_MESSAGE_MAP()
};

class tSemiModality {
public:
    // Nonzero while a semi-modal dialog is open.
    static int IsSemiModal();
    // The newest open semi-modal dialog, or null.
    static CWnd* TheDialog();
    // How many open semi-modal dialogs declare the activity bits.
    static int ActivityCount(int activity);
    // Closes and forgets every semi-modal dialog (shutdown and tests).
    static void CloseAll();

    // Kept by the semi-modal windows (dialogs and sheets).
    // ended tells whether the window was closed by the user; a closed window leaves the set and is
    // sent EndMessage once, after which it destroys itself.
    static void Add(CWnd* window, int activity, std::function<bool()> ended);
    static UINT EndMessage();
    static void SetActivity(CWnd* window, int activity);
    static void Remove(CWnd* window);
};
