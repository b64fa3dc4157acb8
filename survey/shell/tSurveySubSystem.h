#pragma once
// The survey library's subsystem object: the application makes one at start-up, after the
// desktop's own and before the CAD one, and drives it through tSubSystem. It holds the survey
// library's connection to the open project (Client), registers the survey enumeration converters
// and adds the "Survey" workspace at every open, reacts to a replaced coordinate system, and
// contributes the survey import and export filters and the timeline view definition.
//
// What it calls in later parts of the survey library goes through tSurveySeams.
#include "engine/base/tSubSystem.h"

#include <memory>
#include <vector>

class KodrinClient;
class tSurveyAddIn;
struct tSystemEvent;

class tSurveySubSystem : public tSubSystem {
public:
    tSurveySubSystem();
    ~tSurveySubSystem() override;

    // The client of the one survey subsystem object; calling it while none exists is a
    // programming error.
    static KodrinClient* Client();
    // The one object; null while none exists.
    static tSurveySubSystem* Instance();
    tSurveyAddIn* AddIn() const { return addIn_; }

    void Open(const tString& projectPath) override;
    void Close() override;
    int OnRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam) override;
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void ViewDefinition(tDynamicArray<tViewDefinition>& views) override;
    void AddFindPages(tFindDialog* dialog) override;
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override;
    // The record sheet of one shown survey record; the insets of every survey sheet.
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override;
    void AddPropertyPanelInsets(tInsetSheet* sheet) override;
    int OnIdle(long idleCount) override;

    // The workspace the object adds at every open.
    static constexpr unsigned kMenu = 5;
    static constexpr unsigned kAccelerators = 2087;
    static const std::vector<int>& DefaultBands();

private:
    static void SystemEventCallback(void* object, tSystemEvent* event);
    void OnSystemEvent(tSystemEvent* event);

    std::unique_ptr<KodrinClient> client_;
    tSurveyAddIn* addIn_ = nullptr;  // the base's command target
};

// Loads the survey library's resources (its string table as an extension module and its window
// resources); later calls do nothing more. False when either cannot be read.
bool MosselLoadResources();
