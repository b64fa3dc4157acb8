/*
 * Lets the user fill in a point, line or text style and stores it in the library of its kind. A
 * constructor copies a source style into the members, the data exchange moves them to and from the
 * controls, and OnOK builds a fresh style from them and passes it to Store, which wraps the change
 * in one undo action. In the point and line dialogs the chosen pattern decides which controls
 * apply; a control that does not apply is disabled and shows a substitute text, so its enabled
 * state tells the other methods whether its content may be read.
 */
#include "desktop/edit/tStyleDialogs.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tStyleDDX.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "desktop/edit/tEditTexts.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/tGlyph.h"
#include "platform/mfc/Controls.h"

#include <cstdio>
#include <string>

namespace style_dialogs {

// Ids that the point, line and text templates have in common, which lets the base class reach the
// name and colour controls itself.
constexpr int kName = 1006, kColour = 1032, kPlotted = 1035, kGround = 1036;
constexpr unsigned kSpaceTokens = 1156;

// Token i of a string whose first character separates its tokens.
std::string Token(unsigned id, int index)
{
    const std::string text = edit_texts::Text(id).GetString();
    int at = -1;
    std::string item;
    // The index runs one step past the last character so that the last token needs no closing
    // separator. With "/ab/cd", index 0 returns "ab" at the second slash and index 1 returns "cd"
    // when i reaches 6; index 2 falls through to the empty string.
    for (size_t i = 1; i <= text.size() && !text.empty(); ++i) {
        if (i == text.size() || text[i] == text[0]) {
            if (++at == index)
                return item;
            item.clear();
        } else {
            item += text[i];
        }
    }
    return std::string();
}

// Replaces only the first "^1": "Size (^1)" with "m" gives "Size (m)". A text without the mark
// comes back unchanged.
tString ReplaceFirst(const tString& text, const tString& with)
{
    std::string s = text.GetString();
    const size_t at = s.find("^1");
    if (at != std::string::npos)
        s.replace(at, 2, with.GetString());
    return tString(s.c_str());
}

// The style to start from: the one of the handle, else the one layer 0 uses.
std::unique_ptr<tEntityStyle> Source(tEntityStyleLib* library, int mode, long& handle, int kind)
{
    if (!library)
        return nullptr;
    // An edit has no fallback: if the library finds no style for the handle, the result is null
    // and the dialog keeps its member defaults.
    if (mode == 1)
        return library->Style(static_cast<std::int32_t>(handle));
    std::unique_ptr<tEntityStyle> source;
    if (handle != 0)
        source = library->Style(static_cast<std::int32_t>(handle));
    // For a new style the given one is only a pattern. The handle is the caller's own variable, so
    // clearing it keeps the pattern's id out of the dialog; Store fills in the new id later.
    handle = 0;
    // Layer 0 serves when there was no handle or no style behind it. Without layer names or that
    // layer the result stays null. The kind counts from 0 here: 0 point, 1 line, anything else
    // text.
    if (!source)
        if (tLayerNameLib* layers = tDesktop::TheLayerNames())
            if (const tMapLayer* base = layers->QuastelLayer(0))
                source = library->Style(kind == 0 ? base->PointStyleID() : kind == 1 ? base->LineStyleID() : base->TextStyleID());
    return source;
}

}  // namespace style_dialogs

// ---- the shared part

BEGIN_MESSAGE_MAP(tStyleDialog, tDialog)
    ON_BN_CLICKED(style_dialogs::kPlotted, OnPlottedSpace)
    ON_BN_CLICKED(style_dialogs::kGround, OnGroundSpace)
END_MESSAGE_MAP()

tStyleDialog::tStyleDialog(int mode, UINT idTemplate, CWnd* parent) : tDialog(idTemplate, parent), Mode(mode) {}

// Coordinate units 1, 7 and 11 form one group and all others the second. Units 7 give unit 7 for
// ground space and 2 for plotted space; units 3 give 0 and 8. Without global settings the units
// count as 0, which is in the second group.
tString tStyleDialog::UnitText(int space)
{
    const tLengthUnits units = tDisplaySettings::Global() ? tDisplaySettings::Global()->CoordinateUnits() : static_cast<tLengthUnits>(0);
    const int u = static_cast<int>(units);
    const bool feet = u == 1 || u == 7 || u == 11;
    const int shown = space == 2 ? (feet ? u : 0) : (feet ? 2 : 8);
    tString text;
    tAbbreviatedLengthUnitsConverter().ToString(static_cast<tLengthUnits>(shown), text);
    return text;
}

void tStyleDialog::OnPlottedSpace()
{
    // Set here and not left to the next data exchange, because UpdateUnitLabels picks the unit
    // from this member.
    DimensionSpace = 1;
    UpdateUnitLabels();
}

void tStyleDialog::OnGroundSpace()
{
    DimensionSpace = 2;
    UpdateUnitLabels();
}

bool tStyleDialog::Label(int id, const tString& templ, const tString& with)
{
    CWnd* label = GetDlgItem(id);
    if (!label)
        return false;
    const tString old(label->GetWindowTextString().GetString());
    const tString now = style_dialogs::ReplaceFirst(templ, with);
    label->SetWindowText(now.GetString());
    // The first call after opening finds the template itself in the static and returns false, so
    // callers leave the loaded sizes alone. A later switch of unit returns true and they clear
    // them. Setting the same unit again also returns false.
    return !(old == now) && !(old == templ);
}

void tStyleDialog::ColourPart(bool selectable, unsigned fixed)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(style_dialogs::kColour));
    // Nothing happens if the list is already in the wanted state. Without this test a second call
    // would insert the fixed text twice, or delete a real colour from position 0.
    if (!list || (list->IsWindowEnabled() != FALSE) == selectable)
        return;
    if (selectable) {
        list->DeleteString(0);
        list->SetCurSel(keptColourIndex_);
    } else {
        // Must be read before the insertion, which shifts the colours down by one. A colour at
        // index 4 moves to 5 behind the fixed text and is back at 4 once entry 0 is deleted, so
        // the kept index fits again.
        keptColourIndex_ = list->GetCurSel();
        list->InsertString(0, edit_texts::Text(fixed));
        list->SetCurSel(0);
    }
    list->EnableWindow(selectable ? TRUE : FALSE);
}

void tStyleDialog::SizePart(int id, bool applies, tString& kept, unsigned blank)
{
    CWnd* edit = GetDlgItem(id);
    // The enabled state guards the kept text: a second call with applies false would otherwise
    // save the substitute text over the user's value.
    if (!edit || (edit->IsWindowEnabled() != FALSE) == applies)
        return;
    if (applies) {
        edit->SetWindowText(kept.GetString());
    } else {
        kept = tString(edit->GetWindowTextString().GetString());
        edit->SetWindowText(edit_texts::Text(blank));
    }
    edit->EnableWindow(applies ? TRUE : FALSE);
}

bool tStyleDialog::NameGiven(unsigned message)
{
    // StyleName is current only after UpdateData(TRUE), so OnOK calls this second. On false the
    // dialog stays open with the focus in the name control.
    if (!StyleName.IsEmpty())
        return true;
    AfxMessageBox(edit_texts::Text(message), MB_OK);
    GotoDlgCtrl(GetDlgItem(style_dialogs::kName));
    return false;
}

bool tStyleDialog::Store(tEntityStyleLib& library, tEntityStyle& style, unsigned undoNew, unsigned undoEdit)
{
    KodrinClient* client = tDesktop::Client();
    if (!client || !client->TheUndoManager())
        return false;
    // An edited style keeps the id it was opened with; a new one goes in with 0, and its id is
    // read back after the library has accepted it.
    style.SetID(Mode == 1 ? static_cast<std::int32_t>(StyleHandle) : 0);
    tUndoAction action(*client->TheUndoManager(), tString(edit_texts::Text(Mode == 1 ? undoEdit : undoNew).GetString()));
    if (!library.Store(style)) {
        // Unwinds the action while it is still open; the false result keeps the dialog up, as OnOK
        // ends it only after a successful store.
        action.Unwind();
        return false;
    }
    if (Mode == 0)
        StyleHandle = style.ID();
    return true;
}

// ---- point styles

BEGIN_MESSAGE_MAP(tPointStyleDialog, tStyleDialog)
    ON_CBN_SELCHANGE(1121, OnSymbolChanged)
END_MESSAGE_MAP()

tPointStyleDialog::tPointStyleDialog(int mode, CWnd* parent, long handle) : tStyleDialog(mode, IDD, parent)
{
    // Must be set before Source is called, which takes the member by reference and clears it for a
    // new style.
    StyleHandle = handle;
    SymbolName = tString(tSymbolPatternLib::Name(0).c_str());
    tEntityStyleLib* library = tDesktop::ThePointStyleLib();
    const std::unique_ptr<tEntityStyle> source = style_dialogs::Source(library, Mode, StyleHandle, 0);
    // The cast gives null for a missing style or one of another type. The dialog then starts with
    // the library's first symbol, diameter 2.5, rotation 0, colour 1 and ground space.
    if (const auto* s = dynamic_cast<const tPointStyle*>(source.get())) {
        Colour = s->Colour();
        DimensionSpace = s->DimensionSpace();
        SymbolName = tString(s->symbol.c_str());
        Diameter = s->diameter;
        Rotation = s->rotation;
        // A new style copies the pattern's values but not its name, so the user has to enter one
        // before NameGiven lets OnOK go on.
        if (Mode == 1)
            StyleName = tString(s->Name().c_str());
    }
}

void tPointStyleDialog::DoDataExchange(CDataExchange* pDX)
{
    tStyleDialog::DoDataExchange(pDX);
    DDX_SymbolControl(pDX, 1121);
    DDX_ColourControl(pDX, style_dialogs::kColour);
    DDX_NewPointStyleName(pDX, style_dialogs::kName, StyleName, StyleHandle, 2);
    DDX_Symbol(pDX, 1121, SymbolName);
    // While disabled, the list has the fixed text of ColourPart selected, which is no colour.
    // Saving then skips it and Colour keeps its last value.
    if (!pDX->m_bSaveAndValidate || GetDlgItem(style_dialogs::kColour)->IsWindowEnabled())
        DDX_ColourID(pDX, style_dialogs::kColour, Colour);
    // Without a size the edits hold substitute texts in place of numbers, so they are not read
    // back.
    if (!pDX->m_bSaveAndValidate || SizeApplies) {
        DDX_EntityStyleDimension(pDX, 1122, Diameter, DimensionSpace);
        DDX_Angle(pDX, 1047, Rotation, 0);
        DDX_DimensionSpace(pDX, style_dialogs::kPlotted, DimensionSpace);
    }
}

BOOL tPointStyleDialog::OnInitDialog()
{
    tStyleDialog::OnInitDialog();
    GetDlgItem(style_dialogs::kName)->SetWindowText(StyleName.GetString());
    // Both templates have to be saved before UpdateUnitLabels runs, since it overwrites the
    // statics and the "^1" mark is lost from them.
    diameterTemplate_ = tString(GetDlgItem(1116)->GetWindowTextString().GetString());
    spaceTemplate_ = tString(GetDlgItem(1117)->GetWindowTextString().GetString());
    // String 1151 of the resource library is the compaction question: the edit caption is 1157.
    SetWindowText(edit_texts::Text(Mode == 1 ? 1157 : 1150));
    // Selecting an entry from code sends no CBN_SELCHANGE, so the state that depends on the symbol
    // is set up by a direct call.
    OnSymbolChanged();
    UpdateUnitLabels();
    return TRUE;
}

void tPointStyleDialog::OnSymbolChanged()
{
    auto* symbols = static_cast<CComboBox*>(GetDlgItem(1121));
    const int at = symbols ? symbols->GetCurSel() : -1;
    const std::string name = at >= 0 ? std::string(symbols->GetLBText(at).GetString()) : std::string();
    // A name without a pattern gives null and restricts nothing: colour and size both stay open to
    // the user.
    const tGlyph* glyph = tSymbolPatternLib::Pattern(name);
    ColourPart(!glyph || glyph->colourWord == 0, 1155);
    SizeApplies = !glyph || glyph->scalable ? 1 : 0;
    // The diameter edit stands for the whole size group. Diameter, rotation and the two space
    // buttons must be switched together, or this early return would leave some of them in the
    // wrong state.
    CWnd* diameter = GetDlgItem(1122);
    if ((diameter->IsWindowEnabled() != FALSE) == (SizeApplies != 0))
        return;
    SizePart(1122, SizeApplies != 0, keptDiameter_, 306);
    SizePart(1047, SizeApplies != 0, keptRotation_, 306);
    for (int id : {style_dialogs::kPlotted, style_dialogs::kGround})
        GetDlgItem(id)->EnableWindow(SizeApplies ? TRUE : FALSE);
}

void tPointStyleDialog::UpdateUnitLabels()
{
    // The number in the edit was meant in the previous unit, so it is cleared for a new entry. A
    // disabled edit keeps its substitute text.
    if (Label(1116, diameterTemplate_, UnitText(DimensionSpace)) && GetDlgItem(1122)->IsWindowEnabled())
        GetDlgItem(1122)->SetWindowText("");
    // Ground space (2) takes token 0 and plotted space token 1, the reverse of their numeric
    // order.
    GetDlgItem(1117)->SetWindowText(
        style_dialogs::ReplaceFirst(spaceTemplate_, tString(style_dialogs::Token(style_dialogs::kSpaceTokens, DimensionSpace == 2 ? 0 : 1).c_str()))
            .GetString());
}

void tPointStyleDialog::OnOK()
{
    // A failed exchange ends the test before NameGiven, so the user does not get a second message
    // about the name.
    if (!UpdateData(TRUE) || !NameGiven(1152))
        return;
    tEntityStyleLib* library = tDesktop::ThePointStyleLib();
    if (!library)
        return;
    tPointStyle style;
    style.SetName(StyleName.GetString());
    style.symbol = SymbolName.GetString();
    style.SetColour(GetDlgItem(style_dialogs::kColour)->IsWindowEnabled() ? static_cast<std::int32_t>(Colour) : 1);
    // Where the symbol takes no size, fixed values are stored in place of the members: 2.5, 0.0
    // and ground space. The colour above falls back to 1 in the same way.
    style.diameter = SizeApplies ? Diameter : 2.5;
    style.rotation = SizeApplies ? Rotation : 0.0;
    style.SetDimensionSpace(SizeApplies ? DimensionSpace : 2);
    if (Store(*library, style, 1153, 1154))
        EndDialog(IDOK);
}

// ---- line styles

BEGIN_MESSAGE_MAP(tLineStyleDialog, tStyleDialog)
    ON_CBN_SELCHANGE(1030, OnLinetypeChanged)
END_MESSAGE_MAP()

tLineStyleDialog::tLineStyleDialog(int mode, CWnd* parent, long handle) : tStyleDialog(mode, IDD, parent)
{
    StyleHandle = handle;
    LinetypeName = tString(tLinetypeLib::Name(0).c_str());
    tEntityStyleLib* library = tDesktop::TheLineStyleLib();
    const std::unique_ptr<tEntityStyle> source = style_dialogs::Source(library, Mode, StyleHandle, 1);
    if (const auto* s = dynamic_cast<const tLineStyle*>(source.get())) {
        Colour = s->Colour();
        DimensionSpace = s->DimensionSpace();
        LinetypeName = tString(s->linetype.c_str());
        PatternLength = s->length;
        PatternWidth = s->width;
        if (Mode == 1)
            StyleName = tString(s->Name().c_str());
    }
}

void tLineStyleDialog::DoDataExchange(CDataExchange* pDX)
{
    tStyleDialog::DoDataExchange(pDX);
    DDX_LinetypeControl(pDX, 1030);
    DDX_ColourControl(pDX, style_dialogs::kColour);
    DDX_NewLineStyleName(pDX, style_dialogs::kName, StyleName, StyleHandle, 2);
    DDX_Linetype(pDX, 1030, LinetypeName);
    if (!pDX->m_bSaveAndValidate || GetDlgItem(style_dialogs::kColour)->IsWindowEnabled())
        DDX_ColourID(pDX, style_dialogs::kColour, Colour);
    if (!pDX->m_bSaveAndValidate || LengthApplies)
        DDX_EntityStyleDimension(pDX, 1033, PatternLength, DimensionSpace);
    if (!pDX->m_bSaveAndValidate || WidthApplies)
        DDX_EntityStyleDimension(pDX, 1034, PatternWidth, DimensionSpace);
    // Length and width share one dimension space, so it is read as soon as either of them applies.
    if (!pDX->m_bSaveAndValidate || LengthApplies || WidthApplies)
        DDX_DimensionSpace(pDX, style_dialogs::kPlotted, DimensionSpace);
}

BOOL tLineStyleDialog::OnInitDialog()
{
    tStyleDialog::OnInitDialog();
    GetDlgItem(style_dialogs::kName)->SetWindowText(StyleName.GetString());
    lengthTemplate_ = tString(GetDlgItem(1028)->GetWindowTextString().GetString());
    widthTemplate_ = tString(GetDlgItem(1029)->GetWindowTextString().GetString());
    SetWindowText(edit_texts::Text(Mode == 1 ? 764 : 763));
    OnLinetypeChanged();
    UpdateUnitLabels();
    return TRUE;
}

void tLineStyleDialog::OnLinetypeChanged()
{
    auto* types = static_cast<CComboBox*>(GetDlgItem(1030));
    const int at = types ? types->GetCurSel() : -1;
    const std::string name = at >= 0 ? std::string(types->GetLBText(at).GetString()) : std::string();
    const tGlyph* glyph = tLinetypeLib::Pattern(name);
    ColourPart(!glyph || glyph->colourWord == 0, 768);
    // Length and width are decided separately: a pattern of kind 1 has no length, one that is not
    // scalable has no width, and either can be missing alone.
    LengthApplies = !glyph || glyph->kind != 1 ? 1 : 0;
    SizePart(1033, LengthApplies != 0, keptLength_, 319);
    WidthApplies = !glyph || glyph->scalable ? 1 : 0;
    SizePart(1034, WidthApplies != 0, keptWidth_, 306);
}

void tLineStyleDialog::UpdateUnitLabels()
{
    const tString unit = UnitText(DimensionSpace);
    // This result can be dropped because both labels get the same unit; the answer for the width
    // label below decides for both edits.
    Label(1028, lengthTemplate_, unit);
    if (Label(1029, widthTemplate_, unit))
        for (int id : {1033, 1034})
            if (GetDlgItem(id)->IsWindowEnabled())
                GetDlgItem(id)->SetWindowText("");
}

void tLineStyleDialog::OnOK()
{
    if (!UpdateData(TRUE) || !NameGiven(765))
        return;
    tEntityStyleLib* library = tDesktop::TheLineStyleLib();
    if (!library)
        return;
    tLineStyle style;
    style.SetName(StyleName.GetString());
    style.linetype = LinetypeName.GetString();
    style.SetColour(GetDlgItem(style_dialogs::kColour)->IsWindowEnabled() ? static_cast<std::int32_t>(Colour) : 1);
    if (LengthApplies || WidthApplies) {
        // A size that applies also stands in for one that does not: length 3.0 without a width
        // stores 3.0 for both. If neither applies, both become 1.0 in ground space.
        style.length = LengthApplies ? PatternLength : PatternWidth;
        style.width = WidthApplies ? PatternWidth : PatternLength;
        style.SetDimensionSpace(DimensionSpace);
    } else {
        style.length = style.width = 1.0;
        style.SetDimensionSpace(2);
    }
    if (Store(*library, style, 766, 767))
        EndDialog(IDOK);
}

// ---- text styles

tTextStyleDialog::tTextStyleDialog(int mode, CWnd* parent, long handle) : tStyleDialog(mode, IDD, parent)
{
    StyleHandle = handle;
    tEntityStyleLib* library = tDesktop::TheTextStyleLib();
    const std::unique_ptr<tEntityStyle> source = style_dialogs::Source(library, Mode, StyleHandle, 2);
    if (const auto* s = dynamic_cast<const tTextStyle*>(source.get())) {
        Colour = s->Colour();
        DimensionSpace = s->DimensionSpace();
        FontName = tString(s->font.c_str());
        TextHeight = s->height;
        // Kept as 0 or 1 because DDX_Check exchanges an int; OnOK turns the values back into bool.
        Bold = s->bold ? 1 : 0;
        Italic = s->italic ? 1 : 0;
        Underline = s->underline ? 1 : 0;
        if (Mode == 1)
            StyleName = tString(s->Name().c_str());
    }
}

void tTextStyleDialog::DoDataExchange(CDataExchange* pDX)
{
    tStyleDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 1091, Bold);
    DDX_Check(pDX, 1092, Italic);
    DDX_Check(pDX, 1093, Underline);
    DDX_FontControl(pDX, 1066);
    DDX_ColourControl(pDX, style_dialogs::kColour);
    DDX_NewTextStyleName(pDX, style_dialogs::kName, StyleName, StyleHandle, 2);
    DDX_CBString(pDX, 1066, FontName);
    // This dialog disables neither the colour list nor the height edit, so both are read without
    // the tests the point and line dialogs make.
    DDX_ColourID(pDX, style_dialogs::kColour, Colour);
    DDX_DimensionSpace(pDX, style_dialogs::kPlotted, DimensionSpace);
    DDX_EntityStyleDimension(pDX, 1020, TextHeight, DimensionSpace);
}

BOOL tTextStyleDialog::OnInitDialog()
{
    tStyleDialog::OnInitDialog();
    // No selection means that the font name is empty or not in the list; the first font is then
    // preselected.
    if (auto* fonts = static_cast<CComboBox*>(GetDlgItem(1066)); fonts && fonts->GetCurSel() < 0)
        fonts->SetCurSel(0);
    GetDlgItem(style_dialogs::kName)->SetWindowText(StyleName.GetString());
    heightTemplate_ = tString(GetDlgItem(1067)->GetWindowTextString().GetString());
    SetWindowText(edit_texts::Text(Mode == 1 ? 1179 : 1178));
    UpdateUnitLabels();
    return TRUE;
}

void tTextStyleDialog::UpdateUnitLabels()
{
    if (Label(1067, heightTemplate_, UnitText(DimensionSpace)) && GetDlgItem(1020)->IsWindowEnabled())
        GetDlgItem(1020)->SetWindowText("");
}

void tTextStyleDialog::OnOK()
{
    if (!UpdateData(TRUE) || !NameGiven(1180))
        return;
    tEntityStyleLib* library = tDesktop::TheTextStyleLib();
    if (!library)
        return;
    tTextStyle style;
    style.SetName(StyleName.GetString());
    style.SetColour(static_cast<std::int32_t>(Colour));
    style.SetDimensionSpace(DimensionSpace);
    style.font = FontName.GetString();
    style.height = TextHeight;
    style.bold = Bold != 0;
    style.italic = Italic != 0;
    style.underline = Underline != 0;
    if (Store(*library, style, 1181, 1182))
        EndDialog(IDOK);
}
