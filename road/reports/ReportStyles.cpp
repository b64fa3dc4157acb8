// The report units' side of the report styles: the four record arrays, the content of the line
// records of each report type and the built-in default style.
#include "road/reports/BAutils.h"
#include "road/reports/ReportGen.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cstring>

namespace report_styles {

// Frees whatever the two handles hold before creating both arrays, so a repeated call replaces the
// pair. If the second creation throws, the first array is freed as well and the error is shown: on
// true the caller has both arrays, on false it must use neither.
bool CreatePair(TPagedArrayHandle& first, TPagedArrayHandle& second, int count, int size, const char* firstTag,
                const char* secondTag)
{
    BAFreeIfSet(first);
    BAFreeIfSet(second);
    try {
        BACreate(first, count, size, firstTag);
        BACreate(second, count, size, secondTag);
    } catch (const Exception& e) {
        BAFreeIfSet(first);
        BAFreeIfSet(second);
        ErrorBox(e.what());
        return false;
    }
    return true;
}

// Stores a length byte at the given place and up to room characters after it. The whole field is
// cleared first, so no tail of a longer earlier text stays behind. With at 2 and room 80 it covers
// bytes 2 to 82, and byte 83 is free for the next field.
void PutText(TStyleRecord& r, int at, int room, const std::string& text)
{
    const std::string t = TruncStr(text, room);
    std::memset(r.data() + at, 0, static_cast<size_t>(room) + 1);
    r[static_cast<size_t>(at)] = static_cast<std::uint8_t>(t.size());
    std::memcpy(r.data() + at + 1, t.data(), t.size());
}

void PutDouble(TStyleRecord& r, int at, double v) { std::memcpy(r.data() + at, &v, sizeof v); }

void Zero(TStyleRecord& r, int from, int to) { std::memset(r.data() + from, 0, static_cast<size_t>(to - from + 1)); }

void Cell(TStyleRecord& r, int at, int position, int width, int decimals, int fourth)
{
    r[static_cast<size_t>(at)] = static_cast<std::uint8_t>(position);
    r[static_cast<size_t>(at) + 1] = static_cast<std::uint8_t>(width);
    r[static_cast<size_t>(at) + 2] = static_cast<std::uint8_t>(decimals);
    r[static_cast<size_t>(at) + 3] = static_cast<std::uint8_t>(fourth);
}

// Byte 1 of the record selects the content; an unknown value leaves the record as it is. Bytes
// that are not written here keep what they held.
void ColumnLines(TStyleRecord& r)
{
    switch (r[1]) {
    case 0:
        PutText(r, 2, 80, LoadLangString(9324));
        r[83] = 0;
        Zero(r, 107, 183);
        // This range is cleared before the flags at 237, 239 and 242 inside it are set; the other
        // order would wipe them.
        Zero(r, 235, 247);
        // The station range, the volume method and the road number head the report.
        r[234] = r[237] = r[239] = r[242] = r[248] = 1;
        break;
    case 1: {
        static const int widths[15] = {2, 8, 8, 0, 8, 8, 8, 8, 8, 8, 10, 10, 10, 10, 0};
        static const int decimals[15] = {0, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0};
        // Cell k takes four bytes from 2 + 4k, so cell 14 ends at byte 61 and the flags follow
        // from 62. BuildVolumeHeading reads the same places: the width of cell 0, here 2, is its
        // column gap, and flag 63 tells whether kind 1 is shown.
        for (int k = 0; k < 15; ++k) {
            Cell(r, 2 + 4 * k, k, widths[k], decimals[k], 1);
            r[static_cast<size_t>(62 + k)] = k == 1 || k == 6 || k == 7 || k == 9 || k == 13 ? 1 : 0;
        }
        Zero(r, 77, 85);
        break;
    }
    case 2:
        // Each entry is an eight-byte double and one flag byte. Entry 4 covers bytes 38 to 46, so
        // the second row of flags starts at 47.
        for (int k = 0; k < 5; ++k) {
            PutDouble(r, 2 + 9 * k, 1e308);
            r[static_cast<size_t>(2 + 9 * k + 8)] = 1;
            r[static_cast<size_t>(47 + k)] = 0;
        }
        r[52] = 1;
        break;
    default: break;
    }
}

void QuantityLines(TStyleRecord& r)
{
    if (r[1] != 1)
        return;
    if (r[2] == 1) {
        Zero(r, 3, 5);
        r[261] = 0;
        PutDouble(r, 272, 1.0);
        for (const int at : {280, 289, 298}) {
            PutDouble(r, at, 1e308);
            r[static_cast<size_t>(at + 8)] = 1;
        }
        Zero(r, 307, 310);
        Zero(r, 311, 318);
        Zero(r, 319, 411);
        r[462] = 1;
        r[463] = 0;
        return;
    }
    static const unsigned titles[8] = {973, 541, 9276, 1050, 9278, 8241, 9279, 8251};
    static const int positions[8] = {0, 0, 1, 2, 4, 3, 5, 6};
    static const int widths[8] = {8, 8, 4, 20, 10, 8, 8, 8};
    const int money = ReadSysDatInteger(30);
    for (int k = 0; k < 8; ++k) {
        const int decimals = k == 5 ? 2 : k >= 6 ? money : 0;
        Cell(r, 3 + 4 * k, positions[k], widths[k], decimals, 0);
        const std::string title = LoadLangString(titles[k]);
        PutText(r, 40 + 21 * k, 20, k == 1 ? title : UpFirstChar(title));
    }
    PutText(r, 40 + 21 * 8, 20, std::string());
    r[228] = 0;
    r[36] = 2;
    r[37] = 1;
}

void CoordinateLines(TStyleRecord& r, int type)
{
    if (r[1] != 1)
        return;
    PutText(r, 2, 80, LoadLangString(type == 3 ? 11834 : 11835));
    r[83] = 0;
    static const int widths[6] = {8, 8, 8, 8, 10, 10};
    static const int decimals[6] = {2, 4, 2, 4, 4, 4};
    for (int k = 0; k < 6; ++k)
        Cell(r, 84 + 4 * k, k, widths[k], decimals[k], 1);
}

} // namespace report_styles

bool CreateStyleNameArrays()
{
    TReportGenState* s = ReportGenState();
    return s && report_styles::CreatePair(s->Names[0], s->Names[1], StyleNameEntries + 1, StyleNameLength + 1,
                                          "Prim Style", "Att. Style");
}

bool CreateStyleRecordArrays()
{
    TReportGenState* s = ReportGenState();
    return s && report_styles::CreatePair(s->Records[0], s->Records[1], StyleRecordEntries, StyleRecordSize,
                                          "P.Curr.Sty", "A.Curr.Sty");
}

void FreeReportStyleArrays()
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return;
    for (TPagedArrayHandle* h : {&s->Names[0], &s->Names[1], &s->Records[0], &s->Records[1]})
        BAFreeIfSet(*h);
    // The counts go back to 255, the mark for a list that is not read, because they would
    // otherwise describe arrays that are gone.
    s->NameCount[0] = s->NameCount[1] = 255;
}

// Byte 0 is left alone: it holds the record kind, 0 in a default header and 1 in a default line.
void ClearStyleRecord(TStyleRecord& record) { std::memset(record.data() + 1, 0, record.size() - 1); }

int StyleContentType()
{
    const TReportGenState* s = ReportGenState();
    if (!s)
        return 0;
    if (s->StyleSlot == 1)
        return s->ReportFlags[0] ? 3 : 4;
    return s->ReportType;
}

// An unknown type gives version 0 and no lines in any group. Without a running report command the
// name is blank.
void DefaultStyleHeader(TStyleRecord& record)
{
    const TReportGenState* s = ReportGenState();
    const int type = StyleContentType();
    int version = 0, lines[3] = {0, 0, 0};
    switch (type) {
    case 1: version = 4; lines[0] = lines[1] = lines[2] = 1; break;
    case 2: version = 4; lines[1] = 2; break;
    case 3:
    case 4: version = 2; lines[1] = 1; break;
    default: break;
    }
    record[0] = 0;
    record[1] = static_cast<std::uint8_t>(version);
    PutStyleRecordName(record, PadRight(s ? s->DefaultStyleName : std::string(), StyleNameLength));
    // Each count is stored low byte first: for type 2 the middle group has two lines, so byte 35
    // becomes 2 and byte 36 becomes 0.
    for (int g = 0; g < 3; ++g) {
        record[static_cast<size_t>(33 + 2 * g)] = static_cast<std::uint8_t>(lines[g] & 0xFF);
        record[static_cast<size_t>(34 + 2 * g)] = static_cast<std::uint8_t>((lines[g] >> 8) & 0xFF);
    }
    record[39] = 0;
    PutStyleRecordName(record, std::string(), 40);
}

// The line number is not used. The content follows the style type and the selectors in bytes 1 and
// 2, so the caller must have filled those in before the call.
void DefaultStyleLine(TStyleRecord& record, int)
{
    record[0] = 1;
    switch (const int type = StyleContentType()) {
    case 1: report_styles::ColumnLines(record); break;
    case 2: report_styles::QuantityLines(record); break;
    case 3:
    case 4: report_styles::CoordinateLines(record, type); break;
    default: break;
    }
}
