// Installs converter libraries as the desktop's customise dialog installs them: each library
// registers itself, names its classes, and they join the import or export converter category,
// listed on the first tab. scripts/run installs the suite's own converters with it (the field
// file importer for import, the Blue Book export control for export).
//   converter_install --import|--export <library>...
// Exit status 0 when every library was installed.
#include "desktop/exchange/tPluginRegistration.h"
#include "platform/mfc/Prompter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool import = argc >= 2 && std::strcmp(argv[1], "--import") == 0;
    const bool exporting = argc >= 2 && std::strcmp(argv[1], "--export") == 0;
    if (argc < 3 || (!import && !exporting)) {
        std::fprintf(stderr, "usage: %s --import|--export <converter library>...\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        // The customise dialog asks whether to go on after a failure; here the answer is no.
        CScriptedPrompter prompter{IDCANCEL};
        CPrompterScope scope(prompter);
        if (!(import ? InstallImportPlugin(argv[i], 0) : InstallExportPlugin(argv[i], 0))) {
            std::fprintf(stderr, "%s: %s could not be installed\n", argv[0], argv[i]);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
