// Template libraries and their exchange files: the first byte picks the file (even: a library,
// odd: an exchange file imported into a small library), the rest is its bytes. A library that
// loads is walked through every cursor, edited, exported, imported again and saved.
#include "fuzz/FuzzTarget.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"

#include <string>
#include <vector>

namespace {

// The names are gathered before anything else because TemplateFind and the later edits would
// disturb a running TemplateFirst and TemplateNext walk.
void WalkTemplates()
{
    TemplateElementRecord t, e, s;
    std::vector<std::string> names;
    for (bool more = TemplateFirst(t); more; more = TemplateNext(t)) names.push_back(TemplateRecordName(t));
    for (const std::string& name : names) {
        if (!TemplateFind(name, t)) continue;
        for (bool el = TemplateFirstElement(e); el; el = TemplateNextElement(e)) {
            (void)TemplateCurrentElement(s);
            // At most 400 steps are taken per element, so sub-elements that lead back to one
            // another can't hold the walk for ever.
            for (int steps = 0; steps < 400 && TemplateNextSubElement(s); ++steps) {
                TemplateElementRecord b;
                if (TemplateBranchB(b)) (void)TemplatePrevSubElement(b);
            }
            // The renaming works on a copy, leaving e as it was for TemplateNextElement.
            TemplateElementRecord copy = e;
            MakeUniqueElementName(copy);
        }
        (void)TemplateSubElementCount(name);
    }
    // An empty list has no front or back. With a single template both are the same one, which is
    // then blended with itself and finally deleted; the deletes come last because the copy and the
    // transition need their templates.
    if (!names.empty()) {
        (void)TemplateCopy(names.front(), "FUZZ COPY");
        (void)BuildTransitionTemplate(names.front(), names.back(), "$$$_Interp_Left", 5, 0, 10);
        if (TemplateFind(names.front(), t)) (void)TemplateDeleteRecord(t.number + 1);
        (void)TemplateDelete(names.back());
    }
}

}  // namespace

SUITE_FUZZ_TARGET(vesqor_templates)
{
    if (size == 0) return 0;
    const suite_fuzz::RunFolder folder("templates");
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    RoadDataSeams() = TRoadDataSeams{};
    RoadDataSeams().ShowError = [](const std::string&) {};
    // The callback refers to the local folder, so the seams are reset before the function ends.
    RoadDataSeams().ProjectFolder = [&folder] { return folder.Path(); };
    ResetRoadContext();
    ResetTemplateLibrary();
    if (data[0] % 2 == 0) {
        folder.Write("TEMPLA0001.DAT", bytes);
        if (LoadTemplateLibrary()) {
            WalkTemplates();
            TemplateElementRecord t;
            // TemplateExport is given no template name, so TemplateFirst comes before it, which
            // also checks that one is left after the walk's deletes.
            if (TemplateFirst(t) && TemplateExport(folder.Path() + "/out.tpl"))
                (void)TemplateImport(folder.Path() + "/out.tpl", "FUZZ IMPORT", true);
            (void)SaveTemplateLibrary();
            (void)ReloadTemplateLibrary();
        }
    } else {
        const std::string file = folder.Write("in.tpl", bytes);
        std::string name;
        bool exists;
        (void)ReadExchangeTemplateName(file, name, exists);
        // BASE is created first so that the import meets a library that already holds a template.
        if (TemplateCreate("BASE") && TemplateImport(file, "FUZZ IMPORT", false)) {
            WalkTemplates();
            (void)SaveTemplateLibrary();
            (void)ReloadTemplateLibrary();
            // This second walk covers the library as saved and reloaded, including the first
            // walk's edits.
            WalkTemplates();
        }
    }
    ResetTemplateLibrary();
    RoadDataSeams() = TRoadDataSeams{};
    return 0;
}
