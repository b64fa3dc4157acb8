// When the library is loaded it hands the data engine its catalogue calls: the project server
// loads and unloads the catalogues, the recompute reduces antenna heights.
#include "components/taldrun/Taldrun.h"

#include "engine/db/tdserver.h"
#include "engine/points/tRecomputePoint.h"

namespace taldrun_hooks {

// The recompute passes the method before the antenna type.
int TrueAntennaHeight(double measured, double* trueHeight, int method, int antennaType)
{
    return TaldrunVerticalHeight(measured, trueHeight, static_cast<std::int16_t>(antennaType),
                                 static_cast<std::int16_t>(method));
}

struct tInstaller {
    tInstaller()
    {
        tCatalogueLibraries& c = tCatalogueLibraries::Current();
        c.antennaCatalogueLoaded = &TaldrunCatalogueLoaded;
        c.loadAntennaCatalogue = &TaldrunLoadCatalogue;
        c.unloadAntennaCatalogue = &TaldrunUnloadCatalogue;
        Recompute::tRecomputePoint::SetTrueAntennaHeight(&TrueAntennaHeight);
    }
};

const tInstaller installer;

}  // namespace taldrun_hooks

// Named so that a program can make sure the library is loaded with it.
int TaldrunLibraryPresent() { return 1; }
