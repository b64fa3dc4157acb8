// The receiver catalogue's load and unload calls, handed to the project server when the data
// engine is loaded.
#include "base/mirfex/Mirfex.h"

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
