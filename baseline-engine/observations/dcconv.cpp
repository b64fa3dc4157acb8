/*
 * Turns the fixed-width notes of a data collector into typed records, and tracks from note to note
 * where one observation segment ends and the next begins. The parser cuts each body by column
 * through small text and number helpers, whose number readers are also callable on their own. The
 * segmenter is a separate state machine: each event looks up a transition in a constant table by
 * its own class and the class of the event before, then stores its class for the next lookup.
 * Events must therefore be fed in file order, with the close last.
 */
#include "baseline-engine/observations/dcconv.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

namespace dcconv_impl {

// A text field: width bytes of the body, a terminating zero, trailing blanks and zeros stripped.
void text(const std::uint8_t* body, int from, int width, char* out)
{
    // The body carries no terminators, so exactly width bytes are copied and out needs room for
    // width + 1.
    std::memcpy(out, body + from, static_cast<std::size_t>(width));
    out[width] = '\0';
    // Only the tail is stripped, so inner blanks stay: "AB 1    " becomes "AB 1", and an all-blank
    // field becomes an empty string.
    for (int k = width - 1; k >= 0 && (out[k] == ' ' || out[k] == '\0'); --k) out[k] = '\0';
}

// The field's characters behind leading blanks and a '+' (which from_chars does not take).
const char* numberStart(const char* field, const char* end)
{
    while (field < end && std::isspace(static_cast<unsigned char>(*field))) ++field;
    // A '+' before a '-' is kept so that "+-5" fails to parse and reads as 0; skipping it would
    // turn the field into -5.
    if (field < end && *field == '+' && field + 1 < end && field[1] != '-') ++field;
    return field;
}

// The return code is dropped because v already holds 0, which is also what a field without a
// number gives.
double real(const std::uint8_t* body, int from, int width)
{
    double v = 0.0;
    dcconv_read_real(reinterpret_cast<const char*>(body) + from, width, &v);
    return v;
}

long integer(const std::uint8_t* body, int from, int width)
{
    long v = 0;
    dcconv_read_integer(reinterpret_cast<const char*>(body) + from, width, &v);
    return v;
}

// One transition: whether a new segment starts, then the kinds of the segment being closed and of
// the one being opened. Kind 6 is a placeholder resolved in dcconv_segment_event and does not
// reach the caller.
struct Cell {
    std::int8_t newSegment, closing, opening;
};

// Transition cells by class (rows 1 to 7) and current state (columns 0 to 6); a kind 6 means 5
// inside a continuous interval and 3 outside one.
constexpr Cell kTransitions[7][7] = {
    {{1, 3, 2}, {1, 6, 2}, {1, 6, 2}, {1, 6, 2}, {1, 4, 2}, {1, 6, 2}, {1, 6, 2}},  // static
    {{1, 2, 3}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}},  // roving
    {{0, 2, 3}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}},  // forced roving
    {{1, 3, 4}, {1, 2, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}},  // start of observation
    {{1, 4, 3}, {1, 2, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}},  // end of observation
    {{0, 4, 3}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}},  // end, code 2 or 4
    {{1, 1, 0}, {1, 2, 0}, {1, 6, 0}, {1, 6, 0}, {1, 4, 0}, {1, 6, 0}, {1, 6, 0}},  // closing
};

// Makes each segmenter output optional; dcconv_segment_close relies on this when it passes null
// for the opening kind.
void put(int* out, int value)
{
    if (out) *out = value;
}

}  // namespace dcconv_impl

// Returns -1 only for a null field or a width out of range, and then leaves *value alone. A blank
// or unparsable field still succeeds, with 0.
int dcconv_read_real(const char* field, int width, double* value)
{
    if (!field || width < 0 || width > DC_MAX_NUMBER) return -1;
    const char* end = field + width;
    // Only up to a zero byte, as a C string would end.
    if (const void* zero = std::memchr(field, '\0', static_cast<std::size_t>(width))) end = static_cast<const char*>(zero);
    double v = 0.0;
    const char* start = dcconv_impl::numberStart(field, end);
    // Parsing stops at the first character that does not fit, so "12.5 m" gives 12.5. A number out
    // of range is an error as well and becomes 0.
    if (std::from_chars(start, end, v, std::chars_format::general).ec != std::errc()) v = 0.0;
    if (value) *value = v;
    return 0;
}

int dcconv_read_integer(const char* field, int width, long* value)
{
    if (!field || width < 0 || width > DC_MAX_NUMBER) return -1;
    const char* end = field + width;
    if (const void* zero = std::memchr(field, '\0', static_cast<std::size_t>(width))) end = static_cast<const char*>(zero);
    long v = 0;
    const char* start = dcconv_impl::numberStart(field, end);
    // Digits up to the first other character count, so "12.7" gives 12; a value too large for long
    // gives 0.
    if (std::from_chars(start, end, v, 10).ec != std::errc()) v = 0;
    if (value) *value = v;
    return 0;
}

int dcconv_parse_note(const std::uint8_t* body, int type, int subtype, DcNote* note)
{
    using namespace dcconv_impl;
    if (!body || !note || type != 16) return -1;
    // This must come before the clearing below, since subtype 7 leaves the note untouched.
    if (subtype == 7) return 0;
    DcNote::Data& d = note->data;
    // Each case fills only its own union member, and some kinds have no fields at all, so the
    // whole union is zeroed first.
    std::memset(&d, 0, sizeof d);
    switch (subtype) {
    case 1: note->kind = DC_STATIC; break;
    case 2: note->kind = DC_ROVING; break;
    case 3:
        note->kind = DC_STATION;
        // The columns follow one another without gaps: 0-49, 50-57, 58, 59-66, 67-82 and 83-248.
        // Each destination array is one byte longer than its column width, for the terminator.
        text(body, 0, 50, d.station.text);
        d.station.real = real(body, 50, 8);
        d.station.flag = static_cast<char>(body[58]);
        text(body, 59, 8, d.station.code);
        text(body, 67, 16, d.station.name);
        text(body, 83, 166, d.station.text2);
        break;
    case 4:
        note->kind = DC_COLLINFO;
        text(body, 0, 16, d.collinfo.text1);
        text(body, 16, 8, d.collinfo.text2);
        text(body, 24, 16, d.collinfo.text3);
        break;
    case 5:
        note->kind = DC_REMARK;
        text(body, 0, 248, d.remark.text);
        break;
    case 6: note->kind = DC_KIND19; break;
    case 27:
        note->kind = DC_SETANT;
        text(body, 0, 6, d.setant.height);
        text(body, 6, 2, d.setant.typeCode);
        text(body, 8, 8, d.setant.text);
        break;
    case 29:
        note->kind = DC_LOADSTN;
        text(body, 0, 50, d.loadstn.text1);
        text(body, 50, 8, d.loadstn.text2);
        d.loadstn.values[0] = real(body, 58, 13);
        d.loadstn.values[1] = real(body, 71, 13);
        d.loadstn.values[2] = real(body, 84, 8);
        break;
    case 30:
        note->kind = DC_POINT;
        d.point.real = real(body, 0, 8);
        d.point.flag = static_cast<char>(body[8]);
        text(body, 9, 8, d.point.code);
        text(body, 17, 16, d.point.name);
        text(body, 33, 212, d.point.text);
        break;
    case 31:
        note->kind = DC_ADDINFO;
        text(body, 0, 8, d.addinfo.text1);
        text(body, 8, 16, d.addinfo.text2);
        text(body, 24, 224, d.addinfo.text3);
        break;
    case 32:
        note->kind = DC_LOADCOGO;
        text(body, 0, 16, d.loadcogo.text1);
        text(body, 16, 232, d.loadcogo.text2);
        break;
    case 36: note->kind = DC_FORCEROV; break;
    case 39:
        note->kind = DC_ADDTAG;
        text(body, 0, 16, d.addtag.text1);
        text(body, 16, 224, d.addtag.text2);
        break;
    case 40: note->kind = DC_CONTIN; break;
    case 41: note->kind = DC_ENDCONTIN; break;
    case 42:
        note->kind = DC_CONTINFO;
        text(body, 0, 16, d.continfo.name);
        text(body, 16, 232, d.continfo.text);
        break;
    case 43:
        note->kind = DC_AUTOANT;
        d.autoant.real = real(body, 0, 8);
        d.autoant.flag = static_cast<char>(body[8]);
        break;
    case 48: note->kind = DC_STARTOBS; break;
    case 49:
        note->kind = DC_ENDOBS;
        d.endobs.flag = static_cast<char>(body[0]);
        d.endobs.endingCode = static_cast<char>(body[1]);
        d.endobs.value = static_cast<float>(integer(body, 2, 3));
        // Two columns each, starting at 5, 7 and 9; two characters always fit an int16. The six
        // five-column integers follow from 11 to 40.
        for (int k = 0; k < 3; ++k) d.endobs.shorts[k] = static_cast<std::int16_t>(integer(body, 5 + 2 * k, 2));
        for (int k = 0; k < 6; ++k) d.endobs.longs[k] = static_cast<std::int32_t>(integer(body, 11 + 5 * k, 5));
        break;
    case 124:
        note->kind = DC_KIND20;
        switch (body[0]) {
        case '0':
            d.mode.mode = 0;
            if (body[1] == 'I' || body[1] == 'i') {
                d.mode.value = 0;
            } else if (body[1] == 'X' || body[1] == 'x') {
                d.mode.value = 1;
                d.mode.real = real(body, 2, 4);
            } else {
                return -1;
            }
            break;
        case '1': d.mode.mode = 1; break;
        case '2':
        case '3':
            // For example "20015" gives mode 2 and value 15.
            d.mode.mode = static_cast<std::uint8_t>(body[0] - '0');
            d.mode.value = static_cast<std::int32_t>(integer(body, 1, 4));
            break;
        default: return -1;
        }
        break;
    default:
        // The kind is set although the call fails, so a caller can still name the note: subtype 50
        // leaves kind 150, printed as <<UNKNOWN=150>>.
        note->kind = subtype + 100;
        return -1;
    }
    return 0;
}

void dcconv_kind_name(std::int32_t kind, char* out, std::size_t size)
{
    static const char* const kNames[] = {nullptr,     "STATIC",   "ROVING",   "STATION",  "COLLINFO", "REMARK",
                                         "SETANT",    "LOADSTN",  "POINT",    "ADDINFO",  "LOADCOGO", "FORCEROV",
                                         "ADDTAG",    "CONTIN",   "ENDCONTIN", "CONTINFO", "AUTOANT", "STARTOBS",
                                         "ENDOBS"};
    if (!out || size == 0) return;
    // Index 0 of the table is null and is kept out by the lower bound. Kinds 19 and 20 have no
    // text and take the double-bracket form; snprintf cuts a long text to size and still
    // terminates it.
    if (kind >= 1 && kind <= 18) std::snprintf(out, size, "%s", kNames[kind]);
    else if (kind == 0) std::snprintf(out, size, "<UNKNOWN=%d>", kind);
    else std::snprintf(out, size, "<<UNKNOWN=%d>>", static_cast<int>(kind));
}

// Gives null instead of throwing when memory runs out; dcconv_segment_event answers a null
// segmenter with -1.
DcSegmenter* dcconv_new_segmenter() { return new (std::nothrow) DcSegmenter{}; }

void dcconv_free_segmenter(DcSegmenter* segmenter) { delete segmenter; }

int dcconv_segment_event(DcSegmenter* s, int event, char endingCode, int* breakFlag, int* newSegment,
                         int* closingKind, int* openingKind, int* wasContinuous)
{
    using namespace dcconv_impl;
    if (!s) return -1;
    // Reported before the event can change the flag. The zeros that follow are the answer for
    // events that break nothing.
    put(wasContinuous, s->continuous ? 1 : 0);
    put(breakFlag, 0);
    put(newSegment, 0);
    put(closingKind, 0);
    put(openingKind, 0);
    int cls = 0, mode = s->mode;
    switch (event) {
    case DC_EVENT_STATIC: cls = 1, mode = 1; break;
    case DC_EVENT_ROVING: cls = 2, mode = 2; break;
    case DC_EVENT_FORCEROV: cls = 3, mode = 2; break;
    case DC_EVENT_STARTOBS: cls = 4, mode = 1; break;
    // Both variables are set here: the class depends on the ending code, and the mode becomes
    // roving either way.
    case DC_EVENT_ENDOBS: cls = endingCode == '2' || endingCode == '4' ? 6 : 5, mode = 2; break;
    case DC_EVENT_CLOSE: cls = 7; break;
    case DC_EVENT_CONTIN:
        // An interval opened before any other event counts as roving. A static event after it then
        // uses column 2 and closes kind 5, where column 0 would close kind 3.
        if (s->state == 0) {
            s->state = 2;
            s->mode = 2;
        }
        // No break when an interval is already open or the mode is static. In static mode only the
        // flag is set, and it shows later: a roving event then closes 2 and opens 5.
        if (!s->continuous && s->mode != 1) {
            put(breakFlag, 1);
            put(newSegment, 1);
            put(closingKind, 3);
            put(openingKind, 5);
        }
        s->continuous = 1;
        return 0;
    case DC_EVENT_ENDCONTIN:
        if (s->continuous && s->mode != 1) {
            put(breakFlag, 1);
            put(newSegment, 1);
            put(closingKind, 5);
            put(openingKind, 3);
        }
        s->continuous = 0;
        return 0;
    default: return 0;  // not a segment-forming note
    }
    // State 7, left by a close, has no column and falls back to column 0, as for a fresh
    // segmenter. Example: static after nothing closes 3 and opens 2; a start of observation next
    // reads row 4, column 1, closing 2 and opening 4.
    const Cell& cell = kTransitions[cls - 1][s->state >= 0 && s->state <= 6 ? s->state : 0];
    const auto kind = [s](int k) { return k == 6 ? (s->continuous ? 5 : 3) : k; };
    put(breakFlag, 1);
    put(newSegment, cell.newSegment);
    put(closingKind, kind(cell.closing));
    put(openingKind, kind(cell.opening));
    s->state = static_cast<std::int16_t>(cls);
    s->mode = static_cast<std::int16_t>(mode);
    return 0;
}

int dcconv_segment_close(DcSegmenter* segmenter, int* breakFlag, int* newSegment, int* closingKind,
                         int* wasContinuous)
{
    // The opening kind is not passed on because the closing row holds 0 for it in every column.
    return dcconv_segment_event(segmenter, DC_EVENT_CLOSE, ' ', breakFlag, newSegment, closingKind, nullptr,
                                wasContinuous);
}
