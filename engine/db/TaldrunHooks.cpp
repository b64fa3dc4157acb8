// The antenna catalogue's calls, installed when the data engine is loaded: the project server
// loads and unloads the catalogues, the recompute reduces antenna heights.
#include "base/taldrun/Taldrun.h"

#include "engine/db/tdserver.h"
#include "engine/points/tRecomputePoint.h"

namespace taldrun_hooks {

// The recompute passes the method before the antenna type.
int TrueAntennaHeight(double measured, double* trueHeight, int method, int antennaType)
{
    return TaldrunVerticalHeight(measured, trueHeight, static_cast<std::int16_t>(antennaType),
                                 static_cast<std::int16_t>(method));
}

// Hands back just the type number of the record found; a nonzero result leaves antennaType
// untouched.
int NextAntenna(const char* group, std::int16_t* index, long* antennaType)
{
    tTaldrunAntennaRecord record;
    const int result = TaldrunNextAntenna(group, index, &record);
    if (result == 0 && antennaType) *antennaType = record.typeNumber;
    return result;
}

int AntennaName(long antennaType, char name[44])
{
    // The catalogue takes a 16-bit type, so larger numbers are refused before the cast: 65537
    // would otherwise wrap to 1 and name another antenna.
    if (antennaType < 0 || antennaType > 32767) return kTaldrunUnknownAntenna;
    return TaldrunNameOfType(static_cast<std::int16_t>(antennaType), name);
}

int AntennaTypeOfName(const char* name, long* antennaType)
{
    std::int16_t type = 0;
    const int result = TaldrunTypeOfName(name, kTaldrunByNumber, &type);
    if (result == 0 && antennaType) *antennaType = type;
    return result;
}

int AntennaMethods(long antennaType, long methods[10])
{
    if (antennaType < 0 || antennaType > 32767) return kTaldrunUnknownAntenna;
    tTaldrunAntennaRecord record;
    const int result = TaldrunAntennaOfType(static_cast<std::int16_t>(antennaType), &record);
    // On a failed lookup all ten entries become -1; the out-of-range return above leaves the array
    // as it was.
    for (int i = 0; i < 10; ++i) methods[i] = result == 0 ? record.methods[i] : -1;
    return result;
}

int MethodName(long antennaType, long method, char name[44])
{
    // Unlike the type, method may be negative; it need only fit 16 bits. A type out of range also
    // answers the unknown-method code here.
    if (antennaType < 0 || antennaType > 32767 || method < -32768 || method > 32767) return kTaldrunUnknownMethod;
    tTaldrunAntennaRecord record;
    // The lookup gets a record with just its type number filled in here; the antenna itself is not
    // fetched first.
    record.typeNumber = static_cast<std::int32_t>(antennaType);
    tTaldrunMethodRecord found;
    const int result = TaldrunMethod(&record, static_cast<std::int16_t>(method), &found);
    if (result == 0)
        for (int i = 0; i < 44; ++i) name[i] = found.name[i];
    return result;
}

// The catalogue's loading calls are installed directly, the others through the adapters above,
// which convert between long and 16-bit numbers.
struct tInstaller {
    tInstaller()
    {
        tCatalogueLibraries& c = tCatalogueLibraries::Current();
        c.antennaCatalogueLoaded = &TaldrunCatalogueLoaded;
        c.loadAntennaCatalogue = &TaldrunLoadCatalogue;
        c.unloadAntennaCatalogue = &TaldrunUnloadCatalogue;
        c.nextAntenna = &NextAntenna;
        c.antennaName = &AntennaName;
        c.antennaTypeOfName = &AntennaTypeOfName;
        c.antennaMethods = &AntennaMethods;
        c.methodName = &MethodName;
        Recompute::tRecomputePoint::SetTrueAntennaHeight(&TrueAntennaHeight);
    }
};

// Constructing this object during static initialisation installs the hooks, so no explicit call is
// needed.
const tInstaller installer;

}  // namespace taldrun_hooks
