// The desktop application: start-up brings the system up and shows the main frame; the command line
// may name a project, "last", "new", "nologo" and the module switches.
#include "components/mirfex/Mirfex.h"
#include "components/taldrun/Taldrun.h"
#include "desktop/program/RunBrannock.h"
#include "desktop/shell/tTolvarApp.h"
#include "platform/win/Registry.h"

#include <filesystem>
#include <string>
#include <system_error>
#if __has_include("components/vorna/VornaDocument.h")
#include "components/vorna/VornaDocument.h"
#define BRANNOCK_HAS_VORNA 1
#endif

namespace {

// An installation names the geodetic data folder in the registry. A program started from its build
// folder, where nothing named one yet, takes the build's data folder, whose current coordinate system
// database starts as a copy of the seed database built beside it (copied through a temporary file).
void UseTheBuildsGeodeticData()
{
    std::string folder;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("CurrentGeoDataDirectory", folder) == ERROR_SUCCESS && !folder.empty())
            return;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const fs::path data = program.parent_path().parent_path() / "resources" / "csdb";
    const fs::path seed = data / "system.csd", current = data / "current.csd";
    if (!fs::exists(seed, error))
        return;
    if (!fs::exists(current, error)) {
        const fs::path part = data / "current.csd.part";
        if (!fs::copy_file(seed, part, fs::copy_options::overwrite_existing, error))
            return;
        fs::rename(part, current, error);
        if (error) {
            fs::remove(part, error);
            return;
        }
    }
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share") == ERROR_SUCCESS)
        key.writeString("CurrentGeoDataDirectory", data.string());
}

}  // namespace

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
