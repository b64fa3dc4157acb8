/*
 * Finds or adds the source row for keyed-in values through tSourceReference; repeated calls share
 * it through the final argument.
 */
#include "survey/shell/tKeyedInSource.h"

#include "engine/access/tSourceReference.h"
#include "platform/mfc/TempHeap.h"

namespace keyed_in_source {
constexpr unsigned kDescription = 81;
constexpr auto kEdit = static_cast<tSourceType>(150);
} // namespace keyed_in_source

long KeyedInSourceReference()
{
    return tSourceReference::NewSourceReference(tString(LoadStr(keyed_in_source::kDescription)), keyed_in_source::kEdit, 1);
}
