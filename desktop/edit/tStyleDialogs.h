#pragma once
// The dialogs that make a new entity style or change one: point styles (template 250), line styles
// (119) and text styles (249). tStyleDialog holds what they share: new or edit, the dimension space
// of the sizes (1 plotted, 2 ground) and the unit the size labels show.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

#include <memory>

class tEntityStyle;
class tEntityStyleLib;

class tStyleDialog : public tDialog {
public:
    tStyleDialog(int mode, UINT idTemplate, CWnd* parent);

    // The abbreviated unit of sizes in the dimension space.
    static tString UnitText(int space);
    virtual void UpdateUnitLabels() = 0;
    void OnPlottedSpace();
    void OnGroundSpace();

    const int Mode;  // 0 new, 1 edit
    int DimensionSpace = 2;
    long StyleHandle = 0;
    tString StyleName;
    long Colour = 1;

protected:
    // Puts the label's template with its unit into the static; true when that changed a label
    // shown before (not its template).
    bool Label(int id, const tString& templ, const tString& with);
    // The colour list takes a colour, or shows the text of `fixed` first, selected and disabled.
    void ColourPart(bool selectable, unsigned fixed);
    // An edit that shows its value, or the text of `blank` while its value does not apply.
    void SizePart(int id, bool applies, tString& kept, unsigned blank);
    // Stores the style in the library as one undoable action named by the string; the handle of a
    // new style comes back.
    bool Store(tEntityStyleLib& library, tEntityStyle& style, unsigned undoNew, unsigned undoEdit);
    bool NameGiven(unsigned message);

    int keptColourIndex_ = 1;

    DECLARE_MESSAGE_MAP()
};

class tPointStyleDialog : public tStyleDialog {
public:
    enum { IDD = 250 };
    tPointStyleDialog(int mode, CWnd* parent, long handle);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateUnitLabels() override;
    void OnSymbolChanged();

    tString SymbolName;
    double Diameter = 2.5;
    double Rotation = 0.0;
    int SizeApplies = 1;

private:
    tString keptDiameter_ = "2.5", keptRotation_ = "0.0", diameterTemplate_, spaceTemplate_;

    DECLARE_MESSAGE_MAP()
};

class tLineStyleDialog : public tStyleDialog {
public:
    enum { IDD = 119 };
    tLineStyleDialog(int mode, CWnd* parent, long handle);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateUnitLabels() override;
    void OnLinetypeChanged();

    tString LinetypeName;
    double PatternLength = 1.0;
    double PatternWidth = 1.0;
    int LengthApplies = 1;
    int WidthApplies = 1;

private:
    tString keptLength_ = "1.0", keptWidth_ = "1.0", lengthTemplate_, widthTemplate_;

    DECLARE_MESSAGE_MAP()
};

class tTextStyleDialog : public tStyleDialog {
public:
    enum { IDD = 249 };
    tTextStyleDialog(int mode, CWnd* parent, long handle);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateUnitLabels() override;

    tString FontName;
    double TextHeight = 1.0;
    int Bold = 0, Italic = 0, Underline = 0;

private:
    tString heightTemplate_;
};
