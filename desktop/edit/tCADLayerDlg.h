#pragma once
// The layer manager (template 251): the project's layers in one grid, tLayerGrid, where the user
// renames them, gives them styles, makes them selectable or visible, chooses the current layer, adds
// and deletes layers. Nothing reaches the project before OK, which writes it all as one undoable
// action.
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <string>
#include <vector>

class tCADLayerDlg;
class tMapLayer;

class tLayerGrid : public CGXGridWnd {
public:
    enum : ROWCOL { kHandle = 1, kName = 2, kPointStyle = 3, kLineStyle = 4, kTextStyle = 5, kNotSelectable = 6, kVisible = 7 };
    ROWCOL SelectionColumn = 0;
    bool SelectionBusy = false;
    // A left click on the current cell was passed on as a Ctrl-click; its release follows as one.
    bool CtrlClickPending = false;
    tCADLayerDlg* Dialog = nullptr;

    // The selected rows (the current row when nothing is selected), first to last.
    std::vector<ROWCOL> SelectedRows() const;
    // The rows selected in the column alone: a value chosen in one of them reaches them all.
    void SelectRowsInColumn(const std::vector<ROWCOL>& rows, ROWCOL col);
    // Selects the one row across the columns.
    void SelectRow(ROWCOL row);
    // One selected row becomes the whole row (the header row excepted), several the cells of the
    // selection's column.
    void NormaliseSelection();

    // A plain click on the current cell keeps the row selection and reaches the cell's control
    // (it goes on as a Ctrl-click); a click elsewhere stores the cell being edited first and is
    // dropped when the cell refuses. The middle and right buttons act as the left one.
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt) { OnLButtonDown(AsLeft(flags), pt); }
    void OnRButtonUp(UINT flags, CPoint pt) { OnLButtonUp(AsLeft(flags), pt); }
    void OnMButtonDown(UINT flags, CPoint pt) { OnLButtonDown(AsLeft(flags), pt); }
    void OnMButtonUp(UINT flags, CPoint pt) { OnLButtonUp(AsLeft(flags), pt); }

protected:
    bool OnEndEditing(ROWCOL row, ROWCOL col) override;
    void OnCheckBoxClicked(ROWCOL row, ROWCOL col) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    bool LimitSelection(CGXRange* range, bool dragging, bool byKey) override;
    void OnChangedSelection(const CGXRange* range, bool dragging, bool byKey) override;
    bool CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags) override;
    // Selected cells other than the current one are drawn in the highlight colours (not inverted).
    void CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type) override;

private:
    static UINT AsLeft(UINT flags) { return (flags & ~(MK_RBUTTON | MK_MBUTTON)) | MK_LBUTTON; }
    // Writes the value of the row's cell into the column of the other selected rows.
    void CopyToSelectedRows(ROWCOL row, ROWCOL col);

    DECLARE_MESSAGE_MAP()
};

class tCADLayerDlg : public tDialog {
public:
    enum { IDD = 251 };
    explicit tCADLayerDlg(CWnd* parent = nullptr);
    ~tCADLayerDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void NewLayer();
    void DeleteLayer();
    void MakeCurrentLayer();
    void AddLayerRow(long handle, const std::string& name, long point, long line, long text, bool selectable, bool visible);
    tLayerTbl ReadLayerRow(ROWCOL row);
    void UpdateLayerButtons();
    void SetCurrentLayerRow(ROWCOL row);
    std::string MakeUniqueLayerName(const std::string& name, ROWCOL skip);
    tLayerGrid& Grid() { return grid_; }

    static bool IsLayerVisible(tMapLayer& layer);
    static void SetLayerVisible(tMapLayer& layer, bool visible);
    static void SetLayerSelectable(tMapLayer& layer, bool selectable);

    std::vector<long> DeletedLayerHandles;
    tArrayOfStrings DeletedLayerNames;
    ROWCOL CurrentLayerRow = 0;

private:
    tLayerGrid grid_;
    CButton delete_, current_;
    WORD styleIds_[5] = {};

    DECLARE_MESSAGE_MAP()
};
