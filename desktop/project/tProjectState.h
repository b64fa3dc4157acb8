#pragma once
// The state an open project keeps in its own settings file between sessions: the recently used
// selection sets ("Selection Sets"), the layers made unselectable ("Select Filters") and the named
// view memories of the plan views ("View Memories"). The project document reads it after a project
// opens and writes it before the project closes; nothing here shows a message.
#include "engine/base/tString.h"
#include "base/graphics/tTransform.h"

#include <vector>

class tLayerNameLib;

// One view memory: a name and the view's transformation (three rows of four coefficients).
struct tZoomMemory {
    tString name;
    CoreQuastel::tTransform transform;
};

namespace project_state {

// The most view memories the settings file holds.
constexpr int kMaxViewMemories = 10;

// The settings value of a view memory: the 12 coefficients column by column ("%0.10f", joined by
// ","), then ";", then the name.
tString FormatViewMemory(const tZoomMemory& memory);

// How a settings value reads as a view memory.
enum class tViewMemoryRead { Good, Bad, End };
// Good: memory holds the entry. Bad: the numbers are malformed (the entry is skipped). End: the
// value is empty, has no ";", or the numbers or the name are empty (the list ends there).
tViewMemoryRead ParseViewMemory(const tString& value, tZoomMemory& memory);

// "View Memories" of the open project: keys "View 1" to "View 10"; keys past the last memory are
// deleted. Loading stops at the first missing or unusable key and skips malformed ones.
void SaveViewMemories(const std::vector<tZoomMemory>& memories);
void LoadViewMemories(std::vector<tZoomMemory>& memories);

// "Selection Sets": "Set 0" (most recent) onwards; longer earlier lists keep their extra keys.
// Loading reads "Set 10" down to "Set 0" and keeps the names whose stored set still exists.
void SaveSelectionSetList();
void LoadSelectionSetList();

// "Select Filters" / "Filtered Layer IDs": the ids of the unselectable layers joined by ",".
// Nothing is written without a layer library. Loading applies the ids up to the first malformed
// one, skipping ids the library does not name.
void SaveLayerFilters(tLayerNameLib* layers);
void LoadLayerFilters(tLayerNameLib* layers);

}  // namespace project_state
