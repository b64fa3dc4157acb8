/*
 * Turns three kinds of project state into text values of the project settings and back. Saving and
 * loading share the section and key names below, and the view memories also share one value
 * format, so a change on one side needs the same change on the other. Unusable entries are skipped
 * or end the reading without an error to the caller.
 */
#include "desktop/project/tProjectState.h"

#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tProjCfg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace project_state {

namespace {

constexpr const char* kViewSection = "View Memories";
constexpr const char* kSetSection = "Selection Sets";
constexpr const char* kFilterSection = "Select Filters";
constexpr const char* kFilterKey = "Filtered Layer IDs";

// The stem "View" and the number 3 give the key "View 3".
tString numberedKey(const char* stem, long n)
{
    tString key;
    key.Format("%s %li", stem, n);
    return key;
}

}  // namespace

tString FormatViewMemory(const tZoomMemory& memory)
{
    std::string text;
    char number[64];
    // Columns form the outer loop here and in ParseViewMemory: the fourth number is row 0 of
    // column 1. Swapping the loops on one side alone would mix up the coefficients.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            std::snprintf(number, sizeof number, "%0.10f", memory.transform.At(row, column));
            if (!text.empty())
                text += ',';
            text += number;
        }
    text += ';';
    text += memory.name.GetString();
    return tString(text.c_str());
}

tViewMemoryRead ParseViewMemory(const tString& value, tZoomMemory& memory)
{
    const std::string text = value.GetString();
    // The first semicolon ends the numbers, so a name may hold semicolons itself: "...;A;B" gives
    // the name "A;B".
    const size_t semicolon = text.find(';');
    if (text.empty() || semicolon == std::string::npos)
        return tViewMemoryRead::End;
    const std::string numbers = text.substr(0, semicolon);
    const std::string name = text.substr(semicolon + 1);
    if (numbers.empty() || name.empty())
        return tViewMemoryRead::End;
    // Filled as a local and copied out after the last number, so memory stays untouched on Bad and
    // End.
    CoreQuastel::tTransform transform;
    const char* at = numbers.c_str();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            char* end = nullptr;
            const double v = std::strtod(at, &end);
            if (end == at || (*end != ',' && *end != '\0'))
                return tViewMemoryRead::Bad;
            transform.Set(row, column, v);
            // At the end of the text the pointer stays on the terminator. The next strtod then
            // converts nothing and the value is Bad, which is how eleven numbers are refused.
            at = *end ? end + 1 : end;
        }
    memory.name = tString(name.c_str());
    memory.transform = transform;
    return tViewMemoryRead::Good;
}

void SaveViewMemories(const std::vector<tZoomMemory>& memories)
{
    // Visits all ten keys whatever the list's length. Three memories write "View 1" to "View 3"
    // and delete the rest; otherwise a longer earlier list would come back, since loading reads on
    // until a key is missing.
    for (int i = 0; i < kMaxViewMemories; ++i) {
        const tString key = numberedKey("View", i + 1);
        if (i < static_cast<int>(memories.size()))
            tProjCfg::Put(kViewSection, key, FormatViewMemory(memories[static_cast<size_t>(i)]));
        else
            tProjCfg::Delete(kViewSection, key);
    }
}

void LoadViewMemories(std::vector<tZoomMemory>& memories)
{
    memories.clear();
    for (int i = 1; i <= kMaxViewMemories; ++i) {
        tString value;
        if (!tProjCfg::Get(kViewSection, numberedKey("View", i), value))
            return;
        tZoomMemory memory;
        const tViewMemoryRead read = ParseViewMemory(value, memory);
        if (read == tViewMemoryRead::End)
            return;
        if (read == tViewMemoryRead::Good)
            memories.push_back(memory);
    }
}

void SaveSelectionSetList()
{
    tMRUList* list = tSelectionSet::MRUList();
    for (unsigned i = 0; list && i < list->Count(); ++i)
        tProjCfg::Put(kSetSection, numberedKey("Set", static_cast<long>(i)), list->ItemAt(i));
}

void LoadSelectionSetList()
{
    tMRUList* list = tSelectionSet::MRUList();
    if (!list)
        return;
    list->Clear();
    // Counts down so that "Set 0", the most recent, is added last. Unlike with the view memories,
    // a missing number is passed over and does not end the loop.
    for (long i = static_cast<long>(tMRUList::MaxCount()); i >= 0; --i) {
        tString name;
        if (tProjCfg::Get(kSetSection, numberedKey("Set", i), name) && tSelectionSet::Exists(name))
            list->Add(name);
    }
}

void SaveLayerFilters(tLayerNameLib* layers)
{
    if (!layers)
        return;
    std::string ids;
    for (tLayerNameLibIterator it(*layers); it.More(); it.Next()) {
        tMapLayer* layer = layers->QuastelLayer(it.ID());
        if (!layer || layer->Selectable())
            continue;
        if (!ids.empty())
            ids += ',';
        ids += std::to_string(static_cast<long>(it.ID()));
    }
    // Written even when no layer is unselectable, so that an earlier list of ids does not survive.
    tProjCfg::Put(kFilterSection, kFilterKey, tString(ids.c_str()));
}

void LoadLayerFilters(tLayerNameLib* layers)
{
    tString value;
    if (!tProjCfg::Get(kFilterSection, kFilterKey, value))
        return;
    const std::string text = value.GetString();
    const char* at = text.c_str();
    while (*at) {
        char* end = nullptr;
        const long id = std::strtol(at, &end, 10);
        if (end == at || (*end != ',' && *end != '\0'))
            return;
        // Loading only switches layers off; a layer not listed keeps its state. "12,x,7" still
        // applies 12, because ids take effect as they are read.
        if (layers && !layers->Name(static_cast<std::int32_t>(id)).empty())
            if (tMapLayer* layer = layers->QuastelLayer(static_cast<std::int32_t>(id)))
                layer->Selectable(false);
        at = *end ? end + 1 : end;
    }
}

}  // namespace project_state
