#pragma once
// The CAD library's subsystem object: the application makes one at start-up, after the desktop's
// and the survey library's, and drives it through tSubSystem. It holds the CAD library's
// connection to the open project (TheClient), keeps the per-project context while a project is
// open (the plan's graphics manager and the annotation template cache), registers the dimension space and curve billow converters
// and adds the "CAD" workspace at every open, answers the plan's to-do message and the feature
// code messages, and contributes the CAD import and export filters, the CAD record pages, the GIS
// insets and the CAD tool bar.
//
// What it calls in later parts of the CAD library goes through tCADSeams.
#include "engine/base/tSubSystem.h"

#include <memory>
#include <vector>

class KodrinClient;
class tAnnotTemplateCache;
class tCADCommandTarget;
class tQuastelManager;

// The state the CAD library keeps for the open project; it exists exactly while one is open.
class tCADProjectContext {
public:
    tCADProjectContext();
    ~tCADProjectContext();
    tCADProjectContext(const tCADProjectContext&) = delete;
    tCADProjectContext& operator=(const tCADProjectContext&) = delete;

    // The context of the open project; null while none is open.
    static tCADProjectContext* Current();
    // The plan's graphics manager: it loads the project's records into the drawing model and
    // follows their changes.
    tQuastelManager* GraphicsManager() const { return manager_.get(); }
    // The project's annotation template cache (tAnnotTemplateCache::Global makes it); null until
    // first asked for. The context deletes it when the project closes.
    tAnnotTemplateCache* TemplateCache() const { return templates_.get(); }
    void SetTemplateCache(std::unique_ptr<tAnnotTemplateCache> cache);

private:
    std::unique_ptr<tAnnotTemplateCache> templates_;
    std::unique_ptr<tQuastelManager> manager_;
};

class tCADSubSystem : public tSubSystem {
public:
    tCADSubSystem();
    ~tCADSubSystem() override;

    // The client of the one CAD subsystem object; calling it while none exists is a programming
    // error.
    static KodrinClient* TheClient();
    // The one object; null while none exists.
    static tCADSubSystem* Instance();
    tCADProjectContext* ProjectContext() const { return context_.get(); }

    void Open(const tString& projectPath) override;
    void Close() override;
    int OnRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam) override;
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override;
    void AddPropertyPanelInsets(tInsetSheet* sheet) override;
    int CanShutdown() override { return 1; }
    int CanCloseProject() override { return 1; }
    int ToolBarCount() override { return 1; }
    void GetToolBarInfo(int index, tToolBarInfo* info) override;

    // The workspace the object adds at every open, and its tool bar.
    static constexpr unsigned kMenu = 4;
    static constexpr unsigned kAccelerators = 2079;
    static constexpr int kToolBarBand = 33236;
    static constexpr int kToolBarResource = 103;
    static constexpr int kToolBarCaption = 222;
    static constexpr unsigned kOpeningText = 1127;
    static const std::vector<int>& DefaultBands();

private:
    std::unique_ptr<KodrinClient> client_;
    std::unique_ptr<tCADProjectContext> context_;
};

// Loads the CAD library's resources (its string table as an extension module and its window
// resources); later calls do nothing more. False when either cannot be read.
bool PlavetLoadResources();
