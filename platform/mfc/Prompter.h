#pragma once
// Message boxes. No window is shown here: every message box, whether asked for by AfxMessageBox or
// by a window's MessageBox, is handed to one replaceable prompter object, which answers the button
// pressed. The standard prompter answers the default button of the box (the button that Enter
// would press). Tests install a CScriptedPrompter that answers from a script and records what was
// asked.
#include "platform/mfc/CString.h"
#include "platform/win/wintypes.h"

#include <deque>
#include <vector>

// Message box types, icons, default buttons and options.
#ifndef MB_OK
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u
#endif

// Buttons pressed.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

// One message box as asked for.
struct CPrompt {
    CString text;
    CString caption;
    UINT type = 0;
    // The help topic of the box's Help button (0 when none).
    UINT helpId = 0;
};

class CPrompter {
public:
    virtual ~CPrompter();
    // Answers the button pressed (IDOK, IDYES, ...), or 0 when the box could not be shown.
    virtual int Prompt(const CPrompt& prompt) = 0;
};

// The standard prompter: answers the default button of the box's type.
class CDefaultPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override;
};

// A prompter for tests: answers from a script in order and records every prompt. When the script
// is used up it answers the default button.
class CScriptedPrompter : public CPrompter {
public:
    CScriptedPrompter() = default;
    CScriptedPrompter(std::initializer_list<int> answers) : answers_(answers) {}
    void Answer(int button) { answers_.push_back(button); }
    int Prompt(const CPrompt& prompt) override;
    const std::vector<CPrompt>& Prompts() const { return prompts_; }
    int Remaining() const { return static_cast<int>(answers_.size()); }
    // The text of the last prompt ("" before any), and how many prompts had the text.
    std::string LastText() const { return prompts_.empty() ? std::string() : std::string(prompts_.back().text.GetString()); }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const CPrompt& p : prompts_)
            n += text == p.text.GetString();
        return n;
    }

private:
    std::deque<int> answers_;
    std::vector<CPrompt> prompts_;
};

// The buttons of a message box type, in order (IDOK, IDCANCEL, ...), and its default button.
std::vector<int> MessageBoxButtons(UINT type);
int MessageBoxDefaultButton(UINT type);

// The prompter in use (the standard one unless replaced). AfxSetPrompter installs another one
// (null restores the standard one) and answers the one it replaces; the caller keeps ownership.
CPrompter& AfxGetPrompter();
CPrompter* AfxSetPrompter(CPrompter* prompter);

// Installs a prompter for the life of a scope.
class CPrompterScope {
public:
    explicit CPrompterScope(CPrompter& prompter) : previous_(AfxSetPrompter(&prompter)) {}
    ~CPrompterScope() { AfxSetPrompter(previous_); }
    CPrompterScope(const CPrompterScope&) = delete;
    CPrompterScope& operator=(const CPrompterScope&) = delete;

private:
    CPrompter* previous_;
};

// The application's message box: its caption is empty, which the front end shows as the
// application's name.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// A message box with a caption of its own, as a window's MessageBox shows it.
int PrompterMessageBox(const char* text, const char* caption, UINT type = MB_OK, UINT helpId = 0);
