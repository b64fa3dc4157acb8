/*
 * Assigns the definitions registered for the sheet's table type to a fixed column of buttons, and
 * shows the panels they lead to. Walk makes the assignment for both passes and keeps each button's
 * definition index in its slot. OnGoto goes by that index and not by the button's position, since
 * skipped optional definitions shift the two apart. Panels are matched again on each pass and
 * press, so no list of panel indexes is kept that could go stale.
 */
#include "survey/panels/tGotoButtonPanel.h"

#include "framework/app/tPanel.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(tGotoButtonPanel, CWnd)

BEGIN_MESSAGE_MAP(tGotoButtonPanel, CWnd)
    ON_COMMAND_RANGE(IDC_GOTO_FIRST, IDC_GOTO_FIRST + kMaxGotoButtons - 1, OnGoto)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

tGotoButtonPanel::tGotoButtonPanel(int buttonCount)
    : m_nButtons(std::clamp(buttonCount, 1, kMaxGotoButtons))
{
    // The button objects exist from here on, but their windows are made in PreSubclassWindow. The
    // clamp turns 0 into 1 and 14 into 10, so the division by the count there is never by zero.
    m_buttons.resize(static_cast<size_t>(m_nButtons));
    for (Slot& slot : m_buttons) slot.button = std::make_unique<CSXButton>();
}

tGotoButtonPanel::~tGotoButtonPanel()
{
    // The buttons are windows of this panel: they go before it.
    for (Slot& slot : m_buttons)
        if (slot.button && slot.button->GetSafeHwnd()) slot.button->DestroyWindow();
}

void tGotoButtonPanel::AddButton(int tableType, UINT tipText, UINT bitmap, const tString& insetClass, bool optional)
{
    AddButton(tableType, tipText, bitmap, std::vector<tString>{insetClass}, optional);
}

void tGotoButtonPanel::AddButton(int tableType, UINT tipText, UINT bitmap, const std::vector<tString>& insetClasses, bool optional)
{
    // The order of the calls is the order of the buttons. Registering the same definition twice
    // gives two entries.
    m_registry[tableType].push_back(Definition{tipText, bitmap, insetClasses, optional});
}

// Null when nothing is registered for the type. The pointer leads into the registry and must not
// be kept past OnDestroy, which clears it.
const std::vector<tGotoButtonPanel::Definition>* tGotoButtonPanel::Definitions(int tableType) const
{
    const auto it = m_registry.find(tableType);
    return it == m_registry.end() ? nullptr : &it->second;
}

std::vector<int> tGotoButtonPanel::MatchingInsets(const Definition& definition) const
{
    std::vector<int> found;
    if (!GetSafeHwnd() || !m_pSheet) return found;
    for (int i = 0; i < m_pSheet->PanelCount(); ++i) {
        tPanel* panel = m_pSheet->Panel(i);
        if (!panel) continue;
        // The whole class name must match, so a definition for "tPointObsInset" does not find a
        // panel of the derived tAlternatePointObsInset.
        const char* name = panel->GetRuntimeClass()->m_lpszClassName;
        for (const tString& wanted : definition.insetClasses)
            if (name && std::strcmp(name, wanted.GetString()) == 0) {
                found.push_back(i);
                // One matching name is enough; going on could list the same panel twice.
                break;
            }
    }
    return found;
}

void tGotoButtonPanel::PreSubclassWindow()
{
    // Null when the parent is not an inset sheet; Walk and OnGoto then do nothing.
    m_pSheet = dynamic_cast<tInsetSheet*>(GetParent());
    CRect client;
    GetClientRect(&client);
    // Whole pixels only: a height of 205 with 10 buttons gives rows of 20 and leaves 5 pixels free
    // at the bottom.
    const int row = client.Height() / m_nButtons;
    for (int i = 0; i < m_nButtons; ++i) {
        const CRect r(client.left, client.top + i * row, client.right, client.top + (i + 1) * row);
        // Created hidden; Refresh shows the buttons that have a definition. The control ID carries
        // the index that OnGoto works out again.
        m_buttons[static_cast<size_t>(i)].button->Create(nullptr, "", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, r, this,
                                                         IDC_GOTO_FIRST + static_cast<UINT>(i));
    }
    // Lets the Tab key reach the buttons inside this child window.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
}

void tGotoButtonPanel::Prepare(int index, const Definition& definition)
{
    CSXButton& button = Button(index);
    // The file is read for the picture's width and height. If it is missing or unreadable, the
    // button's bitmap is left unchanged.
    if (const std::string* file = CUiResources::FindBitmap(definition.bitmap)) {
        if (const std::optional<DibBlock> dib = ReadBmpFile(*file)) {
            if (const std::unique_ptr<Bitmap> bits = DIBToBitmap(&*dib, nullptr))
                button.SetMaskedBitmap(definition.bitmap, bits->width, bits->height, RGB(192, 192, 192));
        }
    }
    if (m_pToolTips && m_pToolTips->GetSafeHwnd()) {
        // Removed before it is added, so repeated passes leave one tip per button.
        m_pToolTips->DelTool(&button);
        m_pToolTips->AddTool(&button, definition.tipText);
    }
}

void tGotoButtonPanel::Refresh(int index, const Definition& definition)
{
    CSXButton& button = Button(index);
    const std::vector<int> found = MatchingInsets(definition);
    button.EnableWindow(found.empty() ? FALSE : TRUE);
    // A button that leads to several panels never looks pressed, even when one of them is showing.
    const bool pressed = found.size() == 1 && found.front() == m_pSheet->CurrentPanel();
    if ((button.PressedLook() != 0) != pressed) button.SetPressedLook(pressed ? 1 : 0);
    button.ShowWindow(SW_SHOW);
}

void tGotoButtonPanel::Walk(Pass pass)
{
    if (!GetSafeHwnd() || !m_pSheet) return;
    const std::vector<Definition>* list = Definitions(static_cast<int>(m_pSheet->ID()));
    if (!list) return;
    const int count = static_cast<int>(list->size());
    int i = 0;
    // Example with three buttons and definitions 0, 1 (optional, no panel) and 2: button 0 gets 0,
    // button 1 skips to 2, and button 2 finds i at 3 and is hidden. Without a panel, a definition
    // that is not optional keeps its button, which Refresh disables.
    for (int pos = 0; pos < m_nButtons; ++pos, ++i) {
        Slot& slot = m_buttons[static_cast<size_t>(pos)];
        slot.definition = -1;
        while (i < count && (*list)[static_cast<size_t>(i)].optional && MatchingInsets((*list)[static_cast<size_t>(i)]).empty()) ++i;
        if (i >= count) {
            slot.button->ShowWindow(SW_HIDE);
            continue;
        }
        slot.definition = i;
        if (pass == Pass::Initialise)
            Prepare(pos, (*list)[static_cast<size_t>(i)]);
        else
            Refresh(pos, (*list)[static_cast<size_t>(i)]);
    }
}

void tGotoButtonPanel::InitialiseButtons() { Walk(Pass::Initialise); }
void tGotoButtonPanel::UpdateButtons() { Walk(Pass::Update); }

void tGotoButtonPanel::OnGoto(UINT command)
{
    // Tested before the subtraction, which is unsigned and would wrap round for a smaller command.
    if (command < IDC_GOTO_FIRST) return;
    const int index = static_cast<int>(command - IDC_GOTO_FIRST);
    if (index >= m_nButtons || !m_pSheet) return;
    const int definition = DefinitionOf(index);
    const std::vector<Definition>* list = Definitions(static_cast<int>(m_pSheet->ID()));
    // Checked against the present list, because the sheet's ID may have changed since the last
    // Walk.
    if (definition < 0 || !list || definition >= static_cast<int>(list->size())) return;
    const std::vector<int> found = MatchingInsets((*list)[static_cast<size_t>(definition)]);
    if (found.size() == 1) {
        m_pSheet->ShowPanel(static_cast<unsigned>(found.front()));
        return;
    }
    if (found.empty()) return;
    CMenu menu;
    menu.CreatePopupMenu();
    for (int panel : found) {
        const UINT flags = MF_STRING | (panel == m_pSheet->CurrentPanel() ? MF_CHECKED : MF_UNCHECKED);
        // Item IDs are the panel index plus one, because TrackPopupMenu returns 0 when the menu is
        // cancelled; panel 0 is item 1.
        menu.AppendMenu(flags, static_cast<UINT_PTR>(panel + 1), m_pSheet->Panel(panel)->Caption().GetString());
    }
    CRect r;
    Button(index).GetWindowRect(&r);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.right, r.bottom, this));
    if (chosen > 0) m_pSheet->ShowPanel(chosen - 1);
}

LRESULT tGotoButtonPanel::OnMenuSelect(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam);
    // Shows a panel as soon as its item is highlighted. The low word is 0 when the menu closes,
    // which the test passes over.
    if (id != 0 && m_pSheet) m_pSheet->ShowPanel(id - 1);
    return 0;
}

void tGotoButtonPanel::OnDestroy()
{
    m_registry.clear();
}
