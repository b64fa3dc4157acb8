#pragma once
// The framework's duplicate point page, added by the import option sheets of the subsystems: what
// an import does with a point whose name the project already holds. Either the imported
// coordinates are merged into the existing point (the default), or the import stores a second
// point of that name. The choice is the project setting the record writers read when an import
// starts ("Merge Always" in section "Import" of the project configuration): the page shows it when
// it opens and writes it back when its sheet is confirmed.
#include "framework/app/tPropertySheet.h"

class CDuplicatePointOptions : public tPropertyPage {
public:
    enum { MergeWithExisting = 0, KeepSeparate = 1 };

    // The callers name their own template and caption; the page always shows the framework's own
    // template. A caption of 0 keeps the template's ("Duplicate Points").
    explicit CDuplicatePointOptions(UINT idTemplate = 0, UINT idCaption = 0);

    // The project's setting: 1 merge into the existing point, 0 keep a second point. 1 without an
    // open project or without the setting.
    static int MergeAlways();
    // Writes the setting to the open project's configuration; 0 when it could not be written.
    static int SetMergeAlways(int merge);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The choice shown on the page: MergeWithExisting or KeepSeparate.
    int m_nAction = MergeWithExisting;
    // Set when OnOK could not store the choice.
    int m_nStoreFailed = 0;
};
