#pragma once
// Data collector notes in receiver data files (record type 16) and the segmenter that decides,
// note by note, where one observation segment ends and the next begins.
//
// A note's body is fixed-width ASCII; its subtype is the data collector's entry code. Text fields
// are copied with their width plus a terminating zero, trailing blanks and zero bytes stripped.
// Numbers are read from their columns in the C locale whatever the process locale is (leading
// blanks and a sign, then the longest number; 0 when there is none).
#include <cstddef>
#include <cstdint>

// Note kinds (dcconv_kind_name gives their texts).
enum : std::int32_t {
    DC_STATIC = 1,
    DC_ROVING = 2,
    DC_STATION = 3,
    DC_COLLINFO = 4,
    DC_REMARK = 5,
    DC_SETANT = 6,
    DC_LOADSTN = 7,
    DC_POINT = 8,
    DC_ADDINFO = 9,
    DC_LOADCOGO = 10,
    DC_FORCEROV = 11,
    DC_ADDTAG = 12,
    DC_CONTIN = 13,
    DC_ENDCONTIN = 14,
    DC_CONTINFO = 15,
    DC_AUTOANT = 16,
    DC_STARTOBS = 17,
    DC_ENDOBS = 18,
    DC_KIND19 = 19,
    DC_KIND20 = 20,
};

// Segment events: the entry codes of the segment-forming notes, and the close of a file.
enum : int {
    DC_EVENT_STATIC = 1,
    DC_EVENT_ROVING = 2,
    DC_EVENT_FORCEROV = 36,
    DC_EVENT_CONTIN = 40,
    DC_EVENT_ENDCONTIN = 41,
    DC_EVENT_STARTOBS = 48,
    DC_EVENT_ENDOBS = 49,
    DC_EVENT_CLOSE = -123,
};

inline constexpr int DC_NOTE_DATA = 264;
// The widest numeric field read.
inline constexpr int DC_MAX_NUMBER = 100;

// The layouts the segment loader copies whole.
struct DcStationNote {       // subtype 3; copied as 264 bytes
    char text[51];
    double real;
    char flag;
    char code[9];
    char name[17];
    char text2[167];
};
static_assert(offsetof(DcStationNote, real) == 56 && offsetof(DcStationNote, flag) == 64);
static_assert(offsetof(DcStationNote, code) == 65 && offsetof(DcStationNote, name) == 74);
static_assert(offsetof(DcStationNote, text2) == 91 && sizeof(DcStationNote) == 264);

struct DcPointNote {         // subtype 30; copied as 248 bytes
    double real;
    char flag;
    char code[9];
    char name[17];
    char text[213];
};
static_assert(offsetof(DcPointNote, flag) == 8 && offsetof(DcPointNote, code) == 9);
static_assert(offsetof(DcPointNote, name) == 18 && offsetof(DcPointNote, text) == 35 && sizeof(DcPointNote) == 248);

struct DcContinfoNote {      // subtype 42; 248 bytes copied
    char name[17];
    char text[233];
};
static_assert(offsetof(DcContinfoNote, text) == 17 && sizeof(DcContinfoNote) == 250);

struct DcCollinfoNote {      // subtype 4
    char text1[17];
    char text2[9];
    char text3[17];
};
struct DcRemarkNote {        // subtype 5
    char text[249];
};
struct DcSetantNote {        // subtype 27
    char height[7];
    char typeCode[3];
    char text[9];
};
struct DcLoadstnNote {       // subtype 29
    char text1[51];
    char text2[9];
    double values[3];
};
struct DcAddinfoNote {       // subtype 31
    char text1[9];
    char text2[17];
    char text3[225];
};
struct DcLoadcogoNote {      // subtype 32
    char text1[17];
    char text2[233];
};
struct DcAddtagNote {        // subtype 39
    char text1[17];
    char text2[225];
};
struct DcAutoantNote {       // subtype 43
    double real;
    char flag;
};
struct DcEndobsNote {        // subtype 49
    char flag;
    char endingCode;
    float value;             // from the 3-digit integer
    std::int16_t shorts[3];
    std::int32_t longs[6];
};
struct DcModeNote {          // subtype 124
    std::uint8_t mode;
    std::int32_t value;
    double real;
};

struct DcNote {
    std::int32_t kind;
    union alignas(8) Data {
        std::uint8_t bytes[DC_NOTE_DATA];
        DcStationNote station;
        DcPointNote point;
        DcContinfoNote continfo;
        DcCollinfoNote collinfo;
        DcRemarkNote remark;
        DcSetantNote setant;
        DcLoadstnNote loadstn;
        DcAddinfoNote addinfo;
        DcLoadcogoNote loadcogo;
        DcAddtagNote addtag;
        DcAutoantNote autoant;
        DcEndobsNote endobs;
        DcModeNote mode;
    } data;
};
static_assert(sizeof(DcNote::Data) == DC_NOTE_DATA);

// A type 16 body (EPH_REC16_SIZE bytes, as the record decoder leaves it) into a note. 0; -1 when
// the type is not 16, for an unknown subtype (the kind is then subtype + 100) and for an unknown
// mode of subtype 124. Subtype 7 leaves the note as it was and succeeds.
int dcconv_parse_note(const std::uint8_t* body, int type, int subtype, DcNote* note);
// A real number from a fixed-width field of at most DC_MAX_NUMBER characters; -1 for a wider one.
int dcconv_read_real(const char* field, int width, double* value);
// An integer likewise.
int dcconv_read_integer(const char* field, int width, long* value);
// The kind's text into out (at most size bytes with the terminator); nothing when out is null.
void dcconv_kind_name(std::int32_t kind, char* out, std::size_t size);

// The segmenter: the class of the last segment-forming note (0 none, 1 static, 2 roving, 3 forced
// roving, 4 start of observation, 5 end of observation, 6 end with ending code "2" or "4", 7
// closing), whether a continuous interval is open, and the mode (0 none, 1 static, 2 roving).
struct DcSegmenter {
    std::int16_t state = 0;
    std::int32_t continuous = 0;
    std::int16_t mode = 0;
};

DcSegmenter* dcconv_new_segmenter();
void dcconv_free_segmenter(DcSegmenter* segmenter);
// One event: whether the segment breaks, whether a new segment starts, the kinds of the closing
// and of the opening segment (3 and 5 moving, 1, 2 and 4 stationary, 0 the end of the file), and
// whether a continuous interval was open before. Every output is optional. 0, or -1 without a
// segmenter.
int dcconv_segment_event(DcSegmenter* segmenter, int event, char endingCode, int* breakFlag, int* newSegment,
                         int* closingKind, int* openingKind, int* wasContinuous);
// The close of the file's last segment: the event DC_EVENT_CLOSE with a blank ending code.
int dcconv_segment_close(DcSegmenter* segmenter, int* breakFlag, int* newSegment, int* closingKind,
                         int* wasContinuous);
