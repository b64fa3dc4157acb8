/*
 * Lists the vectors of one pair and describes each entry's solution in a tip. LoadVectors keeps
 * the vector identifier as item data, and TipText starts from that identifier and reads the rows
 * afresh, so the box holds no solution values of its own. Over the drop-down list, mouse messages
 * go from the subclassed list window through a registered message to the combo box, which rewrites
 * the tip for the item hit and then passes the message to the tool tip control. The list is
 * subclassed only once SetToolTip has supplied a control.
 */
#include "survey/panels/tVectorSolutionComboBox.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <cmath>

namespace vector_combo {

// The desktop's client wins; the internal one serves when the desktop has none. Callers still test
// the result for null.
KodrinClient* Client()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client : KodrinClient::InternalClient();
}

// Registered once, when the library loads.
const UINT kRelayEvent = RegisterWindowMessage("Lumaric_RelayEvent");

} // namespace vector_combo

UINT RelayEventMessage() { return vector_combo::kRelayEvent; }

IMPLEMENT_DYNAMIC(tRelayToolTipWnd, CWnd)

LRESULT tRelayToolTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        // The message is passed by address from this stack frame. That holds because SendMessage
        // returns only after the owner has handled it; a posted message would arrive with a
        // dangling pointer.
        MSG relayed{};
        relayed.hwnd = GetSafeHwnd();
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        relayed.time = 0;
        // These are client coordinates of the list, not the screen coordinates a queued MSG
        // carries. OnRelayEvent hands them straight to LB_ITEMFROMPOINT, which expects client
        // coordinates.
        relayed.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CWnd* owner = GetOwner() ? GetOwner() : GetParent();
        if (owner && owner->GetSafeHwnd()) owner->SendMessage(RelayEventMessage(), reinterpret_cast<WPARAM>(&relayed), 0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(tVectorSolutionComboBox, CComboBox)

tVectorSolutionComboBox::tVectorSolutionComboBox() = default;

tVectorSolutionComboBox::~tVectorSolutionComboBox()
{
    // The list window belongs to the combo box control, so it is detached here rather than left to
    // the destructor of m_relay.
    if (m_relay.GetSafeHwnd()) m_relay.UnsubclassWindow();
}

void tVectorSolutionComboBox::LoadVectors(long pairID)
{
    ResetContent();
    KodrinClient* client = vector_combo::Client();
    tPacketUtility* packets = client ? client->PacketUtility() : nullptr;
    for (long vector : tSurveyDataInsetSheet::VectorsOfPair(pairID)) {
        const tString text = packets ? packets->RecordHandleSummary(tRecordHandle(ttVector, vector)) : tString();
        const int at = AddString(text.GetString());
        // The index AddString returns is used instead of a counter, so identifier and text stay
        // together even where the box sorts. A negative index means nothing was added.
        if (at >= 0) SetItemData(at, static_cast<DWORD_PTR>(vector));
    }
    // The pair's chosen vector. A pair that names none (one of status 2 shows a stand-in) has no
    // entry selected, so that choosing any of them, the stand-in too, stores it as the pair's.
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const auto* pair = query ? static_cast<const tPointObsPairTbl*>(query->RowData(ttPointObsPair, pairID)) : nullptr;
    // 0 covers both a pair without a vector and a pair row that cannot be read; the loop below
    // then does not run.
    const long shown = pair ? pair->VectorID : 0;
    SetCurSel(-1);
    for (int i = 0; shown != 0 && i < GetCount(); ++i)
        if (static_cast<long>(GetItemData(i)) == shown) {
            SetCurSel(i);
            break;
        }
}

tString tVectorSolutionComboBox::TipText(int index) const
{
    if (index < 0 || index >= GetCount()) return tString();
    KodrinClient* client = vector_combo::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query) return tString();
    const auto* row = static_cast<const tVectorTbl*>(query->RowData(ttVector, static_cast<long>(GetItemData(index))));
    if (!row || row->ProcessorType == 2) return tString();
    // Copied before the next RowData call, so the values used below do not depend on how long the
    // returned pointer stays good.
    const tVectorTbl vector = *row;
    const auto* solution = static_cast<const tSolutionTbl*>(query->RowData(ttSolution, vector.SolutionID));
    if (!solution) return tString();
    // Deltas of 3, 4 and 12 give sqrt(9 + 16 + 144) = 13.
    const double length = std::sqrt(vector.DeltaX * vector.DeltaX + vector.DeltaY * vector.DeltaY + vector.DeltaZ * vector.DeltaZ);
    return tString(Format(LoadStr(50435),
                          tSolutionConverter::Description(static_cast<tSolutionType>(solution->SolutionType),
                                                          static_cast<tSolutionFrequency>(solution->SolutionFrequency))
                              .GetString(),
                          tConvert::BaselineRatio(solution->Ratio).GetString(), tConvert::BaselineRefVar(solution->ReferenceVariance).GetString(),
                          tConvert::BaselineRMS(solution->RMS).GetString(), tConvert::Length(length).GetString()));
}

void tVectorSolutionComboBox::SetToolTip(CToolTipCtrl* tips)
{
    m_pTips = tips;
    if (!m_pTips) return;
    m_pTips->SetMaxTipWidth(32767);
    // The tool has to be registered before UpdateTip can replace its empty text.
    m_pTips->AddTool(this, "");
    UpdateTip();
}

void tVectorSolutionComboBox::UpdateTip()
{
    // Without a selection the index is -1, TipText returns an empty text and the old tip is
    // cleared.
    if (m_pTips && m_pTips->GetSafeHwnd()) m_pTips->UpdateTipText(TipText(GetCurSel()).GetString(), this);
}

LRESULT tVectorSolutionComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RelayEventMessage()) return OnRelayEvent(reinterpret_cast<const MSG*>(wParam));
    if (message == WM_CTLCOLORLISTBOX && m_pTips) {
        const auto list = reinterpret_cast<HWND>(lParam);
        // This message comes with each painting of the list and carries its handle. Comparing
        // handles keeps a known list from being subclassed twice; a different one replaces the
        // earlier.
        if (list && m_relay.GetSafeHwnd() != list) {
            if (m_relay.GetSafeHwnd()) m_relay.UnsubclassWindow();
            if (m_relay.SubclassWindow(list)) {
                m_relay.SetOwner(this);
                m_pTips->SetMaxTipWidth(32767);
                m_pTips->AddTool(&m_relay, "");
                // Tips stay off until a relayed mouse message finds an item that has a text.
                m_pTips->Activate(FALSE);
            }
        }
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

LRESULT tVectorSolutionComboBox::OnRelayEvent(const MSG* relayed)
{
    if (!relayed || !m_pTips || !m_pTips->GetSafeHwnd()) return 0;
    CWnd* list = relayed->hwnd == m_relay.GetSafeHwnd() ? static_cast<CWnd*>(&m_relay) : CWnd::FromHandle(relayed->hwnd);
    if (!list) return 0;
    const LRESULT hit = list->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(relayed->pt.x, relayed->pt.y));
    // The low word is the nearest item, the high word is 1 outside the client area: 0x00000004 is
    // item 4, 0x00010004 lies outside and gets no tip.
    const tString text = HIWORD(static_cast<DWORD>(hit)) ? tString() : TipText(LOWORD(static_cast<DWORD>(hit)));
    // Text and activation are set before the event is relayed, so the control already has the new
    // item's text when it reacts to the mouse.
    m_pTips->UpdateTipText(text.GetString(), list);
    m_pTips->Activate(text.IsEmpty() ? FALSE : TRUE);
    // (The platform's tool tip has no z-order to raise it in.)
    m_pTips->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(relayed));
    return 0;
}
