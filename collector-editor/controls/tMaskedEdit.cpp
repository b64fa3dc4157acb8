#include "collector-editor/controls/tMaskedEdit.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <vector>

namespace hobrin {

namespace maskededit_detail {

constexpr UINT kGetDialogCode = 0x0087;   // WM_GETDLGCODE
constexpr LRESULT kWantArrows = 0x0001;
constexpr LRESULT kWantAllKeys = 0x0004;
constexpr LRESULT kWantChars = 0x0080;

std::map<HWND, tMaskedEdit*>& Controls()
{
    static std::map<HWND, tMaskedEdit*> controls;
    return controls;
}

bool IsLetter(char16_t c)
{
    return std::iswalpha(static_cast<wint_t>(c)) != 0;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t Upper(char16_t c)
{
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

}  // namespace maskededit_detail

HWND tMaskedEdit::Create(HWND parent, int id, DWORD style)
{
    auto* control = new tMaskedEdit(parent, id, style);
    control->textColour_ = GetSysColor(COLOR_WINDOWTEXT);
    control->backColour_ = GetSysColor(COLOR_WINDOW);
    HWND hwnd = win::createWindow(control, "DUN_Edit");
    if (!hwnd) {
        delete control;
        return nullptr;
    }
    control->hwnd_ = hwnd;
    maskededit_detail::Controls()[hwnd] = control;
    return hwnd;
}

tMaskedEdit* tMaskedEdit::FromWindow(HWND hwnd)
{
    const auto it = maskededit_detail::Controls().find(hwnd);
    return it == maskededit_detail::Controls().end() ? nullptr : it->second;
}

bool tMaskedEdit::IsLiteral(char16_t m)
{
    return std::u16string_view(u"AaBbLlNn").find(m) == std::u16string_view::npos;
}

bool tMaskedEdit::Accepts(char16_t m, char16_t c, char16_t& stored)
{
    using namespace maskededit_detail;
    bool ok = false;
    bool upper = false;
    switch (m) {
    case u'A': ok = true, upper = true; break;
    case u'a': ok = true; break;
    case u'B': ok = IsLetter(c) || IsDigit(c), upper = true; break;
    case u'b': ok = IsLetter(c) || IsDigit(c); break;
    case u'L': ok = IsLetter(c), upper = true; break;
    case u'l': ok = IsLetter(c); break;
    case u'N': ok = IsDigit(c) || c == u'.'; break;
    case u'n': ok = IsDigit(c); break;
    default: break;
    }
    if (ok)
        stored = upper ? Upper(c) : c;
    return ok;
}

void tMaskedEdit::notify(int code)
{
    if (parent_)
        SendMessage(parent_, WM_COMMAND, MAKEWPARAM(id_, code), reinterpret_cast<LPARAM>(hwnd_));
}

void tMaskedEdit::insertAtCaret(char16_t c)
{
    const int max = maxLength();
    if (caret_ >= max)
        return;
    // Literal positions are filled by the control.
    while (literalAt(caret_)) {
        const char16_t literal = mask_[static_cast<std::size_t>(caret_)];
        if (caret_ < static_cast<int>(text_.size()))
            text_[static_cast<std::size_t>(caret_)] = literal;
        else
            text_.push_back(literal);
        if (++caret_ >= max)
            return;
    }
    char16_t stored = 0;
    if (!Accepts(mask_[static_cast<std::size_t>(caret_)], c, stored))
        return;
    // The characters of the caret's run move one place right; the last of the run drops out.
    int runEnd = caret_;
    while (runEnd + 1 < max && mask_[static_cast<std::size_t>(runEnd + 1)] == mask_[static_cast<std::size_t>(caret_)])
        ++runEnd;
    if (caret_ > static_cast<int>(text_.size()))
        text_.resize(static_cast<std::size_t>(caret_), u' ');
    if (static_cast<int>(text_.size()) > runEnd)
        text_.erase(static_cast<std::size_t>(runEnd), 1);
    text_.insert(static_cast<std::size_t>(caret_), 1, stored);
    ++caret_;
    // Narrow text longer than the mask is cut (a character of several bytes counts them all).
    std::string narrow = Narrow(text_);
    if (static_cast<int>(narrow.size()) > max) {
        CutAt(narrow, max);
        text_ = NewWide(narrow);
        caret_ = std::min(caret_, static_cast<int>(text_.size()));
    }
}

void tMaskedEdit::deleteAt(int index)
{
    const int max = maxLength();
    // Literals are stepped over: forwards from the caret on, backwards before it.
    while (literalAt(index)) {
        if (index >= caret_) {
            ++index, ++caret_;
            if (index >= max)
                return;
        } else {
            if (index == 0)
                return;
            --index, --caret_;
        }
    }
    if (index >= max || index >= static_cast<int>(text_.size()) || index < 0)
        return;
    int j = index;
    while (j + 1 < max && j + 1 < static_cast<int>(text_.size()) &&
           mask_[static_cast<std::size_t>(j + 1)] == mask_[static_cast<std::size_t>(j)]) {
        text_[static_cast<std::size_t>(j)] = text_[static_cast<std::size_t>(j + 1)];
        ++j;
    }
    // Where the run ends: a blank, or the end of the text when the run reaches it.
    if (j == static_cast<int>(text_.size()) - 1)
        text_.resize(static_cast<std::size_t>(j));
    else
        text_[static_cast<std::size_t>(j)] = u' ';
}

void tMaskedEdit::deleteSelection()
{
    if (!HasSelection())
        return;
    const int start = selStart_;
    for (int i = selEnd_ - 1; i >= start; --i)
        deleteAt(i);
    caret_ = std::min(start, static_cast<int>(text_.size()));
    dropSelection();
}

void tMaskedEdit::retype(const std::u16string& characters)
{
    text_.clear();
    caret_ = 0;
    for (char16_t c : characters)
        insertAtCaret(c);
}

void tMaskedEdit::extendSelection(int anchor)
{
    selStart_ = std::min(anchor, caret_);
    selEnd_ = std::max(anchor, caret_);
    if (selEnd_ == selStart_)
        dropSelection();
}

void tMaskedEdit::onChar(char16_t c)
{
    const std::u16string before = text_;
    if (c == u'\b') {
        if (HasSelection()) {
            deleteSelection();
        } else if (caret_ > 0) {
            deleteAt(caret_ - 1);
            if (caret_ > 0)
                --caret_;
        }
    } else if (c >= 0x20) {
        // Control characters (Enter, Tab, Escape) are keys, never text.
        deleteSelection();
        insertAtCaret(c);
    }
    if (text_ != before)
        notify(kTextChanged);
}

void tMaskedEdit::onKeyDown(UINT key, LPARAM lParam)
{
    using maskededit_detail::Held;
    const bool shift = Held(VK_SHIFT);
    const bool control = Held(VK_CONTROL);
    const int length = static_cast<int>(text_.size());
    auto move = [&](int to) {
        const int anchor = HasSelection() ? (paintCaret_ == selStart_ ? selEnd_ : selStart_) : caret_;
        caret_ = std::clamp(to, 0, length);
        if (shift)
            extendSelection(anchor);
        else
            dropSelection();
        paintCaret_ = caret_;
    };
    int exit = 0;
    switch (key) {
    case VK_LEFT: move(caret_ - 1); break;
    case VK_RIGHT: move(caret_ + 1); break;
    case VK_HOME:
        if (control)
            exit = kExitCtrlHome;
        else
            move(0);
        break;
    case VK_END:
        if (control)
            exit = kExitCtrlEnd;
        else
            move(length);
        break;
    case VK_UP: exit = kExitUp; break;
    case VK_DOWN: exit = kExitDown; break;
    case VK_PRIOR: exit = kExitPageUp; break;
    case VK_NEXT: exit = kExitPageDown; break;
    case VK_RETURN: exit = kExitEnter; break;
    case VK_TAB: exit = shift ? kExitBackTab : kExitTab; break;
    case VK_ESCAPE: exit = kExitEscape; break;
    case VK_DELETE: {
        const std::u16string before = text_;
        if (HasSelection()) {
            if (shift)
                copy();
            deleteSelection();
        } else {
            deleteAt(caret_);
        }
        if (text_ != before)
            notify(kTextChanged);
        break;
    }
    case VK_INSERT:
        if (lParam == 1) {
            copy();
        } else {
            const std::u16string before = text_;
            paste();
            if (text_ != before)
                notify(kTextChanged);
        }
        break;
    default:
        if (key >= VK_F1 && key < VK_F1 + 9)
            exit = kExitF1 + static_cast<int>(key - VK_F1);
        break;
    }
    if (exit) {
        exitCode_ = exit;
        notify(kExitKey);
    }
}

void tMaskedEdit::copy() const
{
    if (!HasSelection())
        return;
    std::u16string part = text_.substr(static_cast<std::size_t>(selStart_),
                                       static_cast<std::size_t>(std::min(selEnd_, static_cast<int>(text_.size())) - selStart_));
    if (!prompt_.empty())
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i] == u' ' && selStart_ + i < prompt_.size())
                part[i] = prompt_[selStart_ + i];
    win::setClipboardText(Narrow(part));
}

void tMaskedEdit::paste()
{
    std::string narrow;
    deleteSelection();
    if (!win::getClipboardText(narrow))
        return;
    CutAt(narrow, 99);
    const std::u16string wide = NewWide(narrow);
    const std::size_t count = std::min(wide.size(), mask_.size());
    for (std::size_t i = 0; i < count; ++i)
        insertAtCaret(wide[i]);
}

LRESULT tMaskedEdit::copyOut(const std::u16string& s, WPARAM size, LPARAM buffer)
{
    if (!buffer || s.size() + 1 > size)
        return 0;
    std::memcpy(reinterpret_cast<char16_t*>(buffer), s.c_str(), (s.size() + 1) * sizeof(char16_t));
    return 1;
}

namespace maskededit_detail {

// A wide text given by pointer, refused (false) when longer than the limit.
bool TakeText(LPARAM p, std::size_t limit, std::u16string& out)
{
    const auto* s = reinterpret_cast<const char16_t*>(p);
    std::u16string text;
    for (; s && *s; ++s) {
        if (text.size() == limit)
            return false;
        text.push_back(*s);
    }
    out = text;
    return true;
}

}  // namespace maskededit_detail

LRESULT tMaskedEdit::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace maskededit_detail;
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        Controls().erase(hwnd);
        delete this;
        return 0;
    case kSetPrompt: {
        if (!TakeText(lParam, kLimit, prompt_))
            return 0;
        return 1;
    }
    case kGetPrompt: return copyOut(prompt_, wParam, lParam);
    case kGetMask: return copyOut(mask_, wParam, lParam);
    case kSetMask: {
        std::u16string mask;
        if (!TakeText(lParam, kLimit, mask))
            return 0;
        mask_ = mask;
        const std::u16string former = text_;
        retype(former);
        return 1;
    }
    case kGetExitCode: return exitCode_;
    case kSetLeftMargin: leftMargin_ = static_cast<int>(wParam); return leftMargin_;
    case kSetTextColour: textColour_ = static_cast<DWORD>(lParam); return lParam;
    case kSetBackColour: backColour_ = static_cast<DWORD>(lParam); return lParam;
    case kGetText: return copyOut(text_, wParam, lParam);
    case kSetText: {
        std::u16string text;
        TakeText(lParam, 100000, text);
        if (text.size() > mask_.size())
            text.resize(mask_.size());
        firstVisible_ = 0;
        dropSelection();
        retype(text);
        return 1;
    }
    case kHasSelection: return HasSelection() ? 1 : 0;
    case kSelectAll:
        // The whole text selected, the caret at its end (a refused text shown again).
        if (text_.empty()) {
            dropSelection();
        } else {
            selStart_ = 0;
            selEnd_ = static_cast<int>(text_.size());
        }
        caret_ = static_cast<int>(text_.size());
        return 1;
    case kGetDialogCode:
        if (wParam == VK_TAB)
            return kWantArrows | (style_ & kWantsTab ? kWantAllKeys : 0);
        if (wParam == VK_RETURN)
            return kWantArrows | (style_ & kWantsEnter ? kWantAllKeys : 0);
        return kWantArrows | kWantAllKeys | kWantChars;
    case WM_CHAR: {
        // The characters arrive as bytes of the narrow code page: the lead bytes of a character
        // are held back until it is whole.
        if (wParam < 0x80 || wParam > 0xFF) {
            pending_.clear();
            onChar(static_cast<char16_t>(wParam));
            return 0;
        }
        const auto byte = static_cast<unsigned char>(wParam);
        if ((byte & 0xC0) != 0x80)
            pending_.clear();
        pending_ += static_cast<char>(byte);
        const auto lead = static_cast<unsigned char>(pending_[0]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (pending_.size() < length)
            return 0;
        const std::u16string wide = NewWide(pending_);
        pending_.clear();
        if (wide.size() == 1)
            onChar(wide[0]);
        return 0;
    }
    case WM_SETFONT: {
        font_ = reinterpret_cast<CFont*>(wParam);
        if (font_) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CFont* old = dc.SelectObject(font_);
            TEXTMETRIC metrics{};
            if (dc.GetTextMetrics(&metrics))
                SetCharSize(static_cast<int>(metrics.tmAveCharWidth), static_cast<int>(metrics.tmHeight));
            dc.SelectObject(old);
        }
        return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_KEYDOWN: onKeyDown(static_cast<UINT>(wParam), lParam); return 0;
    case WM_SETFOCUS:
        focused_ = true;
        dropSelection();
        if ((style_ & kSelectOnFocus) && !text_.empty()) {
            selStart_ = 0;
            selEnd_ = static_cast<int>(text_.size());
        }
        notify(kFocusGained);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        dropSelection();
        notify(kFocusLost);
        return 0;
    case WM_SIZE:
        clientWidth_ = LOWORD(lParam);
        clientHeight_ = HIWORD(lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (x > 32000)
            x = 0;
        // The boundary nearest the mouse: by the average character width, or with a font by the
        // measured width of each character (the nearer side of the character under the mouse).
        int at = std::clamp(firstVisible_ + (x - leftMargin_ + charWidth_ / 2) / std::max(1, charWidth_), 0,
                            static_cast<int>(text_.size()));
        if (font_) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CFont* old = dc.SelectObject(font_);
            int left = leftMargin_;
            at = std::clamp(firstVisible_, 0, static_cast<int>(text_.size()));
            while (at < static_cast<int>(text_.size())) {
                const int w = static_cast<int>(
                    dc.GetTextExtent(Narrow(std::u16string(1, text_[static_cast<std::size_t>(at)]))).cx);
                if (x < left + w / 2)
                    break;
                left += w;
                ++at;
            }
            dc.SelectObject(old);
        }
        if (message == WM_LBUTTONDOWN) {
            caret_ = at;
            mouseAnchor_ = at;
            dropSelection();
            dragging_ = true;
        } else if (message == WM_MOUSEMOVE && dragging_) {
            if (y > clientHeight_) {
                dragging_ = false;
                notify(kDraggedBelow);
                return 0;
            }
            caret_ = at;
            extendSelection(mouseAnchor_);
        } else if (message == WM_LBUTTONUP) {
            dragging_ = false;
            if (!HasSelection())
                dropSelection();
        }
        paintCaret_ = caret_;
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void tMaskedEdit::Paint(CDC& dc, const CRect& client)
{
    CFont* oldFont = font_ ? dc.SelectObject(font_) : nullptr;
    dc.FillSolidRect(client.left, client.top, client.Width(), client.Height(), backColour_);
    clientWidth_ = client.Width();
    clientHeight_ = client.Height();
    const std::size_t shown = std::max(text_.size(), prompt_.size());
    // Each position as wide as the character it shows.
    std::vector<std::string> glyphs(shown);
    std::vector<int> widths(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        char16_t c = i < text_.size() ? text_[i] : u' ';
        if (!prompt_.empty() && c == u' ' && i < prompt_.size())
            c = prompt_[i];
        glyphs[i] = Narrow(std::u16string(1, c));
        widths[i] = static_cast<int>(dc.GetTextExtent(glyphs[i]).cx);
    }
    auto span = [&](int from, int to) {
        int w = 0;
        for (int i = from; i < to && i < static_cast<int>(shown); ++i)
            w += widths[static_cast<std::size_t>(i)];
        return w;
    };
    // Keep the caret in sight: the first visible character moves left to the caret, or right until
    // the text from it to the caret fits.
    if (caret_ < firstVisible_)
        firstVisible_ = caret_;
    while (firstVisible_ < caret_ && leftMargin_ + span(firstVisible_, caret_) + 1 > clientWidth_)
        ++firstVisible_;
    const int y = client.top + (client.Height() - charHeight_) / 2;
    dc.SetBkMode(TRANSPARENT);
    const RECT clip{client.left, client.top, client.right, client.bottom};
    int x = client.left + leftMargin_;
    for (std::size_t i = static_cast<std::size_t>(firstVisible_); i < shown && x < client.right; ++i) {
        const bool inText = i < text_.size();
        const bool prompted = !prompt_.empty() && i < prompt_.size() && (!inText || text_[i] == u' ');
        COLORREF colour = textColour_;
        const bool selected = HasSelection() && static_cast<int>(i) >= selStart_ && static_cast<int>(i) < selEnd_;
        if (selected) {
            dc.FillSolidRect(x, y, widths[i], charHeight_, GetSysColor(COLOR_HIGHLIGHT));
            colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (prompted) {
            colour = GetSysColor(COLOR_GRAYTEXT);
        }
        dc.SetTextColor(colour);
        dc.ExtTextOut(x, y, ETO_CLIPPED, &clip, glyphs[i].c_str(), static_cast<UINT>(glyphs[i].size()), nullptr);
        x += widths[i];
    }
    // The caret: one pixel wide, two pixels shorter than the client area.
    caretX_ = -1;
    if (focused_) {
        caretX_ = std::min(static_cast<int>(client.right) - 1, client.left + leftMargin_ + span(firstVisible_, caret_));
        caretTop_ = client.top + 1;
        caretBottom_ = client.bottom - 1;
        dc.FillSolidRect(caretX_, caretTop_, 1, caretBottom_ - caretTop_, textColour_);
    }
    paintCaret_ = caret_;
    if (oldFont)
        dc.SelectObject(oldFont);
}

}  // namespace hobrin
