#pragma once
// The CAD subsystem's command target: the commands of the "CAD" workspace's menu and tool bar.
// It carries no data. Commands whose dialogs come with later work call through tCADSeams; while
// their entry is empty they are greyed and do nothing.
#include "platform/mfc/CmdTarget.h"

class tCADCommandTarget : public CCmdTarget {
public:
    tCADCommandTarget() = default;
    ~tCADCommandTarget() override = default;

    // Command ids.
    enum : unsigned {
        kLayerVisibility = 123,
        kEditLine = 127,
        kEditArc = 128,
        kEditCurve = 129,
        kApplyAnnotationTemplate = 132,
        kSelectByLayer = 136,
        kFeatureCodeProcessing = 146,
        kSelectByStyle = 32987,
        kTerrainModelLink = 33154,
        kTerrainModelLinkList = 33155,
        kRoadLink = 33158,
        kRoadPointsExport = 33161,
        kSurveyDataLayers = 33316,
        kAddText = 33397,
        kSelectByFeatureType = 33416,
        kAnnotationTemplates = 33427,
        kRunTerrainModelLink = 33442,
    };
    // Text numbers: the road link program is being started; it could not be started or refused
    // the project.
    static constexpr unsigned kRoadLinkStarting = 212;
    static constexpr unsigned kRoadLinkFailed = 109;

    void OnLayerVisibility();
    void OnEditLine();
    void OnEditArc();
    void OnEditCurve();
    void OnApplyAnnotationTemplate();
    void OnSelectByLayer();
    void OnFeatureCodeProcessing();
    void OnSelectByStyle();
    void OnTerrainModelLink();
    void OnTerrainModelLinkList();
    void OnRoadLink();
    void OnRoadPointsExport();
    void OnSurveyDataLayers();
    void OnAddText();
    void OnSelectByFeatureType();
    void OnAnnotationTemplates();
    void OnRunTerrainModelLink();

    void OnUpdateLayerVisibility(CCmdUI* ui);
    void OnUpdateEditPacket(CCmdUI* ui);
    void OnUpdateApplyAnnotationTemplate(CCmdUI* ui);
    void OnUpdateSelectByLayer(CCmdUI* ui);
    void OnUpdateFeatureCodeProcessing(CCmdUI* ui);
    void OnUpdateTerrainModelLink(CCmdUI* ui);
    void OnUpdateTerrainModelLinkList(CCmdUI* ui);
    void OnUpdateRoadPointsExport(CCmdUI* ui);
    void OnUpdateSurveyDataLayers(CCmdUI* ui);
    void OnUpdateAddText(CCmdUI* ui);
    void OnUpdateSelectByFeatureType(CCmdUI* ui);
    void OnUpdateAnnotationTemplates(CCmdUI* ui);
    void OnUpdateRunTerrainModelLink(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()
};
