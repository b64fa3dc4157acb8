#pragma once
// The Point Style and Line Style dialogs: a style's name, its symbol or line type from the symbol
// libraries with a preview, its colour, its sizes in the current unit system, ground or paper
// dimensions and whether it is declared only when required. The forms only hold the values: the
// caller fills the value fields from the style before showing and takes them back after OK.
#include "feature-editor/symbols/Measurement.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <string>

class TSymbol;
class TSymbolMgr;

// What the two dialogs share: the page, the symbol list with its preview, the colour list that a
// symbol with colours of its own locks, the dimensions and the buttons.
class TStylePropertiesForm : public TAutoSizeForm {
    VCL_CLASS(TStylePropertiesForm)
public:
    TStylePropertiesForm(TComponent* owner, TSymbolMgr& symbols, unsigned ownColourEntry);
    // The symbol of the selected name, or null (nothing selected, or no such symbol).
    TSymbol* SelectedSymbol() const;
    // Locks the colour list while the chosen symbol keeps its own colours.
    void UpdateColourChoice();
    // The unit text the dimensions choose: paper (fine) for item 1, else ground (coarse).
    std::string DimensionUnit() const;

    std::string FName, FColour;
    unsigned char FDimensions = 0;
    bool FIsDeclared = false;
    // The colour chosen before the list was locked.
    std::string FSavedColour;

    TPageControl* pageProperties;
    TTabSheet* tabStyle;
    TLabel *labName, *labSymbols, *labColour;
    TEdit* txtName;
    TListBox* lstSymbols;
    TPanel* pnlPreview;
    TPaintBox* pboxPreview;
    TComboBox* lstColour;
    TRadioGroup* optsDimensions;
    TCheckBox* chkIsDeclared;
    TButton *butOK, *butCancel;

protected:
    [[noreturn]] void FailOnPage(const std::string& message, TWinControl* control);
    // Selects the symbol and the colour of the value fields (FormShow's first steps).
    void ShowSymbolAndColour(const std::string& symbol);
    // The colour of the preview, or false for the symbol's own colours.
    bool PreviewColour(TColor& colour) const;
    // Takes the name, symbol and colour (OK's first steps).
    void TakeNameAndColour(std::string& symbol);
    // A size edit's text with the unit appended when it holds only a number.
    std::string WithUnit(const std::string& text, const std::string& separator) const;
    TSymbolMgr& Symbols;
    unsigned OwnColourEntry;
};

class TfrmPointStyleProperties : public TStylePropertiesForm {
    VCL_CLASS(TfrmPointStyleProperties)
public:
    explicit TfrmPointStyleProperties(TComponent* owner);
    void FormCreate();
    void FormShow();
    void SetStyleName(const std::string& name);
    void lstPointStylesClick();
    void pboxPointPreviewPaint();
    void txtDiameterExit();
    void optsDimensionsClick();
    void UpdateSizeEnabling();
    void ValidateStyle();
    void butOKClick();

    std::string FSymbol;
    TMeasurement FSize;
    int FRotation = 0;

    TListBox*& lstPointStyles = lstSymbols;
    TLabel *labDiameter, *labRotation;
    TEdit *txtDiameter, *txtSymbolRotation;
};

class TfrmLineStyleProperties : public TStylePropertiesForm {
    VCL_CLASS(TfrmLineStyleProperties)
public:
    explicit TfrmLineStyleProperties(TComponent* owner);
    void FormCreate();
    void FormShow();
    void SetStyleName(const std::string& name);
    void lstLineTypesClick();
    void pboxLineTypePreviewPaint();
    // The exit of both size edits.
    void txtLineLengthExit(TEdit& edit);
    void optsDimensionsClick();
    void UpdateLengthEnabling();
    void UpdateWidthEnabling();
    void ValidateStyle();
    void butOKClick();

    std::string FLineType;
    TMeasurement FLength, FWidth;

    TListBox*& lstLineTypes = lstSymbols;
    TLabel *labLength, *labWidth;
    TEdit *txtLineLength, *txtLineWidth;
};

// The rectangle a line type preview takes in a paint box of w by h pixels for the aspect factor
// |length / width| (clamped to 0.05 .. 20).
TRect LinePreviewRect(int w, int h, long double aspect);
