#include "road/roaddata/RoadDataShell.h"

#include "road/roaddata/DesignFieldHandlers.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"

#include <string>
#include <vector>

void InstallRoadDataShellSeams()
{
    TVesqorSeams& s = VesqorSeams();
    s.TemplateLibraryName = [](int library) { return TemplateLibraryName(library); };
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
