#pragma once
// The design profile library "DEPROF<nn>.DAT": a file of 320-byte records, a header (type 4 and
// the count) and the named profiles that cross-section entities refer to. Read once on first use
// from the search folders into the table "RDDEPROF:1"; the symbol numbers of a profile are brought
// up to date from its symbol names as it is read. A missing library is created empty.
#include <array>
#include <cstdint>
#include <string>

class TRecordFile;

inline constexpr int DesignProfileRecordSize = 320;
inline constexpr int DesignProfileFileType = 4;
using TDesignProfileRecord = std::array<std::uint8_t, DesignProfileRecordSize>;

// Fields of a profile record; a name is a length byte and its characters.
namespace DesignProfileField {
inline constexpr int Name = 0;
inline constexpr int Kind = 26;  // 0 one symbol, 1 two or three
inline constexpr int Symbol = 51, SymbolName = 53;
inline constexpr int FirstSymbol = 93, FirstSymbolName = 95;
inline constexpr int SecondSymbol = 153, SecondSymbolName = 155;
inline constexpr int ThirdPresent = 231;
inline constexpr int ThirdSymbol = 263, ThirdSymbolName = 265;
}  // namespace DesignProfileField

inline constexpr unsigned DesignProfileLibraryText = 8462;

// "DEPROF", the design library number in two digits, ".DAT".
std::string DesignProfileFileName();
// Opens the library for reading: the file of the search folders, else a new empty one in the
// library folder. Road error 1 with the file name when it can be neither opened nor made.
bool OpenDesignProfileFile(TRecordFile& file);
// Loads the library when it is not loaded; true when it is. A damaged file shows road error 1 to 3
// and leaves the library unloaded.
bool LoadDesignProfiles();
// Profile n (1 to the count), made current; false when the library does not load or n is outside.
bool GetDesignProfile(int n, TDesignProfileRecord& out);
// The loaded count (-1 while not loaded) and the profile handed out last.
int DesignProfileCount();
int CurrentDesignProfile();
void FreeDesignProfiles();

// The text of a name field (code page 1252, cut to the room before the next field) as UTF-8.
std::string DesignProfileText(const TDesignProfileRecord& r, int offset);
