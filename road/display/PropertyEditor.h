#pragma once
// The property window: one tool window, made at program start, that lists the properties of what
// the user last selected in a display window as rows of names and values, each row with its own
// font style. No cell can be selected; its caption tells, a tenth of a second after it was
// emptied, whether it lists anything.
#include "road/shell/units/PellamForms.h"

#include <vector>

class TStringGrid;
struct TRect;
class TTimer;

class TPropertyEditorForm : public TPellamForm {
    VCL_CLASS(TPropertyEditorForm)
public:
    explicit TPropertyEditorForm(TComponent* owner);
    ~TPropertyEditorForm() override;

    TStringGrid* StringGrid1 = nullptr;
    TTimer* Timer1 = nullptr;
    // The font style of each grid row.
    std::vector<TFontStyles> RowStyles;

    void FormCreate();
    // Appends a row, or fills the last one while it lacks a name or a value.
    void AddProperty(const std::string& name, const std::string& value, TFontStyles style);
    // Back to the header and one empty row; the caption follows on the timer.
    void Clear();
    void RefreshPropertyCaption();
    void FormHide() { Clear(); }
    void FormActivate();
    void FormResize() { ResetColumnWidths(); }
    // The font style a cell is drawn in, and the grid's draw handler: the row's style; the names
    // below the header on silver.
    TFontStyles CellStyle(int row) const;
    void StringGrid1DrawCell(int col, int row, const TRect& rect, unsigned state);
    void ResetColumnWidths();

protected:
    void DoHide() override;
};

// The program's property window (made once at start); null before.
TPropertyEditorForm* PropertyEditorForm();
// Makes the window (owned by the application), fills the property hook of the display model and
// the display windows' show and visible hooks; answers the window.
TPropertyEditorForm* CreatePropertyEditorForm();
void FreePropertyEditorForm();
