/*
 * Keeps the status files of up to three road folders open in cache slots and edits their per-road
 * records and file flags. A road's description or status block is changed by reading its whole
 * record, patching some bytes and writing the record back, so the other fields survive. Requests
 * for the current project go straight to slot 1, while requests naming a folder pass through
 * RoadStatusSlotOf, which finds or opens a slot and stamps it. File access runs through the
 * display seams, which have to be installed before a file can be opened.
 */
#include "road/display/RoadStatus.h"

#include "road/display/DisplaySeams.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int RoadStatusGroups = 7;

// Null while the slot is empty. Slots has four entries so that n can be used directly as the
// index; n is not checked.
road_info_rec* Slot(int n) { return RoadStatusCache().Slots[static_cast<std::size_t>(n)].get(); }

// A slot without an open file counts as closed. The handle is zeroed only after the seam reports
// success, so a refused close leaves the slot still holding its file.
bool CloseSlotFile(road_info_rec& slot)
{
    if (slot.File == 0)
        return true;
    TDisplaySeams& seams = DisplaySeams();
    if (!seams.CloseRoadStatus || !seams.CloseRoadStatus(slot)) {
        VesqorShowError(LoadLangString(2787));
        return false;
    }
    slot.File = 0;
    return true;
}

// Opens the folder's file in the slot, making it when it does not exist. A file of another
// version is kept as "ROADSTAT.bak" beside the new one, so that the descriptions and status
// blocks of its roads are not lost.
bool OpenInSlot(road_info_rec& slot, const std::string& folder)
{
    TDisplaySeams& seams = DisplaySeams();
    slot.Folder = folder;
    if (!seams.OpenRoadStatus || !seams.CreateRoadStatus)
        return false;
    const std::string path = RoadStatusPath(folder);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !seams.CreateRoadStatus(folder)) {
        VesqorShowError(LoadLangString(2788));
        return false;
    }
    int result = seams.OpenRoadStatus(slot);
    if (result == 1) {
        std::filesystem::rename(path, path + ".bak", ec);
        if (ec || !seams.CreateRoadStatus(folder)) {
            VesqorShowError(LoadLangString(2788));
            return false;
        }
        result = seams.OpenRoadStatus(slot);
    }
    if (result != 0) {
        slot.File = 0;
        VesqorShowError(LoadLangString(2788));
        return false;
    }
    return true;
}

// Slots 2 and 3 take a stamp at every use; the counter restarts at 1 after 32767.
void TakeStamp(int n)
{
    if (n < 2)
        return;
    TRoadStatusCache& cache = RoadStatusCache();
    // Both stamps restart together with the counter: the slot now in use gets 1 and the other
    // keeps 0, so the other still counts as the older.
    if (cache.UseCounter >= 32767) {
        cache.UseCounter = 0;
        for (int s = 2; s <= 3; ++s)
            if (road_info_rec* r = Slot(s))
                r->UseStamp = 0;
    }
    Slot(n)->UseStamp = ++cache.UseCounter;
}

// The item is zeroed first, so without a read routine the caller gets zeros and false.
bool ReadItem(road_info_rec& slot, int road, std::array<std::uint8_t, RoadStatusItemSize>& item)
{
    item.fill(0);
    return DisplaySeams().ReadRoadStatusItem && DisplaySeams().ReadRoadStatusItem(slot, road, item);
}

// Changes the caller's item too: its first three bytes are set here, whatever was read into them.
void WriteItem(road_info_rec& slot, int road, std::array<std::uint8_t, RoadStatusItemSize>& item)
{
    item[0] = 1;
    item[1] = item[2] = 0;
    if (DisplaySeams().WriteRoadStatusItem)
        DisplaySeams().WriteRoadStatusItem(slot, road, item);
}

// Bit n lies in byte n / 8 under mask 1 << (n % 8): road 13 is byte 1, mask 32. Numbers outside 1
// to 255 and unknown groups are ignored.
void SetFlag(road_info_rec& slot, int bit, int group, int mode)
{
    if (bit <= 0 || bit > 255 || group < 0 || group >= RoadStatusGroups)
        return;
    std::uint8_t& byte = slot.Flags[static_cast<std::size_t>(group)][static_cast<std::size_t>(bit / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    byte = mode == 2 ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// A text cut to at most n bytes without splitting a character.
std::string CutText(const std::string& text, std::size_t n)
{
    if (text.size() <= n)
        return text;
    std::size_t end = n;
    // Steps back over UTF-8 continuation bytes. With n = 40 and a two-byte character at bytes 39
    // and 40, the cut moves to 39 and drops the whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

TRoadStatusCache& RoadStatusCache()
{
    static TRoadStatusCache cache;
    return cache;
}

void ResetRoadStatusCache()
{
    for (auto& s : RoadStatusCache().Slots)
        s.reset();
    RoadStatusCache().UseCounter = 0;
}

std::string RoadStatusPath(const std::string& folder) { return folder + "ROADSTAT"; }

// Does not close a file the slot already holds, so CloseCurrentRoadStatus has to come first, as in
// ReopenCurrentRoadStatus.
void OpenCurrentRoadStatus()
{
    auto& slot = RoadStatusCache().Slots[1];
    if (!slot)
        slot = std::make_unique<road_info_rec>();
    OpenInSlot(*slot, GetProjectDir());
}

void CloseCurrentRoadStatus()
{
    if (road_info_rec* slot = Slot(1))
        CloseSlotFile(*slot);
}

void ReopenCurrentRoadStatus()
{
    CloseCurrentRoadStatus();
    OpenCurrentRoadStatus();
}

void CloseAllRoadStatus()
{
    CloseCurrentRoadStatus();
    for (int n = 1; n <= 3; ++n) {
        if (n > 1)
            if (road_info_rec* slot = Slot(n))
                CloseSlotFile(*slot);
        RoadStatusCache().Slots[static_cast<std::size_t>(n)].reset();
    }
}

// Folder names are compared as exact strings, so two spellings of one folder take two slots. A
// call may evict the folder in slot 2 or 3, so a slot pointer should not be kept across calls.
int RoadStatusSlotOf(const std::string& folder)
{
    for (int n = 1; n <= 3; ++n)
        if (road_info_rec* slot = Slot(n); slot && slot->Folder == folder) {
            TakeStamp(n);
            return n;
        }
    // An empty slot is taken before a used one is given up, slot 3 ahead of slot 2. With both in
    // use the lower stamp goes: 7 in slot 2 and 5 in slot 3 choose slot 3.
    int chosen = 0;
    road_info_rec *two = Slot(2), *three = Slot(3);
    if (!three)
        chosen = 3;
    else if (!two)
        chosen = 2;
    else
        chosen = three->UseStamp < two->UseStamp ? 3 : 2;
    auto& slot = RoadStatusCache().Slots[static_cast<std::size_t>(chosen)];
    if (slot) {
        if (!CloseSlotFile(*slot))
            return 1;
    } else
        slot = std::make_unique<road_info_rec>();
    *slot = road_info_rec{};
    if (!OpenInSlot(*slot, folder)) {
        // The name is cleared so that the next search does not match a slot whose file did not
        // open.
        slot->Folder.clear();
        return 1;
    }
    TakeStamp(chosen);
    return chosen;
}

void SetRoadInfoString(int road, const std::string& text)
{
    road_info_rec* slot = Slot(1);
    if (road == 0 || !slot)
        return;
    std::array<std::uint8_t, RoadStatusItemSize> item{};
    ReadItem(*slot, road, item);
    const std::string cut = CutText(text, RoadStatusDescriptionLength);
    // The length goes in byte 3 and the text in bytes 4 to 43, zeroed first so that no tail of a
    // longer old text remains.
    item[3] = static_cast<std::uint8_t>(cut.size());
    std::memset(item.data() + 4, 0, RoadStatusDescriptionLength);
    std::memcpy(item.data() + 4, cut.data(), cut.size());
    WriteItem(*slot, road, item);
}

bool GetRoadInfoString(int road, std::string& text)
{
    road_info_rec* slot = Slot(1);
    if (road == 0 || !slot)
        return false;
    std::array<std::uint8_t, RoadStatusItemSize> item{};
    if (!ReadItem(*slot, road, item))
        return false;
    // The stored length is capped at the field's size: a length byte of 200 still reads 40 bytes.
    const std::size_t n = std::min<std::size_t>(item[3], RoadStatusDescriptionLength);
    text.assign(reinterpret_cast<const char*>(item.data() + 4), n);
    return true;
}

void GetRoadFileFlags(int group, std::array<std::uint8_t, 32>& flags)
{
    flags.fill(0);
    if (road_info_rec* slot = Slot(1); slot && group >= 0 && group < RoadStatusGroups)
        flags = slot->Flags[static_cast<std::size_t>(group)];
}

void SetRoadInfoFlag(int bit, int group, int mode)
{
    if (road_info_rec* slot = Slot(1))
        SetFlag(*slot, bit, group, mode);
}

void SetFolderRoadStatusBlock(const std::string& folder, int road, const TRoadStatusBlock& block)
{
    if (road == 0)
        return;
    const int n = RoadStatusSlotOf(folder);
    road_info_rec* slot = Slot(n);
    if (!slot)
        return;
    std::array<std::uint8_t, RoadStatusItemSize> item{};
    ReadItem(*slot, road, item);
    // The block fills bytes 112 to 179 of the record; the description before it is kept from the
    // read.
    std::memcpy(item.data() + RoadStatusBlockOffset, block.data(), block.size());
    WriteItem(*slot, road, item);
}

void SetFolderRoadInfoFlag(const std::string& folder, int bit, int group, int mode)
{
    if (bit == 0)
        return;
    if (road_info_rec* slot = Slot(RoadStatusSlotOf(folder)))
        SetFlag(*slot, bit, group, mode);
}

// The leading i32 becomes 0 and the eight values 1e308, the null mark. Shifting the bits out
// lowest byte first gives little-endian order on any host; value 7 ends at byte 4 + 56 + 7 = 67,
// the last of the block.
void InitRoadStatusBlock(TRoadStatusBlock& block)
{
    block.fill(0);
    const double null = 1e308;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &null, sizeof bits);
    for (int v = 0; v < 8; ++v)
        for (int b = 0; b < 8; ++b)
            block[static_cast<std::size_t>(4 + 8 * v + b)] = static_cast<std::uint8_t>(bits >> (8 * b));
}
