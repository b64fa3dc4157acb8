/*
 * Runs two modal dialogs, one for point styles and one for line styles, on a shared base form that
 * builds the common controls and handles symbol choice, the colour list and refusals. The derived
 * constructors add the size edits, wire the events and finish with FormCreate, which resets the
 * sizes, so the caller's values go in after construction. FormShow copies the value fields into
 * the controls, and a click in the symbol list then updates the colour list, the size edits and
 * the preview. OK validates first and copies the controls back afterwards; a refusal sets the
 * modal result to mrNone and throws, which keeps the dialog open.
 */
#include "feature-editor/ui/StyleProperties.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/HelpContexts.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>

namespace style_properties {

// Creates a control that the owner frees, so callers keep plain pointers and delete nothing. The
// parent is set before the bounds because left and top count from the parent's client area.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// The label starts 4 pixels below the given top, so its text lines up with the text of a 21 pixel
// high edit at that top. From left 8 with width 110 it ends at 118, just short of the fields at
// 122. The focus control receives the label's accelerator key.
TLabel* label(TComponent* owner, TWinControl* parent, const std::string& name, int top, unsigned caption,
              TWinControl* focus)
{
    auto* l = place<TLabel>(owner, parent, name, 8, top + 4, 110, 15);
    l->SetCaption(LoadLangString(caption));
    l->SetFocusControl(focus);
    return l;
}

// Returns the first match, or -1, which callers can pass straight to SetItemIndex to select
// nothing.
int indexIgnoringCase(const TStrings& items, const std::string& text)
{
    for (int i = 0; i < items.Count(); ++i)
        if (SameText(items[i], text))
            return i;
    return -1;
}

} // namespace style_properties

// Starts from a box with a margin of about 10 pixels and shrinks one side by the aspect: the
// height for a factor above 1, the width for one below 1. A factor of exactly 1 keeps the box as
// it is. For w = h = 72 the box is 10..61 both ways.
TRect LinePreviewRect(int w, int h, long double aspect)
{
    // The bounds keep the preview visible and the arithmetic finite: a factor of 0 becomes 0.05,
    // and 500 becomes 20.
    const long double b = std::clamp(aspect, 0.05L, 20.0L);
    TRect r{10, 10, w - 11, h - 11};
    if (b > 1) {
        // For h = 72 and a factor of 2, the top 10 becomes 5 and the bottom 61 becomes 30.5, which
        // rounds to the even 30 in the default rounding mode. The height is then 25.
        r.Top = static_cast<int>(std::nearbyint(static_cast<double>(r.Top / b)));
        r.Bottom = static_cast<int>(std::nearbyint(static_cast<double>(r.Bottom / b)));
        // Scaling has also pulled the box towards the top edge, so it is moved back to the middle.
        // In the same example (72 - 25 - 5) / 2 = 21, and the box ends up at 26..51.
        const int down = (h - (r.Bottom - r.Top) - 5) / 2;
        r.Top += down;
        r.Bottom += down;
    } else if (b < 1) {
        // The mirror case: with w = 72 and a factor of 0.5 the left and right edges become 5 and
        // 30, and the shift of 21 moves them to 26 and 51.
        r.Left = static_cast<int>(std::nearbyint(static_cast<double>(r.Left * b)));
        r.Right = static_cast<int>(std::nearbyint(static_cast<double>(r.Right * b)));
        const int right = (w - (r.Right - r.Left) - 5) / 2;
        r.Left += right;
        r.Right += right;
    }
    return r;
}

// ---- shared ----

TStylePropertiesForm::TStylePropertiesForm(TComponent* owner, TSymbolMgr& symbols, unsigned ownColourEntry)
    : TAutoSizeForm(owner), Symbols(symbols), OwnColourEntry(ownColourEntry)
{
    using style_properties::place;
    // Builds what both dialogs have in common. The OK button gets no handler here and the symbol
    // list no click event; the derived constructors attach them, along with the captions and the
    // painting.
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(346);
    SetClientHeight(401);
    pageProperties = place<TPageControl>(this, this, "pageProperties", 8, 8, 330, 352);
    tabStyle = new TTabSheet(this);
    tabStyle->SetPageControl(pageProperties);
    txtName = place<TEdit>(this, tabStyle, "txtName", 122, 8, 192, 21);
    lstSymbols = place<TListBox>(this, tabStyle, "lstSymbols", 122, 36, 110, 120);
    lstSymbols->Sorted = true;
    std::vector<std::string> names;
    for (const auto& symbol : Symbols.Symbols)
        names.push_back(symbol->Name);
    // Compares without regard to case, as the lookup in indexIgnoringCase does. The stable sort
    // keeps names that differ only in case in the library's order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    lstSymbols->Items.Assign(names);
    pnlPreview = place<TPanel>(this, tabStyle, "pnlPreview", 238, 36, 76, 76);
    pnlPreview->BevelOuter = bvLowered;
    pnlPreview->SetColor(clWindow);
    pboxPreview = place<TPaintBox>(this, pnlPreview, "pboxPreview", 2, 2, 72, 72);
    lstColour = place<TComboBox>(this, tabStyle, "lstColour", 122, 164, 192, 21);
    lstColour->Style = csDropDownList;
    lstColour->DropDownCount = 12;
    // The colour affects nothing but the preview until OK, so a repaint is enough.
    lstColour->OnChange = [this](TObject*) { pboxPreview->Invalidate(); };
    optsDimensions = place<TRadioGroup>(this, tabStyle, "optsDimensions", 8, 250, 306, 44);
    optsDimensions->Columns = 2;
    optsDimensions->Items.Add("Ground");
    optsDimensions->Items.Add("Paper");
    // Item 0 is the coarse ground unit and item 1 the fine paper unit. FDimensions stores this
    // same index, so the order of the two items must not change.
    optsDimensions->SetItemIndex(0);
    chkIsDeclared = place<TCheckBox>(this, tabStyle, "chkIsDeclared", 8, 302, 306, 17);
    butOK = place<TButton>(this, this, "butOK", 182, 368, 75, 25);
    butOK->Default = true;
    butCancel = place<TButton>(this, this, "butCancel", 263, 368, 75, 25);
    butCancel->Cancel = true;
    // Cancel closes the dialog without touching the value fields.
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    // The caption number 0 holds the place in these three labels; the derived constructors set the
    // real captions, which differ between the two dialogs.
    labName = style_properties::label(this, tabStyle, "labName", 8, 0, txtName);
    labSymbols = style_properties::label(this, tabStyle, "labSymbols", 36, 0, lstSymbols);
    labColour = style_properties::label(this, tabStyle, "labColour", 164, 0, lstColour);
}

// Looks the symbol up by its text rather than by its index, because the sorted list does not
// follow the order of the library.
TSymbol* TStylePropertiesForm::SelectedSymbol() const
{
    const int i = lstSymbols->ItemIndex();
    return i >= 0 ? Symbols.FindSymbol(lstSymbols->Items[i]) : nullptr;
}

// Adds the dialog's own-colours entry and locks the list for a symbol that does not take the
// style's colour, and undoes both for one that does. Say Red is chosen: a click on a symbol with
// its own colours saves Red in FSavedColour and selects the extra entry, and a click on a symbol
// that takes a colour removes the entry and selects Red again.
void TStylePropertiesForm::UpdateColourChoice()
{
    const std::string own = LoadLangString(OwnColourEntry);
    if (lstSymbols->ItemIndex() < 0) {
        lstColour->SetEnabled(false);
        return;
    }
    const TSymbol* symbol = SelectedSymbol();
    // A name is selected but the library has no such symbol, so nothing is known about its colours
    // and the list stays open to the user.
    if (!symbol) {
        lstColour->SetEnabled(true);
        return;
    }
    const int ownAt = lstColour->Items.IndexOf(own);
    if (symbol->TakesStyleColour) {
        lstColour->SetEnabled(true);
        if (ownAt >= 0) {
            // Read before the deletion, which changes what the selected index refers to.
            const bool wasChosen = lstColour->ItemIndex() == ownAt;
            lstColour->Items.Delete(ownAt);
            if (wasChosen) {
                // With nothing saved, or a saved colour that is no longer listed, the first entry
                // is selected, so the list does not end up without a choice.
                const int saved = FSavedColour.empty() ? 0 : lstColour->Items.IndexOf(FSavedColour);
                lstColour->SetItemIndex(std::max(saved, 0));
            } else {
                lstColour->SetItemIndex(lstColour->ItemIndex() > ownAt ? lstColour->ItemIndex() - 1 : lstColour->ItemIndex());
            }
        }
        return;
    }
    // The own-colours entry itself is not saved. Without this test, going from one symbol with its
    // own colours to another would overwrite the user's earlier colour.
    if (lstColour->ItemIndex() >= 0 && lstColour->ItemIndex() != ownAt)
        FSavedColour = lstColour->Items[lstColour->ItemIndex()];
    lstColour->SetEnabled(false);
    // The entry may still be there from the previous symbol; reusing it avoids a duplicate.
    int at = ownAt;
    if (at < 0)
        at = lstColour->Items.Add(own);
    lstColour->SetItemIndex(at);
}

std::string TStylePropertiesForm::DimensionUnit() const
{
    return optsDimensions->ItemIndex() != 0 ? FineUnitText() : CoarseUnitText();
}

// The page is activated first because a control on a hidden page cannot take the focus. OK has
// already set mrOk, so the result goes back to mrNone before the throw; otherwise the dialog would
// close on a refused entry.
void TStylePropertiesForm::FailOnPage(const std::string& message, TWinControl* control)
{
    pageProperties->SetActivePage(tabStyle);
    if (control->CanFocus())
        control->SetFocus();
    SetModalResult(mrNone);
    throw Exception(message);
}

// The symbol and the colour must both be selected before UpdateColourChoice runs, since it reads
// the two selections. A symbol name that is not in the list leaves nothing selected, and the
// colour list is then disabled.
void TStylePropertiesForm::ShowSymbolAndColour(const std::string& symbol)
{
    txtName->SetText(FName);
    lstSymbols->SetItemIndex(style_properties::indexIgnoringCase(lstSymbols->Items, symbol));
    int colour = style_properties::indexIgnoringCase(lstColour->Items, FColour);
    // A colour missing from the list is added, so opening the dialog and pressing OK does not lose
    // it. An empty colour selects the first entry.
    if (colour < 0)
        colour = FColour.empty() ? 0 : lstColour->Items.Add(FColour);
    lstColour->SetItemIndex(colour);
    UpdateColourChoice();
}

// On false the colour argument is left untouched, and the caller draws the symbol without one. A
// disabled list counts as no colour, whatever text it shows.
bool TStylePropertiesForm::PreviewColour(TColor& colour) const
{
    const std::string text = StripSpaces(lstColour->Text());
    if (text.empty() || text == LoadLangString(22061) || !lstColour->Enabled())
        return false;
    colour = ColourFromName(text);
    return true;
}

// Needs a selected symbol, and a selected colour while that list is enabled, so it runs after
// ValidateStyle. A style without a colour is stored as an empty FColour, whether the list was
// locked or its entry for no colour was chosen.
void TStylePropertiesForm::TakeNameAndColour(std::string& symbol)
{
    FName = StripSpaces(txtName->Text());
    symbol = lstSymbols->Items.Get(lstSymbols->ItemIndex());
    if (lstColour->Enabled()) {
        const std::string chosen = lstColour->Items.Get(lstColour->ItemIndex());
        FColour = chosen == LoadLangString(22061) ? std::string() : chosen;
    } else {
        FColour.clear();
    }
}

// With a space as separator, "12" becomes "12", a space and the current unit. Text that is not a
// plain number comes back unchanged, so a unit the user typed is kept and a second call does not
// add another.
std::string TStylePropertiesForm::WithUnit(const std::string& text, const std::string& separator) const
{
    return IsPlainNumber(text) ? text + separator + DimensionUnit() : text;
}

namespace style_properties {

// Reads a size edit into the measurement; a failure focuses the edit and passes on.
void readSize(TCustomForm& form, TEdit& edit, TMeasurement& size, const std::string& text)
{
    // Parses into a local first, so a failure leaves the caller's measurement as it was.
    try {
        TMeasurement m;
        m.ParseLocal(text);
        size = m;
    } catch (...) {
        form.SetModalResult(mrNone);
        if (edit.CanFocus())
            edit.SetFocus();
        throw;
    }
}

// Whether the text parses as a measurement; its value then.
bool parses(const std::string& text, TMeasurement& m)
{
    try {
        m.ParseLocal(text);
        // Unlike readSize, this swallows the error, which suits painting and checks that word
        // their own message. Exceptions of other types still pass through.
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Leaves nothing selected; FormShow picks the entry through ShowSymbolAndColour.
void fillColours(TComboBox& list)
{
    std::vector<std::string> names;
    for (const std::string& entry : ColourNames())
        names.push_back(ColourDisplayName(entry));
    list.Items.Assign(names);
    list.SetItemIndex(-1);
}

} // namespace style_properties

// ---- point style ----

TfrmPointStyleProperties::TfrmPointStyleProperties(TComponent* owner)
    : TStylePropertiesForm(owner, PointSymbols(), 22402)
{
    using style_properties::place;
    // Gives the shared controls the names and captions of this dialog, then adds the diameter and
    // the rotation. FormCreate comes last because it works on the finished controls and replaces
    // some of these captions.
    SetName("frmPointStyleProperties");
    SetCaption(LoadLangString(22732));
    tabStyle->SetName("tabPointStyle");
    tabStyle->SetCaption(LoadLangString(22722));
    lstSymbols->SetName("lstPointStyles");
    pboxPreview->SetName("pboxPointPreview");
    pnlPreview->SetName("pnlPointPreview");
    labName->SetCaption(LoadLangString(22727));
    labSymbols->SetCaption(LoadLangString(22723));
    labColour->SetCaption(LoadLangString(22724));
    txtDiameter = place<TEdit>(this, tabStyle, "txtDiameter", 122, 192, 110, 21);
    labDiameter = style_properties::label(this, tabStyle, "labDiameter", 192, 22725, txtDiameter);
    txtSymbolRotation = place<TEdit>(this, tabStyle, "txtSymbolRotation", 122, 220, 110, 21);
    labRotation = style_properties::label(this, tabStyle, "labRotation", 220, 22726, txtSymbolRotation);
    optsDimensions->SetCaption(LoadLangString(22728));
    chkIsDeclared->SetCaption(LoadLangString(22729));
    butOK->SetCaption(LoadLangString(22730));
    butCancel->SetCaption(LoadLangString(22731));
    lstSymbols->OnClick = [this](TObject*) { lstPointStylesClick(); };
    pboxPreview->OnPaint = [this](TObject*) { pboxPointPreviewPaint(); };
    txtDiameter->OnExit = [this](TObject*) { txtDiameterExit(); };
    optsDimensions->OnClick = [this](TObject*) { optsDimensionsClick(); };
    // The result is set to mrOk first, so that a refusal inside butOKClick can put it back to
    // mrNone before throwing.
    butOK->OnClick = [this](TObject*) {
        SetModalResult(mrOk);
        butOKClick();
    };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

void TfrmPointStyleProperties::FormCreate()
{
    pageProperties->SetActivePageIndex(0);
    // The size starts as zero in the coarse unit, so it has a unit to be shown in even if the
    // caller does not set it. ValidateStyle refuses a zero, so the user must enter a size unless
    // the symbol fixes it.
    FSize.Parse("0" + CoarseUnitText());
    FSavedColour.clear();
    // The help topic is looked up by class name, so renaming the class affects the lookup.
    HelpContext = HelpContextOfName(ClassName());
    tabStyle->SetCaption(LoadLangString(22391));
    optsDimensions->SetCaption(LoadLangString(22392));
    // Replaces the two texts set by the base constructor, in place, so index 0 stays ground and
    // index 1 paper.
    optsDimensions->Items.Put(0, LoadLangString(22393));
    optsDimensions->Items.Put(1, LoadLangString(22394));
    style_properties::fillColours(*lstColour);
}

// Updates the field and the window caption but not the name edit, which FormShow fills from FName.
void TfrmPointStyleProperties::SetStyleName(const std::string& name)
{
    FName = name;
    SetCaption(FormatLangMessage("%1 - %2", {name, LoadLangString(22395)}, false));
}

// The order matters: the size edit is enabled according to the selected symbol, so the symbol
// comes first, and optsDimensionsClick empties the diameter, so the stored size is written after
// it.
void TfrmPointStyleProperties::FormShow()
{
    ShowSymbolAndColour(FSymbol);
    UpdateSizeEnabling();
    optsDimensions->SetItemIndex(FDimensions);
    optsDimensionsClick();
    txtDiameter->SetText(FSize.FormatInOwnUnit());
    txtSymbolRotation->SetText(std::to_string(FRotation));
    chkIsDeclared->SetChecked(FIsDeclared);
}

void TfrmPointStyleProperties::lstPointStylesClick()
{
    UpdateColourChoice();
    UpdateSizeEnabling();
    pboxPreview->Invalidate();
}

// The edit stays enabled when no symbol is selected or found. Its enabled state also decides
// whether OK checks and stores the size.
void TfrmPointStyleProperties::UpdateSizeEnabling()
{
    const TSymbol* symbol = SelectedSymbol();
    txtDiameter->SetEnabled(!(symbol && symbol->FixedSize));
}

// Shows the new unit in the label and drops the entered diameter, as a number meant for one unit
// would be wrong in the other.
void TfrmPointStyleProperties::optsDimensionsClick()
{
    const std::string unit = optsDimensions->ItemIndex() == 1 ? FineUnitText() : CoarseUnitText();
    labDiameter->SetCaption(FormatLangMessage(LoadLangString(22403), {unit}, false));
    txtDiameter->SetText("");
}

void TfrmPointStyleProperties::txtDiameterExit() { txtDiameter->SetText(WithUnit(txtDiameter->Text(), " ")); }

void TfrmPointStyleProperties::pboxPointPreviewPaint()
{
    TCanvas& canvas = pboxPreview->Canvas;
    const TSymbol* symbol = SelectedSymbol();
    // Without a canvas handle or a symbol there is nothing to draw, so the panel's background
    // stays visible.
    if (!canvas.HandleAllocated() || !symbol || !lstSymbols->Enabled())
        return;
    const TRect rect{0, 0, pboxPreview->Width(), pboxPreview->Height()};
    TColor colour = clBlack;
    if (PreviewColour(colour))
        symbol->DrawInColour(canvas, rect, colour);
    else
        symbol->Draw(canvas, rect);
}

// Checks in the order of the fields on the page and stops at the first failure, since FailOnPage
// throws. No value field is written here, so a refused style leaves them as they were.
void TfrmPointStyleProperties::ValidateStyle()
{
    if (StripSpaces(txtName->Text()).empty())
        FailOnPage(LoadLangString(22396), txtName);
    if (lstSymbols->ItemIndex() < 0)
        FailOnPage(LoadLangString(22397), lstSymbols);
    if (lstColour->ItemIndex() < 0)
        FailOnPage(LoadLangString(22398), lstColour);
    if (optsDimensions->ItemIndex() < 0)
        FailOnPage(LoadLangString(22399), optsDimensions);
    if (txtDiameter->Enabled()) {
        // Enter presses the default button without leaving the edit, so OnExit may not have added
        // the unit yet. Text that already has one is unaffected.
        txtDiameter->SetText(WithUnit(txtDiameter->Text(), ""));
        TMeasurement size;
        if (!style_properties::parses(txtDiameter->Text(), size))
            FailOnPage(FormatLangMessage(LoadLangString(22400), {txtDiameter->Text()}, false), txtDiameter);
        if (size.Value == 0)
            FailOnPage(LoadLangString(22401), txtDiameter);
    }
}

// Relies on ValidateStyle having thrown for any missing selection. With the diameter disabled,
// FSize keeps the value it had when the dialog opened.
void TfrmPointStyleProperties::butOKClick()
{
    ValidateStyle();
    TakeNameAndColour(FSymbol);
    if (txtDiameter->Enabled())
        style_properties::readSize(*this, *txtDiameter, FSize, txtDiameter->Text());
    // The rotation is checked here and not in ValidateStyle. Text that is not an integer keeps the
    // dialog open, puts the focus in the edit and passes on the conversion error.
    try {
        FRotation = StrToInt(txtSymbolRotation->Text());
    } catch (...) {
        SetModalResult(mrNone);
        if (txtSymbolRotation->CanFocus())
            txtSymbolRotation->SetFocus();
        throw;
    }
    // ValidateStyle has refused an index of -1, so the cast sees 0 or 1.
    FDimensions = static_cast<unsigned char>(optsDimensions->ItemIndex());
    FIsDeclared = chkIsDeclared->Checked();
}

// ---- line style ----

TfrmLineStyleProperties::TfrmLineStyleProperties(TComponent* owner) : TStylePropertiesForm(owner, LineTypes(), 22163)
{
    using style_properties::place;
    // Follows the same pattern as the point dialog, with a length and a width in place of the
    // diameter and the rotation.
    SetName("frmLineStyleProperties");
    SetCaption(LoadLangString(22596));
    tabStyle->SetName("tabLineStyle");
    tabStyle->SetCaption(LoadLangString(22586));
    lstSymbols->SetName("lstLineTypes");
    pboxPreview->SetName("pboxLineTypePreview");
    pnlPreview->SetName("pnlLineTypePreview");
    labName->SetCaption(LoadLangString(22591));
    labSymbols->SetCaption(LoadLangString(22587));
    labColour->SetCaption(LoadLangString(22588));
    txtLineLength = place<TEdit>(this, tabStyle, "txtLineLength", 122, 192, 110, 21);
    labLength = style_properties::label(this, tabStyle, "labLength", 192, 22589, txtLineLength);
    txtLineWidth = place<TEdit>(this, tabStyle, "txtLineWidth", 122, 220, 110, 21);
    labWidth = style_properties::label(this, tabStyle, "labWidth", 220, 22590, txtLineWidth);
    optsDimensions->SetCaption(LoadLangString(22592));
    chkIsDeclared->SetCaption(LoadLangString(22593));
    butOK->SetCaption(LoadLangString(22594));
    butCancel->SetCaption(LoadLangString(22595));
    lstSymbols->OnClick = [this](TObject*) { lstLineTypesClick(); };
    pboxPreview->OnPaint = [this](TObject*) { pboxLineTypePreviewPaint(); };
    // Both size edits share one exit handler, which is told which edit to complete.
    txtLineLength->OnExit = [this](TObject*) { txtLineLengthExit(*txtLineLength); };
    txtLineWidth->OnExit = [this](TObject*) { txtLineLengthExit(*txtLineWidth); };
    optsDimensions->OnClick = [this](TObject*) { optsDimensionsClick(); };
    butOK->OnClick = [this](TObject*) {
        SetModalResult(mrOk);
        butOKClick();
    };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

void TfrmLineStyleProperties::FormCreate()
{
    pageProperties->SetActivePageIndex(0);
    // Both sizes start as zero in the coarse unit, so each has a unit to be shown in before the
    // caller sets it.
    FLength.Parse("0" + CoarseUnitText());
    FWidth.Parse("0" + CoarseUnitText());
    FSavedColour.clear();
    HelpContext = HelpContextOfName(ClassName());
    tabStyle->SetCaption(LoadLangString(22150));
    optsDimensions->SetCaption(LoadLangString(22151));
    optsDimensions->Items.Put(0, LoadLangString(22152));
    optsDimensions->Items.Put(1, LoadLangString(22153));
    style_properties::fillColours(*lstColour);
}

void TfrmLineStyleProperties::SetStyleName(const std::string& name)
{
    FName = name;
    SetCaption(FormatLangMessage(LoadLangString(22154), {name}, false));
}

// optsDimensionsClick empties the edits, so the sizes are written after it. UpdateLengthEnabling
// follows the length text because it replaces that text for a line type of fixed length.
void TfrmLineStyleProperties::FormShow()
{
    ShowSymbolAndColour(FLineType);
    optsDimensions->SetItemIndex(FDimensions);
    optsDimensionsClick();
    txtLineLength->SetText(FLength.FormatInOwnUnit());
    UpdateLengthEnabling();
    UpdateWidthEnabling();
    txtLineWidth->SetText(FWidth.FormatInOwnUnit());
    chkIsDeclared->SetChecked(FIsDeclared);
}

void TfrmLineStyleProperties::lstLineTypesClick()
{
    UpdateColourChoice();
    UpdateLengthEnabling();
    UpdateWidthEnabling();
    pboxPreview->Invalidate();
}

// While the line type fixes the length, the edit is disabled and shows a notice instead of a
// number. When the length becomes free again the notice is cleared, but a length the user typed is
// kept.
void TfrmLineStyleProperties::UpdateLengthEnabling()
{
    const TSymbol* symbol = SelectedSymbol();
    const bool enabled = !(symbol && symbol->FixedLength);
    txtLineLength->SetEnabled(enabled);
    const std::string fixed = LoadLangString(23291);
    if (enabled && SameText(txtLineLength->Text(), fixed))
        txtLineLength->SetText("");
    else if (!enabled)
        txtLineLength->SetText(fixed);
}

void TfrmLineStyleProperties::UpdateWidthEnabling()
{
    const TSymbol* symbol = SelectedSymbol();
    txtLineWidth->SetEnabled(!(symbol && symbol->FixedWidth));
}

void TfrmLineStyleProperties::optsDimensionsClick()
{
    const bool paper = optsDimensions->ItemIndex() == 1;
    const std::string unit = paper ? FineUnitText() : CoarseUnitText();
    labLength->SetCaption(FormatLangMessage(LoadLangString(paper ? 22166 : 22164), {unit}, false));
    labWidth->SetCaption(FormatLangMessage(LoadLangString(22165), {unit}, false));
    // A disabled length edit holds the fixed-length notice, which must survive a change of unit.
    if (txtLineLength->Enabled())
        txtLineLength->SetText("");
    txtLineWidth->SetText("");
}

void TfrmLineStyleProperties::txtLineLengthExit(TEdit& edit)
{
    edit.SetText(WithUnit(edit.Text(), " "));
    // The preview's proportions depend on both sizes, so leaving either edit repaints it.
    pboxPreview->Invalidate();
}

void TfrmLineStyleProperties::pboxLineTypePreviewPaint()
{
    TCanvas& canvas = pboxPreview->Canvas;
    const TSymbol* symbol = SelectedSymbol();
    if (!canvas.HandleAllocated() || !symbol || !lstSymbols->Enabled())
        return;
    // The aspect stays 1, a square preview, while either size does not parse or the width is zero,
    // so half-typed input does not raise an error during painting. Converting to metres lets the
    // two sizes have different units: 4 m by 200 cm gives 2.
    long double aspect = 1;
    TMeasurement length, width;
    if (style_properties::parses(txtLineLength->Text(), length) && style_properties::parses(txtLineWidth->Text(), width) &&
        width.ToMetres() != 0)
        aspect = std::fabs(length.ToMetres() / width.ToMetres());
    const TRect rect = LinePreviewRect(pboxPreview->Width(), pboxPreview->Height(), aspect);
    TColor colour = clBlack;
    if (PreviewColour(colour))
        symbol->DrawInColour(canvas, rect, colour);
    else
        symbol->Draw(canvas, rect);
}

// Works like the point dialog's check, with the length and the width tested separately and each
// one skipped while its edit is disabled.
void TfrmLineStyleProperties::ValidateStyle()
{
    if (StripSpaces(txtName->Text()).empty())
        FailOnPage(LoadLangString(22155), txtName);
    if (lstSymbols->ItemIndex() < 0)
        FailOnPage(LoadLangString(22156), lstSymbols);
    if (lstColour->ItemIndex() < 0)
        FailOnPage(LoadLangString(22157), lstColour);
    if (optsDimensions->ItemIndex() < 0)
        FailOnPage(LoadLangString(22158), optsDimensions);
    txtLineLength->SetText(WithUnit(txtLineLength->Text(), ""));
    if (txtLineWidth->Enabled())
        txtLineWidth->SetText(WithUnit(txtLineWidth->Text(), ""));
    TMeasurement m;
    if (txtLineLength->Enabled()) {
        if (!style_properties::parses(txtLineLength->Text(), m))
            FailOnPage(FormatLangMessage(LoadLangString(22159), {txtLineLength->Text()}, false), txtLineLength);
        if (m.Value == 0)
            FailOnPage(LoadLangString(22160), txtLineLength);
    }
    if (txtLineWidth->Enabled()) {
        if (!style_properties::parses(txtLineWidth->Text(), m))
            FailOnPage(FormatLangMessage(LoadLangString(22161), {txtLineWidth->Text()}, false), txtLineWidth);
        if (m.Value == 0)
            FailOnPage(LoadLangString(22162), txtLineWidth);
    }
}

void TfrmLineStyleProperties::butOKClick()
{
    ValidateStyle();
    TakeNameAndColour(FLineType);
    // A line type of fixed length takes the width as its length.
    if (txtLineLength->Enabled())
        style_properties::readSize(*this, *txtLineLength, FLength, txtLineLength->Text());
    else
        style_properties::readSize(*this, *txtLineLength, FLength, txtLineWidth->Text());
    // For a line type of fixed width, FWidth keeps the value it had when the dialog opened.
    if (txtLineWidth->Enabled())
        style_properties::readSize(*this, *txtLineWidth, FWidth, txtLineWidth->Text());
    FDimensions = static_cast<unsigned char>(optsDimensions->ItemIndex());
    FIsDeclared = chkIsDeclared->Checked();
}
