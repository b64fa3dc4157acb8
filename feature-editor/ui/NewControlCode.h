#pragma once
// The New Control Code dialog: the surveyor types a code and picks one of the 25 line-work
// actions; OK turns both into the new control code's name, description, match text and action
// lines. The dialog creates nothing itself: the caller reads the four results after OK.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

class TFeatureCodeLibrary;

struct TControlCodeAction {
    std::string Title, Description;
    // The action lines, separated by "|", each indented by two spaces.
    std::string Source;
    // The parameter the match text gets after the code ("$1", "!1", "%1"), or empty.
    std::string Parameter;
};

// The 25 actions in grid order, with the texts of the language library loaded at first use.
const std::vector<TControlCodeAction>& ControlCodeActions();
// Builds the table again (after another language library was loaded).
void ResetControlCodeActions();

// Lower case, then the first letter and every letter after a space upper case, the spaces gone.
std::string CamelCase(const std::string& text);

class TfrmNewControlCode : public TForm {
    VCL_CLASS(TfrmNewControlCode)
public:
    explicit TfrmNewControlCode(TComponent* owner);
    void FormCreate();
    void grdControlCodeActionsDrawCell(int col, int row, const TRect& rect, unsigned state);
    // Raises the message of a refused code (the dialog stays open); fills the results otherwise.
    void butOKClick();
    void ValidateControlCode();

    TFeatureCodeLibrary* FLibrary = nullptr;
    std::string FName, FDescription, FMatchText;
    std::unique_ptr<TStringList> FActions;

    TLabel *lblCode, *lblFunction;
    TEdit* txtCode;
    TDrawGrid* grdControlCodeActions;
    TImage* imgControlCode;
    TButton *butOK, *butCancel;

private:
    [[noreturn]] void FailOnControl(const std::string& message, TWinControl* control);
};
