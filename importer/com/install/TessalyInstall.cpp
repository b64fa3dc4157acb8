// Installs converter libraries as import converters, as the desktop's customise dialog installs
// one: each library registers itself, names its classes, and they join the import converter
// category, listed on the first tab. Used by scripts/run for the field file importer.
//   tessaly_install <library>...
// Exit status 0 when every library was installed.
#include "desktop/exchange/tPluginRegistration.h"
#include "platform/mfc/Prompter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <converter library>...\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        // The customise dialog asks whether to go on after a failure; here the answer is no.
        CScriptedPrompter prompter{IDCANCEL};
        CPrompterScope scope(prompter);
        if (!InstallImportPlugin(argv[i], 0)) {
            std::fprintf(stderr, "%s: %s could not be installed\n", argv[0], argv[i]);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
