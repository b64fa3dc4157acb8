// Dropped-files blocks (the clipboard's CF_HDROP layout): the bytes parsed, then put in a global
// memory block and read as a window's WM_DROPFILES handler reads them.
#include "fuzz/FuzzTarget.h"
#include "platform/win/DropFiles.h"

#include <cstring>
#include <string>
#include <vector>

SUITE_FUZZ_TARGET(drop_files)
{
    std::vector<std::string> names;
    POINT point{};
    bool nonClient = false;
    if (win::parseDropFiles(data, size, names, &point, &nonClient)) {
        // What parses is written again in both name forms.
        win::dropFilesBytes(names, point, nonClient, false);
        win::dropFilesBytes(names, point, nonClient, true);
    }
    HGLOBAL block = GlobalAlloc(GHND, size ? size : 1);
    if (!block) return 0;
    if (void* p = GlobalLock(block)) {
        if (size) std::memcpy(p, data, size);
        GlobalUnlock(block);
    }
    HDROP drop = static_cast<HDROP>(block);
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count && i < 64; ++i) {
        const UINT length = DragQueryFile(drop, i, nullptr, 0);
        std::vector<char> name(length + 1);
        DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size()));
        char cut[4];
        DragQueryFile(drop, i, cut, sizeof cut);
    }
    win::droppedFiles(drop);
    DragFinish(drop);
    return 0;
}
