#pragma once
// The Annotation Style dialog: the style's name, the layer its annotation goes to, whether it is
// declared only when required, and the texts written next to points (4 positions), lines (7) and
// arcs (7). A "..." button beside each text offers the macros and control characters and inserts
// the chosen one at the caret. Unlike the other style dialogs this one writes into the style it
// was loaded with, on OK only; the caller records the undo step and settles a changed name.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <array>
#include <string>
#include <utility>

class TAnnotationStyle;

// The macro that the caret at byte pos of text lies in: from its "[" to the first "]" after it
// (inclusive), or to the end of the text; false when no "[" before pos is still open.
bool FindOpenMacro(const std::string& text, int pos, int& start, int& length);

class TfrmAnnotationProperties : public TAutoSizeForm {
    VCL_CLASS(TfrmAnnotationProperties)
public:
    static constexpr int kTexts = 18;

    explicit TfrmAnnotationProperties(TComponent* owner);
    void FormCreate();
    void SetLayers(const TStrings& layers);
    void LoadStyle(TAnnotationStyle* style);
    void optsLayerClick();
    // The "..." button with that tag pressed: its text edit takes the macros of its page.
    void ButMacroMouseDown(int tag);
    // Ctrl+Enter or Alt+Enter in a text edit opens its macro menu (the key is then swallowed).
    void TxtMacroKeyDown(TEdit& edit, unsigned short& key, unsigned shift);
    void mnuPopMacroClick(const TMenuItem& item);
    void butOKClick();
    void ValidateStyle();

    TAnnotationStyle* FStyle = nullptr;
    // The text edit the last macro menu belongs to.
    TEdit* FMacroEdit = nullptr;

    TPageControl* pageProperties;
    TTabSheet *tabSettings, *tabPoints, *tabLines, *tabArcs;
    TLabel* labName;
    TEdit* txtName;
    TRadioGroup* optsLayer;
    TComboBox* lstLayer;
    TCheckBox* chkIsDeclared;
    // The 18 text edits and their buttons by tag: points Left, On, Right, Floating (0-3), lines
    // Above left, Above centre, Above right, Below left, Below centre, Below right, Floating
    // (4-10), arcs the same (11-17).
    std::array<TEdit*, kTexts> TextEdits{};
    std::array<TSpeedButton*, kTexts> MacroButtons{};
    TEdit *txtPointLeft, *txtPointOn, *txtPointRight, *txtPointFloating;
    TEdit *txtLineAboveLeft, *txtLineAboveCentre, *txtLineAboveRight, *txtLineBelowLeft, *txtLineBelowCentre,
        *txtLineBelowRight, *txtLineFloating;
    TEdit *txtArcAboveLeft, *txtArcAboveCentre, *txtArcAboveRight, *txtArcBelowLeft, *txtArcBelowCentre,
        *txtArcBelowRight, *txtArcFloating;
    TPopupMenu *popPoint, *popLine, *popArc;
    TButton *butOK, *butCancel;

private:
    [[noreturn]] void FailOnPage(const std::string& message, TWinControl* control);
    void BuildMenus();
    void AddMacro(TMenuItem& parent, const std::string& name, unsigned caption, unsigned hint);
    void AddCharacters(TPopupMenu& menu, const std::string& prefix);
};
