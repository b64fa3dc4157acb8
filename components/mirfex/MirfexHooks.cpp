// When the library is loaded it hands the project server its load and unload calls.
#include "components/mirfex/Mirfex.h"

#include "engine/db/tdserver.h"

namespace mirfex_hooks {

struct tInstaller {
    tInstaller()
    {
        tCatalogueLibraries& c = tCatalogueLibraries::Current();
        c.loadReceiverCatalogue = &MirfexLoadCatalogue;
        c.unloadReceiverCatalogue = &MirfexUnloadCatalogue;
    }
};

const tInstaller installer;

}  // namespace mirfex_hooks
