#include "desktop/shell/tListbarTexts.h"

#include "platform/mfc/ResourceStrings.h"

tString ListbarText(unsigned id)
{
    // Loading answers the module already loaded; taking it out of the chain and adding it again
    // keeps it there exactly once, also after the chain was reset.
    const tStringTable* module = tResourceModules::LoadLibrary("brannock/ListBarRes");
    if (module) {
        tResourceModules::RemoveExtension(module);
        tResourceModules::AddExtension(module);
    }
    CString text;
    tResourceModules::LoadString(id, text);
    return tString(text);
}
