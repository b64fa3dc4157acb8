/*
 * Fills and paints the property window's two-column grid and connects it to the code that lists
 * entities. Creating the form puts two callbacks into the shared property display, one that
 * empties the grid and one that appends a row, so a listing reaches the grid without naming the
 * form. A listing empties the grid first and then adds its rows; emptying also starts a timer that
 * sets the caption once the rows are in. A parallel list of font styles, indexed by grid row, is
 * read back when cells are drawn.
 */
#include "road/display/PropertyEditor.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "road/display/DisplayForms.h"
#include "road/display/PropertyDisplay.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"

#include <exception>

namespace {

// Hands out the pointer by reference, so creation, destruction and lookup all work on the same
// single slot.
TPropertyEditorForm*& FormSlot()
{
    static TPropertyEditorForm* f = nullptr;
    return f;
}

// Strips spaces only, not tabs. "  ab " gives b = 2 and a last position of 3, so 2 characters are
// kept; a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

TPropertyEditorForm* PropertyEditorForm() { return FormSlot(); }

TPropertyEditorForm::TPropertyEditorForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("PropertyEditorForm");
    SetCaption(LoadLangString(21344));
    BorderStyle = bsSizeToolWin;
    BorderIcons = biHelp | biSystemMenu;
    KeyPreview = true;
    SetBounds(0, 0, 260, 300);
    StringGrid1 = new TStringGrid(this);
    StringGrid1->SetName("StringGrid1");
    StringGrid1->SetParent(this);
    StringGrid1->SetBounds(0, 0, ClientWidth(), ClientHeight());
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);
    // Comes after the grid and timer are made, because it uses the grid at once.
    FormCreate();
}

TPropertyEditorForm::~TPropertyEditorForm()
{
    if (FormSlot() == this) {
        FormSlot() = nullptr;
        // Both hooks capture this form, so they must not outlive it.
        PropertyDisplay().AddRow = nullptr;
        PropertyDisplay().ClearRows = nullptr;
    }
    TSemiModality::Instance().UnregisterToolWindow(this);
}

void TPropertyEditorForm::FormCreate()
{
    KeepActive = true;
    StringGrid1->SetColCount(2);
    StringGrid1->FixedCols = 0;
    StringGrid1->FixedRows = 1;
    StringGrid1->SetRowCount(2);
    StringGrid1->Options = StringGrid1->Options | goColSizing;
    StringGrid1->DefaultRowHeight = std::max(StringGrid1->DefaultRowHeight, 13 + 5);
    StringGrid1->SetCells(0, 0, LoadLangString(22825));
    StringGrid1->SetCells(1, 0, LoadLangString(20575));
    StringGrid1->OnSelectCell = [](TObject*, int, int, bool& canSelect) { canSelect = false; };
    StringGrid1->OnDrawCell = [this](TObject*, int col, int row, const TRect& rect, unsigned state) {
        StringGrid1DrawCell(col, row, rect, state);
    };
    PropertyDisplay().AddRow = [this](const std::string& name, const std::string& value, bool marked) {
        AddProperty(name, value, marked ? fsBold : 0);
    };
    PropertyDisplay().ClearRows = [this] { Clear(); };
    ResetColumnWidths();
    OnActivate = [this](TObject*) { FormActivate(); };
    TSemiModality::Instance().RegisterToolWindow(this);
    HelpContext = HelpContextOfForm("TPropertyEditorForm");
    RowStyles.assign(50, 0);
}

void TPropertyEditorForm::ResetColumnWidths()
{
    // A client width of 260 gives two columns of 129. Widths the user dragged last only until the
    // next row, activation or resize.
    const int w = StringGrid1->ClientWidth() / 2 - 1;
    StringGrid1->SetColWidths(0, w);
    StringGrid1->SetColWidths(1, w);
}

void TPropertyEditorForm::AddProperty(const std::string& name, const std::string& value, TFontStyles style)
{
    // Only a row left wholly empty is taken again: a heading (a name without a value) stays.
    int row = StringGrid1->RowCount() - 1;
    if (!StringGrid1->Cells(0, row).empty() || !StringGrid1->Cells(1, row).empty()) {
        StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
        row = StringGrid1->RowCount() - 1;
    }
    StringGrid1->SetCells(0, row, Trimmed(name));
    StringGrid1->SetCells(1, row, Trimmed(value));
    // Keeps the list longer than the row count: with 50 styles, the 50th grid row makes it 60.
    // Rows come one at a time, so one step of ten is enough.
    if (static_cast<int>(RowStyles.size()) - 1 < StringGrid1->RowCount())
        RowStyles.resize(RowStyles.size() + 10, 0);
    RowStyles[static_cast<size_t>(row)] = style;
    ResetColumnWidths();
}

void TPropertyEditorForm::Clear()
{
    StringGrid1->SetRowCount(2);
    // Row 1 survives the shrinking, so its texts and style are reset by hand; later rows get a
    // fresh style when they are added.
    StringGrid1->SetCells(0, 1, "");
    StringGrid1->SetCells(1, 1, "");
    RowStyles[1] = 0;
    // Waiting for the timer lets rows added right after the clearing count towards the caption.
    // The form is looked up when the timer fires, not captured.
    Timer1->OnTimer = [](TObject*) {
        if (TPropertyEditorForm* f = PropertyEditorForm())
            f->RefreshPropertyCaption();
    };
    Timer1->SetEnabled(true);
}

void TPropertyEditorForm::RefreshPropertyCaption()
{
    try {
        bool filled = false;
        // A heading, having no value, does not count as content.
        for (int r = 1; r < StringGrid1->RowCount() && !filled; ++r)
            filled = !StringGrid1->Cells(0, r).empty() && !StringGrid1->Cells(1, r).empty();
        SetCaption(LoadLangString(filled ? 23954 : 23955));
    } catch (const std::exception&) {
    }
    // Placed after the catch so that the timer stops even when setting the caption throws; each
    // clearing thus gives one refresh.
    Timer1->SetEnabled(false);
}

void TPropertyEditorForm::FormActivate()
{
    if (TSemiModality::Instance().Top())
        Invalidate();
    ResetColumnWidths();
}

namespace {
// The grid's draw state of the cell that has the focus.
constexpr unsigned kFocusedCell = 2;
} // namespace

void TPropertyEditorForm::StringGrid1DrawCell(int col, int row, const TRect& rect, unsigned state)
{
    TCanvas& canvas = StringGrid1->Canvas;
    canvas.Font.SetStyle(CellStyle(row));
    const std::string text = StringGrid1->Cells(col, row);
    if (col == 0 && row > 0) {
        canvas.Brush.Color = clSilver;
        canvas.FillRect(rect);
        canvas.TextOut(rect.Left + 2, rect.Top + 2, text);
        if (state & kFocusedCell)
            canvas.DrawFocusRect(rect);
    } else {
        // No cell can be selected, so none is drawn as the selected one.
        if (row > 0) {
            canvas.Brush.Color = clWindow;
            canvas.Font.SetColor(clWindowText);
            canvas.FillRect(rect);
        }
        canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, text);
    }
}

// Rows outside the list are drawn plain, which also covers painting before the list is first
// filled.
TFontStyles TPropertyEditorForm::CellStyle(int row) const
{
    return row >= 0 && row < static_cast<int>(RowStyles.size()) ? RowStyles[static_cast<size_t>(row)] : 0;
}

void TPropertyEditorForm::DoHide()
{
    Clear();
    TPellamForm::DoHide();
}

TPropertyEditorForm* CreatePropertyEditorForm()
{
    if (FormSlot())
        return FormSlot();
    FormSlot() = new TPropertyEditorForm(Application());
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // These hooks look the form up on each call, so after it is freed they answer false or do
    // nothing.
    g.PropertyWindowVisible = [] { return PropertyEditorForm() && PropertyEditorForm()->Visible(); };
    g.ShowPropertyWindow = [](bool visible) {
        if (TPropertyEditorForm* f = PropertyEditorForm())
            f->SetVisible(visible);
    };
    return FormSlot();
}

void FreePropertyEditorForm()
{
    // The destructor empties the slot too, so if the owner destroyed the form first, this deletes
    // null, which does nothing.
    delete FormSlot();
    FormSlot() = nullptr;
}
