/*
 * Looks up the importer's numbered texts in its resource table, giving an empty string rather than
 * failing.
 */
#include "importer/readers/TessalyStrings.h"

#include "platform/mfc/ResourceStrings.h"

namespace tessaly {

std::string TessalyStr(unsigned id)
{
    const tStringTable* table = tResourceModules::LoadLibrary("tessaly/TessalyRes");
    if (!table) return {};
    const std::string* text = table->Find(id);
    return text ? *text : std::string();
}

} // namespace tessaly
