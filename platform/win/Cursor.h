#pragma once
// The mouse cursor. Windows show a cursor by setting it while they handle the mouse (SetCursor
// with a cursor of the system's set, LoadCursor with a null instance and an IDC_ id); the front
// end shows the one set last over the window the mouse is over. SetCursor counts its calls, so
// that the front end can tell whether a window set one while it handled an event.
#include <cstdint>
#include <string>
#include <vector>

struct CursorObject;
using HCURSOR = const CursorObject*;

// The system's cursors by id.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;

// A cursor of the system's set (the instance must be null); null for an id the set lacks.
HCURSOR LoadCursor(const void* instance, int id);
// Makes the cursor the current one and answers the one before (null for none).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
namespace win {
// The id of a cursor of the system's set; 0 for null.
int CursorId(HCURSOR cursor);
// How many times SetCursor was called in the process.
std::uint64_t CursorSets();
// A program's own cursor: the cursor of a resource id drawn from a cursor file (.cur, which holds
// its hot spot); the same id and file answer the same cursor, for the life of the process.
HCURSOR FileCursor(int id, const std::string& file);
// The file of a program's own cursor; null for a cursor of the system's set and for null.
const std::string* CursorFile(HCURSOR cursor);
}  // namespace win

// A cursor made from a picture of width by height pixels, top row first, as 0xAARRGGBB (alpha 0:
// not drawn), with its hot spot; null for a size below 1 or above 256. DestroyCursor frees it (a
// system cursor is not freed).
HCURSOR CreateImageCursor(int width, int height, const std::uint32_t* pixels, int hotX, int hotY);
bool DestroyCursor(HCURSOR cursor);
namespace win {
// The picture of a cursor CreateImageCursor made; false for any other cursor.
bool CursorImage(HCURSOR cursor, int& width, int& height, std::vector<std::uint32_t>& pixels, int& hotX, int& hotY);
}  // namespace win
