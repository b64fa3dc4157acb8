#pragma once
// The engine's directories: eight text slots the host sets (3: the processing session's folder,
// 4 and 5: the project's folders). A stored directory ends in a separator: "/" is appended unless
// the path already ends in "/" or "\"; an empty path stays empty, so that it never becomes the
// root folder.
#include "baseline-engine/util/userutil.h"

inline constexpr int FERRIX_DIRECTORY_SLOTS = 8;

// Stores a copy in the slot (0 to 7), freeing the previous one; a null path or another slot is
// traced and changes nothing.
FERRIX_API void ferrix_SetDirectory(int slot, const char* path);
// The stored text, or null (also for another slot, traced).
FERRIX_API const char* ferrix_GetDirectory(int slot);

// Frees the eight texts (the library's unload).
void ferrix_free_directories();
