/*
 * Keeps a folder's road status in one file of fixed-size records: record 0 starts with the byte 3
 * and then carries the folder's index, one byte per road giving the number of that road's record.
 * Opening copies the index into the slot and hands out a numeric handle, through which records are
 * then read and written. New record numbers go only into the slot's index, so they reach the disk
 * when CloseRoadStat writes record 0 back. The seams installed at the end add the road range check
 * and the limits of the one-byte index.
 */
#include "road/display/RoadStatFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "road/display/DisplaySeams.h"
#include "road/display/MessageBoxes.h"
#include "road/display/RoadStatus.h"
#include "road/display/StationData.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"

namespace {

// Handles count up from 1 and are not used again after closing, so a slot's File of 0 means no
// open file and a stale handle finds nothing.
struct TRoadStatFiles {
    std::map<int, std::FILE*> open;
    int next = 0;
    // All zeros until ResetDefaultStatusRecord has run.
    TStatusRecord defaults{};
};

TRoadStatFiles& RoadStatFiles()
{
    static TRoadStatFiles files;
    return files;
}

std::FILE* RoadStatFile(int handle)
{
    auto it = RoadStatFiles().open.find(handle);
    return it == RoadStatFiles().open.end() ? nullptr : it->second;
}

// Each record access seeks first, which also meets the C rule that an update stream be
// repositioned between reading and writing.
bool SeekRecord(std::FILE* f, long number) { return std::fseek(f, number * RoadStatusItemSize, SEEK_SET) == 0; }

// Closes without writing the index back; index changes still held only in the slot do not reach
// the file this way.
void CloseHandle(road_info_rec& slot)
{
    if (std::FILE* f = RoadStatFile(slot.File)) {
        std::fclose(f);
        RoadStatFiles().open.erase(slot.File);
    }
    slot.File = 0;
}

}  // namespace

TStatusRecord& DefaultStatusRecord() { return RoadStatFiles().defaults; }
void ResetDefaultStatusRecord()
{
    // A road without an item of its own reads as this one: no values yet (the null value), not
    // values of 0.
    TStatusRecord& d = RoadStatFiles().defaults;
    d.fill(0);
    TRoadStatusBlock block;
    InitRoadStatusBlock(block);
    std::copy(block.begin(), block.end(), d.begin() + RoadStatusBlockOffset);
}

bool RoadStatExists(const std::string& folder) { return FileExistsByOpen(RoadStatusPath(folder)); }

// The header is written to a side file and renamed into place only when complete, so a failed
// write leaves the file at the real path as it was.
bool CreateRoadStat(const std::string& folder)
{
    const std::string path = RoadStatusPath(folder);
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    TStatusRecord first{};
    first[0] = 3;
    bool ok = std::fwrite(first.data(), first.size(), 1, f) == 1;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Returns 0 when open, 1 when the file can't be opened (it is not created here), 2 when record 0
// is short or does not start with 3. After a failure the slot has no handle.
int OpenRoadStat(road_info_rec& slot)
{
    CloseHandle(slot);
    std::FILE* f = std::fopen(RoadStatusPath(slot.Folder).c_str(), "r+b");
    if (!f) return 1;
    TStatusRecord first{};
    if (std::fread(first.data(), first.size(), 1, f) != 1 || first[0] != 3) {
        std::fclose(f);
        DQMShowError(LoadLangString(2789));
        return 2;
    }
    std::copy(first.begin() + 1, first.end(), slot.Index.begin());
    slot.File = ++RoadStatFiles().next;
    RoadStatFiles().open[slot.File] = f;
    IndexRoadFiles(slot);
    return 0;
}

// Returns 1 when nothing was open or the index could not be written, 3 when only the closing
// failed. Once a file was open, the handle is released whatever the result.
int CloseRoadStat(road_info_rec& slot)
{
    std::FILE* f = RoadStatFile(slot.File);
    if (!f) return 1;
    TStatusRecord first{};
    first[0] = 3;
    std::copy(slot.Index.begin(), slot.Index.end(), first.begin() + 1);
    const bool written = SeekRecord(f, 0) && std::fwrite(first.data(), first.size(), 1, f) == 1;
    const bool closed = std::fclose(f) == 0;
    RoadStatFiles().open.erase(slot.File);
    slot.File = 0;
    if (!written) return 1;
    return closed ? 0 : 3;
}

bool DeleteRoadStat(road_info_rec& slot)
{
    CloseHandle(slot);
    std::error_code ec;
    return std::filesystem::remove(RoadStatusPath(slot.Folder), ec) && !ec;
}

bool ReadStatusRecord(int file, int number, TStatusRecord& record)
{
    if (number == 0) {
        record = DefaultStatusRecord();
        return true;
    }
    std::FILE* f = RoadStatFile(file);
    record.fill(0);
    const bool ok = f && number > 0 && SeekRecord(f, number) && std::fread(record.data(), record.size(), 1, f) == 1;
    // Clears the end-of-file or error mark a failed read leaves, so that it does not carry over to
    // later calls on the shared stream.
    if (f) std::clearerr(f);
    for (int i = 180; i <= 186; ++i) record[static_cast<size_t>(i)] = 0;
    return ok;
}

// A number of 0 appends: the file size divided by the record size gives the new number, so a file
// with only its header yields 1. The number is passed back even if the write then fails; the
// caller should take it over only on success.
bool WriteStatusRecord(int file, int& number, TStatusRecord record)
{
    std::FILE* f = RoadStatFile(file);
    if (!f || number < 0) return false;
    if (number == 0) {
        if (std::fseek(f, 0, SEEK_END) != 0) return false;
        const long size = std::ftell(f);
        if (size < 0) return false;
        number = static_cast<int>(size / RoadStatusItemSize);
    }
    record[0] = 0;
    record[2] = 0;
    const bool ok = SeekRecord(f, number) && std::fwrite(record.data(), record.size(), 1, f) == 1;
    return std::fflush(f) == 0 && ok;
}

// Rebuilds seven sets of 256 bits, one per file kind, telling which road numbers have such a file
// in the folder. The folder text is joined straight to the prefix, so it must end with its
// separator.
void IndexRoadFiles(road_info_rec& slot)
{
    struct TKind {
        const char* prefix;
        size_t from;  // 0 based
    };
    static const TKind kinds[7] = {{"SVRD", 5}, {"CMPX", 5}, {"RDCL", 4}, {"RVAL", 4}, {"NATSU", 5}, {"RDEF", 4}, {"NATXS", 5}};
    for (int k = 0; k < 7; ++k) {
        auto& set = slot.Flags[static_cast<size_t>(k)];
        set.fill(0);
        NetSearchRec search;
        for (int r = NetFindFirst(slot.Folder + kinds[k].prefix + "*", 0, search); r == 0; r = NetFindNext(search)) {
            std::string name = search.Name;
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::string digits;
            // RDCL names carry a number of any length up to the dot, as 12 in RDCL12.X; the other
            // kinds are read as at most three characters from a fixed position.
            if (k == 2) {
                if (name.rfind("RDCLPLOT", 0) == 0) continue;
                const size_t dot = name.find('.');
                if (dot == std::string::npos || dot < kinds[k].from) continue;
                digits = name.substr(kinds[k].from, dot - kinds[k].from);
            } else {
                if (name.size() <= kinds[k].from) continue;
                digits = name.substr(kinds[k].from, 3);
            }
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            // Nine digits at most keep atoi within an int. Numbers wrap at 256, so 300 marks 44;
            // road 12 sets bit 4 of byte 1.
            const int n = std::atoi(digits.substr(0, 9).c_str()) % 256;
            set[static_cast<size_t>(n / 8)] |= static_cast<std::uint8_t>(1u << (n % 8));
        }
        NetFindClose(search);
    }
}

void InstallRoadStatFileSeams()
{
    TDisplaySeams& s = DisplaySeams();
    s.CreateRoadStatus = CreateRoadStat;
    // The cache treats 1 as a damaged file to be kept aside and made again.
    s.OpenRoadStatus = [](road_info_rec& slot) {
        const int r = OpenRoadStat(slot);
        return r == 0 ? 0 : r == 2 ? 1 : 2;
    };
    s.CloseRoadStatus = [](road_info_rec& slot) { return CloseRoadStat(slot) == 0; };
    // A road's record number is its entry of the folder's index; 0 means none yet.
    s.ReadRoadStatusItem = [](road_info_rec& slot, int road, std::array<std::uint8_t, 257>& item) {
        if (road < 1 || road > 255) return false;
        return ReadStatusRecord(slot.File, slot.Index[static_cast<size_t>(road)], item);
    };
    s.WriteRoadStatusItem = [](road_info_rec& slot, int road, const std::array<std::uint8_t, 257>& item) {
        if (road < 1 || road > 255) return false;
        int number = slot.Index[static_cast<size_t>(road)];
        if (number == 0) {
            // A new item goes at the end of the file, and the index holds a record number of
            // one byte: an item that would lie past record 255 is not written, or it would be
            // in the file without any road finding it.
            std::FILE* f = RoadStatFile(slot.File);
            if (!f || std::fseek(f, 0, SEEK_END) != 0) return false;
            const long records = std::ftell(f) / RoadStatusItemSize;
            if (records > 255) {
                DQMShowError("The road status file " + RoadStatusPath(slot.Folder) + " holds " +
                             std::to_string(records) + " records, more than its road index can number: the status of road " +
                             std::to_string(road) + " was not stored.");
                return false;
            }
        }
        // The number is a local copy, so a failed append leaves the road's index entry at 0 and
        // the road still reads as the default record.
        if (!WriteStatusRecord(slot.File, number, item)) return false;
        slot.Index[static_cast<size_t>(road)] = static_cast<std::uint8_t>(number);
        return true;
    };
}
