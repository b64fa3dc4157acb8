#pragma once
// The framework's tree list box: a two-column list (a label and a value) whose values the user
// edits in place, row by row.
//
// tVirtualTreeListBox keeps the state of the box (current row, first visible row, the row whose
// text the value exchange reads, the row field input acts on, the row under validation), the
// in-place editors (a plain edit, a macro-aware edit, a combo box), the header and the image list.
// It reaches its rows only through the virtual row access after CompareItem, so a derived box may
// keep them where it likes; tTreeListBox keeps them in an array in display order.
//
// Editing: Edit opens the editor that fits the current row's flags (choice rows the combo box,
// macro rows the macro-aware edit, other rows the plain edit) on rows marked editable. ClearEdit(0)
// ends the edit and leaves the edited text in the row's value; a value that changed marks the row
// modified and sends WM_NOTIFY TLN_VALUECHANGED. A choice row keeps its editor open while its text
// is not one of the list's entries (ClearEdit then answers FALSE). ClearEdit(1) drops the edit.
//
// Notifications to the parent: WM_COMMAND code TLN_SELCHANGE when the user makes a row current;
// WM_NOTIFY, each with an NMTREELIST naming the row: TLN_EXPAND (the user asks to show or hide the
// rows under an expandable row; the parent inserts or deletes them), TLN_DROPDOWN (a choice row's
// editor is about to open: fill GetComboEditor() now), TLN_VALUECHANGED (a row's value changed) and
// TLN_ENDEDIT (an edit ended with its text kept, changed or not: GetModify tells; an edit dropped
// with ClearEdit(1) or Escape sends nothing). The box changes no state after sending one, so the
// parent may change the rows and open or close edits while it handles it.
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <memory>
#include <vector>

class tMacroEditWizard;

// Row flags.
inline constexpr long TLF_EDITABLE = 0x001;  // the user may edit the value
inline constexpr long TLF_TEXT = 0x004;      // free text
inline constexpr long TLF_CHOICE = 0x008;    // picked from the drop-down list, checked against it
inline constexpr long TLF_MODIFIED = 0x010;  // the user changed the value
inline constexpr long TLF_BLOCKEND = 0x020;  // last row of a block
inline constexpr long TLF_EXPANDABLE = 0x080;  // rows of a higher level may be shown under it
inline constexpr long TLF_MACROS = 0x100;    // the value may hold macros

// Notifications of the box.
inline constexpr UINT TLN_SELCHANGE = 1;       // WM_COMMAND: the current row changed
inline constexpr UINT TLN_EXPAND = 1247;       // WM_NOTIFY: show or hide the rows under a row
inline constexpr UINT TLN_DROPDOWN = 1248;     // WM_NOTIFY: a choice row's list is about to open
inline constexpr UINT TLN_VALUECHANGED = 1249; // WM_NOTIFY: a row's value changed
inline constexpr UINT TLN_ENDEDIT = 1250;      // WM_NOTIFY: an edit of a row ended, its text kept

struct NMTREELIST {
    NMHDR hdr;
    int row;
};

// One row, in field order.
struct tTreeNode {
    long flags = 0;
    long level = 0;      // indentation level
    long limit = -1;     // the most characters of the value; -1 for no limit
    tString label;
    tString value;
    long data = 0;
};

// The column header: two columns, the label's and the value's.
class tTreeListHeaderCtrl : public CWnd {
public:
    void SetTitles(const tString& label, const tString& value);
    const tString& Title(int column) const { return column == 0 ? m_label : m_value; }
    // Splits the width: the label column takes ratio of it (0 to 1), the value column the rest.
    void Divide(int width, double ratio);
    int ColumnWidth(int column) const { return column == 0 ? m_nLabelWidth : m_nValueWidth; }
    const char* ControlKind() const override { return "header"; }

private:
    tString m_label;
    tString m_value;
    int m_nLabelWidth = 0;
    int m_nValueWidth = 0;
};

// An edit whose text may hold report macros (field codes). The wizard that offers the field codes
// belongs to the caller; the edit only keeps it.
class tMacroAwareEdit : public CEdit {
public:
    explicit tMacroAwareEdit(tMacroEditWizard* wizard = nullptr) : m_pWizard(wizard) {}
    tMacroEditWizard* Wizard() const { return m_pWizard; }
    // Puts a field code in place of the selection, as "%code%", and marks the text modified.
    void InsertMacro(const tString& code);
    // The field menu of the wizard at the screen point: the chosen field's code replaces the
    // selection. False when there is no menu to offer (no wizard, no fields, a read-only edit).
    bool ShowFieldMenu(CPoint at);

protected:
    // The context menu of an edit with a wizard is its field menu; the message then answers 1.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    tMacroEditWizard* m_pWizard;
};

class tVirtualTreeListBox : public CWnd {
public:
    tVirtualTreeListBox();
    ~tVirtualTreeListBox() override;

    // Owner-drawn rows.
    virtual void DrawItem(CDC* dc, int row, const RECT& rect);
    virtual int MeasureItem(int row) const;
    virtual int CompareItem(int row1, int row2) const;
    // Row access; null outside the rows.
    virtual tTreeNode* GetNode(int row) = 0;
    virtual int GetNodeCount() const = 0;

    // Makes the editors and the header once the box is a window; FALSE when it is not.
    BOOL Initialize();
    bool IsInitialized() const { return m_header != nullptr; }
    // The label column's share of the width.
    void DividerRatio(double ratio);
    double GetDividerRatio() const { return m_dRatio; }

    int GetCurSel() const { return m_nCurSel; }
    // The program's choice of the current row (no notification); -1 or a row outside clears it.
    // An open edit is ended first (ClearEdit(0)).
    int SetCurSel(int row);
    int GetCount() const { return GetNodeCount(); }
    int GetTopIndex() const { return m_nTopIndex; }
    int SetTopIndex(int row);
    // Rows that fit in the client area.
    int VisibleRows() const;
    // The rectangle of a visible row (client pixels), 0; -1 for a row out of sight or out of range.
    int GetItemRect(int row, RECT& rect) const;
    // The row under a client point, -1 for none.
    int RowFromPoint(POINT point) const;

    // The row the value exchange reads and writes, the row field input acts on (a selection makes
    // it the row selected), the row under validation; -1 when none.
    int m_nExchangeRow = -1;
    int m_nFFIRow = -1;
    int m_nValidateRow = -1;

    // Runs the exchange of every row in order; the exchange row is reset afterwards, also when the
    // exchange throws.
    template <class Exchange>
    void ExchangeEveryRow(Exchange exchange)
    {
        try {
            for (int row = 0; row < GetNodeCount(); ++row) exchange(row);
        } catch (...) {
            m_nExchangeRow = -1;
            throw;
        }
        m_nExchangeRow = -1;
    }
    // A row shown through its dialog's exchange control: the row takes the text unmodified, and an
    // editor open on the row shows it too, so that ending the edit keeps it.
    void TakeExchangedText(int row, const tString& text);

    // In-place editing.
    BOOL Edit();
    BOOL Editing() const { return m_nEditRow >= 0; }
    int EditRow() const { return m_nEditRow; }
    BOOL ClearEdit(int discard);
    // The modified mark of a row.
    BOOL GetModify(int row);
    void SetModify(BOOL modified, int row);
    void InvalidateItem(int row);
    // The editor of the open edit (null when none); the combo box the page fills on TLN_DROPDOWN.
    CWnd* GetEditor() const;
    CComboBox* GetComboEditor() const { return m_combo.get(); }
    tTreeListHeaderCtrl* GetHeader() const { return m_header.get(); }
    CImageList& ImageList() { return m_images; }

    // Whether the rows under an expandable row are shown (the next row has a higher level).
    bool IsExpanded(int row);

    // The user's calls (front end and tests): a click on a row makes it current and notifies the
    // parent; a click on an expandable row's mark ends an open edit and asks the parent to show or
    // hide the rows under it (false when the row is not expandable or the edit stays open);
    // typing goes to the open editor; Enter ends the edit, Escape drops it.
    void UserClickRow(int row);
    bool UserToggleRow(int row);
    bool UserType(const tString& text);
    bool UserPressEnter();
    void UserPressEscape();

    const char* ControlKind() const override { return "treelist"; }

protected:
    // Rows were inserted or removed at row (count > 0 inserted, < 0 removed): the current, edited
    // and first visible rows follow their rows.
    void RowsChanged(int row, int count);

private:
    bool ChoiceAccepted(const tString& text) const;

    int m_nCurSel = -1;
    int m_nTopIndex = 0;
    int m_nEditRow = -1;
    double m_dRatio = 0.5;
    std::unique_ptr<CEdit> m_edit;
    std::unique_ptr<tMacroAwareEdit> m_macroEdit;
    std::unique_ptr<CComboBox> m_combo;
    std::unique_ptr<tTreeListHeaderCtrl> m_header;
    CImageList m_images;
};

class tTreeListBox : public tVirtualTreeListBox {
public:
    tTreeNode* GetNode(int row) override;
    int GetNodeCount() const override { return static_cast<int>(m_nodes.size()); }

    // Inserts a copy of the node before the row (at the end for -1 or the row count); answers its
    // index, -1 for another index outside 0 to the row count.
    int StoreNode(int row, const tTreeNode& node);
    // Removes the row; FALSE outside the rows. An open edit of that row is dropped.
    BOOL DeleteNode(int row);
    void DeleteAll();

private:
    std::vector<tTreeNode> m_nodes;
};
