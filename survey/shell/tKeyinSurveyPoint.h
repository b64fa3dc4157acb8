#pragma once
// The key-in survey point dialog (template 2076): the user types in a point (name, feature code,
// description, layer, point style) and one coordinate in grid, local or global (WGS-84) form with
// its qualities. Each Add writes the point and its coordinate row as one undoable step attributed to
// the keyed-in source and prepares the next point (the next automatic name, empty coordinate).
// Made with new and run semi-modally by the desktop's command 33395.
#include "framework/app/CSeparator.h"
#include "framework/app/tCoordGroup.h"
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/ToolTip.h"

class tKeyinSurveyPoint : public tDialog {
    DECLARE_DYNAMIC(tKeyinSurveyPoint)
public:
    enum { IDD = 2076 };

    explicit tKeyinSurveyPoint(CWnd* parent = nullptr);
    ~tKeyinSurveyPoint() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int DoFFI(tFFI* ffi) override;

    // When the project's plane has no origin yet, offers the point about to be added as its
    // origin; 0 when the user cancelled (nothing is added).
    int OfferAsPlaneOrigin();
    void OnAddPoint();
    void OnDisplayTypeChanged();
    void OnSaveAsTypeChanged();
    // A double click in the plan view adds the point at once.
    static void DoubleClickAdd(CWnd* dialog);

    tString m_pointName;
    tCoordGroup m_coordGroup;
    tString m_featureCode;
    tString m_description;
    long m_layerID = 0;
    long m_pointStyleID = 0;
    CSeparator m_separator1;
    CSeparator m_separator2;
    unsigned m_nameLength = 256;

private:
    CToolTipCtrl m_toolTips;

    DECLARE_MESSAGE_MAP()
};
