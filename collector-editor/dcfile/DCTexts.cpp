/*
 * Fetches texts by number from the resource modules; an id that is not positive or cannot be
 * loaded gives an empty text, and the other two functions build on that.
 */
#include "collector-editor/dcfile/DCTexts.h"

#include "collector-editor/dcfile/DCCatalogue.h"
#include "platform/mfc/ResourceStrings.h"

namespace hobrin {

tCharString LoadText(int id)
{
    CString text;
    if (id <= 0 || !tResourceModules::LoadString(static_cast<unsigned>(id), text))
        return tCharString();
    return tCharString(text.GetString());
}

tCharString FormatText(int id, const tCharString& argument)
{
    tCharString text = LoadText(id);
    const std::size_t p = text.find("%s");
    // Without a "%s" the text comes back unchanged and the argument is dropped.
    if (p != tCharString::npos)
        text.replace(p, 2, argument);
    return text;
}

tCharString RecordName(int record) { return LoadText(RecordTextIds(record).name); }

}  // namespace hobrin
