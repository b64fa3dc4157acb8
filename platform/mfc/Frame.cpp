// Frame windows, MDI frames, control bars, tool bars and status bars.
#include "platform/mfc/Frame.h"

#include "platform/gdi/Dib.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <optional>

namespace {

// The first part of a string table text (parts separated by line breaks).
CString FrameFirstPart(UINT id)
{
    // "Editor\nDoc" yields "Editor"; a text without a line break is taken whole.
    const CString text(LoadStr(id));
    const int nl = text.Find('\n');
    return nl < 0 ? text : text.Left(nl);
}

// Besides dock bar ids this accepts alignment bits themselves, which LoadBarState passes on. An
// answer of 0 means no side was named, and DockControlBar then picks one.
DWORD FrameSideOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return dockBarId & CBRS_ALIGN_ANY;
    }
}

// The menu's states, to tell whether an update changed anything.
void FrameMenuSnapshot(const CMenu& menu, std::vector<UINT>& out)
{
    // Each item adds three numbers, and a submenu's items follow their parent directly. An item
    // added or removed by an update therefore changes the list as surely as a changed state does.
    for (const CMenu::Item& item : menu.Items()) {
        out.push_back(item.id);
        out.push_back(item.state);
        out.push_back(static_cast<UINT>(item.text.GetLength()));
        if (item.sub) FrameMenuSnapshot(*item.sub, out);
    }
}

// Updates the item at index of a tool bar or status bar.
template <typename Bar>
class FrameBarCmdUI : public CCmdUI {
public:
    // Holds the bar by reference and is meant for a single DoUpdate: the index is only good while
    // the bar's items stay as they are.
    FrameBarCmdUI(Bar& bar, int index) : bar_(bar)
    {
        m_nIndex = static_cast<UINT>(index);
        m_nID = bar.GetItemID(index);
        m_pOther = &bar;
    }

protected:
    Bar& bar_;
};

// Turns the answers of an update handler into style bits of one tool bar button. SetButtonStyle
// ignores an unchanged style, so an update that alters nothing raises no notification.
class FrameToolCmdUI : public FrameBarCmdUI<CToolBar> {
public:
    using FrameBarCmdUI::FrameBarCmdUI;
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        const int i = static_cast<int>(m_nIndex);
        UINT style = bar_.GetButtonStyle(i) & ~TBBS_DISABLED;
        // A button disabled while held down is released as well, or it would stay drawn pressed.
        if (!on) style = (style | TBBS_DISABLED) & ~TBBS_PRESSED;
        bar_.SetButtonStyle(i, style);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        const int i = static_cast<int>(m_nIndex);
        // Both marks are cleared first, so 0 leaves the button unchecked, 1 sets the check and 2
        // the indeterminate state.
        UINT style = bar_.GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1) style |= TBBS_CHECKED;
        else if (check == 2) style |= TBBS_INDETERMINATE;
        // A button that can show a check becomes a check button.
        bar_.SetButtonStyle(i, style | TBBS_CHECKBOX);
    }
    // One handler may serve a menu item and a button; the text it sets is meant for the menu and
    // must not change the button.
    void SetText(const char*) override {}
};

// Does the same for a status bar pane, whose check is shown by the pop-out style. SetPaneStyle
// raises no notification, so CStatusBar::OnUpdateCmdUI compares the styles afterwards.
class FrameStatusCmdUI : public FrameBarCmdUI<CStatusBar> {
public:
    using FrameBarCmdUI::FrameBarCmdUI;
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        const int i = static_cast<int>(m_nIndex);
        const UINT style = bar_.GetPaneStyle(i) & ~SBPS_DISABLED;
        bar_.SetPaneStyle(i, on ? style : style | SBPS_DISABLED);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        const int i = static_cast<int>(m_nIndex);
        const UINT style = bar_.GetPaneStyle(i) & ~SBPS_POPOUT;
        bar_.SetPaneStyle(i, check ? style | SBPS_POPOUT : style);
    }
    void SetText(const char* text) override
    {
        CCmdUI::SetText(text);
        bar_.SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

} // namespace

// The search starts at the parent, so a frame never answers itself. For a floating bar the nearest
// frame is its mini frame, which is why bars remember their dock site separately.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* w = m_pParentWnd; w; w = w->m_pParentWnd)
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
    return nullptr;
}

// ---- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwBarStyle = style;
    NotifyObserver(WNDCHANGE_STATE);
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id)
{
    // Bar and window styles arrive in one number; only the bits listed here are kept as bar style,
    // while visibility and the disabled state go to the window below.
    m_dwBarStyle = style & (CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_FLOAT_MULTI |
                            CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE);
    // The window starts with an empty rectangle. A frame gives a docked bar its place in
    // RecalcLayout.
    if (!CWnd::Create(nullptr, "", (style & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD, CRect(), parent, id)) return FALSE;
    // A bar whose parent is not a frame, such as one in a dialog, gets no dock site and is listed
    // nowhere.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return TRUE;
}

void CControlBar::OnDestroyWindow()
{
    // A floating bar destroyed on its own takes its mini frame along.
    if (CMiniDockFrameWnd* mini = m_pMiniFrame) {
        // Both links are cut and the bar leaves the mini frame before that is destroyed. Otherwise
        // its destruction would reach the bar, as its child, a second time.
        m_pMiniFrame = nullptr;
        mini->m_pBar = nullptr;
        SetParent(nullptr);
        mini->DestroyWindow();
    }
    if (m_pDockSite) {
        // The member is cleared before the call, so when the destructor runs this method again
        // after the window has gone, nothing is left to do.
        CFrameWnd* site = m_pDockSite;
        m_pDockSite = nullptr;
        site->RemoveControlBar(this);
    }
}

CControlBar::~CControlBar()
{
    // The window may still live here (the base destroys it), but the bar's own handler no longer
    // runs from there: the frame must not keep a pointer to a bar that is gone.
    CControlBar::OnDestroyWindow();
}

// The value 32767 means as long as there is room; RecalcLayout cuts a bar's size down to the area
// left.
CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CRect r;
    GetWindowRect(&r);
    if (stretch) return horz ? CSize(32767, r.Height()) : CSize(r.Width(), 32767);
    return CSize(r.Width(), r.Height());
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    // The docking bits decide before LM_HORZ does, so a bar docked at a side is laid out
    // vertically even if both are given.
    const BOOL horz = (mode & LM_HORZDOCK) ? TRUE : (mode & LM_VERTDOCK) ? FALSE : (mode & LM_HORZ) ? TRUE : FALSE;
    return CalcFixedLayout((mode & LM_STRETCH) ? TRUE : FALSE, horz);
}

// Asks for the text the way a tool tip control would, through TTN_NEEDTEXT. A handler may fill
// szText or point lpszText elsewhere, so both are examined. A bar without CBRS_TOOLTIPS, without a
// window, or an id of 0 gives an empty text.
CString CControlBar::GetToolTipText(UINT id)
{
    if (!(m_dwBarStyle & CBRS_TOOLTIPS) || !m_hWnd || id == 0) return CString();
    TOOLTIPTEXTA tip{};
    tip.hdr.hwndFrom = m_hWnd;
    tip.hdr.idFrom = id;
    tip.hdr.code = TTN_NEEDTEXTA;
    const LPARAM lp = reinterpret_cast<LPARAM>(&tip);
    LRESULT r = 0;
    // The bar's own handler first, then its frame's route.
    if (!OnWndMsg(WM_NOTIFY, id, lp, &r) || (!tip.lpszText && !tip.szText[0])) {
        CWnd* parent = GetParent();
        CFrameWnd* frame = m_pDockSite;
        if (!frame && parent && !dynamic_cast<CFrameWnd*>(parent)) {
            // A bar in a dialog: the dialog answers.
            parent->SendMessage(WM_NOTIFY, id, lp);
        } else {
            // The dock site is preferred to the parent frame, since a floating bar's parent is
            // just its mini frame.
            if (!frame) frame = GetParentFrame();
            if (frame) frame->SendMessage(WM_NOTIFY, id, lp);
        }
    }
    // A handler may have filled the buffer to its last byte, so the end is set before the text is
    // read as a string.
    tip.szText[sizeof tip.szText - 1] = '\0';
    return CString(tip.lpszText ? tip.lpszText : tip.szText);
}

// ---- CToolBar

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id); }

// The extended control style and the border rectangle are accepted but have no effect here.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return CreateBar(parent, style, id); }

// Sets up buttons first and pictures second. Without a bitmap for the id the bar is still usable
// and the answer is TRUE; a bitmap that exists but cannot be used gives FALSE, with the buttons in
// place and the image list empty.
BOOL CToolBar::LoadToolBar(UINT id)
{
    const CToolBarRes* res = CUiResources::FindToolBar(id);
    if (!res) return FALSE;
    m_buttonSize = CSize(res->buttonWidth, res->buttonHeight);
    m_images.DeleteImageList();
    if (!SetButtons(res->buttons.data(), static_cast<int>(res->buttons.size()))) return FALSE;
    const std::string* file = CUiResources::FindBitmap(id);
    if (!file) return TRUE;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    CBitmap strip;
    // Light grey, RGB(192, 192, 192), is the mask colour: those pixels of the strip become
    // transparent.
    if (!bits || !strip.Attach(std::shared_ptr<Bitmap>(std::move(bits))) ||
        !m_images.Create(res->buttonWidth, res->buttonHeight, ILC_COLOR24 | ILC_MASK, 0, 0) ||
        m_images.Add(&strip, RGB(192, 192, 192)) < 0) {
        m_images.DeleteImageList();
        return FALSE;
    }
    // Separators have no picture, so five entries with two separators need three images. A strip
    // with more than enough is accepted.
    int buttons = 0;
    for (const Button& b : m_buttons)
        if (b.image >= 0) ++buttons;
    if (m_images.GetImageCount() < buttons) {
        m_images.DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

// The new pictures are built in a local list and moved in at the end, so any failure leaves the
// bar's present images untouched. The strip is cut by the current button size, which must be set
// before.
BOOL CToolBar::LoadBitmap(UINT id)
{
    const std::string* file = CUiResources::FindBitmap(id);
    if (!file) return FALSE;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    CBitmap strip;
    CImageList images;
    if (!bits || !strip.Attach(std::shared_ptr<Bitmap>(std::move(bits))) ||
        !images.Create(m_buttonSize.cx, m_buttonSize.cy, ILC_COLOR24 | ILC_MASK, 0, 0) ||
        images.Add(&strip, RGB(192, 192, 192)) < 0)
        return FALSE;
    m_images = std::move(images);
    NotifyObserver(WNDCHANGE_BUTTONS);
    return TRUE;
}

// A null id array makes count separators. The previous buttons are dropped, along with their
// styles and texts.
BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < count; ++i) {
        Button b;
        b.id = ids ? ids[i] : ID_SEPARATOR;
        b.style = b.id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
        // Images are numbered without the separators: for open, separator, save, the two buttons
        // get images 0 and 1.
        if (b.id != ID_SEPARATOR) b.image = image++;
        m_buttons.push_back(b);
    }
    NotifyObserver(WNDCHANGE_BUTTONS);
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

// Separators share one id and cannot be told apart by it, so asking for that id gives -1, like an
// unknown one.
int CToolBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == id && id != ID_SEPARATOR) return i;
    return -1;
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    // An unchanged style returns early. Command updates set styles again and again, and without
    // this test each pass would have the bar redrawn.
    if (index < 0 || index >= GetCount() || m_buttons[static_cast<size_t>(index)].style == style) return;
    m_buttons[static_cast<size_t>(index)].style = style;
    // Whoever shows the bar follows (a dialog's bar has no frame's idle update to carry it).
    NotifyObserver(WNDCHANGE_BUTTONS);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& width) const
{
    // The results are zeroed first, so an index out of range still leaves the caller with defined
    // values.
    id = 0;
    style = 0;
    width = 0;
    if (index < 0 || index >= GetCount()) return;
    const Button& b = m_buttons[static_cast<size_t>(index)];
    id = b.id;
    style = b.style;
    width = (b.style & TBBS_SEPARATOR) ? b.width : m_buttonSize.cx + 7;
}

// The last argument has two meanings: for a separator it is the width in pixels, never below 0,
// and for a button it is the index of its image.
void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.id = id;
    b.style = style;
    if (style & TBBS_SEPARATOR)
        b.width = std::max(0, width);
    else
        b.image = width;
    NotifyObserver(WNDCHANGE_BUTTONS);
}

// A button's box is its image plus 7 pixels each way; a bar has a 2-pixel border all round.
int CToolBar::ItemWidth(const Button& b) const { return (b.style & TBBS_SEPARATOR) ? b.width : m_buttonSize.cx + 7; }

// A width of 0 or less means no wrapping, and an empty bar still has one row.
std::vector<int> CToolBar::WrapRows(int width) const
{
    // The index of the first button of each row.
    std::vector<int> rows{0};
    int x = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const int w = ItemWidth(m_buttons[static_cast<size_t>(i)]);
        // The 4 is the border on both sides. With 16-pixel images a button takes 23, so width 60
        // leaves 56: two buttons take 46 and a third would need 69, so it starts a new row.
        // Testing x > 0 keeps an item wider than the bar from making empty rows.
        if (width > 0 && x > 0 && x + w > width - 4) {
            rows.push_back(i);
            x = 0;
        }
        x += w;
    }
    return rows;
}

// The size is that of the rows as they really fall, which may be less than the width asked for.
// Three buttons with 16 by 15 images measure 73 by 26 in one row; at width 60 they make two rows
// of 50 by 48.
CSize CToolBar::RowsSize(int width) const
{
    const std::vector<int> rows = WrapRows(width);
    int widest = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int end = r + 1 < rows.size() ? rows[r + 1] : GetCount();
        int x = 0;
        for (int i = rows[r]; i < end; ++i) x += ItemWidth(m_buttons[static_cast<size_t>(i)]);
        widest = std::max(widest, x);
    }
    return CSize(widest + 4, static_cast<int>(rows.size()) * (m_buttonSize.cy + 7) + 4);
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size;
    if (horz) {
        size = RowsSize(0);
    } else {
        // One button a row; separators lie across.
        int height = 4, widest = 0;
        for (const Button& b : m_buttons) {
            // In a vertical bar a separator's width counts as height. It has no say in the bar's
            // width, which comes from the buttons.
            height += (b.style & TBBS_SEPARATOR) ? b.width : m_buttonSize.cy + 7;
            if (!(b.style & TBBS_SEPARATOR)) widest = std::max(widest, m_buttonSize.cx + 7);
        }
        size = CSize(widest + 4, height);
    }
    // Stretching applies along the bar's run: the width of a horizontal bar, the height of a
    // vertical one.
    if (stretch) (horz ? size.cx : size.cy) = 32767;
    return size;
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        // Docking forgets the wrap width, so a bar that floats again starts out in one row.
        m_wrapWidth = 0;
        return CalcFixedLayout((mode & LM_STRETCH) ? TRUE : FALSE, (mode & LM_HORZDOCK) ? TRUE : FALSE);
    }
    // Floating: rows wrapped at a width; a height asks for the narrowest rows that fit in it.
    int width = m_wrapWidth;
    if (mode & LM_MRUWIDTH) {
        // the width last used
    } else if (length >= 0 && (mode & LM_LENGTHY)) {
        const int rowHeight = m_buttonSize.cy + 7;
        const int wanted = std::max(1, (length - 4) / rowHeight);
        width = 0;
        // Starts at the one-row width and narrows while the rows still fit. For three 23 by 22
        // buttons and height 48, (48 - 4) / 22 allows two rows: width 50 still gives two, 49 gives
        // three, so 50 is kept.
        for (int w = RowsSize(0).cx; w > 0; --w) {
            if (static_cast<int>(WrapRows(w).size()) > wanted) break;
            width = w;
        }
    } else if (length >= 0) {
        width = length;
    }
    const CSize size = RowsSize(width);
    // The width the rows really take is stored, not the one asked for: 60 becomes 50 in the
    // example of three buttons, and wraps the same way again. A width that holds everything in one
    // row is stored as 0.
    if (length >= 0 && !(mode & LM_MRUWIDTH)) m_wrapWidth = width > 0 && width < RowsSize(0).cx ? size.cx : 0;
    return size;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (!rect) return;
    *rect = CRect();
    if (index < 0 || index >= GetCount()) return;
    // Only a floating bar wraps, so the same width as in the layout must be used here, or the
    // boxes would not match the size the bar was given.
    const std::vector<int> rows = WrapRows(m_bFloating ? m_wrapWidth : 0);
    // Finds the last row that starts at or before the index. With rows starting at 0 and 2, button
    // 2 is in row 1; for 16 by 15 images its box is (2, 24) to (25, 46), inside the 2-pixel
    // border.
    int row = 0;
    while (row + 1 < static_cast<int>(rows.size()) && rows[static_cast<size_t>(row) + 1] <= index) ++row;
    int x = 2;
    for (int i = rows[static_cast<size_t>(row)]; i < index; ++i) x += ItemWidth(m_buttons[static_cast<size_t>(i)]);
    const int h = m_buttonSize.cy + 7;
    *rect = CRect(x, 2 + row * h, x + ItemWidth(m_buttons[static_cast<size_t>(index)]), 2 + (row + 1) * h);
}

void CToolBar::SetButtonText(int index, LPCTSTR text)
{
    if (index < 0 || index >= GetCount()) return;
    m_buttons[static_cast<size_t>(index)].text = text;
    NotifyObserver(WNDCHANGE_BUTTONS);
}

CString CToolBar::GetButtonText(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].text : CString();
}

// Acts as a click: the owner gets a WM_COMMAND with the button's id. Disabled buttons, separators
// and a disabled bar do nothing. The button is not used after the message, whose handler may
// replace the whole list.
void CToolBar::Press(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetCount()) return;
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if ((b.style & (TBBS_SEPARATOR | TBBS_DISABLED))) return;
    if (CWnd* owner = GetOwner()) owner->SendMessage(WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED), 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    std::vector<UINT> before;
    for (const Button& b : m_buttons) before.push_back(b.style);
    for (int i = 0; i < GetCount(); ++i) {
        // A separator carries no command, so there is no handler to ask.
        if (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) continue;
        FrameToolCmdUI ui(*this, i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
    std::vector<UINT> after;
    for (const Button& b : m_buttons) after.push_back(b.style);
    if (before != after) NotifyObserver(WNDCHANGE_BUTTONS);
}

// ---- CStatusBar

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id); }

// Fixed panes take their text from the string table, and its length in characters becomes their
// width. ID_SEPARATOR makes a borderless pane that stretches, usually the message pane in front.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (count < 0 || (count > 0 && !ids)) return FALSE;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane p;
        p.id = ids[i];
        if (ids[i] == ID_SEPARATOR) {
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
        } else {
            p.text = LoadStr(ids[i]);
            p.width = p.text.GetLength();
        }
        m_panes.push_back(p);
    }
    NotifyObserver(WNDCHANGE_BUTTONS);
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL)
{
    if (index < 0 || index >= GetCount()) return FALSE;
    CString& t = m_panes[static_cast<size_t>(index)].text;
    const CString value(text);
    // Unchanged text raises no notification, so a handler may set it at each update without
    // causing a redraw.
    if (t != value) {
        t = value;
        NotifyObserver(WNDCHANGE_BUTTONS);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = 0;
    style = 0;
    width = 0;
    if (index < 0 || index >= GetCount()) return;
    const Pane& p = m_panes[static_cast<size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    NotifyObserver(WNDCHANGE_BUTTONS);
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

// Makes no notification itself; code that calls it directly must see to the redraw, as
// OnUpdateCmdUI does by comparing styles.
void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount()) return;
    m_panes[static_cast<size_t>(index)].style = style;
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    int width = 4;
    // Widths are counted in characters, at 7 pixels each plus 6 around the pane. Two panes of
    // three characters give 4 + 27 + 27 = 58.
    for (const Pane& p : m_panes) width += p.width * 7 + 6;
    CSize size(width, 20);
    if (stretch) (horz ? size.cx : size.cy) = 32767;
    return size;
}

// The window text of a status bar is its first pane, which is how a frame's SetMessageText shows
// prompts. Without panes the text is dropped.
void CStatusBar::SetWindowText(LPCTSTR text)
{
    if (!m_panes.empty()) SetPaneText(0, text);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL)
{
    std::vector<UINT> before;
    for (const Pane& p : m_panes) before.push_back(p.style);
    for (int i = 0; i < GetCount(); ++i) {
        // Separator panes are passed over, so the message text in the first pane is not disturbed
        // by updates.
        if (m_panes[static_cast<size_t>(i)].id == ID_SEPARATOR) continue;
        FrameStatusCmdUI ui(*this, i);
        // Panes are never disabled for want of a handler.
        ui.DoUpdate(target, FALSE);
    }
    std::vector<UINT> after;
    for (const Pane& p : m_panes) after.push_back(p.style);
    if (before != after) NotifyObserver(WNDCHANGE_BUTTONS);
}

// ---- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    SUITE_WND_ENTRY(WM_MENUSELECT, self->OnMenuSelect(LOWORD(wParam), HIWORD(wParam), lParam); return 0;)
    SUITE_WND_ENTRY(WM_ENTERIDLE, self->OnEnterIdle(static_cast<UINT>(wParam)); return 0;)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu)
{
    // The items are brought up to date just before they show, by the same handlers as the bars.
    // The system menu is left out because its entries are not the frame's commands.
    if (popup && !systemMenu) UpdateMenu(*popup);
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, LPARAM menu)
{
    // The menu closed (flags 0xFFFF without a menu), or nothing that has a prompt is under the
    // mouse: the idle text again.
    if ((flags == 0xFFFF && menu == 0) || item == 0 || (flags & (MF_POPUP | MF_SEPARATOR)))
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    else
        m_nIDTracking = item;
}

// OnMenuSelect merely notes the item; its prompt is loaded here, once the menu loop is idle.
// Comparing with the last id shown keeps a resting mouse from setting the same text repeatedly.
void CFrameWnd::OnEnterIdle(UINT why)
{
    if (why != MSGF_MENU || m_nIDTracking == m_nIDLastMessage) return;
    m_nIDLastMessage = m_nIDTracking;
    if (m_nIDTracking == AFX_IDS_IDLEMESSAGE || m_nIDTracking == 0) {
        SetMessageText(GetIdleMessage());
        return;
    }
    // A command's prompt is its string's first line.
    CString text(LoadStr(m_nIDTracking));
    // Command strings have the form "Opens a file\nOpen": the first part is the prompt, and
    // OnToolTipText uses what follows.
    if (const int feed = text.Find('\n'); feed >= 0) text = text.Left(feed);
    SetMessageText(text);
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // A frame deleted while its window lives: the window goes, the object is already going.
    m_bDeleting = true;
    if (m_hWnd) DestroyWindow();
}

// Makes the window with its client view, then adds the menu and the keys. A missing menu or key
// table is no failure; only Create can make this FALSE.
BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = idResource;
    // Must come before Create, which takes the title passed to it only when m_strTitle is still
    // empty.
    m_strTitle = FrameFirstPart(idResource);
    if (!Create(nullptr, m_strTitle, style, CRect(0, 0, 800, 600), parent, nullptr, 0, context)) return FALSE;
    if (m_menu.LoadMenu(idResource)) SetMenu(&m_menu);
    m_accelTable.Load(idResource);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCTSTR, DWORD, CCreateContext* context)
{
    if (m_strTitle.IsEmpty()) m_strTitle = title ? title : "";
    // The frame is made hidden, so it is not seen before its view exists. A top-level frame gets
    // no parent; the window passed in becomes its owner instead.
    if (!CWnd::Create(nullptr, title, style & ~WS_VISIBLE, rect, (style & WS_CHILD) ? parent : nullptr, 0)) return FALSE;
    if (!(style & WS_CHILD)) SetOwner(parent);
    if (!OnCreateClient(context)) {
        // Destroying the window also deletes a frame made on the heap, through PostNcDestroy, so
        // no member may be used after this.
        DestroyWindow();
        return FALSE;
    }
    if (!(style & WS_CHILD)) AnnounceTopLevel();
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (previous == view) return;
    // Changed before the notifications, so that a view asking for the active view from
    // OnActivateView gets the new one.
    m_pViewActive = view;
    if (notify) {
        // A view whose window has already gone is not told that it lost activation.
        if (previous && previous->m_hWnd) previous->OnActivateView(FALSE, view, previous);
        if (view) view->OnActivateView(TRUE, view, previous);
    }
    if (view && view->m_hWnd) view->SetFocus();
}

// GetActiveView is virtual, so an MDI frame answers the document of its active child and not one
// of its own.
CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass) return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return nullptr;
    }
    // A CView goes through its own CreateView, which attaches it to the context's document.
    // Another kind of window, such as one that holds several views, is created plainly.
    if (auto* view = dynamic_cast<CView*>(wnd)) {
        if (!view->CreateView(this, id, context)) {
            delete view;
            return nullptr;
        }
        return view;
    }
    if (!wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, id)) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}

// A frame without a view class is allowed and simply has no client window; FALSE means that one
// was asked for and could not be made.
BOOL CFrameWnd::OnCreateClient(CCreateContext* context)
{
    if (!context || !context->m_pNewViewClass) return TRUE;
    return CreateView(context) != nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    // When no view is active yet, the window with the first pane id is chosen, without
    // notification, because the activation follows below.
    if (!GetActiveView())
        if (auto* view = dynamic_cast<CView*>(GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))) SetActiveView(view, FALSE);
    // The children are copied because OnInitialUpdate may create or destroy windows. Views that
    // are direct children are updated here.
    const std::vector<CWnd*> children = GetChildren();
    for (CWnd* w : children)
        if (auto* view = dynamic_cast<CView*>(w)) view->OnInitialUpdate();
    if (makeVisible) {
        // The view is passed both as gaining and as losing activation, as there is no earlier view
        // to name.
        if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
        ActivateFrame();
    }
    (void)doc;
    // Comes last: the title is taken from the active view's document, which is known only now.
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) { ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow); }

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    // With document "a.dc" and frame title "Editor" the caption reads "a.dc - Editor"; without a
    // titled document it is just "Editor".
    if (addToTitle && doc && !doc->GetTitle().IsEmpty()) SetWindowText(doc->GetTitle() + " - " + m_strTitle);
    else SetWindowText(m_strTitle);
}

// Walks the submenus too and asks the command route about each item. Separators have id 0 and
// popups -1; neither has a command to ask about.
void CFrameWnd::UpdateMenu(CMenu& menu)
{
    // The count is read at each step: an update may add items (a recent list), which get theirs too.
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
            UpdateMenu(*sub);
            continue;
        }
        const UINT id = menu.GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        CCmdUI ui(id);
        ui.m_pMenu = &menu;
        ui.m_nIndex = i;
        // Read again for each item, so that a handler adding entries sees the menu's present
        // length.
        ui.m_nIndexMax = menu.GetMenuItemCount();
        // System commands are never disabled for want of a handler.
        ui.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

void CFrameWnd::UpdateCommandUI()
{
    // GetMenu is virtual, so an MDI frame updates the menu of its active child. The lists taken
    // before and after limit the notification to real changes.
    if (CMenu* menu = GetMenu()) {
        std::vector<UINT> before, after;
        FrameMenuSnapshot(*menu, before);
        UpdateMenu(*menu);
        FrameMenuSnapshot(*menu, after);
        if (before != after) NotifyObserver(WNDCHANGE_ITEMS);
    }
    // Works on a copy, since an update handler may add or remove a bar. Hidden bars are passed
    // over and catch up at the first update after they are shown.
    const std::vector<CControlBar*> bars = m_bars;
    for (CControlBar* bar : bars)
        if (bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end()); }

// Moves a bar to a side, out of its mini frame if it floats. A side that is named but not allowed
// changes nothing at all.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId)
{
    if (!bar) return;
    DWORD side = FrameSideOf(dockBarId);
    const DWORD allowed = bar->m_dwDockStyle & m_dwDockStyle;
    if (!side) {
        // Without a named side the bar's present one is kept if allowed; otherwise the first
        // allowed one of top, bottom, left and right is taken.
        side = bar->m_dwBarStyle & CBRS_ALIGN_ANY;
        if (!(side & allowed))
            for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
                if (allowed & s) {
                    side = s;
                    break;
                }
    }
    // A bar docks only at a side that both the bar and the frame allow.
    if (!(side & allowed)) return;
    // Out of its mini frame: the bar comes back into the frame and the mini frame goes.
    if (CMiniDockFrameWnd* mini = bar->m_pMiniFrame) {
        // The links are cut and the bar is moved back into this frame before the mini frame is
        // destroyed, as that would take its children along.
        bar->m_pMiniFrame = nullptr;
        mini->m_pBar = nullptr;
        bar->SetParent(this);
        mini->DestroyWindow();
    }
    // Only the side is replaced; grips, borders and tool tip bits stay. RecalcLayout reads the new
    // side and skips bars still marked as floating, so both are set before it runs.
    bar->m_dwBarStyle = (bar->m_dwBarStyle & ~CBRS_ALIGN_ANY) | (side & CBRS_ALIGN_ANY);
    bar->m_bFloating = false;
    bar->NotifyObserver(WNDCHANGE_LAYOUT);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point)
{
    // A bar that may not dock anywhere may not float either.
    if (!bar || !bar->m_dwDockStyle) return;
    if (!bar->m_pMiniFrame) {
        auto* mini = new CMiniDockFrameWnd;
        if (!mini->Create(this, bar, point)) {
            delete mini;
            return;
        }
    } else {
        // A bar that floats already keeps its mini frame and size and is just moved.
        CRect r;
        bar->m_pMiniFrame->GetWindowRect(&r);
        bar->m_pMiniFrame->MoveWindow(point.x, point.y, r.Width(), r.Height());
    }
    bar->m_bFloating = true;
    // Kept for SaveBarState, which writes this point even for a bar that has docked again.
    bar->m_floatPos = point;
    bar->NotifyObserver(WNDCHANGE_LAYOUT);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    if (!bar) return;
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // A floating bar shows and hides with its mini frame.
    if (bar->m_pMiniFrame) bar->m_pMiniFrame->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    // Showing or hiding a docked bar changes the room left for the others and the view.
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_bars)
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
    return nullptr;
}

// Writes one section for each bar, "<name>-Bar0" upwards, and then a summary with the number of
// sections, which LoadBarState reads first.
void CFrameWnd::SaveBarState(LPCTSTR profileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !profileName) return;
    const CString base(profileName);
    int n = 0;
    for (const CControlBar* bar : m_bars) {
        CString section;
        section.Format("%s-Bar%d", base.GetString(), n++);
        // A null entry name removes the whole section, so no value of an earlier save stays
        // behind.
        app->WriteProfileString(section, nullptr, nullptr);
        app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
        app->WriteProfileInt(section, "Visible", bar->IsVisible() ? 1 : 0);
        app->WriteProfileInt(section, "Floating", bar->IsFloating() ? 1 : 0);
        app->WriteProfileInt(section, "DockSide", static_cast<int>(bar->GetDockSide()));
        app->WriteProfileInt(section, "XPos", bar->m_floatPos.x);
        app->WriteProfileInt(section, "YPos", bar->m_floatPos.y);
        // The width a floating bar's rows wrap at (a tool bar the user made narrower).
        const CSize floating = const_cast<CControlBar*>(bar)->CalcDynamicLayout(LM_DEFAULT_LENGTH, LM_HORZ | LM_MRUWIDTH);
        app->WriteProfileInt(section, "MRUWidth", static_cast<UINT>(std::max(0, static_cast<int>(floating.cx))));
    }
    app->WriteProfileInt(base + "-Summary", "Bars", n);
}

// The bars must exist before this is called, as they are found by their ids and not created here.
// Without a summary the count is 0 and the layout stays as it is.
void CFrameWnd::LoadBarState(LPCTSTR profileName)
{
    CWinApp* app = AfxGetApp();
    if (!app || !profileName) return;
    const CString base(profileName);
    const int n = static_cast<int>(app->GetProfileInt(base + "-Summary", "Bars", 0));
    // The limit of 256 keeps a damaged count in the settings from running the loop for very long.
    for (int i = 0; i < n && i < 256; ++i) {
        CString section;
        section.Format("%s-Bar%d", base.GetString(), i);
        // A bar the frame no longer has is skipped.
        CControlBar* bar = GetControlBar(app->GetProfileInt(section, "BarID", 0));
        if (!bar) continue;
        const bool visible = app->GetProfileInt(section, "Visible", 1) != 0;
        if (app->GetProfileInt(section, "Floating", 0)) {
            // The rows wrap at the saved width again before the mini frame takes the bar's size.
            if (const int width = static_cast<int>(app->GetProfileInt(section, "MRUWidth", 0)); width > 0 && width < 32768)
                bar->CalcDynamicLayout(width, LM_HORZ | LM_COMMIT);
            FloatControlBar(bar, CPoint(static_cast<int>(app->GetProfileInt(section, "XPos", 0)),
                                        static_cast<int>(app->GetProfileInt(section, "YPos", 0))));
            // A bar that already floated was only moved above, with its old size; this fits the
            // mini frame to the restored rows.
            if (bar->m_pMiniFrame) bar->m_pMiniFrame->RecalcLayout();
        } else {
            // The mask removes anything but side bits from the stored number. With no side left
            // the bar stays where it is.
            const DWORD side = app->GetProfileInt(section, "DockSide", 0) & CBRS_ALIGN_ANY;
            if (side) DockControlBar(bar, side);
        }
        // Done last, so that a bar saved as hidden while floating hides the mini frame it has just
        // been given.
        if ((bar->IsVisible() != FALSE) != visible) ShowControlBar(bar, visible ? TRUE : FALSE, FALSE);
    }
}

void CFrameWnd::RecalcLayout(BOOL notify)
{
    // The visible docked bars take their sides in the order they were made: top and bottom bars
    // take rows across what is left, left and right bars columns down it; the view gets the rest.
    CRect area;
    GetClientRect(&area);
    // The status bar lies outermost, along the very bottom.
    std::vector<CControlBar*> order = m_bars;
    // The partition is stable: status bars move to the front and the other bars keep their order.
    // In 800 by 600, a 20-pixel status bar at the bottom and then a 26-pixel tool bar at the top
    // leave (0, 26) to (800, 580) for the view.
    std::stable_partition(order.begin(), order.end(), [](CControlBar* b) { return dynamic_cast<CStatusBar*>(b) != nullptr; });
    for (CControlBar* bar : order) {
        // Hidden bars take no room, and a floating bar is laid out by its mini frame.
        if (!bar->IsVisible() || bar->IsFloating() || bar->GetParent() != this) continue;
        const DWORD side = bar->GetDockSide();
        const bool horz = (side & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        const CSize size = bar->CalcDynamicLayout(LM_DEFAULT_LENGTH, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        CRect r;
        if (horz) {
            // A bar gets no more height than is left, so in a very small window the area shrinks
            // to nothing but does not turn inside out.
            const int h = std::clamp(static_cast<int>(size.cy), 0, std::max(0, area.Height()));
            const int w = std::min(static_cast<int>(size.cx), area.Width());
            r = side & CBRS_ALIGN_TOP ? CRect(area.left, area.top, area.left + w, area.top + h)
                                      : CRect(area.left, area.bottom - h, area.left + w, area.bottom);
            // The strip is cut off the area, so the next bar at this side lies further in.
            if (side & CBRS_ALIGN_TOP) area.top += h;
            else area.bottom -= h;
        } else {
            const int w = std::clamp(static_cast<int>(size.cx), 0, std::max(0, area.Width()));
            const int h = std::min(static_cast<int>(size.cy), area.Height());
            r = side & CBRS_ALIGN_LEFT ? CRect(area.left, area.top, area.left + w, area.top + h)
                                       : CRect(area.right - w, area.top, area.right, area.top + h);
            if (side & CBRS_ALIGN_LEFT) area.left += w;
            else area.right -= w;
        }
        bar->MoveWindow(&r, FALSE);
    }
    // What the bars left over is stored for whoever places the view, and the notification tells of
    // the new layout.
    m_rectClientArea = area;
    if (notify) NotifyObserver(WNDCHANGE_LAYOUT);
}

void CFrameWnd::OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result)
{
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(hdr);
    // An MDI frame lets the active child frame answer first.
    if (CFrameWnd* active = GetActiveFrame(); active && active != this && active->m_hWnd) {
        LRESULT r = 0;
        // The child's answer counts only if it supplied a text; otherwise this frame tries its own
        // string table.
        if (active->OnWndMsg(WM_NOTIFY, id, reinterpret_cast<LPARAM>(hdr), &r) && (tip->lpszText || tip->szText[0])) {
            if (result) *result = r;
            return;
        }
    }
    // The tip is the part behind the line break: "Opens a file\nOpen" gives "Open". A string
    // without a break gives an empty tip, since its text is a prompt.
    const CString text(LoadStr(id));
    const int nl = text.Find('\n');
    const CString part = nl < 0 ? CString() : text.Mid(nl + 1);
    // Cut to the buffer less one byte for the end mark.
    const size_t n = std::min(static_cast<size_t>(part.GetLength()), sizeof tip->szText - 1);
    std::copy_n(part.GetString(), n, tip->szText);
    tip->szText[n] = '\0';
    // Without a pointer the reader falls back to szText, which has just been filled.
    tip->lpszText = nullptr;
    if (result) *result = 0;
}

// Looks among the frame's bars by the standard id; a bar of another class with that id counts as
// no status bar.
CStatusBar* CFrameWnd::GetStatusBar() const { return dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)); }

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    if (CStatusBar* bar = GetStatusBar()) bar->SetWindowText(text);
}

void CFrameWnd::SetMessageText(UINT id) { SetMessageText(id == AFX_IDS_IDLEMESSAGE ? GetIdleMessage() : CString(LoadStr(id))); }

CString CFrameWnd::GetIdleMessage() const
{
    const CString text(LoadStr(AFX_IDS_IDLEMESSAGE));
    // The fallback for programs whose string table has no idle text.
    return text.IsEmpty() ? CString("Ready") : text;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        // Keys go to the accelerators before ordinary handling, so a shortcut wins over the window
        // that has the focus. Only key-down messages are tried; others pass straight on.
        if (!m_accelTable.IsEmpty() && TranslateAccelerator(this, m_accelTable, msg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// The order of the route is the active view with its document and template, the frame itself, then
// the application. The first handler that takes the command ends it.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    // Child frames leave the application to their MDI frame.
    if (!(GetStyle() & WS_CHILD))
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return FALSE;
}

// Decides between refusing, closing the document, closing the program's documents and destroying
// just this window. Any step that closes a document may delete this frame, so the code returns
// without touching its members afterwards.
void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    // An MDI frame answers its active child's document, whose views are not this frame's: that
    // document is one of all the program's documents, which are asked about below.
    if (doc) {
        bool shownHere = false;
        for (POSITION p = doc->GetFirstViewPosition(); p && !shownHere;)
            shownHere = doc->GetNextView(p)->GetParentFrame() == this;
        if (!shownHere) doc = nullptr;
    }
    // The document asks about changes only when no other frame shows it, so closing one of two
    // frames brings no question.
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // With a document shown here the question has just been asked; without one, as in an MDI
        // main frame, all the documents are asked about before any is closed.
        if (!doc && !app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed this window already (it forgot itself as the
        // main window and asked the loop to end).
        if (!app->m_pMainWnd) return;
        // Every document is closed (and deleted) now, the active one of a child frame included.
        doc = nullptr;
    }
    if (doc && doc->m_bAutoDelete) {
        // The last frame of a document closes the document, and with it the frame.
        bool otherFrame = false;
        // The walk finds out whether a view lives in some other frame; if so, the document must
        // stay open and only this window goes.
        for (POSITION p = doc->GetFirstViewPosition(); p;) {
            CView* view = doc->GetNextView(p);
            if (view->GetParentFrame() != this) otherFrame = true;
        }
        if (!otherFrame) {
            // Closing the document destroys its frames, this one included, so the method must end
            // here.
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnBarCheck(UINT id)
{
    if (CControlBar* bar = GetControlBar(id)) ShowControlBar(bar, bar->IsVisible() ? FALSE : TRUE, FALSE);
}

// A frame without this bar passes the question on, so another handler in the route can still
// answer.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    if (CControlBar* bar = GetControlBar(ui->m_nID)) {
        ui->SetCheck(bar->IsVisible() ? 1 : 0);
        ui->Enable(TRUE);
        return;
    }
    ui->ContinueRouting();
}

void CFrameWnd::OnDestroyWindow()
{
    // Floating bars go with their mini frames, which are owned, not children.
    const std::vector<CControlBar*> bars = m_bars;
    for (CControlBar* bar : bars)
        if (std::find(m_bars.begin(), m_bars.end(), bar) != m_bars.end() && bar->m_pMiniFrame)
            bar->m_pMiniFrame->DestroyWindow();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The main window's end ends the application's message loop.
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy()
{
    // A frame lives on the heap and ends with its window, except when the destructor itself
    // destroyed the window.
    if (!m_bDeleting) delete this;
}

// ---- CMiniFrameWnd

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BOOL CMiniFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, title, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT)
{
    // A tool window: a popup owned by its parent, never a child of it.
    const DWORD popupStyle = (style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    if (!CFrameWnd::Create(className, title, popupStyle, rect, parent)) return FALSE;
    // Added after creation, because the frame's Create takes no extended style.
    ModifyStyleEx(0, exStyle | WS_EX_TOOLWINDOW);
    // Shown without activation, so the focus stays in the main frame.
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// ---- CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CFrameWnd* dockSite, CControlBar* bar, CPoint point)
{
    if (!dockSite || !bar) return FALSE;
    // The size comes from the wrap width last used, so a bar floats again in the rows it had, and
    // the window is made to fit round it.
    const CSize size = bar->CalcDynamicLayout(LM_DEFAULT_LENGTH, LM_HORZ | LM_MRUWIDTH);
    // The outer size is the bar plus a border on either side, and the caption on top.
    const CRect rect(point.x, point.y, point.x + size.cx + 2 * kBorder, point.y + size.cy + kCaptionHeight + 2 * kBorder);
    if (!CMiniFrameWnd::Create(nullptr, bar->GetWindowTextString(), WS_CAPTION | WS_SYSMENU | MFS_THICKFRAME, rect, dockSite)) return FALSE;
    m_pDockSite = dockSite;
    m_pBar = bar;
    // The bar keeps sending its commands to the frame it docks in.
    if (!bar->m_pOwnerWnd) bar->SetOwner(dockSite);
    // The bar becomes a child of the mini frame, and only then is the link set that marks it as
    // having one.
    bar->SetParent(this);
    bar->m_pMiniFrame = this;
    RecalcLayout();
    if (bar->IsVisible()) ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// The bar's size decides the window's size here, the reverse of an ordinary frame. The upper left
// corner stays where it is.
void CMiniDockFrameWnd::RecalcLayout(BOOL notify)
{
    if (m_pBar) {
        const CSize size = m_pBar->CalcDynamicLayout(LM_DEFAULT_LENGTH, LM_HORZ | LM_MRUWIDTH);
        m_pBar->MoveWindow(0, 0, size.cx, size.cy, FALSE);
        CRect r;
        GetWindowRect(&r);
        MoveWindow(r.left, r.top, size.cx + 2 * kBorder, size.cy + kCaptionHeight + 2 * kBorder, FALSE);
    }
    if (notify) NotifyObserver(WNDCHANGE_LAYOUT);
}

// Takes the outer width or height the user dragged to. The bar first wraps its rows for the inner
// length, and RecalcLayout then fits the window to them, so the result may be smaller than the
// drag.
void CMiniDockFrameWnd::UserResize(int length, BOOL lengthIsHeight)
{
    if (!m_pBar) return;
    const int inner = lengthIsHeight ? length - kCaptionHeight - 2 * kBorder : length - 2 * kBorder;
    m_pBar->CalcDynamicLayout(std::max(0, inner), LM_HORZ | (lengthIsHeight ? LM_LENGTHY : 0) | LM_COMMIT);
    RecalcLayout();
    m_pBar->NotifyObserver(WNDCHANGE_LAYOUT);
}

void CMiniDockFrameWnd::OnDestroyWindow()
{
    // The bar goes with the mini frame (it is its child); it no longer floats anywhere.
    if (m_pBar) m_pBar->m_pMiniFrame = nullptr;
    // The base version still has to run for the frame's other duties at the end of a window.
    CMiniFrameWnd::OnDestroyWindow();
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar hides it; it is not destroyed.
    if (m_pBar && m_pDockSite) m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
    else ShowWindow(SW_HIDE);
}

// ---- CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // The list is kept in order of use with the active child in front, so no separate pointer
    // needs to be held in step.
    CMDIChildWnd* active = m_children.empty() ? nullptr : m_children.front();
    if (maximized) *maximized = active && active->IsZoomed();
    return active;
}

void CMDIFrameWnd::AddMDIChild(CMDIChildWnd* child)
{
    // A new child goes to the back of the list and becomes active through ActivateFrame; the first
    // child is in front at once.
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
    NotifyObserver(WNDCHANGE_LAYOUT);
}

void CMDIFrameWnd::RemoveMDIChild(CMDIChildWnd* child)
{
    // Must be found out before the erase. When the active child goes, the one used before it takes
    // its place.
    const bool wasActive = !m_children.empty() && m_children.front() == child;
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    if (wasActive && !m_children.empty()) MDIActivate(m_children.front());
    NotifyObserver(WNDCHANGE_LAYOUT | WNDCHANGE_ITEMS);
    // The child has left the list by now, so the caption no longer names it.
    OnUpdateFrameTitle(TRUE);
}

// A request, not the switch itself: the message leads to CMDIChildWnd::DefWindowProc and from
// there to ActivateChild. A child already in front, or one without a window, goes there directly.
// A window that is not a listed child is ignored.
void CMDIFrameWnd::MDIActivate(CWnd* wnd)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(wnd);
    auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end()) return;
    // A child made active hears WM_CHILDACTIVATE, whose default handling activates it.
    if (m_children.front() != child && child->m_hWnd) {
        child->SendMessage(WM_CHILDACTIVATE);
        return;
    }
    ActivateChild(child);
}

void CMDIFrameWnd::ActivateChild(CMDIChildWnd* child)
{
    auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end()) return;
    CMDIChildWnd* previous = m_children.front();
    // Brings the child to the front and keeps the order of the rest: activating C in A, B, C gives
    // C, A, B. Done before the notifications, so that handlers already see the new active child.
    std::rotate(m_children.begin(), at, at + 1);
    if (previous != child) {
        CView* oldView = previous ? previous->GetActiveView() : nullptr;
        CView* newView = child->GetActiveView();
        // The old view is told first and the new one after it, each with both views.
        if (oldView && oldView->m_hWnd) oldView->OnActivateView(FALSE, newView, oldView);
        if (newView) newView->OnActivateView(TRUE, newView, oldView);
        // Both windows receive the same pair, the child that loses activation and the one that
        // gains it; a child tells its own part by comparing handles.
        const WPARAM from = reinterpret_cast<WPARAM>(previous && previous->m_hWnd ? previous->m_hWnd : nullptr);
        const LPARAM to = reinterpret_cast<LPARAM>(child->m_hWnd);
        if (previous && previous->m_hWnd) previous->SendMessage(WM_MDIACTIVATE, from, to);
        if (child->m_hWnd) child->SendMessage(WM_MDIACTIVATE, from, to);
    }
    NotifyObserver(WNDCHANGE_LAYOUT | WNDCHANGE_ITEMS);
    OnUpdateFrameTitle(TRUE);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHILDACTIVATE) {
        // The handle is kept because handlers run by the activation may destroy this child.
        // Looking it up again afterwards tests that without touching a member.
        const HWND self = m_hWnd;
        if (m_pMDIFrame) m_pMDIFrame->ActivateChild(this);
        if (CWnd::FromHandle(self) != this) return 0;
        // If the focus is already on this child or on a window inside it, it stays there; moving
        // it to the view would take it from a control the user has just clicked.
        for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
            if (w == this) return 0;
        if (CView* view = GetActiveView(); view && view->m_hWnd) view->SetFocus();
        else SetFocus();
        return 0;
    }
    return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// Commands, titles and updates that ask the frame for its view thus reach the active child's view.
CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : CFrameWnd::GetActiveView();
}

CMenu* CMDIFrameWnd::GetMenu() const
{
    CMDIChildWnd* child = MDIGetActive();
    // The menu belongs to the child's document type and changes with activation; without a child
    // the frame's own menu shows.
    if (child && child->m_pSharedMenu) return child->m_pSharedMenu;
    return CFrameWnd::GetMenu();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The active child asks its view and document and then itself, but leaves out the application
    // because it is a child window. The application is asked once, at the end.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    // Calls CWnd's version and not CFrameWnd's, which would start again with the active view that
    // the child has already asked.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CMDIChildWnd* child = MDIGetActive();
    // With the frame titled "Editor" and a child "a.dc:2" the caption is "Editor - a.dc:2".
    if (addToTitle && child && !child->GetWindowTextString().IsEmpty())
        SetWindowText(m_strTitle + " - " + child->GetWindowTextString());
    else
        SetWindowText(m_strTitle);
}

// Opens a second frame on the same document, made by the document's own template; nothing happens
// without an active child whose document has one.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
    if (!t) return;
    if (CFrameWnd* frame = t->CreateNewFrame(doc, active)) t->InitialUpdateFrame(frame, doc);
}

// ---- CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BOOL CMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Without a given parent the main window is used. If it is not an MDI frame, the method fails
    // before any window is made.
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (!m_pMDIFrame) return FALSE;
    m_nIDHelp = idResource;
    // The pointer is borrowed from the template and set before creation.
    if (context && context->m_pNewDocTemplate) m_pSharedMenu = context->m_pNewDocTemplate->m_pSharedMenu;
    if (!Create(nullptr, "", style | WS_CHILD, CRect(0, 0, 400, 300), m_pMDIFrame, nullptr, 0, context)) return FALSE;
    // The keys of the document type's menu, active while this frame is.
    m_accelTable.Load(idResource);
    // Joined only after creation succeeded, so the MDI frame's list holds no child that failed to
    // get a window.
    m_pMDIFrame->AddMDIChild(this);
    return TRUE;
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    // Shown first and activated second, so the activation can put the focus in a visible window.
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (!addToTitle || !doc) {
        SetWindowText(m_strTitle);
        return;
    }
    // The frames of the document, in the order their views were added.
    std::vector<CFrameWnd*> frames;
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
        CFrameWnd* f = doc->GetNextView(p)->GetParentFrame();
        // A frame with several views of the document is listed once, so its number does not depend
        // on how many views it has.
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
    }
    CString title = doc->GetTitle();
    if (frames.size() > 1) {
        const auto at = std::find(frames.begin(), frames.end(), this) - frames.begin();
        // With two frames on "a.dc" they read "a.dc:1" and "a.dc:2"; a single frame has no number.
        title.AppendFormat(":%d", static_cast<int>(at) + 1);
    }
    SetWindowText(title);
    if (m_pMDIFrame) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnDestroyWindow()
{
    if (m_pMDIFrame) {
        CMDIFrameWnd* frame = m_pMDIFrame;
        // Cleared before the call, because RemoveMDIChild activates another child and updates
        // titles, and none of that should come back through this frame.
        m_pMDIFrame = nullptr;
        frame->RemoveMDIChild(this);
    }
    CFrameWnd::OnDestroyWindow();
}

// ---- frames of their own

namespace {
// The static lives inside the function, so it is ready whenever it is first used, even while other
// globals are still being set up.
CTopLevelFrameShower& TopLevelFrameShower()
{
    static CTopLevelFrameShower shower;
    return shower;
}
} // namespace

// Hands back the shower that was set before, so a caller can install its own for a time and then
// restore the old one. An empty one switches the extra step off.
CTopLevelFrameShower AfxSetTopLevelFrameShower(CTopLevelFrameShower shower)
{
    CTopLevelFrameShower previous = std::move(TopLevelFrameShower());
    TopLevelFrameShower() = std::move(shower);
    return previous;
}

// Makes the frame visible first, unless it already is, and then lets the installed shower act on
// it. A null frame is ignored, and without a shower the frame is just shown.
void AfxShowTopLevelFrame(CFrameWnd* frame)
{
    if (!frame)
        return;
    if (!frame->IsWindowVisible())
        frame->ShowWindow(SW_SHOW);
    if (const CTopLevelFrameShower& show = TopLevelFrameShower())
        show(frame);
}
