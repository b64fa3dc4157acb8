#pragma once
// The list pages of the project properties sheet: a page whose body is one two-column tree list
// box (control 1015) of labels and values edited in place.
#include "framework/app/tPropertySheet.h"
#include "framework/app/tTreeListBox.h"

class tProjectPropertiesSheet;

class tOptionsListPropertyPage : public tOptionsPropertyPage {
public:
    tOptionsListPropertyPage(tProjectPropertiesSheet* sheet, UINT idTemplate);
    ~tOptionsListPropertyPage() override;

    tTreeListBox& List() { return m_list; }
    // Adds a row {flags, 0, -1, label, value, 0} before the row at index (at the end for the count).
    void AddRow(int index, const tString& label, const tString& value, long flags);
    // Ends the open edit, keeping its text in the row's value.
    void EndEditing();
    // Ends editing and opens the editor of the current row.
    void EditCurrentRow();

protected:
    static constexpr int kListControl = 1015;
    // The steps every list page takes when it opens: the box made ready, the rows filled, the
    // label column four tenths wide.
    void InitialiseList();
    tProjectPropertiesSheet* sheet_;
    tTreeListBox m_list;
};
