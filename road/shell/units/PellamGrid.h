#pragma once
// The grid of the program's tabular editors: a string grid whose chosen columns are edited
// through drop-down lists floating over the current row's cell, with keyboard moves between
// selectable cells in all four directions that wrap around, and column widths that the registry
// keeps per grid.
#include "platform/vcl/Grids.h"

#include <memory>

class TPellamGrid;
class TPellamComboBox;

// One combo box attached to a column.
struct TComboBoxCell {
    TPellamComboBox* ComboBox = nullptr;
    int Column = 0;
    int Number = 0;
};
using TComboBoxCellList = std::vector<std::unique_ptr<TComboBoxCell>>;

using TCombosMoveEvent = std::function<void(TObject* sender, int col, int row)>;
using TQuerySelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using TTabKeyPressedEvent = std::function<void(TObject* sender, TShiftState shift, unsigned short& key)>;

enum TGridMove { gmLeft, gmUp, gmRight, gmDown };

class TPellamGrid : public TStringGrid {
    VCL_CLASS(TPellamGrid)
public:
    explicit TPellamGrid(TComponent* owner);
    ~TPellamGrid() override;

    TCombosMoveEvent OnCombosMove;
    TQuerySelectCellEvent OnQuerySelectCell;
    TTabKeyPressedEvent OnTabKeyPressed;
    TColor LineColor = 0x808080;

    void AddComboCell(TPellamComboBox* combo, int column, int number);
    void ComboChanged(TPellamComboBox* combo);
    void InsertRow(int row);
    void DeleteRow(int row) override { TStringGrid::DeleteRow(row); }
    void RefreshCombos();
    const TComboBoxCellList& ComboCells() const { return cells_; }

    // A cell the keyboard may move to: not fixed, and allowed by OnQuerySelectCell.
    bool CellSelectable(int col, int row);
    // Moves to the next selectable cell in the direction (wrapping around); false when the search
    // came back to the current cell.
    bool MoveToCell(TGridMove move);

    void KeyDown(unsigned short& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;
    void SetBounds(int left, int top, int width, int height) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    bool SelectCell(int c, int r) override;
    void TopLeftChanged() override;

private:
    void PlaceCombos(int c, int r, bool rowChanged);
    void HideInvisibleCombos();
    TComboBoxCellList cells_;
    bool firstMove_ = true;
    bool suspended_ = false;
};

class TPellamComboBox : public TComboBox {
    VCL_CLASS(TPellamComboBox)
public:
    explicit TPellamComboBox(TComponent* owner);
    ~TPellamComboBox() override;
    TPellamGrid* Grid = nullptr;
    TComboBoxCell* Cell = nullptr;
    // The box asks for the Tab key only while its list is closed.
    bool WantsTab() const { return !DroppedDown(); }
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(char& key) override;

protected:
    void EnabledChanged() override;
};

void RegisterPellamGrid();
