#include "road/roaddata/RoadDataShell.h"

#include "road/roaddata/DesignFieldHandlers.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"

#include <string>
#include <vector>

void InstallRoadDataShellSeams()
{
    TVesqorSeams& s = VesqorSeams();
    s.TemplateLibraryName = [](int library) { return TemplateLibraryName(library); };
    // Delete Road's removal of the template library that bears the road's name: the library made
    // current (what was loaded is put away unsaved, as a library change does), and the current
    // library's file deleted.
    s.SetCurrentTemplateLibrary = [](int library) {
        if (library == GetTemplateLibraryIndex()) return;
        FreeTemplateRecords();
        SetTemplateLibraryIndex(library);
    };
    s.DeleteTemplateLibrary = [] {
        const int library = GetTemplateLibraryIndex();
        DeleteTemplateLibrary(TemplateLibraryName(library), false, 0);
    };
    s.TemplateNames = [] {
        std::vector<std::string> names;
        TemplateElementRecord t;
        for (bool more = TemplateFirst(t); more && names.size() <= static_cast<size_t>(TemplateRecordCount());
             more = TemplateNext(t))
            names.push_back(TemplateRecordName(t));
        return names;
    };
    s.MaterialNames = [] { return MaterialNames(); };
    s.DesignDataFieldHandlers = []() -> TFFIFieldHandlers* { return &DesignDataFieldHandlers(); };
}
