/*
 * Holds the message and status of one flag and writes a changed status to the flag store along
 * with a command for the undo history. A click goes to OnStatusClicked, which saves and then
 * refreshes the controls; SaveData compares the check box with m_status and acts only on a
 * difference. The command works on the store directly and can be streamed, its agent rebuilding it
 * from the same fields. A static object registers the inset's creator by name when the program
 * loads.
 */
#include "survey/panels/tWarningFlagInset.h"

#include "framework/app/tDesktop.h"
#include "engine/base/tStream.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/tPointSummaryInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <memory>

namespace warning_flag_inset {

constexpr int kMessage = 1016;
constexpr int kStatusCheck = 1723;
// The pictures of a standing warning and of one switched off.
constexpr int kStandingPicture = 1724;
constexpr int kSwitchedOffPicture = 1725;
// The undo descriptions of switching a warning off (status 0) and on again.
constexpr UINT kSwitchOffText = 59404;
constexpr UINT kSwitchOnText = 59405;

// Sets a flag's status in the flag store; its inverse puts the other status back. The store lives
// beside the database, so the undo history holds these commands for its changes.
class tSetFlagCommand : public tUndoableCommand {
public:
    tSetFlagCommand(const tRecordHandle& record, const tString& message, tFlagStatus status, tFlagStatus before);
    void Write(tOutputStream& out) const override
    {
        // The base part goes first, then view, record, message, status and earlier status.
        // tSetFlagAgent::Create reads these five in the same order, so both must change together.
        tUndoableCommand::Write(out);
        out.WriteLong(m_record.viewID);
        out.WriteLong(m_record.recordID);
        out.WriteString(m_message);
        out.WriteLong(m_status);
        out.WriteLong(m_before);
    }
    // Writes the store and the indicator but no inset; an open inset takes up the status at its
    // next ReloadData.
    void Execute() override
    {
        tFlagStore::SetFlag(m_record, tFlag(m_message, m_status));
        tFlagStore::SetStatusIndicator();
    }
    tUndoableCommand* Clone() const override { return new tSetFlagCommand(m_record, m_message, m_status, m_before); }
    // Swaps the two statuses. A command that sets 1 with 0 before it has an inverse that sets 0
    // with 1 before it, and the inverse of that is the first command again.
    tUndoableCommand* Inverse() const override { return new tSetFlagCommand(m_record, m_message, m_before, m_status); }

private:
    tRecordHandle m_record;
    tString m_message;
    tFlagStatus m_status;
    tFlagStatus m_before;
};

class tSetFlagAgent : public tUndoAgent {
public:
    tUndoableCommand* Create(tInputStream& in) override
    {
        std::int32_t view = 0, record = 0, status = 1, before = 1;
        tString message;
        in.ReadLong(view);
        in.ReadLong(record);
        in.ReadString(message);
        in.ReadLong(status);
        in.ReadLong(before);
        return new tSetFlagCommand(tRecordHandle(view, record), message, status, before);
    }
};

// The local static is built at the first call, so a command can be created without regard to the
// initialisation order of other files.
tUndoAgent* SetFlagAgent()
{
    static tSetFlagAgent agent;
    return &agent;
}

// Defined down here because it needs SetFlagAgent, whose agent class in turn creates commands.
tSetFlagCommand::tSetFlagCommand(const tRecordHandle& record, const tString& message, tFlagStatus status, tFlagStatus before)
    : tUndoableCommand(SetFlagAgent()), m_record(record), m_message(message), m_status(status), m_before(before)
{
}

// Null without a desktop client; there is no fallback to the internal client here.
tUndoManager* UndoManager()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client->TheUndoManager() : nullptr;
}

} // namespace warning_flag_inset

IMPLEMENT_DYNAMIC(tWarningFlagInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tWarningFlagInset, tSurveyDataInset)
    ON_BN_CLICKED(warning_flag_inset::kStatusCheck, OnStatusClicked)
END_MESSAGE_MAP()

tWarningFlagInset::tWarningFlagInset(const tRecordHandle& record, tFlag flag)
    : tSurveyDataInset(IDD_WARNING_FLAG_INSET, record), m_message(flag.Message()), m_status(flag.Status())
{
}

tWarningFlagInset::~tWarningFlagInset() = default;

int tWarningFlagInset::ReloadData()
{
    // Record and message together identify the flag, so the status is looked up again and a change
    // made by undo becomes visible.
    m_status = tFlagStore::GetFlagStatus(RecordHandle(), m_message);
    return 1;
}

void tWarningFlagInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    // The message names the flag: what is typed over it is not kept.
    tString message = m_message;
    DDX_String(pDX, warning_flag_inset::kMessage, message);
}

void tWarningFlagInset::UpdateUI()
{
    using namespace warning_flag_inset;
    tSurveyDataInset::UpdateUI();
    if (!GetSafeHwnd()) return;
    // Status 0 ticks the box and shows the switched-off picture; any other value counts as a
    // standing warning. The two pictures thus exclude each other.
    CheckDlgButton(kStatusCheck, m_status == 0 ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* picture = GetDlgItem(kSwitchedOffPicture)) picture->ShowWindow(m_status == 0 ? SW_SHOW : SW_HIDE);
    if (CWnd* picture = GetDlgItem(kStandingPicture)) picture->ShowWindow(m_status == 0 ? SW_HIDE : SW_SHOW);
}

void tWarningFlagInset::OnStatusClicked()
{
    Save(false);
    // Follows the save because the pictures are drawn from m_status, which SaveData sets.
    UpdateUI();
}

int tWarningFlagInset::SaveData()
{
    using namespace warning_flag_inset;
    // Without a window there is no check box to read; having nothing to save counts as success.
    if (!GetSafeHwnd()) return 1;
    const tFlagStatus status = IsDlgButtonChecked(kStatusCheck) == BST_CHECKED ? 0 : 1;
    // An unchanged status leaves here, before an undo step is opened. Repeated saves therefore add
    // nothing to the history.
    if (status == m_status) return 1;
    const tFlagStatus before = m_status;
    m_status = status;
    // The object lives until the function returns, so the store change and the recorded command
    // both fall within it.
    tPanelUndoAction undo(this, status == 0 ? kSwitchOffText : kSwitchOnText, 1);
    tFlagStore::SetFlag(RecordHandle(), tFlag(m_message, status));
    tFlagStore::SetStatusIndicator();
    // Without a manager the status is stored all the same, just without a command. For a click
    // from 1 to 0 the command gets status 1 and earlier status 0: executing it restores 1, its
    // inverse sets 0.
    if (tUndoManager* manager = UndoManager()) {
        // The history keeps what undoes the step: the status before it.
        tUndoableCommand* command = new tSetFlagCommand(RecordHandle(), m_message, before, status);
        manager->UserDefinedCommand(command);
        delete command;  // still ours when the history does not record commands now
    }
    return 1;
}

void tWarningFlagInset::SetupToolbar(tCompactToolBar& toolbar)
{
    toolbar.SetButtons(nullptr, 1);
    toolbar.SetButtonInfo(0, ID_POINT_DERIVATION_REPORT, 0, 3);
}

int tWarningFlagInset::EnableToolbarCommand(UINT command)
{
    // The report is offered for flags of points and for no other table.
    return command == ID_POINT_DERIVATION_REPORT && RecordHandle().TableType() == ttPoint ? 1 : 0;
}

int tWarningFlagInset::DoToolbarCommand(tCompactToolBar&, UINT command)
{
    // Asks the enabling rule again, so a command sent directly for another kind of record is
    // refused too.
    if (command != ID_POINT_DERIVATION_REPORT || !EnableToolbarCommand(command)) return 0;
    // The toolbar's identifier is translated into the frame's own command. The result is 1 even
    // when there is no frame to receive it.
    if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, ID_POINT_DERIVATION_COMMAND, 0);
    return 1;
}

void RegisterWarningFlagInset()
{
    tSurveyInsetCreators::Register("tWarningFlagInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* {
        // The flag is copied into the inset, so the arguments need not outlive the call. Without a
        // flag no inset is made.
        return a.flag ? new tWarningFlagInset(a.handle, *a.flag) : nullptr;
    });
}

namespace warning_flag_inset {

struct tRegistration {
    tRegistration() { RegisterWarningFlagInset(); }
};
const tRegistration registration;

} // namespace warning_flag_inset
