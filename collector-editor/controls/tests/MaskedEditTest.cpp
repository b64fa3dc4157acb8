// The masked edit control: typing, deleting and backspacing under masks (tables of keys), the set
// and get messages, exit keys and notifications, the clipboard and painting.
#include "collector-editor/controls/tMaskedEdit.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace maskededit_test {

using hobrin::tMaskedEdit;

// A parent window that records the command messages it gets.
struct Parent : win::MessageHandler {
    std::vector<std::pair<int, int>> commands;  // (code, id)
    LRESULT handleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.emplace_back(HIWORD(wParam), LOWORD(wParam));
        return 0;
    }
    int Count(int code) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == code;
        return n;
    }
};

class MaskedEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        parentWindow = win::createWindow(&parent, "parent");
        edit = tMaskedEdit::Create(parentWindow, 77);
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(edit);
        DestroyWindow(parentWindow);
        win::resetClipboard();
    }
    tMaskedEdit& Control() { return *tMaskedEdit::FromWindow(edit); }
    void SetMask(const std::u16string& mask) { ASSERT_EQ(SendMessage(edit, tMaskedEdit::kSetMask, 0, reinterpret_cast<LPARAM>(mask.c_str())), 1); }
    void SetText(const std::u16string& text) { SendMessage(edit, tMaskedEdit::kSetText, 0, reinterpret_cast<LPARAM>(text.c_str())); }
    // Keys as text: printable characters are typed; \b is Backspace; < > ^ $ are Left, Right,
    // Home and End; ~ is Delete.
    void Keys(const std::string& keys)
    {
        for (char k : keys) {
            switch (k) {
            case '<': SendMessage(edit, WM_KEYDOWN, VK_LEFT, 0); break;
            case '>': SendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0); break;
            case '^': SendMessage(edit, WM_KEYDOWN, VK_HOME, 0); break;
            case '$': SendMessage(edit, WM_KEYDOWN, VK_END, 0); break;
            case '~': SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0); break;
            default: SendMessage(edit, WM_CHAR, static_cast<unsigned char>(k), 0); break;
            }
        }
    }
    static std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
    Parent parent;
    HWND parentWindow = nullptr;
    HWND edit = nullptr;
};

TEST_F(MaskedEdit, KeysUnderMasks)
{
    const struct {
        const char16_t* mask;
        const char16_t* start;
        const char* keys;
        const char* text;
        int caret;
    } cases[] = {
        {u"NNN", u"", "1x.5", "1.5", 3},
        {u"AAAA", u"", "ab", "AB", 2},
        {u"aaaa", u"", "ab", "ab", 2},
        {u"BBB", u"", "a-1", "A1", 2},
        {u"lll", u"", "a1B", "aB", 2},
        {u"LLL", u"", "ab", "AB", 2},
        {u"nn:nn", u"", "1234", "12:34", 5},
        {u"nn:nn", u"", "12345", "12:34", 5},               // the mask is full
        {u"nn:nn", u"1234", "^>>>\b", "1 :34", 1},          // backspace over the colon blanks the 2
        {u"nnnLL", u"123AB", "^~", "23 AB", 0},             // the digit run closes with a space
        {u"nnn", u"123", "^9", "912", 1},                   // the run's last character drops out
        {u"nnLL", u"12AB", "^9", "91AB", 1},
        {u"nnn", u"12", "$\b", "1", 1},                     // at the end the text ends there
        {u"aaaa", u"abcd", "^>\b\b", "bcd", 0},
        {u"aaa", u"", "a\tb\rc", "abc", 3},                 // control characters are keys, not text
        {u"aaa", u"", "\xC2\xB0" "C", "\xB0" "C", 2},          // a character typed as two bytes is one
        {u"nnn", u"", "1\xC2\xB0" "2", "12", 2},                // ... and refused whole
    };
    for (const auto& c : cases) {
        SetMask(c.mask);
        SetText(c.start);
        Keys(c.keys);
        EXPECT_EQ(Narrow(Control().Text()), c.text) << Narrow(c.mask) << " / " << Narrow(c.start) << " / " << c.keys;
        EXPECT_EQ(Control().Caret(), c.caret) << Narrow(c.mask) << " / " << c.keys;
    }
}

TEST_F(MaskedEdit, SetAndGetMessages)
{
    // A text longer than the mask is cut to it; the new mask types the text again.
    SetMask(u"nnn");
    SetText(u"12345");
    EXPECT_EQ(Narrow(Control().Text()), "123");
    SetMask(u"n-nn");
    EXPECT_EQ(Narrow(Control().Text()), "1-23");
    char16_t buffer[8] = {};
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kGetText, 8, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(std::u16string(buffer), u"1-23");
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kGetText, 4, reinterpret_cast<LPARAM>(buffer)), 0);   // no room for the zero
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kGetMask, 8, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(std::u16string(buffer), u"n-nn");
    const std::u16string tooLong(257, u'a');
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kSetMask, 0, reinterpret_cast<LPARAM>(tooLong.c_str())), 0);
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kSetPrompt, 0, reinterpret_cast<LPARAM>(tooLong.c_str())), 0);
    EXPECT_EQ(Narrow(Control().Mask()), "n-nn");
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kSetPrompt, 0, reinterpret_cast<LPARAM>(u"_-__")), 1);
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kGetPrompt, 8, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(std::u16string(buffer), u"_-__");
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kSetLeftMargin, 4, 0), 4);
    EXPECT_EQ(SendMessage(edit, tMaskedEdit::kHasSelection, 0, 0), 0);
}

TEST_F(MaskedEdit, ExitKeysAndNotifications)
{
    const struct {
        UINT key;
        bool shift, control;
        int exit;
    } cases[] = {
        {VK_RETURN, false, false, 1}, {VK_TAB, false, false, 2}, {VK_TAB, true, false, 3}, {VK_UP, false, false, 4},
        {VK_DOWN, false, false, 5},   {VK_PRIOR, false, false, 6}, {VK_NEXT, false, false, 7}, {VK_ESCAPE, false, false, 8},
        {VK_HOME, false, true, 9},    {VK_END, false, true, 10},   {VK_F1, false, false, 11}, {VK_F1 + 8, false, false, 19},
    };
    for (const auto& c : cases) {
        AfxSetKeyDown(VK_SHIFT, c.shift);
        AfxSetKeyDown(VK_CONTROL, c.control);
        parent.commands.clear();
        SendMessage(edit, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(SendMessage(edit, tMaskedEdit::kGetExitCode, 0, 0), c.exit) << c.key;
        ASSERT_EQ(parent.commands.size(), 1u) << c.key;
        EXPECT_EQ(parent.commands[0], std::make_pair(100, 77));
    }
    AfxSetKeyDown(VK_SHIFT, false);
    AfxSetKeyDown(VK_CONTROL, false);
    // Focus and text changes; a refused character changes nothing and tells nothing.
    parent.commands.clear();
    SetMask(u"nnn");
    SendMessage(edit, WM_SETFOCUS, 0, 0);
    Keys("1x2");
    SendMessage(edit, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(parent.Count(256), 1);
    EXPECT_EQ(parent.Count(768), 2);
    EXPECT_EQ(parent.Count(512), 1);
    // The dialog code: Tab and Enter are the control's only with its style bits.
    EXPECT_EQ(SendMessage(edit, 0x0087, VK_TAB, 0), 0x0001);
    HWND wants = tMaskedEdit::Create(parentWindow, 78, tMaskedEdit::kWantsTab | tMaskedEdit::kWantsEnter);
    EXPECT_EQ(SendMessage(wants, 0x0087, VK_TAB, 0), 0x0005);
    EXPECT_EQ(SendMessage(wants, 0x0087, VK_RETURN, 0), 0x0005);
    DestroyWindow(wants);
}

TEST_F(MaskedEdit, SelectionClipboardAndPainting)
{
    SetMask(u"aaaaaa");
    SetText(u"abc");
    SendMessage(edit, tMaskedEdit::kSetPrompt, 0, reinterpret_cast<LPARAM>(u"......"));
    // Shift+Home selects back to the start; Insert with 1 copies; typing replaces the selection.
    Keys("$");
    AfxSetKeyDown(VK_SHIFT, true);
    Keys("<<");
    AfxSetKeyDown(VK_SHIFT, false);
    ASSERT_TRUE(Control().HasSelection());
    EXPECT_EQ(Control().SelectionStart(), 1);
    EXPECT_EQ(Control().SelectionEnd(), 3);
    SendMessage(edit, WM_KEYDOWN, VK_INSERT, 1);
    std::string copied;
    ASSERT_TRUE(win::getClipboardText(copied));
    EXPECT_EQ(copied, "bc");
    Keys("X");
    EXPECT_EQ(Narrow(Control().Text()), "aX");
    // Insert with 0 pastes at the caret.
    SendMessage(edit, WM_KEYDOWN, VK_INSERT, 0);
    EXPECT_EQ(Narrow(Control().Text()), "aXbc");

    // Painting: every position up to the prompt's length, the empty ones as the prompt's dots.
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    Control().SetCharSize(8, 14);
    Control().Paint(dc, CRect(0, 0, 120, 20));
    std::string shown;
    for (const std::string& call : recording->Calls()) {
        const std::size_t open = call.find(" \"");
        if (call.rfind("Text ", 0) == 0 && open != std::string::npos)
            shown += call.substr(open + 2, call.find('"', open + 2) - open - 2);
    }
    EXPECT_EQ(shown, "aXbc..");
}

// A pasted text is cut to 99 bytes; a character that the cut would split is left out whole
// rather than pasted as a broken one.
TEST_F(MaskedEdit, APasteCutDoesNotSplitACharacter)
{
    SetMask(std::u16string(120, u'a'));
    ASSERT_TRUE(win::setClipboardText(std::string(98, 'x') + "\xC3\xA9yy"));
    SendMessage(edit, WM_KEYDOWN, VK_INSERT, 0);
    EXPECT_EQ(Control().Text(), std::u16string(98, u'x'));
}

}  // namespace maskededit_test
