#pragma once
// The base of the timeline's tables: a report list whose rows carry a warning bit, with a focused
// column moved by Tab and the arrow keys, and single cells edited in place by an edit box, a time
// box or a combo box chosen per column. Each step of an edit goes to the derived class as a
// message the view sends to itself: LV3M_FILLCOMBO fills a new combo box, LV3M_BEGINEDIT loads a
// new edit or time box, LV3M_CELLCHANGED takes the new text (already in the cell); -1 refuses
// or rejects, and a rejected text is put back with a beep.
//
// Focused column: -1 the whole row, -2 nothing. Shift+Tab from -2 goes to the last column of the
// last row.
#include "platform/mfc/Controls.h"

#include <memory>
#include <vector>

inline constexpr UINT LV3M_FILLCOMBO = WM_USER + 53;
inline constexpr UINT LV3M_CELLCHANGED = WM_USER + 60;
inline constexpr UINT LV3M_BEGINEDIT = WM_USER + 61;
// The state bit of a warning row.
inline constexpr UINT kListWarningState = 0x10;

class CListView3 : public CListCtrl {
    DECLARE_DYNAMIC(CListView3)
public:
    enum : short { CellEditNone = 0, CellEditText = 1, CellEditTime = 2, CellEditDropList = -1, CellEditDropDown = -2 };
    enum : UINT { kEditorId = 666 };

    CListView3() = default;
    ~CListView3() override;

    short GetColumnEditKind(int column) const;
    short SetColumnEditKind(int column, short kind);
    int GetFocusColumn() const { return m_nFocusCol; }
    void SetFocusColumn(int column) { m_nFocusCol = column; }
    CWnd* GetCellEditor() const { return m_bEditing ? m_pEditor.get() : nullptr; }
    int GetEditRow() const { return m_nEditRow; }
    int FindSelectedRow(bool first) const;
    // The row alone selected and focused; a column other than -2 becomes the focused one.
    bool SelectRow(int row, int column);
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(bool commit);
    void RefreshCellEditor();
    // Tab (with Shift backwards), Enter, Escape, Left, Right, Up and Down as the list takes them;
    // true when the key was the view's.
    virtual bool OnListKey(UINT key, bool shift);

protected:
    int m_bEditing = 0;
    int m_nFocusCol = -2;
    int m_nEditRow = -1;
    std::vector<short> m_editKinds;
    std::unique_ptr<CWnd> m_pEditor;

private:
    int LastColumn() const { return GetColumnCount() - 1; }
    static LPARAM Cell(int row, int column) { return MAKELPARAM(static_cast<WORD>(row), static_cast<WORD>(column)); }
};
