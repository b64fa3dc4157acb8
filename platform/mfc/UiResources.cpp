// The reader of dialog templates, menus, accelerators and tool bars.
#include "platform/mfc/UiResources.h"

#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>

namespace {

// One word of a line: a plain word or a quoted text.
struct UiToken {
    std::string text;
    // The quotes are not kept in the text, so this flag alone tells "end" in quotes from the word
    // end, and lets an empty text count as a token.
    bool quoted = false;
};

// The number counts from 1 and includes blank and comment lines, so messages match the source.
// UiSplit drops lines without tokens, so the parser may read tokens[0] unchecked.
struct UiLine {
    int number = 0;
    std::vector<UiToken> tokens;
};

// Splits the text into lines of tokens; false with the reason for a text that is not closed or a
// bad escape.
bool UiSplit(const std::string& text, std::vector<UiLine>& lines, int& badLine, std::string& why)
{
    size_t pos = 0;
    int lineNo = 0;
    std::string line;
    while (ResourceNextLine(text, pos, line)) {
        ++lineNo;
        UiLine out;
        out.number = lineNo;
        size_t k = 0;
        while (k < line.size()) {
            const char c = line[k];
            if (c == ' ' || c == '\t') {
                ++k;
                continue;
            }
            // A comment starts only outside a text; the loop for quoted texts takes # as an
            // ordinary character.
            if (c == '#') break;
            UiToken token;
            if (c == '"') {
                token.quoted = true;
                ++k;
                bool closed = false;
                while (k < line.size()) {
                    const char d = line[k++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    if (d != '\\') {
                        token.text += d;
                        continue;
                    }
                    // A backslash as the last character has nothing to escape; the text then
                    // counts as not closed.
                    if (k == line.size()) break;
                    switch (line[k++]) {
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    case 't': token.text += '\t'; break;
                    case 'n': token.text += '\n'; break;
                    default:
                        badLine = lineNo;
                        why = "unknown escape in a text";
                        return false;
                    }
                }
                if (!closed) {
                    badLine = lineNo;
                    why = "a text is not closed";
                    return false;
                }
            } else {
                // A quote or # also ends a plain word, so 5"OK" gives two tokens, 5 and the text
                // OK. The first character is none of the four stops, so each pass moves on.
                while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '"' && line[k] != '#')
                    token.text += line[k++];
            }
            out.tokens.push_back(std::move(token));
        }
        if (!out.tokens.empty()) lines.push_back(std::move(out));
    }
    return true;
}

// A word may add style bits, extended style bits or neither. A word with two zeros is still
// accepted; hidden, auto and threestate take effect through extra code in UiParser::Control.
struct UiStyleWord {
    const char* word;
    DWORD style;
    DWORD exStyle;
};

// Style words of every control.
const UiStyleWord kUiCommonStyles[] = {
    {"group", WS_GROUP, 0}, {"tabstop", WS_TABSTOP, 0}, {"disabled", WS_DISABLED, 0}, {"hidden", 0, 0},
    {"border", WS_BORDER, 0}, {"vscroll", WS_VSCROLL, 0}, {"hscroll", WS_HSCROLL, 0},
};

// The word is what the file says and the kind is the control to make: check, radio, groupbox and
// button all share the kind "button". The base style is set before the style words are applied.
struct UiKind {
    const char* word;
    const char* kind;
    DWORD baseStyle;
    std::vector<UiStyleWord> styles;
};

// Built on the first call and not changed afterwards, so the pointers UiFindKind returns stay
// valid.
const std::vector<UiKind>& UiKinds()
{
    static const std::vector<UiKind> kinds = {
        {"static", "static", SS_LEFT, {{"left", SS_LEFT, 0}, {"center", SS_CENTER, 0}, {"right", SS_RIGHT, 0}}},
        {"edit", "edit", ES_LEFT,
         {{"multiline", ES_MULTILINE, 0}, {"password", ES_PASSWORD, 0}, {"readonly", ES_READONLY, 0},
          {"number", ES_NUMBER, 0}, {"uppercase", ES_UPPERCASE, 0}, {"lowercase", ES_LOWERCASE, 0},
          {"autohscroll", ES_AUTOHSCROLL, 0}, {"autovscroll", ES_AUTOVSCROLL, 0}, {"wantreturn", ES_WANTRETURN, 0},
          {"right", ES_RIGHT, 0}, {"center", ES_CENTER, 0}}},
        {"button", "button", BS_PUSHBUTTON, {{"default", BS_DEFPUSHBUTTON, 0}}},
        {"check", "button", BS_CHECKBOX, {{"auto", 0, 0}, {"threestate", 0, 0}}},
        {"radio", "button", BS_RADIOBUTTON, {{"auto", 0, 0}}},
        {"groupbox", "button", BS_GROUPBOX, {}},
        {"combo", "combo", CBS_DROPDOWN,
         {{"dropdown", CBS_DROPDOWN, 0}, {"droplist", CBS_DROPDOWNLIST, 0}, {"simple", CBS_SIMPLE, 0}, {"sort", CBS_SORT, 0}}},
        {"list", "list", 0,
         {{"sort", LBS_SORT, 0}, {"notify", LBS_NOTIFY, 0}, {"multiple", LBS_MULTIPLESEL, 0}, {"extended", LBS_EXTENDEDSEL, 0}}},
        {"listview", "listview", LVS_ICON,
         {{"report", LVS_REPORT, 0}, {"list", LVS_LIST, 0}, {"icon", LVS_ICON, 0}, {"smallicon", LVS_SMALLICON, 0},
          {"singlesel", LVS_SINGLESEL, 0}, {"showselalways", LVS_SHOWSELALWAYS, 0},
          {"checkboxes", 0, LVS_EX_CHECKBOXES}, {"fullrowselect", 0, LVS_EX_FULLROWSELECT}, {"gridlines", 0, LVS_EX_GRIDLINES}}},
        {"tab", "tab", 0, {}},
        {"progress", "progress", 0, {{"smooth", PBS_SMOOTH, 0}}},
        {"spin", "spin", 0,
         {{"wrap", UDS_WRAP, 0}, {"setbuddyint", UDS_SETBUDDYINT, 0}, {"autobuddy", UDS_AUTOBUDDY, 0}, {"horz", 0x0040, 0}}},
        {"slider", "slider", 0, {{"vert", TBS_VERT, 0}}},
        {"datetime", "datetime", DTS_SHORTDATEFORMAT,
         {{"updown", DTS_UPDOWN, 0}, {"shownone", DTS_SHOWNONE, 0}, {"time", DTS_TIMEFORMAT, 0}}},
        {"custom", "custom", 0, {}},
    };
    return kinds;
}

// The comparison is exact, including case; null means the word is unknown.
const UiKind* UiFindKind(const std::string& word)
{
    for (const UiKind& k : UiKinds())
        if (word == k.word) return &k;
    return nullptr;
}

// Key names of accelerators.
const std::map<std::string, WORD>& UiKeyNames()
{
    static const std::map<std::string, WORD> names = [] {
        std::map<std::string, WORD> m = {
            {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE},
            {"TAB", VK_TAB}, {"SPACE", VK_SPACE}, {"BACK", VK_BACK}, {"HOME", VK_HOME}, {"END", VK_END},
            {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT}, {"UP", VK_UP},
            {"DOWN", VK_DOWN},
        };
        // Relies on the function key codes following each other: for f = 5 the name F5 gets VK_F1
        // + 4.
        for (int f = 1; f <= 24; ++f) m["F" + std::to_string(f)] = static_cast<WORD>(VK_F1 + f - 1);
        return m;
    }();
    return names;
}

// Reads the lines from top to bottom with one shared cursor, at_. A handler for a block goes on
// from the line after its header and consumes lines up to and including its end. Every handler
// answers false after recording an error, and the first error stops the run. Results go into out_
// as they are read, so a define serves only the lines after it.
class UiParser {
public:
    // Keeps a reference to the result, which must outlive the parser.
    UiParser(CUiResourceFile& out, const std::string& origin) : out_(out), origin_(origin) {}

    bool Run(const std::vector<UiLine>& lines, std::string& error)
    {
        lines_ = &lines;
        while (at_ < lines.size()) {
            // The cursor moves on before the handler runs, so a block handler starts with the
            // first line inside its block.
            const UiLine& line = lines[at_++];
            const std::string& head = line.tokens[0].text;
            bool ok = false;
            if (head == "define") ok = Define(line);
            else if (head == "dialog") ok = Dialog(line);
            else if (head == "menu") ok = Menu(line);
            else if (head == "accelerators") ok = Accelerators(line);
            else if (head == "toolbar") ok = ToolBar(line);
            else if (head == "bitmap") ok = FileLine(line, "bitmap", out_.bitmaps);
            else if (head == "icon") ok = FileLine(line, "icon", out_.icons);
            else if (head == "cursor") ok = FileLine(line, "cursor", out_.cursors);
            else if (head == "intarray") ok = IntArrayLine(line);
            else if (head == "version") ok = VersionLine(line);
            else ok = Fail(line, "unknown resource \"" + head + "\"");
            if (!ok) {
                error = error_;
                return false;
            }
        }
        return true;
    }

private:
    // Answers false so that a caller can record the error and leave in one statement. The message
    // has the form origin:12: reason.
    bool Fail(const UiLine& line, const std::string& why)
    {
        error_ = origin_ + ":" + std::to_string(line.number) + ": " + why;
        return false;
    }

    // A missing end has no line of its own, so the message names the last line that holds tokens.
    bool FailEnd(const std::string& what)
    {
        const int last = lines_->empty() ? 0 : lines_->back().number;
        error_ = origin_ + ":" + std::to_string(last) + ": the " + what + " has no end";
        return false;
    }

    // A number: decimal, 0x hexadecimal (both may be negative), or a defined name.
    bool Number(const UiLine& line, size_t index, long& value)
    {
        // The index is checked here, so callers may ask for a token the line does not have and get
        // a message.
        if (index >= line.tokens.size()) return Fail(line, "a number is missing");
        const UiToken& t = line.tokens[index];
        if (t.quoted) return Fail(line, "a number is expected, not a text");
        // Defined names come before plain numbers.
        if (auto it = out_.defines.find(t.text); it != out_.defines.end()) {
            value = static_cast<long>(it->second);
            return true;
        }
        const char* s = t.text.c_str();
        char* end = nullptr;
        errno = 0;
        // Base 0 lets the prefix choose: 0x1F reads as 31, 31 as 31 and 010 as 8.
        const long v = std::strtol(s, &end, 0);
        // Rejects a word without digits, one with a tail such as 12px, and values outside
        // -2147483647 to 4294967295. The upper bound leaves room for a full 32-bit hexadecimal
        // value.
        if (end == s || *end || errno == ERANGE || v < -0x7FFFFFFFL || v > 0xFFFFFFFFL)
            return Fail(line, "\"" + t.text + "\" is not a number or a defined name");
        value = v;
        return true;
    }

    // Zero passes here; menu items and tool bar buttons refuse it themselves. The upper limit lets
    // callers store the id in a WORD without loss.
    bool Id(const UiLine& line, size_t index, UINT& id)
    {
        long v = 0;
        if (!Number(line, index, v)) return false;
        if (v < 0 || v > 0xFFFF) return Fail(line, "an id must lie between 0 and 65535");
        id = static_cast<UINT>(v);
        return true;
    }

    bool Text(const UiLine& line, size_t index, CString& text)
    {
        // The text must be in quotes but may be empty.
        if (index >= line.tokens.size() || !line.tokens[index].quoted) return Fail(line, "a text in quotes is missing");
        text = line.tokens[index].text;
        return true;
    }

    bool Rect(const UiLine& line, size_t index, CRect& rect)
    {
        // The file gives left, top, width and height, while CRect holds edges: 10 20 50 14 becomes
        // left 10, top 20, right 60, bottom 34. A zero size is accepted. The four tokens are taken
        // from index on, so with index 2 the next token is number 6.
        long v[4] = {};
        for (int k = 0; k < 4; ++k)
            if (!Number(line, index + static_cast<size_t>(k), v[k])) return false;
        if (v[2] < 0 || v[3] < 0) return Fail(line, "a width or height is negative");
        rect = CRect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]), static_cast<int>(v[1] + v[3]));
        return true;
    }

    // A quoted "end" does not close a block.
    static bool IsEnd(const UiLine& line) { return line.tokens[0].text == "end" && !line.tokens[0].quoted; }

    bool Define(const UiLine& line)
    {
        if (line.tokens.size() != 3 || line.tokens[1].quoted) return Fail(line, "a define is: define NAME number");
        long v = 0;
        if (!Number(line, 2, v)) return false;
        // A later define of the same name replaces the earlier one without an error. Its number
        // may itself be a name defined above.
        out_.defines[line.tokens[1].text] = static_cast<UINT>(v);
        return true;
    }

    bool Dialog(const UiLine& line)
    {
        CDialogRes dlg;
        // The header is: dialog, id, four rectangle numbers, caption, then style words from token
        // 7. The checks run left to right, so the message names the first token that is wrong.
        if (!Id(line, 1, dlg.id) || !Rect(line, 2, dlg.rect) || !Text(line, 6, dlg.caption)) return false;
        dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        for (size_t k = 7; k < line.tokens.size(); ++k) {
            const std::string& w = line.tokens[k].text;
            // The words apply in the order written. child removes the popup, caption and system
            // menu bits, so "child caption" keeps a caption while "caption child" loses it.
            if (w == "popup") dlg.style |= WS_POPUP;
            else if (w == "child") dlg.style = (dlg.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
            else if (w == "caption") dlg.style |= WS_CAPTION;
            else if (w == "sysmenu") dlg.style |= WS_SYSMENU;
            else if (w == "thickframe") dlg.style |= WS_THICKFRAME;
            else if (w == "visible") dlg.style |= WS_VISIBLE;
            else if (w == "disabled") dlg.style |= WS_DISABLED;
            else return Fail(line, "unknown dialog style \"" + w + "\"");
        }
        while (at_ < lines_->size()) {
            const UiLine& l = (*lines_)[at_++];
            if (IsEnd(l)) {
                // A duplicate shows only when the block is complete, but the message points to its
                // opening line.
                if (out_.dialogs.count(dlg.id)) return Fail(line, "dialog " + std::to_string(dlg.id) + " appears twice");
                // The std::move is only a cast; the id is read as the key before the assignment
                // empties the dialog.
                out_.dialogs[dlg.id] = std::move(dlg);
                return true;
            }
            CDialogItemRes item;
            if (!Control(l, item)) return false;
            dlg.items.push_back(std::move(item));
        }
        return FailEnd("dialog");
    }

    // Reads one control line: kind, id, rectangle, text, then style words from token 7. The words
    // are gathered first, and check boxes and radio buttons get their final type after the loop.
    bool Control(const UiLine& line, CDialogItemRes& item)
    {
        const UiKind* kind = line.tokens[0].quoted ? nullptr : UiFindKind(line.tokens[0].text);
        if (!kind) return Fail(line, "unknown control kind \"" + line.tokens[0].text + "\"");
        item.kind = kind->kind;
        // Kept besides the kind, because the kind "button" no longer tells a check box from a
        // radio button.
        item.written = kind->word;
        if (!Id(line, 1, item.id) || !Rect(line, 2, item.rect) || !Text(line, 6, item.text)) return false;
        // Controls are visible unless the word hidden takes the bit away again.
        item.style = kind->baseStyle | WS_VISIBLE;
        bool isAuto = false;
        bool threeState = false;
        for (size_t k = 7; k < line.tokens.size(); ++k) {
            const std::string& w = line.tokens[k].text;
            bool known = false;
            for (const UiStyleWord& s : kUiCommonStyles) {
                if (w == s.word) {
                    item.style |= s.style;
                    if (w == "hidden") item.style &= ~WS_VISIBLE;
                    known = true;
                }
            }
            for (const UiStyleWord& s : kind->styles) {
                // Combo kinds are numbers in the low two bits, not flags. The base is
                // CBS_DROPDOWN, 2; adding CBS_SIMPLE, 1, without clearing would give 3, which is
                // CBS_DROPDOWNLIST. The word sort has neither bit and leaves the kind alone.
                if (w == s.word) {
                    // Combo box kinds replace each other; list view views too.
                    if (item.kind == "combo" && (s.style & 0x3)) item.style &= ~DWORD{0x3};
                    // Tests the words rather than the bits, since LVS_ICON is 0 and would not be
                    // noticed: "report icon" must end as icon.
                    if (item.kind == "listview" && (w == "report" || w == "list" || w == "icon" || w == "smallicon"))
                        item.style &= ~DWORD{0x3};
                    item.style |= s.style;
                    item.exStyle |= s.exStyle;
                    // Only noted here, because auto and threestate may come in either order and
                    // the button type depends on both.
                    if (w == "auto") isAuto = true;
                    if (w == "threestate") threeState = true;
                    known = true;
                }
            }
            // A known word in quotes is refused too.
            if (!known || line.tokens[k].quoted) return Fail(line, "unknown style \"" + w + "\" for " + kind->word);
        }
        // Button types are numbers in the low bits, so the old type is masked out before the new
        // one goes in. A check line with auto and threestate becomes BS_AUTO3STATE, and one with
        // neither stays BS_CHECKBOX.
        if (item.written == "check") {
            item.style = (item.style & ~BS_TYPEMASK) |
                         (threeState ? (isAuto ? BS_AUTO3STATE : BS_3STATE) : (isAuto ? BS_AUTOCHECKBOX : BS_CHECKBOX));
        } else if (item.written == "radio") {
            item.style = (item.style & ~BS_TYPEMASK) | (isAuto ? BS_AUTORADIOBUTTON : BS_RADIOBUTTON);
        }
        return true;
    }

    // Reads the entries of one menu level up to its end. It calls itself for a popup, and all
    // levels share the cursor, so each end closes the innermost open level.
    bool MenuItems(const UiLine& opener, std::vector<CMenuItemRes>& items, const char* what)
    {
        while (at_ < lines_->size()) {
            const UiLine& l = (*lines_)[at_++];
            if (IsEnd(l)) {
                if (l.tokens.size() != 1) return Fail(l, "end takes nothing after it");
                return true;
            }
            const std::string& head = l.tokens[0].text;
            CMenuItemRes item;
            if (head == "separator") {
                item.separator = true;
            } else if (head == "popup") {
                if (!Text(l, 1, item.text)) return false;
                // On return the cursor stands behind the popup's own end, and this loop goes on
                // with the next entry of the outer level.
                if (!MenuItems(l, item.popup, "popup")) return false;
            } else if (head == "item") {
                if (!Id(l, 1, item.id) || !Text(l, 2, item.text)) return false;
                // Separators and popups keep whatever id a new item has; only an item line sets
                // one, and it must not be 0.
                if (item.id == 0) return Fail(l, "a menu item needs a command id other than 0");
                for (size_t k = 3; k < l.tokens.size(); ++k) {
                    const std::string& w = l.tokens[k].text;
                    if (w == "grayed") item.grayed = true;
                    else if (w == "checked") item.checked = true;
                    else return Fail(l, "unknown menu item flag \"" + w + "\"");
                }
            } else {
                return Fail(l, "a menu holds item, popup and separator lines, not \"" + head + "\"");
            }
            // Added only when the whole entry, including a popup's contents, was read without
            // error.
            items.push_back(std::move(item));
        }
        (void)opener;
        // Reached when the lines run out before the end; what names the level that is still open.
        return FailEnd(what);
    }

    bool Menu(const UiLine& line)
    {
        CMenuRes menu;
        if (!Id(line, 1, menu.id)) return false;
        if (!MenuItems(line, menu.items, "menu")) return false;
        // Checked after the entries are read, so an error inside the menu is reported before a
        // duplicate id.
        if (out_.menus.count(menu.id)) return Fail(line, "menu " + std::to_string(menu.id) + " appears twice");
        out_.menus[menu.id] = std::move(menu);
        return true;
    }

    bool Accelerators(const UiLine& line)
    {
        CAcceleratorRes table;
        if (!Id(line, 1, table.id)) return false;
        while (at_ < lines_->size()) {
            const UiLine& l = (*lines_)[at_++];
            if (IsEnd(l)) {
                if (out_.accelerators.count(table.id))
                    return Fail(line, "accelerators " + std::to_string(table.id) + " appear twice");
                out_.accelerators[table.id] = std::move(table);
                return true;
            }
            // Every entry is a virtual key, since both the named keys and the quoted characters
            // are stored as key codes.
            ACCEL a{FVIRTKEY, 0, 0};
            const UiToken& key = l.tokens[0];
            if (key.quoted) {
                // The cast to unsigned char is needed because isalnum and toupper are undefined
                // for negative values other than EOF.
                if (key.text.size() != 1 || !std::isalnum(static_cast<unsigned char>(key.text[0])))
                    return Fail(l, "a key in quotes is one letter or digit");
                // The virtual key codes of letters are their capitals, so "s" and "S" both give
                // 0x53. Shift has to be asked for with its own flag.
                a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key.text[0])));
            } else {
                // Named keys are matched with case, so DELETE is found and Delete is not.
                auto it = UiKeyNames().find(key.text);
                if (it == UiKeyNames().end()) return Fail(l, "unknown key \"" + key.text + "\"");
                a.key = it->second;
            }
            UINT cmd = 0;
            if (!Id(l, 1, cmd)) return false;
            // Nothing is cut off, as Id accepts at most 65535.
            a.cmd = static_cast<WORD>(cmd);
            for (size_t k = 2; k < l.tokens.size(); ++k) {
                const std::string& w = l.tokens[k].text;
                if (w == "ctrl") a.fVirt |= FCONTROL;
                else if (w == "shift") a.fVirt |= FSHIFT;
                else if (w == "alt") a.fVirt |= FALT;
                else return Fail(l, "unknown accelerator flag \"" + w + "\"");
            }
            table.entries.push_back(a);
        }
        return FailEnd("accelerator table");
    }

    bool ToolBar(const UiLine& line)
    {
        CToolBarRes bar;
        long w = 0, h = 0;
        if (!Id(line, 1, bar.id) || !Number(line, 2, w) || !Number(line, 3, h)) return false;
        // Tested as long, before the casts to int.
        if (w <= 0 || h <= 0 || w > 256 || h > 256) return Fail(line, "tool bar buttons are 1 to 256 wide and high");
        bar.buttonWidth = static_cast<int>(w);
        bar.buttonHeight = static_cast<int>(h);
        while (at_ < lines_->size()) {
            const UiLine& l = (*lines_)[at_++];
            if (IsEnd(l)) {
                if (out_.toolBars.count(bar.id)) return Fail(line, "tool bar " + std::to_string(bar.id) + " appears twice");
                out_.toolBars[bar.id] = std::move(bar);
                return true;
            }
            if (l.tokens[0].text == "separator") {
                // A 0 in the button list stands for a separator, which is why a button line with
                // id 0 is refused below.
                bar.buttons.push_back(0);
            } else if (l.tokens[0].text == "button") {
                UINT id = 0;
                if (!Id(l, 1, id)) return false;
                if (id == 0) return Fail(l, "a button needs a command id other than 0");
                bar.buttons.push_back(id);
            } else {
                return Fail(l, "a tool bar holds button and separator lines");
            }
        }
        return FailEnd("tool bar");
    }

    bool VersionLine(const UiLine& line)
    {
        // The count is exact: the word, four numbers and the text. Words after the text are an
        // error.
        if (line.tokens.size() != 6) return Fail(line, "a version is: version <a> <b> <c> <d> \"<text>\"");
        if (out_.hasVersion) return Fail(line, "the version appears twice");
        // Collected aside and copied only when the text has been read too, so a bad line leaves
        // the version in out_ untouched.
        WORD numbers[4];
        for (size_t k = 0; k < 4; ++k) {
            UINT v = 0;
            if (!Id(line, k + 1, v)) return false;
            numbers[k] = static_cast<WORD>(v);
        }
        CString text;
        if (!Text(line, 5, text)) return false;
        std::copy(numbers, numbers + 4, out_.version);
        out_.versionText = text.GetString();
        out_.hasVersion = true;
        return true;
    }

    bool IntArrayLine(const UiLine& line)
    {
        if (line.tokens.size() < 2 || line.tokens[1].quoted)
            return Fail(line, "an integer array is: intarray <name> <values...>");
        const std::string& name = line.tokens[1].text;
        // Arrays are keyed by name, not by number. A line with a name and no values is valid and
        // stores an empty array.
        if (out_.intArrays.count(name)) return Fail(line, "integer array " + name + " appears twice");
        std::vector<int> values;
        for (size_t k = 2; k < line.tokens.size(); ++k) {
            long v = 0;
            if (!Number(line, k, v)) return false;
            // Keeps each value within a signed 16-bit integer.
            if (v < -32768 || v > 32767) return Fail(line, "an array value must lie between -32768 and 32767");
            values.push_back(static_cast<int>(v));
        }
        out_.intArrays[name] = std::move(values);
        return true;
    }

    // A bitmap or icon line: the id and its file, named relative to the .ui file's folder.
    bool FileLine(const UiLine& line, const std::string& kind, std::map<UINT, std::string>& into)
    {
        UINT id = 0;
        CString file;
        const std::string article = kind == "icon" ? "an " : "a ";
        // The kind is used only in messages; Run chooses the map that goes with it.
        if (line.tokens.size() != 3) return Fail(line, article + kind + " is: " + kind + " <id> \"<file>\"");
        if (!Id(line, 1, id) || !Text(line, 2, file)) return false;
        if (file.IsEmpty()) return Fail(line, article + kind + " needs a file name");
        if (into.count(id)) return Fail(line, kind + " " + std::to_string(id) + " appears twice");
        std::string path = file.GetString();
        // A path starting with a slash is kept. Otherwise the folder of the origin goes in front:
        // with origin res/app.ui, open.bmp becomes res/open.bmp. An origin without a slash leaves
        // the name as written. The file itself is not opened here.
        if (path[0] != '/') {
            const size_t slash = origin_.rfind('/');
            if (slash != std::string::npos) path = origin_.substr(0, slash + 1) + path;
        }
        into[id] = path;
        return true;
    }

    CUiResourceFile& out_;
    // Serves the messages and also gives FileLine the folder for relative names.
    std::string origin_;
    // Borrowed from the caller of Run, so it is good only while that vector lives.
    const std::vector<UiLine>* lines_ = nullptr;
    // Index of the next unread line, shared by all handlers. Run does not set it back, so a parser
    // serves one run.
    size_t at_ = 0;
    std::string error_;
};

// The two containers of unique_ptr own the files; the two vectors only point to them or to files a
// scope was given. Adding a file does not move the others, so the plain pointers stay valid as the
// containers grow.
struct UiResourceState {
    std::map<std::string, std::unique_ptr<CUiResourceFile>> libraries;
    std::list<std::unique_ptr<CUiResourceFile>> texts;
    // In the order of loading, which decides which file wins when an id occurs in several.
    std::vector<const CUiResourceFile*> order;
    // The files of the scopes alive, the innermost last: searched first.
    std::vector<const CUiResourceFile*> first;
};

UiResourceState& UiState()
{
    static UiResourceState state;
    return state;
}

// Shared search behind the static Find functions; the member pointer says which kind of resource
// is wanted. Scoped files come first, then the loaded files in order. If two loaded files both
// hold dialog 100 and no scope is alive, the one loaded first answers.
template <typename T>
const T* UiFind(const T* (CUiResourceFile::*find)(UINT) const, UINT id)
{
    const UiResourceState& s = UiState();
    // Runs backwards so that the innermost scope is asked first.
    for (auto f = s.first.rbegin(); f != s.first.rend(); ++f)
        if (const T* r = ((*f)->*find)(id)) return r;
    for (const CUiResourceFile* f : s.order)
        if (const T* r = (f->*find)(id)) return r;
    return nullptr;
}

} // namespace

// Ids within a dialog are not checked for duplicates when it is read, so this answers the first
// item with the id.
const CDialogItemRes* CDialogRes::FindItem(UINT itemId) const
{
    for (const CDialogItemRes& item : items)
        if (item.id == itemId) return &item;
    return nullptr;
}

bool CUiResourceFile::Parse(const std::string& text, const std::string& origin, std::string* error)
{
    *this = CUiResourceFile();
    // The object was emptied above, so after a failure it holds nothing from an earlier text.
    std::vector<UiLine> lines;
    int badLine = 0;
    std::string why;
    if (!UiSplit(text, lines, badLine, why)) {
        if (error) *error = origin + ":" + std::to_string(badLine) + ": " + why;
        return false;
    }
    // Parsing fills a separate object that is moved in only on success, so a half-read text never
    // shows in this one.
    CUiResourceFile parsed;
    UiParser parser(parsed, origin);
    std::string reason;
    if (!parser.Run(lines, reason)) {
        if (error) *error = reason;
        return false;
    }
    *this = std::move(parsed);
    return true;
}

bool CUiResourceFile::Load(const std::string& path, std::string* error)
{
    *this = CUiResourceFile();
    // Binary mode hands the bytes over unchanged and leaves the line ends to the line reader.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the resource file";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // The path is also the origin, so bitmap, icon and cursor names are taken relative to this
    // file's folder.
    return Parse(all.str(), path, error);
}

// Like the other lookups below, this returns a pointer into the file's own map. It lasts until the
// file is parsed or loaded again, or destroyed.
const CDialogRes* CUiResourceFile::FindDialog(UINT id) const
{
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

const CMenuRes* CUiResourceFile::FindMenu(UINT id) const
{
    auto it = menus.find(id);
    return it == menus.end() ? nullptr : &it->second;
}

const CAcceleratorRes* CUiResourceFile::FindAccelerators(UINT id) const
{
    auto it = accelerators.find(id);
    return it == accelerators.end() ? nullptr : &it->second;
}

const CToolBarRes* CUiResourceFile::FindToolBar(UINT id) const
{
    auto it = toolBars.find(id);
    return it == toolBars.end() ? nullptr : &it->second;
}

const std::string* CUiResourceFile::FindBitmap(UINT id) const
{
    auto it = bitmaps.find(id);
    return it == bitmaps.end() ? nullptr : &it->second;
}

const std::string* CUiResourceFile::FindIcon(UINT id) const
{
    auto it = icons.find(id);
    return it == icons.end() ? nullptr : &it->second;
}

const std::string* CUiResourceFile::FindCursor(UINT id) const
{
    auto it = cursors.find(id);
    return it == cursors.end() ? nullptr : &it->second;
}

const std::vector<int>* CUiResourceFile::FindIntArray(const std::string& name) const
{
    auto it = intArrays.find(name);
    return it == intArrays.end() ? nullptr : &it->second;
}

// Leaves value untouched when the name is not defined, so a caller can set a default beforehand.
bool CUiResourceFile::FindDefine(const std::string& name, UINT& value) const
{
    auto it = defines.find(name);
    if (it == defines.end()) return false;
    value = it->second;
    return true;
}

const CUiResourceFile* CUiResources::LoadLibrary(const std::string& name, std::string* error)
{
    UiResourceState& s = UiState();
    // Each name is loaded once; later calls get the same object and do not touch error.
    if (auto it = s.libraries.find(name); it != s.libraries.end()) return it->second.get();
    auto file = std::make_unique<CUiResourceFile>();
    // A failed load is not remembered, so the next call with the name reads the file again.
    if (!file->Load(tResourceModules::Folder() + "/" + name + ".ui", error)) return nullptr;
    // Taken before the move, which leaves the unique_ptr empty; the object itself stays where it
    // is.
    const CUiResourceFile* result = file.get();
    s.libraries.emplace(name, std::move(file));
    s.order.push_back(result);
    return result;
}

const CUiResourceFile* CUiResources::AddText(const std::string& text, const std::string& origin, std::string* error)
{
    auto file = std::make_unique<CUiResourceFile>();
    // Unlike LoadLibrary this looks for no earlier entry: every successful call adds another file
    // to the search order, and a failed one adds nothing.
    if (!file->Parse(text, origin, error)) return nullptr;
    UiResourceState& s = UiState();
    s.texts.push_back(std::move(file));
    s.order.push_back(s.texts.back().get());
    return s.texts.back().get();
}

const CDialogRes* CUiResources::FindDialog(UINT id) { return UiFind(&CUiResourceFile::FindDialog, id); }
const CMenuRes* CUiResources::FindMenu(UINT id) { return UiFind(&CUiResourceFile::FindMenu, id); }
const CAcceleratorRes* CUiResources::FindAccelerators(UINT id) { return UiFind(&CUiResourceFile::FindAccelerators, id); }
const CToolBarRes* CUiResources::FindToolBar(UINT id) { return UiFind(&CUiResourceFile::FindToolBar, id); }
const std::string* CUiResources::FindBitmap(UINT id) { return UiFind(&CUiResourceFile::FindBitmap, id); }
const std::string* CUiResources::FindIcon(UINT id) { return UiFind(&CUiResourceFile::FindIcon, id); }
const std::string* CUiResources::FindCursor(UINT id) { return UiFind(&CUiResourceFile::FindCursor, id); }

CUiResourceScope::CUiResourceScope(const CUiResourceFile* file) : file_(file)
{
    // The scope does not own the file, which must live at least as long as the scope. A null file
    // makes a scope without effect.
    if (file_) UiState().first.push_back(file_);
}

CUiResourceScope::~CUiResourceScope()
{
    if (!file_) return;
    auto& first = UiState().first;
    // Searches from the back, so nested scopes of the same file each remove the newest entry, and
    // scopes may also end out of order. std::next(it).base() turns the reverse position into a
    // forward one on the same element: for A, B, A a scope of A removes the third entry.
    if (auto it = std::find(first.rbegin(), first.rend(), file_); it != first.rend()) first.erase(std::next(it).base());
}

void CUiResources::Reset()
{
    UiResourceState& s = UiState();
    // The borrowed pointers go before the files they point to. Everything the Find functions
    // returned from these files is invalid afterwards, and a library asked for again is read anew.
    s.order.clear();
    s.texts.clear();
    s.libraries.clear();
}
