#pragma once
// The new layer dialog (template 117): a layer's name, the point, line and text styles it draws
// with, whether it shows in the active plan view and whether its entities can be picked; OK adds
// it as one undoable step.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

class tNewLayerDlg : public tDialog {
public:
    enum { IDD = 117 };
    explicit tNewLayerDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    tString LayerName;
    long LayerHandle = 0;
    long PointStyleID = 0;
    long LineStyleID = 0;
    long TextStyleID = 0;
};
