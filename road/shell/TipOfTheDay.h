#pragma once
// The tip of the day: one tip of the program's tips file at a time, Next going round them, and the
// user's choice of seeing tips at start-up.
#include "road/shell/units/PellamForms.h"

#include <string>
#include <vector>

class TButton;
class TCheckBox;
class TLabel;

class TfrmTipOfTheDay : public TPellamForm {
    VCL_CLASS(TfrmTipOfTheDay)
public:
    explicit TfrmTipOfTheDay(TComponent* owner, const std::string& tipsPath);
    TLabel* TipLabel = nullptr;
    TCheckBox* ShowOnStart = nullptr;
    TButton* Next = nullptr;
    TButton* Close = nullptr;

    // False when the tips file could not be opened (the error was shown).
    bool TipsLoaded() const { return loaded_; }
    const std::vector<std::string>& Tips() const { return tips_; }
    int CurrentTip() const { return current_; }
    void FormShow();
    void NextClick();
    // Stores the next tip to show and the check box.
    void FormClose();

private:
    bool loaded_ = false;
    std::vector<std::string> tips_;
    int current_ = 0;
};

// The tips file of the program: named like the program with ".tip", in its library files.
std::string TipsFilePath();
// Shows the tip of the day modally; unless forced, only when the user wants tips.
void ShowTipOfTheDay(bool forced, int helpContext);
// The main form's commands: the tip after start-up (help context 2002) and the menu's.
void InstallTipOfTheDayCommands();
