#pragma once
// Dialog templates, menus, accelerators and tool bars: the window resources of a deliverable, in one
// text format of ours, files "<name>.ui" under resources/<deliverable>/. The models read ids and
// first texts from them; the front end reads the layout.
//
// The format. A file is a sequence of lines; '#' starts a comment that runs to the end of the line
// (outside quotes). Words are separated by blanks. Numbers are decimal or 0x hexadecimal, or a name
// given by a define line. Texts are in double quotes, UTF-8, with the escapes \" \\ \t and \n.
// CRLF line ends are read as LF.
//
//   define IDC_NAME 1001                         a name for a number, usable in later lines
//   dialog <id> <x> <y> <cx> <cy> "<caption>" [style words]
//     <kind> <id> <x> <y> <cx> <cy> "<text>" [style words]      one line per control
//   end
//   menu <id>
//     popup "<text>"                             a sub-menu, closed by its own end
//       item <id> "<text>" [grayed] [checked]    "\t" in the text separates the shortcut's name
//       separator
//     end
//   end
//   accelerators <id>
//     <key> <command id> [ctrl] [shift] [alt]    key: a letter or digit in quotes ("N"), or a
//   end                                          key name (F1 to F24, DELETE, INSERT, RETURN,
//                                                ESCAPE, TAB, SPACE, BACK, HOME, END, PRIOR, NEXT,
//                                                LEFT, RIGHT, UP, DOWN)
//   toolbar <id> <button width> <button height>
//     button <command id>
//     separator
//   end
//   bitmap <id> "<file>"                         a BMP file, named relative to the folder of the
//                                                .ui file; a tool bar takes the bitmap of its own
//                                                id as its button images (one strip, left to right)
//   icon <id> "<file>"                           an icon file (.ico, one or more sizes), named as a
//                                                bitmap's file is
//   cursor <id> "<file>"                         a cursor file (.cur, with its hot spot), named as
//                                                a bitmap's file is
//   intarray <name> <values...>                  a named array of signed 16-bit integers (none or
//                                                more values, -32768 to 32767)
//   version <a> <b> <c> <d> "<text>"             the library's version (four numbers 0 to 65535)
//                                                and its file version text; once a file
//
// Positions and sizes of dialogs and their controls are dialog units (a quarter of the average
// character width across, an eighth of the character height down), x and y from the dialog's
// client area. Dialog style words: popup, child, caption, sysmenu, thickframe, visible, disabled.
// Control kinds and their style words (every kind also takes group, tabstop, disabled, hidden, border,
// vscroll, hscroll):
//   static      left, center, right
//   edit        multiline, password, readonly, number, uppercase, lowercase, autohscroll,
//               autovscroll, wantreturn, right, center
//   button      (push button) default
//   check       auto, threestate
//   radio       auto
//   groupbox
//   combo       dropdown, droplist, simple, sort
//   list        sort, notify, multiple, extended
//   listview    report, list, icon, smallicon, singlesel, showselalways, checkboxes, fullrowselect,
//               gridlines
//   tab, progress (smooth), spin (wrap, setbuddyint, autobuddy, horz), slider (vert),
//   datetime (updown, shownone, time), custom (a control the front end supplies, named by its text)
// check, radio, groupbox and button all make a button control; the kind word sets its button style.
//
// A reader error names the file and line ("file:line: reason"); a file with an error gives nothing.
#include "platform/gdi/Geometry.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct CDialogItemRes {
    CString kind;       // the control kind: static, edit, button, combo, list, listview, tab, ...
    CString written;    // the kind word as written (check, radio, groupbox, button, ...)
    UINT id = 0;
    CRect rect;         // dialog units
    CString text;
    DWORD style = 0;    // window and control style bits
    DWORD exStyle = 0;  // extended style bits (list views: LVS_EX_)
};

struct CDialogRes {
    UINT id = 0;
    CRect rect;         // dialog units
    CString caption;
    DWORD style = 0;
    std::vector<CDialogItemRes> items;
    const CDialogItemRes* FindItem(UINT itemId) const;
};

struct CMenuItemRes {
    UINT id = 0;        // 0 for a separator or a popup
    CString text;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    std::vector<CMenuItemRes> popup; // the items of a sub-menu
    bool IsPopup() const { return !separator && id == 0; }
};

struct CMenuRes {
    UINT id = 0;
    std::vector<CMenuItemRes> items;
};

// Modifier flags of an accelerator, as on the platform.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key;    // virtual key: 'A' to 'Z', '0' to '9', VK_ values
    WORD cmd;
};

struct CAcceleratorRes {
    UINT id = 0;
    std::vector<ACCEL> entries;
};

struct CToolBarRes {
    UINT id = 0;
    int buttonWidth = 16;
    int buttonHeight = 15;
    std::vector<UINT> buttons; // 0 (ID_SEPARATOR) for a separator
};

// The resources of one file.
class CUiResourceFile {
public:
    // False with a reason ("file:line: ...") for a missing, truncated or malformed file; the
    // resources are then empty.
    bool Load(const std::string& path, std::string* error = nullptr);
    bool Parse(const std::string& text, const std::string& origin, std::string* error = nullptr);

    const CDialogRes* FindDialog(UINT id) const;
    const CMenuRes* FindMenu(UINT id) const;
    const CAcceleratorRes* FindAccelerators(UINT id) const;
    const CToolBarRes* FindToolBar(UINT id) const;
    // The path of a bitmap resource's file; null when the file names no bitmap of that id.
    const std::string* FindBitmap(UINT id) const;
    // The path of an icon resource's file; null when the file names no icon of that id.
    const std::string* FindIcon(UINT id) const;
    // A defined name's number; false when the file does not define it.
    bool FindDefine(const std::string& name, UINT& value) const;
    // The values of an integer array by name; null when the file has no such array.
    const std::vector<int>* FindIntArray(const std::string& name) const;

    std::map<UINT, CDialogRes> dialogs;
    std::map<UINT, CMenuRes> menus;
    std::map<UINT, CAcceleratorRes> accelerators;
    std::map<UINT, CToolBarRes> toolBars;
    std::map<UINT, std::string> bitmaps;  // file paths
    std::map<UINT, std::string> icons;    // file paths
    std::map<std::string, UINT> defines;
    std::map<std::string, std::vector<int>> intArrays;
    bool hasVersion = false;
    WORD version[4] = {};
    std::string versionText;
    // The path of a cursor resource's file; null when the file names no cursor of that id.
    const std::string* FindCursor(UINT id) const;
    std::map<UINT, std::string> cursors;  // file paths
};

// The window resources of the running program: files loaded by name below the resources folder
// (the folder of the string tables, see ResourceStrings.h) and searched in the order they were
// loaded; tests may add resources parsed from text.
class CUiResources {
public:
    // Loads "<name>.ui" (name like "brannock/BrannockRes"); loading the same name twice answers the
    // same file. Null with a reason when it cannot be read.
    static const CUiResourceFile* LoadLibrary(const std::string& name, std::string* error = nullptr);
    // Adds resources read from text, searched after the loaded ones; null with a reason on error.
    static const CUiResourceFile* AddText(const std::string& text, const std::string& origin, std::string* error = nullptr);
    static const CDialogRes* FindDialog(UINT id);
    static const CMenuRes* FindMenu(UINT id);
    static const CAcceleratorRes* FindAccelerators(UINT id);
    static const CToolBarRes* FindToolBar(UINT id);
    static const std::string* FindBitmap(UINT id);
    static const std::string* FindIcon(UINT id);
    // Forgets every file (tests).
    static void Reset();
    static const std::string* FindCursor(UINT id);
};

// While it lives, the file's resources are searched before all others: a library that shows its
// own windows inside a host program whose resources use the same numbers.
class CUiResourceScope {
public:
    explicit CUiResourceScope(const CUiResourceFile* file);
    ~CUiResourceScope();
    CUiResourceScope(const CUiResourceScope&) = delete;
    CUiResourceScope& operator=(const CUiResourceScope&) = delete;

private:
    const CUiResourceFile* file_;
};
