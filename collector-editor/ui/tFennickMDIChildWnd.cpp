/*
 * Opens document frames maximized or not, stars the titles of modified documents, and picks a
 * derivation code from a list. LoadFrame decides the maximized state and ActivateFrame applies it
 * later. The code dialog keeps OK disabled until a row is selected, and OnOK stores the selected
 * row's code before the dialog closes.
 */
#include "collector-editor/ui/tFennickMDIChildWnd.h"

#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tMainFrame.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"

namespace hobrin {

IMPLEMENT_DYNCREATE(tFennickMDIChildWnd, CMDIChildWnd)

BOOL tFennickMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Asked before the base call creates the window, because afterwards the new child could itself
    // be the active one.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    BOOL activeMaximized = FALSE;
    const CMDIChildWnd* active = frame ? frame->MDIGetActive(&activeMaximized) : nullptr;
    maximized_ = !active || activeMaximized;
    return CMDIChildWnd::LoadFrame(idResource, style, parent, context);
}

void tFennickMDIChildWnd::ActivateFrame(int cmdShow)
{
    // A show command of -1 means that the caller left the choice open; an explicit one is kept.
    CMDIChildWnd::ActivateFrame(maximized_ && cmdShow == -1 ? SW_SHOWMAXIMIZED : cmdShow);
}

void tFennickMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    CDocument* doc = GetActiveDocument();
    if (!addToTitle || !doc || !doc->IsModified())
        return;
    // Added after the base class has written the plain title, so the stars do not pile up.
    SetWindowText(GetWindowTextString() + "*");
    if (m_pMDIFrame)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

BEGIN_MESSAGE_MAP(tFennickMDIChildWnd, CMDIChildWnd)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolBar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
END_MESSAGE_MAP()

void tFennickMDIChildWnd::OnViewToolBar()
{
    if (auto* frame = dynamic_cast<tMainFrame*>(GetMDIFrame()))
        frame->OnViewToolBar();
}

void tFennickMDIChildWnd::OnViewStatusBar()
{
    if (auto* frame = dynamic_cast<tMainFrame*>(GetMDIFrame()))
        frame->OnViewStatusBar();
}

BEGIN_MESSAGE_MAP(tCodePickerDialog, CDialog)
    ON_LBN_SELCHANGE(tCodePickerDialog::kCodes, OnSelectionChange)
END_MESSAGE_MAP()

tCodePickerDialog::tCodePickerDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL tCodePickerDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kCodes)))
        for (const auto& [code, textId] : DerivationCodeTable())
            list->AddString((code + "\t- " + LoadText(textId)).c_str());
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void tCodePickerDialog::OnSelectionChange()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void tCodePickerDialog::OnOK()
{
    // A row reads like "AB", a tab, "- name", so its first two characters are the code.
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kCodes)); list && list->GetCurSel() >= 0)
        chosen_ = std::string(list->GetText(list->GetCurSel()).GetString()).substr(0, 2);
    CDialog::OnOK();
}

}  // namespace hobrin
