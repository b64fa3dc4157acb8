// The framework's dialog base and the semi-modal dialogs.
#include "framework/app/tDialog.h"

#include "framework/app/tDesktop.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Frame.h"
#include "platform/win/Messages.h"
#include "platform/win/Screen.h"

#include <algorithm>
#include <vector>

namespace {

struct SemiModalEntry {
    CWnd* window;
    int activity;
    std::function<bool()> ended;
};

// Takes the windows their users closed out of the set and has each destroy itself once the
// handler that closed it has returned.
void SemiModalPrune();

std::vector<SemiModalEntry>& SemiModalDialogs()
{
    static std::vector<SemiModalEntry> dialogs;
    return dialogs;
}


bool DialogEastFirst()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return !settings || settings->PutEastBeforeNorth() != 0;
}

// The static just before the control in the dialog's child order: its prompt.
CWnd* DialogPromptOf(CWnd& dialog, int id)
{
    const std::vector<CWnd*>& kids = dialog.GetChildren();
    for (size_t i = 1; i < kids.size(); ++i)
        if (kids[i]->GetDlgCtrlID() == id) {
            CWnd* before = kids[i - 1];
            return std::string_view(before->ControlKind()) == "static" ? before : nullptr;
        }
    return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(tDialog, CDialog)

BEGIN_MESSAGE_MAP(tDialog, CDialog)
    ON_REGISTERED_MESSAGE(tDialog::DoFFIMessage(), DispatchDoFFI)
    ON_REGISTERED_MESSAGE(tSemiModality::EndMessage(), OnSemiModalEnd)
END_MESSAGE_MAP()

tDialog::tDialog(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

tDialog::~tDialog() { tSemiModality::Remove(this); }

INT_PTR tDialog::DoModal()
{
    if (!m_pDialogOwner) m_pDialogOwner = tDesktop::_FrameWnd();
    return CDialog::DoModal();
}

BOOL tDialog::DoSemiModal()
{
    if (m_bSemiModal || GetSafeHwnd()) return FALSE;
    if (!Create(m_nIDTemplate, m_pDialogOwner)) return FALSE;
    m_bSemiModal = true;
    m_bEndPosted = false;
    tSemiModality::Add(this, m_nActivity, [this] { return IsEnded(); });
    ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void tDialog::MoveToCentre()
{
    if (!GetSafeHwnd()) return;
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* owner = GetOwner(); owner && owner->GetSafeHwnd()) owner->GetWindowRect(&area);
    CRect mine;
    GetWindowRect(&mine);
    const int x = area.left + (area.Width() - mine.Width()) / 2;
    const int y = area.top + (area.Height() - mine.Height()) / 2;
    MoveWindow(x, y, mine.Width(), mine.Height());
}

int tDialog::OnIdle(long) { return 0; }

void tDialog::SemiModalActivity(int activity)
{
    m_nActivity = activity;
    tSemiModality::SetActivity(this, activity);
}

tString tDialog::SettingName() const { return tString(GetRuntimeClass()->m_lpszClassName); }

void tDialog::SaveSetting(CWnd& control, tSettingType type) { tSettingsSaver::SaveSetting(SettingName(), control, type); }

int tDialog::RestoreSetting(CWnd& control, tSettingType type)
{
    return tSettingsSaver::RestoreSetting(SettingName(), control, type);
}

int tDialog::EastXCtrlID(int eastID, int northID) { return DialogEastFirst() ? eastID : northID; }

int tDialog::NorthYCtrlID(int eastID, int northID) { return DialogEastFirst() ? northID : eastID; }

void tDialog::SwapCoordControlPrompts(int eastID, int northID)
{
    if (DialogEastFirst() || !GetSafeHwnd()) return;
    CWnd* first = DialogPromptOf(*this, eastID);
    CWnd* second = DialogPromptOf(*this, northID);
    if (!first || !second) return;
    const CString a = first->GetWindowTextString();
    first->SetWindowText(second->GetWindowTextString());
    second->SetWindowText(a);
}

UINT tDialog::DoFFIMessage()
{
    static const UINT message = RegisterWindowMessage("Lumaric DoFFI");
    return message;
}

LRESULT tDialog::DispatchDoFFI(WPARAM, LPARAM lParam) { return DoFFI(reinterpret_cast<tFFI*>(lParam)); }

int tDialog::DoFFI(tFFI*) { return 0; }

BOOL tDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

void tDialog::OnOK()
{
    CDialog::OnOK();
    if (m_bSemiModal && IsEnded()) EndSemiModal();
}

void tDialog::OnCancel()
{
    CDialog::OnCancel();
    if (m_bSemiModal && IsEnded()) EndSemiModal();
}

// The dialog leaves the semi-modal set at once; its window goes (and with it, when the framework
// owns it, the object) once the handler that closed it has returned.
void tDialog::EndSemiModal()
{
    tSemiModality::Remove(this);
    if (m_bEndPosted || !GetSafeHwnd()) return;
    m_bEndPosted = true;
    PostMessage(tSemiModality::EndMessage());
}

LRESULT tDialog::OnSemiModalEnd(WPARAM, LPARAM)
{
    if (GetSafeHwnd()) DestroyWindow();
    return 0;
}

void tDialog::PostNcDestroy()
{
    tSemiModality::Remove(this);
    if (m_bSemiModal) {
        m_bSemiModal = false;
        if (m_bSelfDestruct) delete this;
    }
}

namespace {
void SemiModalPrune()
{
    std::vector<SemiModalEntry>& d = SemiModalDialogs();
    std::vector<CWnd*> closed;
    for (auto it = d.begin(); it != d.end();) {
        if (!it->window->GetSafeHwnd() || (it->ended && it->ended())) {
            closed.push_back(it->window);
            it = d.erase(it);
        } else {
            ++it;
        }
    }
    for (CWnd* window : closed)
        if (window->GetSafeHwnd()) window->PostMessage(tSemiModality::EndMessage());
}
}  // namespace

UINT tSemiModality::EndMessage()
{
    static const UINT message = RegisterWindowMessage("Desktop SemiModal End");
    return message;
}

int tSemiModality::IsSemiModal()
{
    SemiModalPrune();
    return SemiModalDialogs().empty() ? 0 : 1;
}

CWnd* tSemiModality::TheDialog()
{
    SemiModalPrune();
    return SemiModalDialogs().empty() ? nullptr : SemiModalDialogs().back().window;
}

int tSemiModality::ActivityCount(int activity)
{
    SemiModalPrune();
    const std::vector<SemiModalEntry>& d = SemiModalDialogs();
    return static_cast<int>(
        std::count_if(d.begin(), d.end(), [activity](const SemiModalEntry& e) { return (e.activity & activity) != 0; }));
}

void tSemiModality::CloseAll()
{
    while (!SemiModalDialogs().empty()) {
        CWnd* window = SemiModalDialogs().back().window;
        SemiModalDialogs().pop_back();
        if (window->GetSafeHwnd()) window->DestroyWindow();
    }
}

void tSemiModality::Add(CWnd* window, int activity, std::function<bool()> ended)
{
    Remove(window);
    SemiModalDialogs().push_back({window, activity, std::move(ended)});
}

void tSemiModality::SetActivity(CWnd* window, int activity)
{
    for (SemiModalEntry& e : SemiModalDialogs())
        if (e.window == window) e.activity = activity;
}

void tSemiModality::Remove(CWnd* window)
{
    std::vector<SemiModalEntry>& d = SemiModalDialogs();
    d.erase(std::remove_if(d.begin(), d.end(), [window](const SemiModalEntry& e) { return e.window == window; }), d.end());
}
