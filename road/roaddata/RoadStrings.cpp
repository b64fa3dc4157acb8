/*
 * Gives typed access to the raw string records of the road model by byte offset, and fills new
 * slots with their defaults. The accessors reach a record through StringRecord, which answers slot
 * 0 for a slot out of range. A string is added in steps: AllocateStringSlot finds a slot without
 * marking it, InitStringRecord writes defaults and leaves the used flag alone, and
 * SetStringVerticalKind marks the slot used and counts it. Until that last step a second
 * allocation would find the same slot.
 */
#include "road/roaddata/RoadStrings.h"

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include "platform/win/CodePage.h"

#include <cstring>

namespace {

// The field takes room + 1 bytes: a length byte, then the text. The cut comes after the conversion
// because room counts ANSI bytes, and unused bytes are zeroed. With room 16, "Kerb" is stored as
// 4, four letters and twelve zeros.
void SetShort(std::uint8_t* field, int room, const std::string& text)
{
    std::string bytes = win::Utf8ToAnsiFile(text);
    if (bytes.size() > static_cast<size_t>(room)) bytes.resize(static_cast<size_t>(room));
    std::memset(field, 0, static_cast<size_t>(room) + 1);
    field[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(field + 1, bytes.data(), bytes.size());
}

void SetInt32(std::uint8_t* rec, int offset, std::int32_t v) { std::memcpy(rec + offset, &v, sizeof v); }

} // namespace

// A write through a slot out of range lands in the route's record, so code that must not touch the
// route checks the slot first.
std::uint8_t* StringRecord(int slot) { return RoadModel().strings[slot < 0 || slot >= AlignmentCount ? 0 : slot]; }

std::int16_t StringInt16(int slot, int offset)
{
    // Fields lie at odd offsets such as 19 and 35, so values are copied bytewise instead of read
    // through a typed pointer.
    std::int16_t v;
    std::memcpy(&v, StringRecord(slot) + offset, sizeof v);
    return v;
}

void SetStringInt16(int slot, int offset, std::int16_t v) { std::memcpy(StringRecord(slot) + offset, &v, sizeof v); }

double StringDouble(int slot, int offset)
{
    double v;
    std::memcpy(&v, StringRecord(slot) + offset, sizeof v);
    return v;
}

void SetStringDouble(int slot, int offset, double v) { std::memcpy(StringRecord(slot) + offset, &v, sizeof v); }

std::string StringNameOf(int slot)
{
    const std::uint8_t* r = StringRecord(slot) + StringName;
    // Capped at the field's room, so a larger length byte cannot read into the next field.
    const int n = r[0] < 16 ? r[0] : 16;
    return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(r + 1), static_cast<size_t>(n)));
}

int AllocateStringSlot()
{
    // The search starts at 1 because slot 0 is the route, which leaves 0 free to mean that nothing
    // was found.
    for (int slot = 1; slot < AlignmentCount; ++slot)
        if (StringRecord(slot)[StringUsed] == 0) return slot;
    ReportRoadCondition(RoadConditionNoFreeString, 0);
    return 0;
}

void SetStringVerticalKind(int slot, int kind)
{
    static const std::int16_t codes[6] = {-1, -2, -3, 0, -50, -51};
    // The table's entry for kind 3 is never written: that kind keeps the reference already in the
    // record.
    if (kind >= 0 && kind <= 5 && kind != 3) SetStringInt16(slot, StringVerticalRef, codes[kind]);
    TRoadModel& m = RoadModel();
    m.lastAddedString = static_cast<std::int16_t>(slot);
    // Counts on each call, so call this once for each string added.
    ++m.stringCount;
    StringRecord(slot)[StringUsed] = 1;
}

void InitStringRecord(int slot)
{
    std::uint8_t* r = StringRecord(slot);
    const bool route = slot == 0;
    r[StringType] = 0;
    SetShort(r + StringName, 16, route ? LoadLangString(2606) : std::string());
    SetStringInt16(slot, StringHorizontalRef, 0);
    SetStringInt16(slot, StringVerticalRef, -1);
    for (int at : {23, 32, 33, 34, 54}) r[at] = 0;
    // 35 and 39 are the two halves of the eight-byte StringReferenceValue; zeroing both makes the
    // double 0.
    for (int at : {24, 28, 35, 39}) SetInt32(r, at, 0);
    r[StringActive] = 1;
    r[250] = 1;
    r[253] = 1;
    for (int at : {44, 46, 48}) SetStringInt16(slot, at, 0);
    for (int at : {50, 51, 52, 53, 55}) r[at] = route ? 1 : 0;
    SetShort(r + StringText56, 20, LoadLangString(20452));
    SetShort(r + StringText77, 16, std::string());
    std::uint8_t style[39];
    // Without a natural surface the old third block stays. The route's block is set by
    // ReloadRoadContext instead.
    if (!route && FirstNatSurfaceStyle(style)) std::memcpy(r + StringStyle3, style, sizeof style);
    // The chain arrays have no fallback to slot 0 like StringRecord, so the slot is checked here.
    // Zeroing the heads does not free the records they led to.
    if (slot >= 0 && slot < AlignmentCount) {
        ClearTriple(RoadModel().ipChains[slot]);
        ClearTriple(RoadModel().templateChains[slot]);
        ClearTriple(RoadModel().verticalChains[slot]);
        ClearTriple(RoadModel().annotationChains[slot]);
    }
}

int CountTemplateRecords(int slot)
{
    if (slot < 0 || slot >= AlignmentCount) return 0;
    const TRoadModel& m = RoadModel();
    if (m.templateChanges == 0) return 0;
    const int highest = PagedArrayHighestIndex(m.templateChanges);
    int count = 0;
    // The count limit ends a chain that loops: with a highest index of 5 the walk stops at 6.
    for (int n = m.templateChains[slot].first; n > 0 && n <= highest && count <= highest; ++count) {
        TemplateChangeRecord rec;
        PagedArrayGet(m.templateChanges, n, &rec);
        n = rec.next;
    }
    return count;
}

void ClearTriple(TAlignmentEntry& heads) { heads = TAlignmentEntry{}; }

std::uint8_t InitStringStyles(int slot, int kind)
{
    if (slot < 0 || slot >= AlignmentCount) return 0;
    std::uint8_t* r = StringRecord(slot);
    std::uint8_t block[39];
    const std::uint8_t result = CurrentLineStyleBlock(block);
    // Kinds other than 0 and 1 keep the byte of the current line style.
    if (kind == 0) block[2] = slot == 0 ? 3 : 5;
    else if (kind == 1) block[2] = 4;
    std::memcpy(r + StringStyle1, block, 39);
    std::memcpy(r + StringStyle2, block, 39);
    std::memcpy(r + StringStyle4, block, 39);
    return result;
}

bool FirstNatSurfaceStyle(std::uint8_t block[39])
{
    // Only surfaces the road has: a road without a natural surface file gets none made here.
    if (!NatSurfacesLoaded() && !RoadFileExists(GetCurrentRoadIndex(), "NATSU")) return false;
    TNatSurfHeader header;
    TNatSurfaceRecord surface;
    // The count is tested before order[0] is used, since an empty header names no first surface.
    if (!GetNatSurfHeader(header) || header.count < 1 || !ReadNatSurface(header.order[0], surface)) return false;
    std::memcpy(block, surface.lineBlock, 39);
    return true;
}

void EnsureRoadNatSurfaces()
{
    CreateDefaultNatSurface(RoadModel().startStation);
    TNatSurfHeader header;
    GetNatSurfHeader(header);
}

void ReloadRoadContext()
{
    SetCurrentRoadIndex(GetCurrentRoadIndex());
    // Must come before the style is read, so that a road without surfaces has one to take it from.
    EnsureRoadNatSurfaces();
    std::uint8_t style[39];
    if (FirstNatSurfaceStyle(style)) std::memcpy(StringRecord(0) + StringStyle3, style, sizeof style);
}
