#include "platform/win/Cursor.h"

struct CursorObject {
    int id;
};

namespace cursor_detail {

// The system's set, one object a cursor.
constexpr CursorObject kSystemCursors[] = {{IDC_ARROW},    {IDC_IBEAM},    {IDC_WAIT},   {IDC_CROSS},
                                           {IDC_SIZENWSE}, {IDC_SIZENESW}, {IDC_SIZEWE}, {IDC_SIZENS},
                                           {IDC_SIZEALL},  {IDC_NO},       {IDC_HAND}};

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
}  // namespace win
