#pragma once
// The report headings page of the project properties sheet (template 259): one row per heading of
// the project configuration, name and text; a context menu adds, renames and deletes headings. On
// OK the texts are stored with their macros substituted, unless the project is a template.
#include "desktop/project/tOptionsListPropertyPage.h"

class tOptionsProjectHeadingsPage : public tOptionsListPropertyPage {
public:
    enum { IDD = 259 };
    explicit tOptionsProjectHeadingsPage(tProjectPropertiesSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;

    void OnAddHeading();
    void OnRenameHeading();
    void OnDeleteHeading();
    void OnRowChanged() { EditCurrentRow(); }
    void OnValueChanged(NMHDR*, LRESULT*) { MarkModified(1); }
    void OnContextMenu(CWnd* wnd, CPoint point);

    int StructureChanged() const { return structureChanged_; }

private:
    void Save();
    tArrayOfStrings Labels();

    int structureChanged_ = 0;

    DECLARE_MESSAGE_MAP()
};
