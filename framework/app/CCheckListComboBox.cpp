/*
 * Implements a combo box whose items carry a strip of small state images that a click can change
 * without choosing the item. The box subclasses its two inner windows, the selection field and the
 * dropped list; both turn a click on the strip into a column and send it to the box as
 * kChangeState. The box asks NextImage for the new image, stores it in the item and repaints. All
 * of them rely on current_, the index of the item in the field, and on the sizes set by Layout.
 * The items are filled in anew each time the list drops.
 */
#include "framework/app/CCheckListComboBox.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"

#include <algorithm>
#include <cstring>

namespace checklistcombo {

constexpr size_t kFetch = 132;       // characters a search fetches of an item's text
constexpr size_t kFieldText = 256;   // characters the selection field fetches
constexpr DWORD kDropDownList = 0x0003;  // CBS_DROPDOWNLIST

// The bitmap resource's images, each one strip wide; false without the resource or the images.
bool LoadStrip(CImageList& images, UINT bitmap, int stripWidth, COLORREF mask)
{
    const std::string* file = CUiResources::FindBitmap(bitmap);
    if (!file || stripWidth <= 0) return false;
    // Everything that can fail in reading the bitmap comes before the image list is touched, so a
    // failure up to here leaves the caller's list as it was.
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    if (!bits || bits->height <= 0) return false;
    const int height = bits->height;
    CBitmap strip;
    if (!strip.Attach(std::shared_ptr<Bitmap>(std::move(bits)))) return false;
    images.DeleteImageList();
    // Add cuts the bitmap into images of stripWidth: a bitmap 96 wide with a strip of 32 gives
    // three images, each holding a complete strip for one state.
    if (!images.Create(stripWidth, height, ILC_COLOR24 | ILC_MASK, 0, 1) || images.Add(&strip, mask) < 0 ||
        images.GetImageCount() == 0) {
        // A list without images is not left behind for the caller to draw from.
        images.DeleteImageList();
        return false;
    }
    return true;
}

} // namespace checklistcombo

// ---- CComboBoxEx2

IMPLEMENT_DYNAMIC(CComboBoxEx2, CComboBoxEx)

BOOL CComboBoxEx2::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ComboBoxEx32", "", style, rect, parent, id);
}

int CComboBoxEx2::InsertItem(int index, const tString& text, int image, int selectedImage, int indent, long param)
{
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.iItem = index;
    // The structure wants a writable pointer, so the text is copied; the copy lives until
    // SendMessage has returned.
    std::string copy = text.GetString();
    item.pszText = copy.data();
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    item.iIndent = indent;
    item.lParam = param;
    return static_cast<int>(SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

std::optional<CComboBoxEx2::Item> CComboBoxEx2::GetItem(int index)
{
    // To the control, index -1 means the item in its edit field, so negative indexes are turned
    // away before they reach it.
    if (index < 0) return std::nullopt;
    char text[checklistcombo::kFieldText] = {};
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(sizeof text);
    if (!SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return std::nullopt;
    return Item{tString(text), item.iImage, item.iSelectedImage, item.iIndent, static_cast<long>(item.lParam)};
}

bool CComboBoxEx2::SetItemImages(int index, int image, int selectedImage)
{
    COMBOBOXEXITEMA item{};
    // The mask names the two images only, which leaves text, indent and parameter of the item
    // unchanged.
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = index;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    return SendMessage(CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

// Visits each item at most once, beginning after start and wrapping round, so start itself comes
// last: with five items and start 3 the order is 4, 0, 1, 2, 3. A start outside the list begins at
// 0. An exact search compares case; the other one accepts a matching beginning in either case.
int CComboBoxEx2::Search(int start, const char* text, bool exact)
{
    const int n = static_cast<int>(SendMessage(CB_GETCOUNT));
    if (n <= 0 || !text) return CB_ERR;
    const std::string wanted = text;
    int i = start < 0 || start >= n ? 0 : (start + 1) % n;
    for (int visited = 0; visited < n; ++visited, i = (i + 1) % n) {
        char buffer[checklistcombo::kFetch] = {};
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = i;
        item.pszText = buffer;
        item.cchTextMax = static_cast<int>(sizeof buffer);
        // An item whose text can't be fetched is passed over and does not end the search.
        if (!SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) continue;
        std::string have = buffer;
        if (exact) {
            if (have == wanted) return i;
        } else {
            // Cutting the item's text to the length wanted makes the comparison one of beginnings:
            // "Kerb left" becomes "Kerb" when "kerb" is wanted. A shorter text stays whole and
            // can't match.
            if (have.size() > wanted.size()) have.resize(wanted.size());
            if (tString(have.c_str()).CompareNoCase(wanted.c_str()) == 0) return i;
        }
    }
    return CB_ERR;
}

LRESULT CComboBoxEx2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_GETLBTEXT: {
        const LRESULT length = SendMessage(CB_GETLBTEXTLEN, wParam);
        if (length < 0 || !lParam) return CB_ERR;
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = static_cast<INT_PTR>(wParam);
        item.pszText = reinterpret_cast<char*>(lParam);
        // One more than the length for the terminating null, so the caller's buffer must hold
        // length + 1 characters.
        item.cchTextMax = static_cast<int>(length) + 1;
        return SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return Search(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        const int found = Search(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        if (found == CB_ERR) return CB_ERR;
        // Sent as a message and not set directly, so that a derived class handling CB_SETCURSEL
        // learns of the new selection.
        return SendMessage(CB_SETCURSEL, static_cast<WPARAM>(found));
    }
    default: return CComboBoxEx::WindowProc(message, wParam, lParam);
    }
}

// ---- the parts

IMPLEMENT_DYNAMIC(CCheckListComboBoxListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListComboBoxComboBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListComboBox, CComboBoxEx2)

LRESULT CCheckListComboBoxListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the mouse messages carry a position in lParam; for the others these values mean nothing
    // and are not used.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const int strip = box_.StripWidth();
    // The images start 2 pixels into the item, hence strip + 2. A negative y lies above the list,
    // and one item height of it is accepted as the selection field.
    const bool onStrip = x >= 0 && x < strip + 2 && y >= -box_.ItemHeight();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (onStrip && y < box_.ListHeight()) {
            // The strip counts as two halves. With a strip of 32, x from 2 to 17 gives column 0
            // and x from 18 to 33 column 1. The inner max prevents a division by zero before a
            // layout is set.
            const int column = std::max(0, x - 2) / std::max(1, strip / 2);
            // Above the list the click concerns the item in the field, passed as -1; otherwise it
            // concerns the list's caret item, which is not worked out from y.
            const LRESULT item = y < 0 ? -1 : SendMessage(LB_GETCARETINDEX);
            box_.SendMessage(CCheckListComboBox::kChangeState, static_cast<WPARAM>(column), static_cast<LPARAM>(item));
            // The list box never sees the press, so a click on the strip changes the state without
            // choosing the item.
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        // The release is held back as well, since the list would take it as a choice and close.
        if (onStrip && y <= box_.ListHeight()) return 0;
        break;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return 0;
    case WM_KEYDOWN: {
        // The list handles the key first, so the selection has already moved when the box reads it
        // in answer to CBN_SELCHANGE.
        const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
        if (wParam == VK_UP || wParam == VK_DOWN)
            box_.SendMessage(WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box_.GetSafeHwnd()));
        return answer;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Keeps a reference to the box that owns this part as its member, so the box outlives it.
CCheckListComboBoxComboBox::CCheckListComboBoxComboBox(CCheckListComboBox& box) : box_(box) {}

CCheckListComboBoxComboBox::~CCheckListComboBoxComboBox() = default;

LRESULT CCheckListComboBoxComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const int strip = box_.StripWidth();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // In the field the images start 5 pixels in, not 2 as in the list. With a strip of 32, x =
        // 25 gives 20 / 16, column 1.
        if (x >= 0 && x < strip + 5 && y >= 0 && y < box_.ItemHeight()) {
            const int column = std::max(0, x - 5) / std::max(1, strip / 2);
            box_.SendMessage(CCheckListComboBox::kChangeState, static_cast<WPARAM>(column), static_cast<LPARAM>(-1));
        } else {
            // A click beside the strip opens or closes the list here. The message then ends,
            // because the combo box's own handling would toggle the list again.
            SendMessage(CB_SHOWDROPDOWN, SendMessage(CB_GETDROPPEDSTATE) ? FALSE : TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (x >= 0 && x < strip + 5) return 0;
        break;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CCheckListComboBoxComboBox::AddTool(TOOLINFOA& info)
{
    if (!tooltip_) {
        auto tip = std::make_unique<CToolTipCtrl>();
        // The part is a subclassing: the tooltip belongs to the window whose values it holds.
        if (!tip->Create(CWnd::FromHandle(m_hWnd), WS_VISIBLE | TTS_ALWAYSTIP)) return FALSE;
        // Kept only once its window exists, so after a failed creation the next call tries again.
        tooltip_ = std::move(tip);
        tooltip_->SendMessage(TTM_ACTIVATE, TRUE);
    }
    tooltip_->SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    // Tells whether the tooltip window exists, not whether it accepted the tool.
    return tooltip_->m_hWnd != nullptr;
}

// May be called repeatedly: WM_DESTROY and the box's destructor both do so, and the second call
// finds nothing to destroy.
void CCheckListComboBoxComboBox::DestroyToolTip()
{
    if (tooltip_) tooltip_->DestroyWindow();
    tooltip_.reset();
}

// ---- CCheckListComboBox

CCheckListComboBox::CCheckListComboBox() : list_(*this), edit_(*this) {}

CCheckListComboBox::~CCheckListComboBox()
{
    // While this class still answers the window's messages.
    if (m_hWnd) DestroyWindow();
    edit_.DestroyToolTip();
}

// Sets the sizes that hit testing and drawing share, so it must run before either. The list height
// is rounded down to whole steps: two images 13 wide, item height 16 and rectangle height 120 give
// a strip of 26, a step of 16, 100 / 16 = 6 steps and a list height of 98. A rectangle too low for
// one step leaves 2.
void CCheckListComboBox::Layout(int imageCount, int imageWidth, int itemHeight, int selectedOffset, int rectHeight)
{
    imageWidth_ = imageWidth;
    itemHeight_ = itemHeight;
    selectedOffset_ = selectedOffset;
    stripWidth_ = imageCount * imageWidth;
    const int step = imageWidth + 3;
    listHeight_ = step * std::max(0, (rectHeight - itemHeight - 4) / std::max(1, step)) + 2;
}

BOOL CCheckListComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int imageCount, UINT bitmap,
                                UINT firstText, COLORREF mask, UINT, int imageWidth, int itemHeight, int selectedOffset)
{
    Layout(imageCount, imageWidth, itemHeight, selectedOffset, rect.bottom - rect.top);
    RECT r = rect;
    // A combo box's window height includes its dropped list, so the rounded list height goes back
    // into the rectangle, which in the example of Layout shrinks from 120 to 118.
    r.bottom = r.top + listHeight_ + itemHeight_ + 4;
    // Creating the window also subclasses the selection field during WM_CREATE, and Attach needs
    // that field for its tooltips.
    if (!CComboBoxEx2::Create(style | checklistcombo::kDropDownList, r, parent, id)) return FALSE;
    if (!checklistcombo::LoadStrip(ownImages_, bitmap, stripWidth_, mask)) return FALSE;
    return Attach(&ownImages_, firstText);
}

// The control does not take over the image list, so the caller must keep it alive while the box
// uses it. A firstText of 0 means no tooltips.
BOOL CCheckListComboBox::Attach(CImageList* images, UINT firstText)
{
    SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // Index -1 sets the height of the selection field, index 0 that of the list's items.
    SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
    SendMessage(CB_SETITEMHEIGHT, 0, itemHeight_);
    if (firstText == 0 || !edit_.m_hWnd) return TRUE;
    BOOL answer = TRUE;
    const int columns = imageWidth_ > 0 ? stripWidth_ / imageWidth_ : 0;
    // Runs once more than there are columns; the last tool covers the field to the right of the
    // strip. With two images 16 wide and firstText 100, texts 100 and 101 cover x from 0 to 15 and
    // 16 to 31, and the text numbered like the control starts at 32.
    for (int i = 0; i <= columns; ++i) {
        const bool rest = i == columns;
        const UINT text = rest ? static_cast<UINT>(GetDlgCtrlID()) : firstText + static_cast<UINT>(i);
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_SUBCLASS;
        info.hwnd = edit_.m_hWnd;
        info.uId = text;
        info.rect = rest ? RECT{stripWidth_, 0, 32767, imageWidth_} : RECT{i * imageWidth_, 0, (i + 1) * imageWidth_ - 1, imageWidth_};
        // The number stands in the pointer's place, the tooltip control's way of naming a string
        // resource.
        info.lpszText = reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(text));
        answer = edit_.AddTool(info);
    }
    return answer;
}

void CCheckListComboBox::DrawSelectionField(bool invalidate)
{
    // Without a current item, current_ is -1, GetItem returns nothing and the field's text becomes
    // empty.
    const std::optional<Item> item = GetItem(current_);
    const tString text = item ? item->text : tString();
    // The image is drawn with the field (WM_DRAWITEM, ODS_COMBOBOXEDIT) when the front end paints.
    if (edit_.m_hWnd) edit_.SendMessage(WM_SETTEXT, 1, reinterpret_cast<LPARAM>(text.GetString()));
    if (invalidate) {
        // Only the strip and its margin of 5 pixels need repainting; setting the text takes care
        // of the rest.
        const RECT strip{0, 0, stripWidth_ + 5, itemHeight_};
        if (CWnd* field = CWnd::FromHandle(edit_.m_hWnd)) field->InvalidateRect(&strip);
    }
    NotifyObserver(WNDCHANGE_PAINT);
}

int CCheckListComboBox::DoChangeState(int column, int item)
{
    // -1 stands for the item shown in the field. If there is none either, nothing changes.
    const int index = item == -1 ? current_ : item;
    if (index == -1) return 1;
    COMBOBOXEXITEMA fetched{};
    fetched.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    fetched.iItem = index;
    if (!SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&fetched))) return 1;
    // NextImage receives item and not index, so it can tell a click in the field (-1) from one in
    // the list. Its answer -1 refuses the change.
    const int next = NextImage(fetched.iImage, item, column);
    if (next == -1) return 1;
    COMBOBOXEXITEMA changed{};
    changed.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    changed.iItem = index;
    changed.iImage = next;
    // The highlighted version of an image lies selectedOffset_ further on in the list: with an
    // offset of 4, image 2 is paired with 6. Both are written together so that they keep showing
    // the same state.
    changed.iSelectedImage = next + selectedOffset_;
    SendMessage(CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&changed));
    if (CWnd* listWnd = GetListWindow(); listWnd && listWnd->m_hWnd) listWnd->Invalidate();
    // The field's strip is repainted only if the changed item is the one it shows.
    DrawSelectionField(index == current_);
    return 1;
}

void CCheckListComboBox::DrawItem(const DRAWITEMSTRUCT& item)
{
    CDC* dc = CDC::FromHandle(item.hDC);
    if (!dc || !IsWindowEnabled()) return;
    const bool field = (item.itemState & ODS_COMBOBOXEDIT) != 0;
    const int index = static_cast<int>(item.itemID);
    COMBOBOXEXITEMA fetched{};
    fetched.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    fetched.iItem = index;
    const int saved = dc->SaveDC();
    if (index >= 0 && SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&fetched))) {
        if (CImageList* images = GetImageList()) {
            // The highlighted image is for the selected row of the list; the field keeps the plain
            // one even when it is selected.
            const int image = (item.itemState & ODS_SELECTED) && !field ? fetched.iSelectedImage : fetched.iImage;
            // The selection field shows its image at (5, 5) of the field, the list at (2, 2) of the item.
            const POINT at = field ? POINT{item.rcItem.left + 5, item.rcItem.top + 5} : POINT{item.rcItem.left + 2, item.rcItem.top + 2};
            images->Draw(dc, image, at, ILD_TRANSPARENT);
        }
    }
    // The strip below the item's top two rows is left out of the usual drawing (text and focus)
    // that follows. Clipping here is by rectangles: the item is drawn once into those two rows and
    // once into the part right of the strip.
    dc->IntersectClipRect(item.rcItem.left, item.rcItem.top, item.rcItem.right, std::min(item.rcItem.top + 2, item.rcItem.bottom));
    DrawExItem(item);
    // A clip rectangle can only be narrowed, so the first one has to be undone before the part
    // right of the strip is set.
    dc->RestoreDC(saved);
    const int right = dc->SaveDC();
    dc->IntersectClipRect(item.rcItem.left + stripWidth_ + 4, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    DrawExItem(item);
    dc->RestoreDC(right);
    // Highlighting another row in the open list does not change current_, so the field is given
    // the current item's text again, without repainting the strip.
    if (!field && (item.itemState & ODS_SELECTED) && Dropped() && index != current_) DrawSelectionField(false);
}

void CCheckListComboBox::OnReflectedCommand(UINT code)
{
    if (code == CBN_DROPDOWN) {
        // The items are rebuilt at each opening, so state kept only in the items is lost here
        // unless FillList supplies it again.
        SendMessage(CB_RESETCONTENT);
        FillList();
        const int count = static_cast<int>(SendMessage(CB_GETCOUNT));
        const int height = static_cast<int>(SendMessage(CB_GETITEMHEIGHT, 0));
        RECT dropped{};
        // The list is as high as its items need, but no higher than the room below the field:
        // three items of 16 in a dropped height of 118, with a field of 16, give min(48, 98) = 48.
        // The list part uses this to ignore clicks below the last item.
        if (SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
            listHeight_ = std::min(count * height, static_cast<int>(dropped.bottom - dropped.top) - itemHeight_ - 4);
    } else if (code == CBN_SELCHANGE) {
        current_ = static_cast<int>(SendMessage(CB_GETCURSEL));
        DrawSelectionField(false);
    } else if (code == CBN_CLOSEUP) {
        OnCloseUp();
    }
}

LRESULT CCheckListComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class goes first, because the inner combo box asked for below exists only after
        // it has handled the message.
        const LRESULT answer = CComboBoxEx2::WindowProc(message, wParam, lParam);
        if (answer == -1) return answer;
        list_.SetOwner(this);
        edit_.SetOwner(this);
        edit_.SubclassWindow(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)));
        return 0;
    }
    case WM_CTLCOLORLISTBOX:
        // The list's window becomes known through this message, which arrives repeatedly; only the
        // first one subclasses it.
        if (!list_.m_hWnd) list_.SubclassWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_DESTROY:
        ownImages_.DeleteImageList();
        edit_.DestroyToolTip();
        // Both parts let go of their windows while these still exist, before the base class
        // handles the destruction.
        if (list_.IsSubclassing()) list_.UnsubclassWindow();
        if (edit_.IsSubclassing()) edit_.UnsubclassWindow();
        return CComboBoxEx2::WindowProc(message, wParam, lParam);
    case CB_SETCURSEL: {
        const LRESULT answer = CComboBoxEx2::WindowProc(message, wParam, lParam);
        // Clearing the selection or passing an index out of range answers CB_ERR, which is -1, so
        // current_ then means no item.
        current_ = static_cast<int>(answer);
        return answer;
    }
    case CB_SELECTSTRING: {
        // A failed search leaves the selection alone, and so the current selection too.
        const LRESULT answer = CComboBoxEx2::WindowProc(message, wParam, lParam);
        if (answer != CB_ERR) current_ = static_cast<int>(answer);
        return answer;
    }
    case WM_DRAWITEM:
        if (lParam) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // The list part's keys: the selection field follows.
        if (reinterpret_cast<HWND>(lParam) == m_hWnd) {
            OnReflectedCommand(HIWORD(wParam));
            return 0;
        }
        break;
    // Sent by both parts, with the column in wParam and the item, or -1 for the field's, in
    // lParam.
    case kChangeState: return DoChangeState(static_cast<int>(wParam), static_cast<int>(lParam));
    default: break;
    }
    return CComboBoxEx2::WindowProc(message, wParam, lParam);
}
