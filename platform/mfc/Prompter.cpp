/*
 * Sends message boxes to the current prompter and works out buttons and defaults from the type
 * bits. A null current pointer stands for the standard prompter, so an installed prompter must
 * outlive its use or be replaced first.
 */
#include "platform/mfc/Prompter.h"

#include "platform/mfc/WinApp.h"

namespace {
CDefaultPrompter& PrompterStandard()
{
    static CDefaultPrompter standard;
    return standard;
}
CPrompter*& PrompterCurrent()
{
    static CPrompter* current = nullptr;
    return current;
}
} // namespace

CPrompter::~CPrompter() = default;

std::vector<int> MessageBoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int MessageBoxDefaultButton(UINT type)
{
    const std::vector<int> buttons = MessageBoxButtons(type);
    // For MB_YESNO | MB_DEFBUTTON2 (0x104) this gives 0x100 >> 8 = 1, the second button, IDNO.
    const size_t which = (type & MB_DEFMASK) >> 8;
    // A default button beyond the box's buttons falls back to the first, as the system does.
    return which < buttons.size() ? buttons[which] : buttons.front();
}

int CDefaultPrompter::Prompt(const CPrompt& prompt) { return MessageBoxDefaultButton(prompt.type); }

int CScriptedPrompter::Prompt(const CPrompt& prompt)
{
    // The prompt is recorded even when the script has run out.
    prompts_.push_back(prompt);
    if (answers_.empty()) return MessageBoxDefaultButton(prompt.type);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

CPrompter& AfxGetPrompter()
{
    CPrompter* current = PrompterCurrent();
    return current ? *current : PrompterStandard();
}

CPrompter* AfxSetPrompter(CPrompter* prompter)
{
    CPrompter* previous = PrompterCurrent();
    PrompterCurrent() = prompter;
    return previous;
}

int AfxMessageBox(const char* text, UINT type, UINT helpId) { return PrompterMessageBox(text, "", type, helpId); }

int PrompterMessageBox(const char* text, const char* caption, UINT type, UINT helpId)
{
    CPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = type;
    prompt.helpId = helpId;
    // The Help button opens the box's topic and leaves the question open: the box is asked again
    // until another button ends it.
    for (;;) {
        // The prompter is fetched on each round, so one installed meanwhile answers the next.
        const int answer = AfxGetPrompter().Prompt(prompt);
        // IDHELP from a box without MB_HELP is returned like any other button.
        if (answer != IDHELP || !(type & MB_HELP))
            return answer;
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(helpId, HELP_CONTEXT);
        else
            return answer;
    }
}
