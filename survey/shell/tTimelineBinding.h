#pragma once
// The three calls the survey library makes into the timeline library (libombrel.so beside the
// survey library): the run-time class of the timeline view, the timeline subsystem object and the
// timeline document. The library is opened with dlopen at the first call of any of them and the
// three are looked up then, by their exported C names "TimelineViewClass",
// "TimelineGetSubsystem" and "TimelineGetDocument" (each without arguments). Without the library,
// or without one of the names, that call answers null from then on.
#include <functional>
#include <string>

class CDocument;
struct CRuntimeClass;
class tSubSystem;

class tTimelineBinding {
public:
    static CRuntimeClass* ViewClass();
    static tSubSystem* GetSubsystem();
    static CDocument* GetDocument();

    // The folder the library is looked for in: the survey library's own unless set.
    static std::string Folder();
    static void SetFolder(const std::string& folder);
    // Tests: finds the exported names without opening a library (null: not exported).
    using Resolver = std::function<void*(const char* name)>;
    static void SetResolver(Resolver resolver);
    // Whether the binding has been attempted (tests).
    static bool Bound();
    // Forgets folder, resolver and binding; an opened library stays loaded.
    static void Reset();
};
