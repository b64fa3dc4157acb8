#pragma once
// The message boxes of the road link program and its main window's message line and progress
// indicator. The main form installs the hooks when it is made; without it the routines fall back
// to a message box or do nothing.
#include <functional>
#include <string>

struct TMessageHooks {
    // The message line: a text, or none (the main form then shows its default text).
    std::function<void(const std::string* text)> MessageLine;
    // The progress indicator: -1 hides it, else 0 .. 100.
    std::function<void(int percent)> Progress;
    // The main form shows the status of the current display form's model.
    std::function<void()> StatusModel;
    // True while the program runs as an automation server. Empty: it does not.
    std::function<bool()> AutomationServer;
};
TMessageHooks& MessageHooks();

bool ConfirmOKCancel(const std::string& text);
// Answers mrYes, mrNo or mrCancel.
int AskYesNoCancel(const std::string& text, bool withCancel);
bool ConfirmYesNo(const std::string& text);
void DQMShowError(const std::string& text);
void DQMShowInfo(const std::string& text);
// Text 20539 with the kind's name and the limit, once per kind until the limit flags are cleared.
void ShowLimitWarning(int kind, int limit);
void ClearLimitWarnings();
void ShowMessageText(const std::string& text);
void SetMessageText(const std::string& text);
void ClearMessageText();
void ShowProgress(int percent);
void RefreshStatusModel();

// Fills the shell's and the road data's seams with this model's message boxes, polar routines and
// search folder set-up.
void InstallDisplayModelSeams();
