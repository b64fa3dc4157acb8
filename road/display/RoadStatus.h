#pragma once
// The road status cache: up to three road folders' "ROADSTAT" files open at once. Slot 1 always
// belongs to the current project folder; slots 2 and 3 serve other folders by name and are reused
// least recently used first. The file routines themselves are reached through the display seams.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

// One cache slot: the file's road index, its folder, the open file, a use stamp, and per road data
// file prefix ("SVRD", "CMPX", "RDCL", "RVAL", "NATSU", "RDEF", "NATXS") a group of 256 bits, bit n
// set when the folder holds that kind of file for road n.
struct road_info_rec {
    std::array<std::uint8_t, 256> Index{};
    std::string Folder;
    int File = 0;  // the file routines' handle, 0 while no file is open
    std::int16_t UseStamp = 0;
    std::array<std::array<std::uint8_t, 32>, 7> Flags{};
};

// A road's status block: an i32 and eight f64 values, little-endian.
using TRoadStatusBlock = std::array<std::uint8_t, 68>;

inline constexpr int RoadStatusItemSize = 257;
inline constexpr int RoadStatusBlockOffset = 112;
inline constexpr int RoadStatusDescriptionLength = 40;

// The cache's state: three slots and the use counter.
struct TRoadStatusCache {
    std::array<std::unique_ptr<road_info_rec>, 4> Slots;  // 1 .. 3
    std::int16_t UseCounter = 0;
};
TRoadStatusCache& RoadStatusCache();
// Frees every slot without closing files (tests).
void ResetRoadStatusCache();

// The path of a folder's status file: the folder followed directly by "ROADSTAT".
std::string RoadStatusPath(const std::string& folder);

void OpenCurrentRoadStatus();
void CloseCurrentRoadStatus();
void ReopenCurrentRoadStatus();
void CloseAllRoadStatus();
void SetRoadInfoString(int road, const std::string& text);
bool GetRoadInfoString(int road, std::string& text);
void GetRoadFileFlags(int group, std::array<std::uint8_t, 32>& flags);
// Mode 2 sets the bit, any other mode clears it (in the cache only).
void SetRoadInfoFlag(int bit, int group, int mode);
void SetFolderRoadStatusBlock(const std::string& folder, int road, const TRoadStatusBlock& block);
void SetFolderRoadInfoFlag(const std::string& folder, int bit, int group, int mode);
void InitRoadStatusBlock(TRoadStatusBlock& block);
// The slot (1 .. 3) that serves a folder, opening its file there when needed.
int RoadStatusSlotOf(const std::string& folder);
