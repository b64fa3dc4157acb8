#pragma once
// The string grid: columns and rows of texts with fixed columns and rows, the current cell, cell
// selection through SelectCell (OnSelectCell may refuse), column widths, scrolling by top row and
// left column, and an in-place editor for goEditing.
#include "platform/vcl/StdCtrls.h"

enum TGridOption : unsigned {
    goFixedVertLine = 1,
    goFixedHorzLine = 2,
    goVertLine = 4,
    goHorzLine = 8,
    goRangeSelect = 16,
    goDrawFocusSelected = 32,
    goRowSizing = 64,
    goColSizing = 128,
    goRowMoving = 256,
    goColMoving = 512,
    goEditing = 1024,
    goTabs = 2048,
    goRowSelect = 4096,
    goAlwaysShowEditor = 8192,
    goThumbTracking = 16384,
};
using TGridOptions = unsigned;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using TDrawCellEvent = std::function<void(TObject* sender, int col, int row, const TRect& rect, unsigned state)>;

class TCustomGrid;

class TInplaceEdit : public TCustomEdit {
    VCL_CLASS(TInplaceEdit)
public:
    explicit TInplaceEdit(TCustomGrid& grid);
    void UserSetText(const std::string& text) override;

private:
    TCustomGrid& grid_;
};

class TCustomGrid : public TCustomControl {
    VCL_CLASS(TCustomGrid)
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    virtual void SetColCount(int n);
    virtual void SetRowCount(int n);
    int FixedCols = 1, FixedRows = 1;
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    int GridLineWidth = 1;
    TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int ColWidths(int c) const;
    void SetColWidths(int c, int w);
    int RowHeights(int r) const;
    void SetRowHeights(int r, int h);
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int c) { FocusCell(c, row_); }
    void SetRow(int r) { FocusCell(col_, r); }
    // Makes (c, r) the current cell when SelectCell allows it; answers whether it moved there.
    bool FocusCell(int c, int r);
    int TopRow() const { return topRow_; }
    void SetTopRow(int r);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int c);
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The cell's rectangle in the grid's client area; empty when it is scrolled out of view.
    TRect CellRect(int c, int r) const;
    bool EditorMode() const { return editor_ && editor_->Visible(); }
    void SetEditorMode(bool on);
    TInplaceEdit* InplaceEditor() const { return editor_; }
    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnTopLeftChanged;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void KeyDown(unsigned short& key, TShiftState shift) override;

    virtual std::string GetEditText(int c, int r) const;
    virtual void SetEditText(int c, int r, const std::string& text);

protected:
    virtual bool SelectCell(int c, int r);
    virtual void TopLeftChanged();
    // Removes row r, moving the rows below up.
    virtual void DeleteRow(int r);
    void MoveCurrent(int c, int r);

private:
    int colCount_ = 5, rowCount_ = 5;
    std::vector<int> colWidths_, rowHeights_;
    int col_ = 1, row_ = 1;
    int topRow_ = 1, leftCol_ = 1;
    TInplaceEdit* editor_ = nullptr;
};

class TDrawGrid : public TCustomGrid {
    VCL_CLASS(TDrawGrid)
public:
    using TCustomGrid::TCustomGrid;
};

class TStringGrid : public TDrawGrid {
    VCL_CLASS(TStringGrid)
public:
    explicit TStringGrid(TComponent* owner);
    std::string Cells(int c, int r) const;
    void SetCells(int c, int r, const std::string& text);
    void SetColCount(int n) override;
    void SetRowCount(int n) override;
    std::string GetEditText(int c, int r) const override;
    void SetEditText(int c, int r, const std::string& text) override;

protected:
    void DeleteRow(int r) override;

private:
    std::vector<std::vector<std::string>> cells_; // [row][col]
};
