#include "platform/win/Cursor.h"

#include <deque>

struct CursorObject {
    int id;
    std::string file;  // a program's own cursor: its cursor file; empty for the system's
};

namespace cursor_detail {

// The system's set, one object a cursor.
const CursorObject kSystemCursors[] = {{IDC_ARROW, {}},    {IDC_IBEAM, {}},    {IDC_WAIT, {}},   {IDC_CROSS, {}},
                                       {IDC_SIZENWSE, {}}, {IDC_SIZENESW, {}}, {IDC_SIZEWE, {}}, {IDC_SIZENS, {}},
                                       {IDC_SIZEALL, {}},  {IDC_NO, {}},       {IDC_HAND, {}}};
// The programs' own cursors, made on first use and kept (their handles stay valid).
std::deque<CursorObject> fileCursors;

// The current cursor and the count of sets, process-wide.
struct CursorState {
    HCURSOR current = nullptr;
    std::uint64_t sets = 0;
};
CursorState state;

}  // namespace cursor_detail

HCURSOR LoadCursor(const void* instance, int id)
{
    if (instance)
        return nullptr;
    for (const CursorObject& c : cursor_detail::kSystemCursors)
        if (c.id == id)
            return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = cursor_detail::state.current;
    cursor_detail::state.current = cursor;
    ++cursor_detail::state.sets;
    return previous;
}

HCURSOR GetCursor() { return cursor_detail::state.current; }

namespace win {
int CursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }
std::uint64_t CursorSets() { return cursor_detail::state.sets; }

HCURSOR FileCursor(int id, const std::string& file)
{
    if (file.empty())
        return nullptr;
    for (const CursorObject& c : cursor_detail::fileCursors)
        if (c.id == id && c.file == file)
            return &c;
    cursor_detail::fileCursors.push_back({id, file});
    return &cursor_detail::fileCursors.back();
}

const std::string* CursorFile(HCURSOR cursor) { return cursor && !cursor->file.empty() ? &cursor->file : nullptr; }
}  // namespace win
