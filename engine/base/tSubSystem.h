#pragma once
// tSubSystem: the base of the one object each subsystem library contributes to the application.
// Every such object lives in the process-wide store in the order of construction; the store's
// order is the order in which the application offers each operation to the subsystems.
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"
#include "platform/mfc/CArray.h"

#include <cstdint>

class CCmdTarget;
class CToolBar;
class tFindDialog;
class tInsetSheet;
class tProjectPropertiesSheet;
class tPropertyPanelSheet;
class tRequester;
class tViewDefinition;
template <class T> class tDynamicArray;
enum CorvaneDevices : int;
enum tSurveyFieldTypes : int;

// A subsystem's extension of the field requester: told after every change of the requester's
// context, and asked for a value of a survey field type that the requester does not know; it
// supplies one through tRequester::SetInfo. The base forms do nothing.
class tRequesterExtension {
public:
    virtual ~tRequesterExtension() = default;
    virtual void ContextChanged(tRequester* requester);
    virtual void RequestInfo(tRequester* requester, tSurveyFieldTypes type);
};

// What GetToolBarInfo fills; the caller zeroes it first.
struct tToolBarInfo {
    CToolBar* toolBar = nullptr;
    std::int32_t band = 0;      // low 16 bits: the band and the command that shows or hides it
    std::int32_t resource = 0;  // low 16 bits: the tool bar resource
    std::int32_t reserved = 0;
    std::int32_t caption = 0;   // low 16 bits: the number of the text that names the tool bar
};

class tSubSystem;
class tSubSystemArray : public CArray<tSubSystem*, tSubSystem*> {};

class tSubSystem {
public:
    // Either may be null; the subsystem owns both.
    tSubSystem(CCmdTarget* commandTarget, tRequesterExtension* requesterExtension);
    virtual ~tSubSystem();
    tSubSystem(const tSubSystem&) = delete;
    tSubSystem& operator=(const tSubSystem&) = delete;

    int IsOpen() const { return open_; }
    CCmdTarget* CommandTarget() const { return commandTarget_; }
    tRequesterExtension* RequesterExtension() const { return requesterExtension_; }

    // The process-wide store; only constructors and destructors change it.
    static tSubSystemArray& Store();

    // Overrides of Open and Close call the base so that IsOpen stays true between the two.
    virtual void Open(const tString& projectPath);
    virtual void Close();
    // Nonzero when the message is one of the subsystem's registered messages; result is then set.
    virtual int OnRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam);
    virtual void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag);
    virtual void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag);
    virtual void ViewDefinition(tDynamicArray<tViewDefinition>& views);
    virtual void AddFindPages(tFindDialog* dialog);
    virtual void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet);
    virtual void AddPropertyPanels(tPropertyPanelSheet* sheet);
    virtual void AddPropertyPanelInsets(tInsetSheet* sheet);
    virtual int CanShutdown();
    virtual int CanCloseProject();
    virtual int OnIdle(long idleCount);
    virtual int ToolBarCount();
    virtual void GetToolBarInfo(int index, tToolBarInfo* info);

    // The application's walks over the store, first entry to last.
    // Registered messages: the first subsystem that takes the message ends the walk; false when
    // none took it (the message then goes to the default window procedure).
    static bool DispatchRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam);
    // False at the first subsystem that refuses; true when all agree or the store is empty.
    static bool AllCanShutdown();
    static bool AllCanCloseProject();
    // Every subsystem gets idle time; nonzero when any wants more.
    static int IdleAll(long idleCount);
    // Commands go to each subsystem's command target in store order until one handles them;
    // subsystems without a command target are skipped.
    static bool RouteCommand(unsigned id, int code, void* extra);
    static void OpenAll(const tString& projectPath);
    // Closes the subsystems that are open.
    static void CloseAll();
    // Exit processing: deletes the subsystems from the end of the store until it is empty.
    static void DeleteAll();

protected:
    // A subsystem that makes its requester extension after the base installs it here; one that
    // deletes it itself clears the pointer first, so that the base does not delete it again.
    void SetRequesterExtension(tRequesterExtension* extension) { requesterExtension_ = extension; }

private:
    int open_ = 0;
    CCmdTarget* commandTarget_;
    tRequesterExtension* requesterExtension_;
};
