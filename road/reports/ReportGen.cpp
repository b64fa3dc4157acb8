/*
 * Holds the state of the report generator and moves report styles between the style files, the
 * paged arrays and the name lists, and saves the settings of a road. A style is a header record,
 * with 0 in its first byte, followed by its line records, with 1 there. ReportGenInit makes the
 * one state object and ReportGenDone saves, frees the arrays and drops it. StyleSlot chooses
 * between the primary style (0) and the style attached to it (1); it also decides what
 * GetReportType answers and so which style file is opened. LoadReportStyle switches the slot while
 * it loads an attached style.
 */
#include "road/reports/ReportGen.h"

#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/reports/BAutils.h"
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/DesignConfig.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace report_gen {

std::unique_ptr<TReportGenState>& StatePtr()
{
    static std::unique_ptr<TReportGenState> state;
    return state;
}

TStyleRename& Rename()
{
    static TStyleRename rename = std::rename;
    return rename;
}

bool SkinMode() { return PellamState().SkinMode; }

std::string ShortString(const std::uint8_t* at, int room)
{
    // The first byte is the length. One larger than the field, as in a damaged record, is cut to
    // the room so that the read stays inside the field.
    const int n = std::min<int>(at[0], room);
    return std::string(reinterpret_cast<const char*>(at + 1), static_cast<size_t>(n));
}

void PutShortString(std::uint8_t* at, int room, const std::string& text)
{
    const std::string t = TruncStr(text, room);
    // The field takes room + 1 bytes and all are overwritten, so nothing of a longer earlier name
    // stays behind the new one.
    std::memset(at, 0, static_cast<size_t>(room) + 1);
    at[0] = static_cast<std::uint8_t>(t.size());
    std::memcpy(at + 1, t.data(), t.size());
}

// Copied as bytes because the target need not be aligned for a double; the settings record has its
// stations at offsets 33 and 42.
void PutDouble(std::uint8_t* at, double v) { std::memcpy(at, &v, sizeof v); }

std::string Padded(const std::string& name) { return PadRight(TruncStr(name, StyleNameLength), StyleNameLength); }
// Names that differ only in case or outer blanks get the same key: " Abc " and "ABC" match.
std::string Key(const std::string& name) { return UpperStr(TrimSpaces(name)); }

// A partial record at the end of the file counts as no record. False can mean the end or a read
// error; only ferror tells which.
bool ReadRecord(std::FILE* f, TStyleRecord& r) { return f && std::fread(r.data(), 1, r.size(), f) == r.size(); }

std::string StatusText(unsigned number) { return LoadLangString(number) + "..."; }

// The primary style's header (record 0 of the primary records).
bool PrimaryHeader(TStyleRecord& header)
{
    const TReportGenState* s = StatePtr().get();
    if (!s || s->Records[0] == NoBigArray)
        return false;
    PagedArrayGet(s->Records[0], 0, header.data());
    return true;
}

int SlotOf(const TReportGenState& s) { return s.StyleSlot ? 1 : 0; }

} // namespace report_gen

TReportGenState* ReportGenState() { return report_gen::StatePtr().get(); }

void SetStyleRename(TStyleRename rename) { report_gen::Rename() = rename ? rename : std::rename; }

std::string FourDigitText(int n)
{
    // Adding 10000 supplies the leading zeros: 7 becomes 10007 and gives "0007". Of a number with
    // more digits only the last four stay, so 12345 gives "2345".
    const std::string t = std::to_string(n + 10000);
    return t.substr(t.size() - 4);
}

int StyleLineCount(const TStyleRecord& header, int group)
{
    // The counts of groups 0, 1 and 2 stand at bytes 33, 35 and 37 as signed 16-bit numbers, low
    // byte first. The bytes 44 and 1 give 300; 255 and 255 give -1, which LoadStoredStyle refuses.
    const int at = 33 + 2 * group;
    return static_cast<std::int16_t>(header[static_cast<size_t>(at)] | (header[static_cast<size_t>(at) + 1] << 8));
}

std::string StyleRecordName(const TStyleRecord& header, int at)
{
    return report_gen::ShortString(header.data() + at, StyleNameLength);
}

void PutStyleRecordName(TStyleRecord& record, const std::string& name, int at)
{
    report_gen::PutShortString(record.data() + at, StyleNameLength, name);
}

void ReportGenInit()
{
    // Filled completely before it replaces the current state, so an exception on the way leaves
    // that one in place.
    auto state = std::make_unique<TReportGenState>();
    std::string topmost;
    if (OpenDesignConfig()) {
        if (DesignConfigString("allow_topmost", topmost))
            state->AllowTopmost = UpperStr(TrimSpaces(topmost)) == "ON" ? 1 : 0;
        CloseDesignConfig();
    }
    // This name is entry 0 of the name lists and stands for the built-in style. It is cut to the
    // stored length because it is compared with names read back from a list.
    state->DefaultStyleName = TruncStr("<" + LowerStr(LoadLangString(130)) + ">", StyleNameLength);
    report_gen::StatePtr() = std::move(state);
}

void ReportGenDone()
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return;
    if (!report_gen::SkinMode())
        SaveReportSettings(s->RoadNo);
    // The state holds the array handles, so the arrays must be freed before it is dropped.
    FreeReportStyleArrays();
    report_gen::StatePtr().reset();
}

void SetReportRoad(int road)
{
    if (TReportGenState* s = ReportGenState())
        s->RoadNo = static_cast<std::uint8_t>(road);
}

void SetReportType(int type)
{
    if (TReportGenState* s = ReportGenState())
        s->ReportType = static_cast<std::uint8_t>(type);
}

int GetReportType()
{
    const TReportGenState* s = ReportGenState();
    if (!s)
        return 0;
    // For the primary style this is the type set by SetReportType. For the attached style it comes
    // from byte 39 of the primary header, with 0 when no primary style is loaded or the byte is
    // above 4.
    if (s->StyleSlot == 0)
        return s->ReportType;
    TStyleRecord header{};
    return report_gen::PrimaryHeader(header) && header[39] <= 4 ? header[39] : 0;
}

bool ReportSettingsPending()
{
    const TReportGenState* s = ReportGenState();
    // Type 0 is left out so that two types still at 0 do not count as a match. A modified style is
    // pending whatever the types are.
    return s && ((s->ReportType != 0 && s->ReportType == s->SavedType) || s->StyleModified);
}

void InitReportStationRange()
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return;
    auto clear = [s] {
        // An unset station is marked twice, by the value 1e308 and by its flag; the code here
        // decides by the flag.
        s->StartStation = s->EndStation = 1e308;
        s->StartUnset = s->EndUnset = 1;
    };
    if (s->RoadNo == NoReportRoad) {
        clear();
        return;
    }
    if (s->ReportType == 3 || s->ReportType == 4) {
        // The coordinate reports take their range from the road's outline files of their kind.
        double start = 0, end = 0;
        // Report type 3 reads outline files of kind 3, and type 4 those of kind 5. The files are
        // closed right after, also when opening failed, since only the two stations are needed.
        const bool open = OpenAdjFiles(s->RoadNo, false, start, s->ReportType == 3 ? 3 : 5, end);
        CloseAdjFiles();
        if (!open) {
            clear();
            ErrorBox(LoadLangString(72) + " " + std::to_string(s->RoadNo));
            return;
        }
        // Each end is filled only while it is unset, so a station already chosen survives a second
        // call.
        if (s->StartUnset) {
            s->StartStation = start;
            s->StartUnset = 0;
        }
        if (s->EndUnset) {
            s->EndStation = end;
            s->EndUnset = 0;
        }
        return;
    }
    // The road value file's header record holds the road's start and end stations.
    if (!OpenRValFile(s->RoadNo, true))
        return;
    TRValRecord header;
    // Unlike the coordinate reports above, this leaves the flags set. The stations are usable, but
    // SaveReportSettings still writes them as unset, and the next call takes them from the road
    // again.
    if (ReadRValRecord(header) && header.Kind() == 1) {
        if (s->StartUnset)
            s->StartStation = header.DoubleAt(27);
        if (s->EndUnset)
            s->EndStation = header.DoubleAt(43);
    }
    CloseRValFile();
}

std::string GetStyleFileName(int& version)
{
    // The version is the one a style header must carry in byte 1. Types 3 and 4 share a file. Any
    // other type throws, so a report type must be set before style files or name lists are used.
    switch (GetReportType()) {
    case 1: version = 4; return "VOLMSTYL.DAT";
    case 2: version = 4; return "MEASSTYL.DAT";
    case 3:
    case 4: version = 2; return "COORSTYL.DAT";
    default: throw Exception("Undefined Report Type");
    }
}

bool OpenStyleFile(TStyleFile& f, bool readOnly)
{
    int version = 0;
    const std::string name = GetStyleFileName(version);
    NetSearchRec search;
    const bool found = NetFindFirst(name, 0, search) == 0;
    const std::string folder = search.Folder;
    NetFindClose(search);
    if (!found)
        return false;
    f.path = AddTrailingBackslash(folder) + search.Name;
    f.readOnly = readOnly;
    // The mode "r+b" allows writing without emptying the file and does not create a missing one.
    f.file = std::fopen(f.path.c_str(), readOnly ? "rb" : "r+b");
    return f.file != nullptr;
}

void CloseStyleFile(TStyleFile& f)
{
    // The stream may already be null here, because DeleteStyle can fail to open the file again.
    if (f.file)
        std::fclose(f.file);
    f.file = nullptr;
}

bool DeleteStyle(TStyleFile& f, const std::string& name)
{
    namespace fs = std::filesystem;
    if (!f.file || f.readOnly)
        return false;
    const std::string temporary = (fs::path(f.path).parent_path() / "rrpt$$$.tmp").string();
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    // The whole file is read from its start, so the caller's position is lost; whether this
    // succeeds or not, a file that is still open stands at its beginning afterwards.
    std::rewind(f.file);
    const std::string key = report_gen::Key(name);
    bool skipping = false, ok = true;
    TStyleRecord r{};
    while (report_gen::ReadRecord(f.file, r)) {
        // The flag changes only at a header, so it covers a style's lines too. With three styles
        // of one header and two lines each, deleting the second copies records 0 to 2 and 6 to 8.
        // Every style with a matching key is left out.
        if (r[0] == 0)
            skipping = report_gen::Key(StyleRecordName(r)) == key;
        if (!skipping && std::fwrite(r.data(), 1, r.size(), out) != r.size())
            ok = false;
    }
    // A read error ends the loop just as the end of the file does. Without this test the remaining
    // styles would be cut off and the short copy put in place.
    if (std::ferror(f.file))
        ok = false;
    if (std::fclose(out) != 0)
        ok = false;
    // The pruned copy takes the style file's name in one step: until then the file is whole.
    if (!ok || report_gen::Rename()(temporary.c_str(), f.path.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::rewind(f.file);
        return false;
    }
    // The old stream still refers to the replaced file, so the new one has to be opened by name.
    // If that fails the answer is false with a null stream, although the style is gone.
    std::fclose(f.file);
    f.file = std::fopen(f.path.c_str(), "r+b");
    return f.file != nullptr;
}

void LoadStyleNames()
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return;
    const int slot = report_gen::SlotOf(*s);
    if (s->Names[slot] == NoBigArray && !CreateStyleNameArrays())
        return;
    s->NameCount[slot] = 0;
    // Entry 0 is not included in NameCount: three stored styles take entries 1 to 3 and give a
    // count of 3.
    PutStyleName(0, s->DefaultStyleName);
    int version = 0;
    GetStyleFileName(version);
    TStyleFile f;
    std::vector<std::string> names;
    if (OpenStyleFile(f, report_gen::SkinMode())) {
        long at = 0;
        TStyleRecord r{};
        while (report_gen::ReadRecord(f.file, r)) {
            // Counts the records read, which makes it the index of the next one.
            ++at;
            if (r[0] != 0)
                continue;
            const std::string name = TrimSpaces(StyleRecordName(r));
            if (r[1] < version) {
                // On Cancel the outdated style stays in the file but is left out of the list; its
                // lines are then passed over as non-headers.
                if (!ConfirmOKCancel(FormatLangMessage(LoadLangString(20469), {name}, true)))
                    continue;
                if (DeleteStyle(f, name)) {
                    // The records after the deleted style now begin where its header was.
                    --at;
                } else {
                    ErrorBox(LoadLangString(9767));
                }
                // DeleteStyle moved the file position, so it is set again. If the outdated header
                // was record 5, the counter stood at 6; after deletion it goes back to 5, where
                // the next style now begins. After a failed deletion it stays at 6 and reading
                // goes on behind the header.
                if (!f.file || std::fseek(f.file, at * StyleRecordSize, SEEK_SET) != 0)
                    break;
                continue;
            }
            // Names beyond the capacity of the list are dropped without a message.
            if (names.size() < StyleNameEntries)
                names.push_back(name);
        }
        CloseStyleFile(f);
    }
    // After sorting, a list index no longer tells the position in the file, which is why FindStyle
    // searches by name. The order goes by character code, so capitals come before small letters.
    std::stable_sort(names.begin(), names.end());
    s->NameCount[slot] = static_cast<std::uint8_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        PutStyleName(static_cast<int>(i) + 1, names[i]);
}

std::string GetStyleName(int index)
{
    const TReportGenState* s = ReportGenState();
    if (!s || index < 0)
        return std::string();
    const int slot = report_gen::SlotOf(*s);
    const int count = s->NameCount[slot];
    // An index equal to the count is valid, because entry 0 comes on top of the counted names.
    if (s->Names[slot] == NoBigArray || count > StyleNameEntries || count < index)
        return std::string();
    std::uint8_t entry[StyleNameLength + 1] = {};
    PagedArrayGet(s->Names[slot], index, entry);
    return report_gen::ShortString(entry, StyleNameLength);
}

void PutStyleName(int index, const std::string& name)
{
    const TReportGenState* s = ReportGenState();
    if (!s || index < 0 || index > StyleNameEntries)
        return;
    const int slot = report_gen::SlotOf(*s);
    if (s->Names[slot] == NoBigArray)
        return;
    std::uint8_t entry[StyleNameLength + 1] = {};
    // Names are stored padded with blanks to the full width and come back that way from
    // GetStyleName, so callers trim them before comparing.
    report_gen::PutShortString(entry, StyleNameLength, report_gen::Padded(name));
    PagedArrayPut(s->Names[slot], index, entry);
}

int FindStyleIndex(const std::string& name)
{
    const TReportGenState* s = ReportGenState();
    if (!s)
        return 255;
    const int count = s->NameCount[report_gen::SlotOf(*s)];
    if (count > StyleNameEntries)
        return 255;
    const std::string key = report_gen::Key(name);
    // Starts at 0 so that the built-in style's name is found too; 255 is left as the answer for
    // not found.
    for (int i = 0; i <= count; ++i)
        if (report_gen::Key(GetStyleName(i)) == key)
            return i;
    return 255;
}

bool FindStyle(TStyleFile& f, int index, TStyleRecord& header)
{
    if (!f.file)
        return false;
    int version = 0;
    GetStyleFileName(version);
    const std::string key = TrimSpaces(GetStyleName(index));
    if (key.empty())
        return false;
    std::rewind(f.file);
    while (report_gen::ReadRecord(f.file, header)) {
        // Case matters here, unlike in FindStyleIndex, as the key is the name that LoadStyleNames
        // took from the file.
        if (header[0] != 0 || TrimSpaces(StyleRecordName(header)) != key)
            continue;
        if (header[1] != version)
            return false;
        // Changed only in the caller's copy: an attached type above 4 is treated as none.
        if (header[39] > 4)
            header[39] = 0;
        // The file now stands at the style's first line record, and LoadStoredStyle reads on from
        // there.
        return true;
    }
    return false;
}

namespace report_gen {

bool Confirmed(const TReportGenState& s)
{
    if (s.StyleModified) {
        std::string arg;
        // The road is named in the question only when the number stands for a real one; otherwise
        // the placeholder is filled with nothing.
        if (s.ReportRoad != 0 && s.ReportRoad != NoReportRoad)
            arg = " " + LoadLangString(10235) + " " + std::to_string(s.ReportRoad);
        return ConfirmOKCancel(FormatLangMessage(LoadLangString(20471), {arg}, true));
    }
    // Reached only with an unmodified style, so what is pending here is the report type alone.
    if (s.RoadNo != NoReportRoad && ReportSettingsPending()) {
        if (s.ReportRoad != 0)
            return ConfirmOKCancel(FormatLangMessage(LoadLangString(20472), {std::to_string(s.ReportRoad)}, true));
        return ConfirmOKCancel(LoadLangString(11838) + "?");
    }
    return true;
}

// The stored style: its header as record 0 and its lines as records 1 to n.
bool LoadStoredStyle(TReportGenState& s, int slot, int index)
{
    TStyleFile f;
    if (!OpenStyleFile(f, SkinMode())) {
        ErrorBox(LoadLangString(9296));
        return false;
    }
    if (!SkinMode())
        BeginMessage(StatusText(9298));
    TStyleRecord header{};
    bool ok = FindStyle(f, index, header);
    if (ok) {
        s.StyleModified = 0;
        const int lines[3] = {StyleLineCount(header, 0), StyleLineCount(header, 1), StyleLineCount(header, 2)};
        const int total = lines[0] + lines[1] + lines[2];
        // A damaged header may claim more lines than the array holds.
        if (lines[0] < 0 || lines[1] < 0 || lines[2] < 0 || total > MaxStyleLines) {
            ok = false;
            ErrorBox(LoadLangString(9296));
        } else {
            PagedArrayPut(s.Records[slot], 0, header.data());
            TStyleRecord line{};
            for (int i = 1; ok && i <= total; ++i) {
                // A file that ends early or a header in place of a line makes the load fail.
                // Records copied before that stay in the array, so after false its contents must
                // not be taken for a complete style.
                ok = ReadRecord(f.file, line) && line[0] == 1;
                if (ok)
                    PagedArrayPut(s.Records[slot], i, line.data());
            }
        }
    }
    CloseStyleFile(f);
    if (!SkinMode())
        EndMessage();
    return ok;
}

void LoadDefaultStyle(TReportGenState& s, int slot)
{
    TStyleRecord header{};
    ClearStyleRecord(header);
    DefaultStyleHeader(header);
    PagedArrayPut(s.Records[slot], 0, header.data());
    // The line number runs on across the groups: with counts 2, 0 and 3 the lines fill records 1
    // to 5 and carry the groups 0, 0, 2, 2, 2. This is the layout a stored style has as well.
    int n = 0;
    for (int group = 0; group < 3; ++group) {
        const int count = StyleLineCount(header, group);
        for (int i = 0; i < count; ++i) {
            TStyleRecord line{};
            ClearStyleRecord(line);
            line[1] = static_cast<std::uint8_t>(group);
            // For content type 2 the first line of each group carries a 1 in byte 2 and the others
            // 0.
            if (StyleContentType() == 2)
                line[2] = i == 0 ? 1 : 0;
            DefaultStyleLine(line, ++n);
            PagedArrayPut(s.Records[slot], n, line.data());
        }
    }
    s.StyleModified = 0;
}

} // namespace report_gen

bool LoadReportStyle(int index, bool ask)
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return false;
    if (ask && !report_gen::Confirmed(*s))
        return false;
    const int slot = report_gen::SlotOf(*s);
    if (s->Records[slot] == NoBigArray && !CreateStyleRecordArrays())
        return false;
    // Index 0 and anything below it mean the built-in style. A stored style that fails to load
    // returns before StyleName is changed.
    if (index > 0) {
        if (!report_gen::LoadStoredStyle(*s, slot, index))
            return false;
    } else {
        report_gen::LoadDefaultStyle(*s, slot);
    }
    const std::string name = TrimSpaces(index > 0 ? GetStyleName(index) : s->DefaultStyleName);
    TStyleRecord header{};
    PagedArrayGet(s->Records[slot], 0, header.data());
    // While the attached style is loaded, its name is written into the primary header at byte 40.
    // Returning here also keeps the nesting to one level, as an attached style cannot attach
    // another.
    if (slot == 1) {
        TStyleRecord primary{};
        if (report_gen::PrimaryHeader(primary)) {
            PutStyleRecordName(primary, name, 40);
            PagedArrayPut(s->Records[0], 0, primary.data());
        }
        return true;
    }
    s->StyleName = name;
    // Byte 39 is the type of the attached report; 0 or a value above 4 means there is none and the
    // load is complete.
    if (header[39] == 0 || header[39] > 4)
        return true;
    // From here on the name list, the record array and the report type are those of the attached
    // style, so the slot must be set before LoadStyleNames runs.
    s->StyleSlot = 1;
    bool ok = false;
    try {
        LoadStyleNames();
        const std::string attached = TrimSpaces(StyleRecordName(header, 40));
        // An empty name picks the built-in style. A name missing from the list gives 255 and the
        // answer false, although the primary style stays loaded.
        const int attachedIndex = attached.empty() ? 0 : FindStyleIndex(attached);
        ok = attachedIndex != 255 && LoadReportStyle(attachedIndex, false);
    } catch (...) {
        // Put back before the exception goes on; otherwise later calls would keep working on the
        // attached style.
        s->StyleSlot = 0;
        throw;
    }
    s->StyleSlot = 0;
    return ok;
}

std::string ReportSettingsPath(int road) { return GetProjectDir() + "RRPT" + FourDigitText(road); }

void SaveReportSettings(int road)
{
    TReportGenState* s = ReportGenState();
    // The settings belong in the project folder; without a project nothing is saved.
    if (!s || road == NoReportRoad || GetProjectDir().empty())
        return;
    const std::string path = ReportSettingsPath(road);
    const std::string ioError = "IO error accessing " + path;
    // The whole file is read, the record put in place and the file written anew beside it, then
    // renamed over the old one.
    std::vector<std::uint8_t> bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) {
            ErrorBox(ioError);
            return;
        }
    }
    // The whole-number division drops an incomplete record at the end, so a new record starts at a
    // full multiple of the record size.
    bytes.resize(bytes.size() / SettingsRecordSize * SettingsRecordSize);
    // A new file begins with a record that has 0 in its first byte. The search below does not
    // match it, so the settings go into a second record.
    if (bytes.empty()) {
        bytes.assign(SettingsRecordSize, 0);
        bytes[1] = 1;
    }
    size_t at = bytes.size();
    // There is one record per report type, marked by 1 in its first byte. The records of other
    // types are kept as they were read.
    for (size_t r = 0; r < bytes.size(); r += SettingsRecordSize)
        if (bytes[r] == 1 && bytes[r + 1] == s->ReportType) {
            at = r;
            break;
        }
    if (at == bytes.size())
        bytes.resize(bytes.size() + SettingsRecordSize, 0);

    // Every return below must call EndMessage.
    BeginMessage(report_gen::StatusText(9300));
    s->SavedType = s->ReportType;
    // The built-in style's name is a language text, so it is saved as an empty name, which does
    // not depend on the language.
    if (s->StyleName == s->DefaultStyleName)
        s->StyleName.clear();
    // Taken only now, because the resize above may have moved the bytes.
    std::uint8_t* r = bytes.data() + at;
    std::memset(r, 0, SettingsRecordSize);
    r[0] = 1;
    r[1] = s->SavedType;
    report_gen::PutShortString(r + 2, StyleNameLength, s->StyleName);
    report_gen::PutDouble(r + 33, s->StartUnset ? 1e308 : s->StartStation);
    r[41] = s->StartUnset;
    report_gen::PutDouble(r + 42, s->EndUnset ? 1e308 : s->EndStation);
    r[50] = s->EndUnset;

    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        ErrorBox(LoadLangString(9299) + path);
        EndMessage();
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed in every case; the rename is tried only when
    // writing and closing both succeeded.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        ErrorBox(ioError);
        EndMessage();
        return;
    }
    s->SettingsModified = 0;
    EndMessage();
}

std::string ReportGenDefaultsPath()
{
    return AddTrailingBackslash(ReadMachineSetting("RunDir", "./")) + "rrptgen.dat";
}

bool ReadReportGenDefaults(std::uint8_t record[GenDefaultsRecordSize])
{
    std::FILE* f = std::fopen(ReportGenDefaultsPath().c_str(), "rb");
    if (!f)
        return false;
    bool ok = false;
    // A read that is short or lacks the 3 in byte 0 is tried once more from the start before the
    // error box appears.
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        std::rewind(f);
        ok = std::fread(record, 1, GenDefaultsRecordSize, f) == GenDefaultsRecordSize && record[0] == 3;
    }
    std::fclose(f);
    if (!ok)
        ErrorBox(LoadLangString(9631));
    const int road = GetCurrentRoadIndex();
    // Byte 34 holds the current road, not the one from the file; 255 stands for none. It is set
    // after a failed read too, but not when the file could not be opened.
    record[34] = static_cast<std::uint8_t>(road == 0 ? 255 : road);
    return ok;
}

void LoadReportGenDefaults(std::uint8_t record[GenDefaultsRecordSize])
{
    // Clears bytes 1 to 33 only; byte 0 and whatever follows byte 34 stay as they are.
    if (!ReadReportGenDefaults(record))
        std::memset(record + 1, 0, 33);
    const int road = GetCurrentRoadIndex();
    // Needed here as well, since ReadReportGenDefaults returns before this step when there is no
    // file.
    record[34] = static_cast<std::uint8_t>(road == 0 ? 255 : road);
}

void MapSurfacesToMaterials(TSurfaceMaterialMap& map)
{
    map.fill(0);
    TNatSurfHeader header;
    if (!GetNatSurfHeader(header))
        return;
    const std::vector<std::string> materials = MaterialNames();
    // A position the map cannot hold (beyond 255) maps nothing.
    for (size_t i = 0; i < materials.size() && i < 255; ++i) {
        // Materials are matched without regard to case. A surface 4 whose material is third in the
        // list gets map[4] = 3; positions start at 1 because 0 means no material. If two list
        // entries match, the later one wins.
        const std::string name = UpperStr(materials[i]);
        for (int place = 0; place < header.count && place < NatSurfaceMax; ++place) {
            const int surface = header.order[place];
            TNatSurfaceRecord r;
            if (surface >= 1 && surface <= NatSurfaceMax && ReadNatSurface(surface, r) &&
                UpperStr(NatSurfaceRecordMaterial(r)) == name)
                map[static_cast<size_t>(surface)] = static_cast<std::uint8_t>(i + 1);
        }
    }
}

std::string SurfaceRefText(int value, int kind)
{
    TNatSurfaceRecord r;
    // A number out of range and a surface that cannot be read both give an empty text, as does an
    // unknown kind further down.
    if (value < 1 || value > NatSurfaceMax || !ReadNatSurface(value, r))
        return std::string();
    std::string text;
    switch (kind) {
    case 0: text = NatSurfaceRecordName(r); break;
    case 1: text = std::to_string(value); break;
    case 2: text = NatSurfaceRecordMaterial(r); break;
    default: break;
    }
    return TruncStr(text, 34);
}

int SurfaceMaterialCode(int surface, const TSurfaceMaterialMap& map, const TMaterialCodeTable& table)
{
    if (surface < 1 || surface >= static_cast<int>(map.size()))
        return 0;
    // Two steps: with map[4] = 3, surface 4 gets the code in table[3]. A surface without a
    // material, or a position beyond the table, gives 0.
    const int position = map[static_cast<size_t>(surface)];
    return position == 0 || position >= static_cast<int>(table.size()) ? 0 : table[static_cast<size_t>(position)];
}

// The caller must pass at least 24 writable bytes.
void ClearTwentyFourBytes(std::uint8_t* record) { std::memset(record, 0, 24); }
