#pragma once
// The input box: a small modal form that asks for one line of text, limits its length and, when
// asked, refuses the characters that may not stand in a file name or an ini file entry; and the
// two checks on their own.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SizingPanels.h"

class TInputBoxForm : public TPellamForm {
    VCL_CLASS(TInputBoxForm)
public:
    explicit TInputBoxForm(TComponent* owner);
    TResLabel* Infolabel = nullptr;
    TTextEdit* AString = nullptr;
    TButtonRow* ButtonRow = nullptr;
    TResButton* OK = nullptr;
    TResButton* Cancel = nullptr;
    // For the one call that shows the form.
    int MaxLength = 0;
    bool CheckChars = false;

    void FormShow(TObject* sender);
    void OKClick(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
};

// Asks for a text: on OK the text becomes the field's text with blanks around it removed and the
// answer is true; on Cancel the text stays as it was and the answer is false.
bool ShowInputBoxLtd(const std::string& caption, const std::string& prompt, std::string& text, int helpContext,
                     bool checkChars, int maxLength);
// False, after message 22046, when the text holds a character that may not stand in a name: one
// of " * / : < > ? \ | or a control character (a byte below 32, or 127).
bool CheckNameChars(const std::string& text);
// False, after message 20120, when the text is longer than maxLength bytes; it is then cut to at
// most maxLength bytes without splitting a character.
bool LimitTextLength(std::string& text, int maxLength);

