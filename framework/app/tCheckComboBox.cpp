// The framework's check combo box.
#include "framework/app/tCheckComboBox.h"

#include <algorithm>

namespace {

// The box's layout: two images a strip (unticked, ticked) of 16 pixels, rows 21 pixels high.
constexpr int kCheckImages = 2;
constexpr int kCheckImageWidth = 16;
constexpr int kCheckItemHeight = 21;

} // namespace

tCheckComboBox::tCheckComboBox() = default;

tCheckComboBox::~tCheckComboBox() = default;

BOOL tCheckComboBox::Create(CWnd* parent, UINT id)
{
    if (!SubclassDlgItem(id, parent)) return FALSE;
    CRect r;
    GetClientRect(&r);
    Layout(kCheckImages, kCheckImageWidth, kCheckItemHeight, 0, r.Height());
    Attach(nullptr, 0);
    UpdateString();
    return TRUE;
}

BOOL tCheckComboBox::AdoptState(CWnd& from)
{
    // Any combo box of the template will do: the box keeps its place, size, style and state.
    return CWnd::AdoptState(from);
}

void tCheckComboBox::UpdateString()
{
    tString text;
    const int n = ItemStates.Count();
    for (int i = 0; i < n && i < ItemTexts.Count(); ++i) {
        if (ItemStates[i] != 1) continue;
        if (!text.IsEmpty()) text += ", ";
        text += ItemTexts[i];
    }
    DisplayText = text;
    if (m_hWnd) SetWindowText(DisplayText.GetString());
}

void tCheckComboBox::FillList()
{
    const int n = std::min(ItemStates.Count(), ItemTexts.Count());
    for (int i = 0; i < n; ++i) {
        const int image = ItemStates[i] == 1 ? kTicked : kUnticked;
        InsertItem(-1, ItemTexts[i], image, image, 0, i < ItemData.Count() ? ItemData[i] : 0);
    }
    // The list opens on the first item; its tick box is the selection field's.
    SetCurSel(GetCount() > 0 ? 0 : kError);
}

int tCheckComboBox::NextImage(int image, int item, int column)
{
    (void)column;  // one tick box: both halves of the strip tick it
    const int index = item == -1 ? CurrentSelection() : item;
    if (index < 0 || index >= ItemStates.Count()) return -1;
    const int state = image == kTicked ? 0 : 1;
    ItemStates[index] = state;
    UpdateString();
    if (m_hWnd) {
        NotifyObserver(WNDCHANGE_ITEMS);
        NotifyParent(CBN_SELCHANGE);
    }
    return state == 1 ? kTicked : kUnticked;
}

void tCheckComboBox::OnCloseUp()
{
    // Before the parent hears CBN_CLOSEUP from the control.
    UpdateString();
}

void tCheckComboBox::UserDropDown()
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    DropDown();
}

void tCheckComboBox::UserToggle(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || !Dropped() || index < 0 || index >= GetCount()) return;
    ChangeState(0, index);
}

void tCheckComboBox::UserCloseUp()
{
    if (!m_hWnd || !Dropped()) return;
    CloseUp();
}
