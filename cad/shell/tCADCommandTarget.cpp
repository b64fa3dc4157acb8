#include "cad/shell/tCADCommandTarget.h"

#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tInterfaceLoader.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

namespace cad_commands {

tCADSeams& Seams() { return tCADSeams::Current(); }

void Enable(CCmdUI* ui, bool on)
{
    if (ui)
        ui->Enable(on ? TRUE : FALSE);
}

bool AnyLayerSelectable()
{
    const tLayerNameLib* layers = tDesktop::TheLayerNames();
    return layers && layers->AnySelectable();
}

template <class Entry>
void CallIfSet(const Entry& entry)
{
    if (entry)
        entry();
}

} // namespace cad_commands

BEGIN_MESSAGE_MAP(tCADCommandTarget, CCmdTarget)
    ON_COMMAND(kLayerVisibility, OnLayerVisibility)
    ON_UPDATE_COMMAND_UI(kLayerVisibility, OnUpdateLayerVisibility)
    ON_COMMAND(kEditLine, OnEditLine)
    ON_UPDATE_COMMAND_UI(kEditLine, OnUpdateEditPacket)
    ON_COMMAND(kEditArc, OnEditArc)
    ON_UPDATE_COMMAND_UI(kEditArc, OnUpdateEditPacket)
    ON_COMMAND(kEditCurve, OnEditCurve)
    ON_UPDATE_COMMAND_UI(kEditCurve, OnUpdateEditPacket)
    ON_COMMAND(kApplyAnnotationTemplate, OnApplyAnnotationTemplate)
    ON_UPDATE_COMMAND_UI(kApplyAnnotationTemplate, OnUpdateApplyAnnotationTemplate)
    ON_COMMAND(kSelectByLayer, OnSelectByLayer)
    ON_UPDATE_COMMAND_UI(kSelectByLayer, OnUpdateSelectByLayer)
    ON_COMMAND(kFeatureCodeProcessing, OnFeatureCodeProcessing)
    ON_UPDATE_COMMAND_UI(kFeatureCodeProcessing, OnUpdateFeatureCodeProcessing)
    ON_COMMAND(kSelectByStyle, OnSelectByStyle)
    ON_UPDATE_COMMAND_UI(kSelectByStyle, OnUpdateSelectByLayer)
    ON_COMMAND(kTerrainModelLink, OnTerrainModelLink)
    ON_UPDATE_COMMAND_UI(kTerrainModelLink, OnUpdateTerrainModelLink)
    ON_COMMAND(kTerrainModelLinkList, OnTerrainModelLinkList)
    ON_UPDATE_COMMAND_UI(kTerrainModelLinkList, OnUpdateTerrainModelLinkList)
    ON_COMMAND(kRoadLink, OnRoadLink)
    ON_COMMAND(kRoadPointsExport, OnRoadPointsExport)
    ON_UPDATE_COMMAND_UI(kRoadPointsExport, OnUpdateRoadPointsExport)
    ON_COMMAND(kSurveyDataLayers, OnSurveyDataLayers)
    ON_UPDATE_COMMAND_UI(kSurveyDataLayers, OnUpdateSurveyDataLayers)
    ON_COMMAND(kAddText, OnAddText)
    ON_UPDATE_COMMAND_UI(kAddText, OnUpdateAddText)
    ON_COMMAND(kSelectByFeatureType, OnSelectByFeatureType)
    ON_UPDATE_COMMAND_UI(kSelectByFeatureType, OnUpdateSelectByFeatureType)
    ON_COMMAND(kAnnotationTemplates, OnAnnotationTemplates)
    ON_UPDATE_COMMAND_UI(kAnnotationTemplates, OnUpdateAnnotationTemplates)
    ON_COMMAND(kRunTerrainModelLink, OnRunTerrainModelLink)
    ON_UPDATE_COMMAND_UI(kRunTerrainModelLink, OnUpdateRunTerrainModelLink)
END_MESSAGE_MAP()

void tCADCommandTarget::OnLayerVisibility()
{
    tCADSeams& seams = cad_commands::Seams();
    if (!seams.layerVisibility)
        return;
    CWnd* planView = nullptr;
    if (!seams.layerVisibility(planView))
        return;
    // The current selection set again, so that its subscribers drop what the hidden layers hold.
    if (KodrinClient* client = tDesktop::Client())
        if (tSelectionSet* current = client->TheSelectionSet()) {
            tSelectionSet copy(*current);
            client->TheSelectionSet(copy, 0);
        }
    if (planView)
        tDesktop::RedrawPlanViews();
}

void tCADCommandTarget::OnEditLine()
{
    if (cad_commands::Seams().editPacket) cad_commands::Seams().editPacket(0);
}

void tCADCommandTarget::OnEditArc()
{
    if (cad_commands::Seams().editPacket) cad_commands::Seams().editPacket(2);
}

void tCADCommandTarget::OnEditCurve()
{
    if (cad_commands::Seams().editPacket) cad_commands::Seams().editPacket(1);
}

void tCADCommandTarget::OnApplyAnnotationTemplate() { cad_commands::CallIfSet(cad_commands::Seams().applyAnnotationTemplate); }
void tCADCommandTarget::OnSelectByLayer() { cad_commands::CallIfSet(cad_commands::Seams().selectByLayer); }
void tCADCommandTarget::OnFeatureCodeProcessing() { cad_commands::CallIfSet(cad_commands::Seams().processFeatureCodes); }
void tCADCommandTarget::OnSelectByStyle() { cad_commands::CallIfSet(cad_commands::Seams().selectByStyle); }
void tCADCommandTarget::OnTerrainModelLink() { cad_commands::CallIfSet(cad_commands::Seams().terrainModelLink); }
void tCADCommandTarget::OnTerrainModelLinkList() { cad_commands::CallIfSet(cad_commands::Seams().terrainModelLinkList); }
void tCADCommandTarget::OnRoadPointsExport() { cad_commands::CallIfSet(cad_commands::Seams().roadPointsExport); }
void tCADCommandTarget::OnSurveyDataLayers() { cad_commands::CallIfSet(cad_commands::Seams().surveyDataLayers); }
void tCADCommandTarget::OnAddText() { cad_commands::CallIfSet(cad_commands::Seams().addText); }
void tCADCommandTarget::OnSelectByFeatureType() { cad_commands::CallIfSet(cad_commands::Seams().selectByFeatureType); }
void tCADCommandTarget::OnAnnotationTemplates() { cad_commands::CallIfSet(cad_commands::Seams().annotationTemplates); }
void tCADCommandTarget::OnRunTerrainModelLink() { cad_commands::CallIfSet(cad_commands::Seams().runTerrainModelLink); }

// Starts the road link program on the open project: a connection kept from an earlier start is
// reused while its program answers, and replaced when it does not.
void tCADCommandTarget::OnRoadLink()
{
    Kodrin::StatusBarMessage(kRoadLinkStarting);
    IDispatch* link = tPellamInterface::Global().Interface();
    Kodrin::ResetStatusBarMessage();
    const tString folder = tCADSubSystem::TheClient()->ProjectDirectory();
    if (!link || !IOlePellam::Execute(link, folder.GetString()))
        AfxMessageBox(LoadStr(kRoadLinkFailed), MB_OK);
}

void tCADCommandTarget::OnUpdateLayerVisibility(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().layerVisibility)); }
void tCADCommandTarget::OnUpdateEditPacket(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().editPacket)); }
void tCADCommandTarget::OnUpdateApplyAnnotationTemplate(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().applyAnnotationTemplate)); }

void tCADCommandTarget::OnUpdateSelectByLayer(CCmdUI* ui)
{
    const tCADSeams& seams = cad_commands::Seams();
    const bool filled = ui && ui->m_nID == kSelectByStyle ? static_cast<bool>(seams.selectByStyle) : static_cast<bool>(seams.selectByLayer);
    cad_commands::Enable(ui, filled && cad_commands::AnyLayerSelectable());
}

void tCADCommandTarget::OnUpdateFeatureCodeProcessing(CCmdUI* ui)
{
    bool any = false;
    if (cad_commands::Seams().processFeatureCodes) {
        const tSelectionSet* current = tCADSubSystem::Instance() ? tCADSubSystem::TheClient()->TheSelectionSet() : nullptr;
        any = (current && !current->IsEmpty()) || tSelectionSet::AnySelectionSets() != 0;
    }
    cad_commands::Enable(ui, any);
}

void tCADCommandTarget::OnUpdateTerrainModelLink(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().terrainModelLink)); }
void tCADCommandTarget::OnUpdateTerrainModelLinkList(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().terrainModelLinkList)); }
void tCADCommandTarget::OnUpdateRoadPointsExport(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().roadPointsExport)); }
void tCADCommandTarget::OnUpdateSurveyDataLayers(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().surveyDataLayers)); }
void tCADCommandTarget::OnUpdateAddText(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().addText)); }
void tCADCommandTarget::OnUpdateSelectByFeatureType(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().selectByFeatureType)); }
void tCADCommandTarget::OnUpdateAnnotationTemplates(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().annotationTemplates)); }
void tCADCommandTarget::OnUpdateRunTerrainModelLink(CCmdUI* ui) { cad_commands::Enable(ui, static_cast<bool>(cad_commands::Seams().runTerrainModelLink)); }
