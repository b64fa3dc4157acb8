#include "cad/shell/tCADSubSystem.h"

#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/annotation/tAnnotationCommands.h"
#include "cad/design-exchange/tDesignProjectImport.h"
#include "cad/design-exchange/tSurfaceDialogs.h"
#include "cad/design-exchange/tVeldranExportFilter.h"
#include "cad/dwg/tCADConverters.h"
#include "cad/dwg/tAutoCADExportFilter.h"
#include "cad/dwg/tAutoCADImportFilter.h"
#include "cad/editing/tCADEditPacket.h"
#include "cad/fcprocess/tFCProcessing.h"
#include "cad/featurecode/tFCLibraryExportFilter.h"
#include "cad/featurecode/tFCList.h"
#include "cad/gis-export/tGISExportFilter.h"
#include "cad/layers/tLayerDialogs.h"
#include "cad/shell/CADMessages.h"
#include "cad/layers/tObservationLinework.h"
#include "cad/shell/tCADCommandTarget.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace cad_subsystem {

tCADSubSystem* g_instance = nullptr;
tCADProjectContext* g_context = nullptr;

constexpr int kDialogDeviceKind = 1;

// The record tables that have a CAD page, in the order they are asked for, and the seams' page
// kinds they stand for (1 to 9).
constexpr int kPageTables[tCADSeams::kPageKinds + 1] = {0, 27, 31, 26, 16, 36, 25, 15, 20, 30};

void appendRows(tFilterArray& filters, const tCADSeams::FilterFactory* rows, int count)
{
    for (int row = 1; row <= count; ++row)
        if (rows[row])
            if (std::unique_ptr<tFileFilter> filter = rows[row]())
                filters.push_back(std::move(filter));
}

// "Lumaric SelectFCFile": wParam the address of an int that holds the buffer's size in bytes on
// entry and 1 (chosen) or 0 on return; lParam the buffer. A path that does not fit with its NUL,
// a missing buffer or a cancelled chooser writes 0 and leaves the buffer alone.
void selectFeatureCodeFile(unsigned long wParam, long lParam)
{
    auto* answer = reinterpret_cast<std::int32_t*>(wParam);
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!answer)
        return;
    const std::int32_t size = *answer;
    *answer = 0;
    const tCADSeams& seams = tCADSeams::Current();
    tString path;
    if (!seams.chooseFeatureCodeLibrary || !seams.chooseFeatureCodeLibrary(path))
        return;
    const size_t length = std::strlen(path.GetString());
    if (!buffer || size <= 0 || length + 1 > static_cast<size_t>(size))
        return;
    std::memcpy(buffer, path.GetString(), length + 1);
    *answer = 1;
}

} // namespace cad_subsystem

bool PlavetLoadResources()
{
    // Loading a library again answers the module loaded before; the chain takes it once.
    const tStringTable* strings = tResourceModules::LoadLibrary("plavet/PlavetRes");
    if (strings)
        tResourceModules::AddExtension(strings);
    const bool ui = CUiResources::LoadLibrary("plavet/Plavet") != nullptr;
    return strings && ui;
}

tCADProjectContext::tCADProjectContext()
{
    cad_subsystem::g_context = this;
    Kodrin::StatusBarMessage(tCADSubSystem::kOpeningText);
    manager_ = std::make_unique<tQuastelManager>();
    manager_->SetRedraw([] { tDesktop::UpdateAllViews(); });
    manager_->LoadQuastelModel();
    if (tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel())
        model->StartDrawingThread();
}

tCADProjectContext::~tCADProjectContext()
{
    templates_.reset();
    manager_.reset();
    cad_subsystem::g_context = nullptr;
}

void tCADProjectContext::SetTemplateCache(std::unique_ptr<tAnnotTemplateCache> cache) { templates_ = std::move(cache); }

tCADProjectContext* tCADProjectContext::Current() { return cad_subsystem::g_context; }

tCADSubSystem::tCADSubSystem() : tSubSystem(new tCADCommandTarget, nullptr), client_(std::make_unique<KodrinClient>())
{
    PlavetLoadResources();
    // The layer commands' dialogs.
    InstallLayerDialogs();
    // The annotation commands' dialogs.
    InstallAnnotationCommands();
    // The converters of the dimension space and curve billow fields.
    InstallCADConverters();
    // The map interface file export.
    InstallMapInterfaceExport();
    // The drawing export.
    InstallDrawingExport();
    // The drawing import.
    InstallDrawingImport();
    // The GIS exports.
    InstallGISExport();
    // The entry commands' dialogs.
    InstallEditingCommands();
    // The feature code list of a library.
    InstallFeatureCodeList();
    // The feature library export.
    InstallFeatureLibraryExport();
    // The terrain model link and the road points export.
    InstallDesignExchangeCommands();
    // The design project import.
    InstallDesignProjectImport();
    // Feature code processing: procedure bodies compiled and run with their line work, the
    // processing command, its report and the run on import.
    InstallFeatureCodeProcessing();
    // The plan-view requester extension, once the entries that fill its seam have run.
    if (const auto& make = tCADSeams::Current().requesterExtension)
        SetRequesterExtension(make());
    cad_subsystem::g_instance = this;
}

tCADSubSystem::~tCADSubSystem()
{
    context_.reset();
    cad_subsystem::g_instance = nullptr;
    client_.reset();
    // The base removes the object from the store and deletes the command target and the
    // requester extension.
}

KodrinClient* tCADSubSystem::TheClient()
{
    assert(cad_subsystem::g_instance && "tCADSubSystem::TheClient without the CAD subsystem");
    return cad_subsystem::g_instance->client_.get();
}

tCADSubSystem* tCADSubSystem::Instance() { return cad_subsystem::g_instance; }

const std::vector<int>& tCADSubSystem::DefaultBands()
{
    static const std::vector<int> bands{33233, 33238, 33235, 33236, 33234};
    return bands;
}

void tCADSubSystem::Open(const tString& projectPath)
{
    tSubSystem::Open(projectPath);
    // A context left by an open without a close goes first, so that one manager follows the plan.
    context_.reset();
    context_ = std::make_unique<tCADProjectContext>();
    const tCADSeams& seams = tCADSeams::Current();
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    for (const auto* make : {&seams.dimensionSpaceConverter, &seams.curveBillowConverter})
        if (*make)
            if (tTypeConverterBase* converter = (*make)())
                library->Register(converter);
    tWorkspaceDescriptor workspace;
    workspace.Name = "CAD";
    workspace.Menu = kMenu;
    workspace.Accelerators = kAccelerators;
    workspace.ViewClass = RUNTIME_CLASS(tPlanViewWnd);
    workspace.DefaultBands = DefaultBands();
    tDesktop::AddWorkspace(workspace);
}

void tCADSubSystem::Close()
{
    context_.reset();
    tSubSystem::Close();
}

int tCADSubSystem::OnRegisteredMessage(long&, unsigned message, unsigned long wParam, long lParam)
{
    const tCADSeams& seams = tCADSeams::Current();
    if (message == cad_messages::ObservationLineworkUpdater()) {
        tObservationLineworkBuilder builder;
        builder.RegenerateAsShown();
        return 1;
    }
    if (message == cad_messages::QuastelTodoProcessor()) {
        if (context_ && context_->GraphicsManager())
            context_->GraphicsManager()->ProcessTodoCache(wParam != 0);
        return 1;
    }
    if (message == cad_messages::AutoFeatureCodeEvent()) {
        if (const auto* imported = reinterpret_cast<const tSelectionSet*>(wParam); imported && seams.autoFeatureCode) {
            const tSelectionSet copy(*imported);
            seams.autoFeatureCode(copy);
        }
        return 1;
    }
    if (message == cad_messages::GetFCListPtr()) {
        auto* slot = reinterpret_cast<void**>(wParam);
        const auto* path = reinterpret_cast<const char*>(lParam);
        if (slot && path && seams.makeFeatureCodeList)
            *slot = seams.makeFeatureCodeList(tString(path));
        return 1;
    }
    if (message == cad_messages::SelectFCFile()) {
        cad_subsystem::selectFeatureCodeFile(wParam, lParam);
        return 1;
    }
    return 0;
}

void tCADSubSystem::AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int)
{
    if (static_cast<int>(device) == cad_subsystem::kDialogDeviceKind)
        cad_subsystem::appendRows(filters, tCADSeams::Current().exportRow, tCADSeams::kExportRows);
}

void tCADSubSystem::AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int)
{
    if (static_cast<int>(device) == cad_subsystem::kDialogDeviceKind)
        cad_subsystem::appendRows(filters, tCADSeams::Current().importRow, tCADSeams::kImportRows);
}

void tCADSubSystem::AddPropertyPanels(tPropertyPanelSheet* sheet)
{
    if (!sheet || sheet->Records().size() != 1)
        return;
    const tRecordHandle record = sheet->Records().front();
    const int table = static_cast<int>(record.TableType());
    const tCADSeams& seams = tCADSeams::Current();
    for (int kind = 1; kind <= tCADSeams::kPageKinds; ++kind) {
        if (table != cad_subsystem::kPageTables[kind])
            continue;
        if (seams.propertyPage[kind])
            if (tPanelSheet* page = seams.propertyPage[kind](record))
                sheet->AddPanel(page);
        // A point's GIS attributes, when the project has point attribute tables.
        if (kind == 1 && seams.gisInsetSheet && KodrinClient::InternalClient() &&
            KodrinClient::InternalClient()->PointAttributeMap().AttributeTableCount() > 0)
            if (tPanelSheet* gis = seams.gisInsetSheet(record))
                sheet->AddPanel(gis);
        return;
    }
}

void tCADSubSystem::AddPropertyPanelInsets(tInsetSheet* sheet)
{
    if (sheet && tCADSeams::Current().addGISInsets)
        tCADSeams::Current().addGISInsets(sheet);
}

void tCADSubSystem::GetToolBarInfo(int, tToolBarInfo* info)
{
    if (!info)
        return;
    info->band = kToolBarBand;
    info->resource = kToolBarResource;
    info->reserved = 0;
    info->caption = kToolBarCaption;
}
