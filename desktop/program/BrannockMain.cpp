// The desktop application: start-up brings the system up and shows the main frame; the command line
// may name a project, "last", "new", "nologo" and the module switches.
#include "components/mirfex/Mirfex.h"
#include "components/taldrun/Taldrun.h"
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
    // The antenna and receiver catalogues come with the program; loading their libraries hands
    // the data engine their calls.
    TaldrunLibraryPresent();
    MirfexLibraryPresent();
#ifdef BRANNOCK_HAS_VORNA
    vorna::RegisterVornaClass();
#endif
    return RunBrannock(argc, argv, argc, argv);
}
