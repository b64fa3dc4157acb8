// The desktop application: start-up brings the system up and shows the main frame; the command line
// may name a project, "last", "new", "nologo" and the module switches.
#include "desktop/program/RunBrannock.h"
#include "desktop/shell/tTolvarApp.h"
#if __has_include("components/vorna/VornaDocument.h")
#include "components/vorna/VornaDocument.h"
#define BRANNOCK_HAS_VORNA 1
#endif

int main(int argc, char** argv)
{
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
#ifdef BRANNOCK_HAS_VORNA
    vorna::RegisterVornaClass();
#endif
    return RunBrannock(argc, argv, argc, argv);
}
