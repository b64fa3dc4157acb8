#pragma once
// The masked edit control "DUN_Edit": a single-line edit whose text is tested character by
// character against a mask (whose length is also the longest text), with an optional grey prompt
// in the positions still empty. It keeps its text as wide characters, reports focus changes, text
// changes and exit keys to its parent as command messages, and paints through the device context.
#include "platform/win/Messages.h"

#include <string>

class CDC;
class CFont;
class CRect;

namespace hobrin {

class tMaskedEdit : public win::MessageHandler {
public:
    // Messages of the control.
    enum : UINT {
        kSetPrompt = 1124, kGetPrompt = 1125, kGetMask = 1126, kSetMask = 1127, kGetExitCode = 1128,
        kSetLeftMargin = 1129, kSetTextColour = 1130, kSetBackColour = 1131, kGetText = 1132, kSetText = 1133,
        kHasSelection = 2124, kSelectAll = 2125,
    };
    // Notification codes (high word of the command message to the parent).
    enum : int { kFocusGained = 256, kFocusLost = 512, kTextChanged = 768, kExitKey = 100, kDraggedBelow = 102 };
    // Exit codes.
    enum : int {
        kExitEnter = 1, kExitTab = 2, kExitBackTab = 3, kExitUp = 4, kExitDown = 5, kExitPageUp = 6, kExitPageDown = 7,
        kExitEscape = 8, kExitCtrlHome = 9, kExitCtrlEnd = 10, kExitF1 = 11,
    };
    // Style bits: Enter and Tab are the control's own keys; select all on gaining the focus.
    enum : DWORD { kWantsEnter = 0x100, kWantsTab = 0x200, kSelectOnFocus = 0x400 };
    static constexpr std::size_t kLimit = 256;

    // Makes the control's window; the window owns the control and deletes it when destroyed.
    static HWND Create(HWND parent, int id, DWORD style = 0);
    // The control of a window made by Create; null for any other window.
    static tMaskedEdit* FromWindow(HWND hwnd);

    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The state, for the view that paints the control and for tests.
    const std::u16string& Text() const { return text_; }
    const std::u16string& Mask() const { return mask_; }
    int Caret() const { return caret_; }
    bool HasSelection() const { return selStart_ >= 0 && selEnd_ > selStart_; }
    int SelectionStart() const { return selStart_; }
    int SelectionEnd() const { return selEnd_; }
    int ExitCode() const { return exitCode_; }
    bool Focused() const { return focused_; }
    // Average character width and height of the text, for the mouse and the caret.
    void SetCharSize(int width, int height) { charWidth_ = width > 0 ? width : 1, charHeight_ = height; }
    // Fills the client area and draws the text, the prompt and the selection in the control's font
    // (the one selected into the device context when it has none), each character by its own width,
    // and the caret while the control has the focus.
    void Paint(CDC& dc, const CRect& client);
    // Where Paint drew the caret (left, top, bottom), in the device context; x below 0 when it drew none.
    int CaretX() const { return caretX_; }
    int CaretTop() const { return caretTop_; }
    int CaretBottom() const { return caretBottom_; }
    int FirstVisible() const { return firstVisible_; }
    CFont* Font() const { return font_; }

    // True when the mask character accepts c; stored is what goes into the text.
    static bool Accepts(char16_t maskChar, char16_t c, char16_t& stored);
    static bool IsLiteral(char16_t maskChar);

private:
    tMaskedEdit(HWND parent, int id, DWORD style) : parent_(parent), id_(id), style_(style) {}

    void notify(int code);
    bool literalAt(int i) const { return i >= 0 && i < maxLength() && IsLiteral(mask_[static_cast<std::size_t>(i)]); }
    int maxLength() const { return static_cast<int>(mask_.size()); }
    void insertAtCaret(char16_t c);
    void deleteAt(int index);
    void deleteSelection();
    void retype(const std::u16string& characters);
    void dropSelection() { selStart_ = -1, selEnd_ = 0; }
    void extendSelection(int anchor);
    void onChar(char16_t c);
    void onKeyDown(UINT key, LPARAM lParam);
    void copy() const;
    void paste();
    static LRESULT copyOut(const std::u16string& s, WPARAM size, LPARAM buffer);

    HWND hwnd_ = nullptr;
    HWND parent_;
    int id_;
    DWORD style_;
    std::u16string text_;
    std::u16string mask_ = u"aaaaaaaaaa";
    std::u16string prompt_;
    int caret_ = 0;
    int firstVisible_ = 0;
    int paintCaret_ = 0;
    int selStart_ = -1;
    int selEnd_ = 0;
    int mouseAnchor_ = 0;
    bool dragging_ = false;
    int exitCode_ = 0;
    bool focused_ = false;
    int leftMargin_ = 1;
    DWORD textColour_ = 0;   // COLORREF
    DWORD backColour_ = 0;
    int charWidth_ = 7;
    int charHeight_ = 14;
    int clientWidth_ = 100;
    int clientHeight_ = 20;
    CFont* font_ = nullptr;   // not owned
    std::string pending_;     // bytes of a character typed in several WM_CHAR messages
    int caretX_ = -1, caretTop_ = 0, caretBottom_ = 0;
};

}  // namespace hobrin
