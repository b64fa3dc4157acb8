#pragma once
// Record layouts of receiver data files and their decoders.
//
// A record body (the bytes behind the 4-byte record header, see ephio.h) is decoded into its
// in-memory record. Bodies are read field by field at their little-endian offsets; the memory
// records below are packed and keep the body's layout unless a decoder's comment says otherwise.
// Fields that a short body does not supply are zero in memory. Every memory record fits the 1937
// bytes of EphioRecord, and no decoder writes past the record of its type or reads past the body.
//
// The encoders of the records the RINEX conversion writes are in datwriter.h.
#include <cstddef>
#include <cstdint>

#define EPH_PACKED __attribute__((packed))

// The broadcast ephemeris in integer form (record type 21): 186 bytes. Angles in semicircles.
struct EPH_PACKED BroadcastEphemeris {
    std::uint8_t sv;             // satellite number 1..32
    std::uint8_t sourceByte;     // second byte of the source record, not interpreted
    std::int16_t week;           // GPS week
    std::int16_t iodc;
    std::uint8_t zero6;
    std::uint8_t iode;
    std::int32_t tot;            // time of transmission, seconds of week
    std::int32_t toc;            // time of clock
    std::int32_t toe;            // time of ephemeris
    double tgd, af2, af1, af0;
    double crs, deltaN, m0, cuc, e, cus, sqrtA, cic, omega0, cis, i0, crc, omega, omegaDot, idot;
    std::uint32_t status;        // bits 4 to 9: health
    std::uint8_t zero176[10];
};
static_assert(sizeof(BroadcastEphemeris) == 186);
static_assert(offsetof(BroadcastEphemeris, tot) == 8);
static_assert(offsetof(BroadcastEphemeris, tgd) == 20);
static_assert(offsetof(BroadcastEphemeris, idot) == 164);
static_assert(offsetof(BroadcastEphemeris, status) == 172);

struct EPH_PACKED EphRec0 {
    std::int16_t shorts[4];
    double values[8];
    std::uint8_t bytes[6];
};
static_assert(sizeof(EphRec0) == 78);

struct EPH_PACKED EphRec1 {
    double values[9];
    std::int32_t longValue;
    std::uint8_t byte76;
    std::uint8_t byte77;
};
static_assert(sizeof(EphRec1) == 78);

struct EPH_PACKED EphRec2 {
    double values[9];
    std::uint8_t bytes[6];
};
static_assert(sizeof(EphRec2) == 78);

// Decoded broadcast ephemeris: 25 values in the order week, time of transmission, TGD, IODC, toc,
// af2, af1, af0, IODE, Crs, delta n, M0, Cuc, e, Cus, sqrt A, toe, Cic, Omega0, Cis, i0, Crc,
// omega, Omega dot, IDOT.
struct EPH_PACKED EphRec3 {
    std::uint8_t sv;
    std::uint8_t sourceByte;
    double values[25];
};
static_assert(sizeof(EphRec3) == 202);

// Type 5, subtype 0: receiver reference. On disk the name count is stored less one.
struct EPH_PACKED EphRec5Reference {
    std::int16_t version;
    char code[5];
    std::uint8_t positionFlag;
    double latitude;   // degrees
    double longitude;  // degrees
    double height;
    double antennaHeight;
    std::uint8_t byte40;
    std::uint8_t nameFlag;
    std::uint8_t nameCount;
    char name[256];
};
static_assert(sizeof(EphRec5Reference) == 299);

struct EPH_PACKED EphRec5Sub1 {
    std::int16_t version;
    std::uint8_t bytes2[5];
    std::uint8_t byte7;
    std::int16_t shorts[9];      // shorts[4] (offset 16) positive: the time at 56 is valid
    std::uint8_t bytes26[9];     // bytes26[8] (offset 34): the extension flag
    std::uint8_t byte35;
    std::uint8_t bytes36[4];
    double value40;
    std::int32_t long48;
    std::int32_t long52;
    std::uint32_t gpsSeconds;    // seconds since the start of GPS week 0
    std::uint8_t byte60;
};
static_assert(sizeof(EphRec5Sub1) == 61);
static_assert(offsetof(EphRec5Sub1, gpsSeconds) == 56);

// Type 5, subtype 2: receiver.
struct EPH_PACKED EphRec5Receiver {
    std::int16_t version;
    std::int16_t shorts[5];      // shorts[0]: firmware version x 100
    std::uint8_t bytes12[12];
    char name[12];
    std::uint8_t bytes36[4];     // 36: the receiver type code, 16 bits (see eph_receiver_type)
    std::uint8_t extensionFlag;
    std::uint8_t bytes41[3];
    double value44;
    std::int32_t long52;
    std::int16_t short56;
    std::uint8_t byte58;
    std::uint8_t byte59;
};
static_assert(sizeof(EphRec5Receiver) == 60);

// The receiver type code of a receiver record: 16 bits at 36, low byte first, as the receiver
// catalogue numbers its types up to 32767 (a code below 256 leaves the second byte 0).
inline std::int16_t eph_receiver_type(const EphRec5Receiver& r)
{
    return static_cast<std::int16_t>(r.bytes36[0] | (r.bytes36[1] << 8));
}

struct EPH_PACKED EphRec5Positions {
    std::int16_t version;
    double values[12];           // latitude, longitude (degrees), height at 2, 10, 18; a second position at 58
    std::int32_t secondPresent;
    std::int32_t long102;
};
static_assert(sizeof(EphRec5Positions) == 106);

struct EPH_PACKED EphRec5Sub4 {
    std::int16_t version;
    std::uint8_t bytes[4];
    std::int32_t longs[4];
};
static_assert(sizeof(EphRec5Sub4) == 22);

struct EPH_PACKED EphRec5Sub5 {
    std::int16_t version;
    std::uint8_t byte2;
    std::uint8_t byte3;
    std::int32_t longs[6];
};
static_assert(sizeof(EphRec5Sub5) == 28);

struct EPH_PACKED EphRec5Sub6 {
    std::int16_t version;
    std::int16_t short2;
    std::int32_t longs[4];
};
static_assert(sizeof(EphRec5Sub6) == 20);

struct EPH_PACKED EphRec5Sub7 {
    std::int16_t version;
    double value2;
    std::int16_t short10;
    std::uint8_t pairs[12][2];
};
static_assert(sizeof(EphRec5Sub7) == 36);

struct EPH_PACKED EphRec6 {
    double values[19];
    std::uint8_t bytes[4];
    std::int16_t short156;
    std::int16_t short158;
};
static_assert(sizeof(EphRec6) == 160);

// Type 7: the five doubles at 78 are zero when the body has only 78 bytes.
struct EPH_PACKED EphRec7 {
    std::int16_t shorts[4];
    double values[8];
    std::uint8_t bytes[6];
    double extra[5];
};
static_assert(sizeof(EphRec7) == 118);

struct EPH_PACKED EphRec8 {
    double value0;
    double value8;
    std::int16_t short16;
    std::int16_t short18;
};
static_assert(sizeof(EphRec8) == 20);

struct EPH_PACKED EphRec9 {
    std::int16_t short0;
    std::uint8_t bytes[3];
};
static_assert(sizeof(EphRec9) == 5);

struct EPH_PACKED EphRec10 {
    double values[9];
    std::int32_t long72;
    std::uint8_t bytes[10];
};
static_assert(sizeof(EphRec10) == 86);

// Type 11: position.
struct EPH_PACKED EphRec11 {
    double values[9];            // latitude, longitude (semicircles), height; PDOP at values[5]
    std::int32_t timeOfWeekMs;
    std::uint8_t kind;           // low four bits: the position kind
    std::uint8_t bytes[65];
};
static_assert(sizeof(EphRec11) == 142);

// Type 12: the trailing doubles present only as far as the body reaches; zero behind.
inline constexpr int EPH_REC12_TRAILING = 48;
struct EPH_PACKED EphRec12 {
    std::uint8_t byte0;
    std::uint8_t byte1;
    std::int16_t short2;
    std::int16_t short4;
    std::uint8_t bytes6[8];      // bytes6[0]: receiver type code
    std::int16_t week;
    double values[6];            // values[0]: time of week in milliseconds
    double trailing[EPH_REC12_TRAILING];
};
static_assert(sizeof(EphRec12) == 448);
static_assert(offsetof(EphRec12, trailing) == 64);

struct EPH_PACKED EphRec15 {
    double values[14];           // values[13]: time of week in milliseconds
    std::uint8_t bytes[8];
};
static_assert(sizeof(EphRec15) == 120);

// Type 16: data collector notes, the body as it stands.
inline constexpr int EPH_REC16_SIZE = 250;
struct EPH_PACKED EphRec16 {
    std::uint8_t bytes[EPH_REC16_SIZE];
};
static_assert(sizeof(EphRec16) == 250);

// Type 17: one measurement epoch. Every satellite block takes 80 bytes in memory.
inline constexpr int EPH_MAX_SV_BLOCKS = 24;
struct EPH_PACKED EphSvBlock {
    std::uint8_t sv;
    std::uint8_t flagsA;         // bit 0: dual-frequency block (72 bytes on disk)
    std::uint8_t flagsB;
    std::uint8_t flagsC;
    std::int16_t elevation;
    std::int16_t azimuth;
    std::uint8_t bytes8[8];
    double code;                 // metres
    double l1Phase;
    std::uint8_t bytes32[16];
    std::uint8_t bytes48[8];
    double l2Phase;
    double l2CodeDifference;     // L2 minus L1 code
    std::uint8_t extension[8];   // present when bit 0 of flags C and bit 5 of flags B are set
};
static_assert(sizeof(EphSvBlock) == 80);

struct EPH_PACKED EphRec17 {
    double timeOfWeekMs;
    double clockOffsetMs;
    std::uint8_t count;
    EphSvBlock blocks[EPH_MAX_SV_BLOCKS];
};
static_assert(sizeof(EphRec17) == 1937);

// Type 19 by subtype: 0, 2, 4, 5 (5: the receiver time record, week at 0), 1, 3, 7, 8.
struct EPH_PACKED EphRec19Time {
    std::uint16_t week;
    double timeOfWeekMs;
};
static_assert(sizeof(EphRec19Time) == 10);
struct EPH_PACKED EphRec19Sub1 {
    double value0;
    std::int16_t short8;
};
static_assert(sizeof(EphRec19Sub1) == 10);
struct EPH_PACKED EphRec19Sub3 {
    std::uint16_t short0;
    std::uint8_t bytes[254];
};
static_assert(sizeof(EphRec19Sub3) == 256);
struct EPH_PACKED EphRec19Sub7 {
    std::uint8_t byte0;
    std::uint16_t short1;
    double timeOfWeekMs;
};
static_assert(sizeof(EphRec19Sub7) == 11);
struct EPH_PACKED EphRec19Sub8 {
    std::uint8_t byte0;
    std::uint16_t short1;
    std::uint8_t bytes[253];
};
static_assert(sizeof(EphRec19Sub8) == 256);

struct EPH_PACKED EphRec20Sub0 {
    double value0;
    std::int16_t shorts[4];
    std::int32_t long16;
};
static_assert(sizeof(EphRec20Sub0) == 20);
struct EPH_PACKED EphRec20Sub1 {
    double value0;
    std::uint8_t bytes[248];
};
static_assert(sizeof(EphRec20Sub1) == 256);

struct EPH_PACKED EphRec25 {
    std::uint32_t long0;
    std::uint16_t short4;
    std::uint8_t bytes[29];
};
static_assert(sizeof(EphRec25) == 35);

// Type 30: blocks of variable length in fixed slots; each slot's first byte is the number of
// bytes kept behind it. Fixed fields and kept bytes are carried as they stand.
struct EPH_PACKED EphBlock20 {
    std::uint8_t length;
    std::uint8_t bytes[20];
};
struct EPH_PACKED EphText32 {
    std::uint8_t length;
    std::uint8_t bytes[32];
};
struct EPH_PACKED EphText128 {
    std::uint8_t length;
    std::uint8_t bytes[128];
};
struct EPH_PACKED EphRec30Sub1 {
    std::uint8_t count;
    EphBlock20 block1;
    EphText32 block2, block3;
    EphBlock20 block4, block5, block6, block7, block8, block9;
    EphText128 block10;
};
static_assert(sizeof(EphRec30Sub1) == 343);
static_assert(offsetof(EphRec30Sub1, block4) == 88);
static_assert(offsetof(EphRec30Sub1, block10) == 214);
struct EPH_PACKED EphRec30Sub2 {
    std::uint8_t count;
    EphBlock20 block1, block2, block3, block4, block5;
    EphText128 block6;
};
static_assert(sizeof(EphRec30Sub2) == 235);
struct EPH_PACKED EphRec30Sub3 {
    std::uint8_t count;
    EphBlock20 block1, block2, block3;
    EphText128 block4;
};
static_assert(sizeof(EphRec30Sub3) == 193);

// Type 31: a text of count bytes in a 256-byte area.
struct EPH_PACKED EphRec31 {
    std::uint16_t short0;
    std::uint8_t byte2;
    std::uint8_t count;
    char text[256];
};
static_assert(sizeof(EphRec31) == 260);

// Type 101: navigation position.
struct EPH_PACKED EphRec101 {
    double timeOfWeekMs;
    double x, y, z;
    double pdop;
    std::uint8_t kind;
    std::uint8_t svCount;
};
static_assert(sizeof(EphRec101) == 42);

// Type 102: blocks of 34 bytes; as many as the memory record holds.
inline constexpr int EPH_MAX_102_BLOCKS = 56;
struct EPH_PACKED EphBlock102 {
    std::uint8_t byte0;
    std::uint8_t byte1;
    double values[4];
};
static_assert(sizeof(EphBlock102) == 34);
struct EPH_PACKED EphRec102 {
    double value0;
    double value8;
    std::uint8_t count;
    EphBlock102 blocks[EPH_MAX_102_BLOCKS];
};
static_assert(sizeof(EphRec102) == 1921);

// The record a caller passes to a read: large enough for every type.
inline constexpr int EPHIO_RECORD_SIZE = 1937;
union EPH_PACKED EphioRecord {
    std::uint8_t bytes[EPHIO_RECORD_SIZE];
    EphRec0 r0;
    EphRec1 r1;
    EphRec2 r2;
    EphRec3 r3;
    EphRec5Reference r5Reference;
    EphRec5Sub1 r5Sub1;
    EphRec5Receiver r5Receiver;
    EphRec5Positions r5Positions;
    EphRec5Sub4 r5Sub4;
    EphRec5Sub5 r5Sub5;
    EphRec5Sub6 r5Sub6;
    EphRec5Sub7 r5Sub7;
    EphRec6 r6;
    EphRec7 r7;
    EphRec8 r8;
    EphRec9 r9;
    EphRec10 r10;
    EphRec11 r11;
    EphRec12 r12;
    EphRec15 r15;
    EphRec16 r16;
    EphRec17 r17;
    EphRec19Time r19Time;
    EphRec19Sub1 r19Sub1;
    EphRec19Sub3 r19Sub3;
    EphRec19Sub7 r19Sub7;
    EphRec19Sub8 r19Sub8;
    EphRec20Sub0 r20Sub0;
    EphRec20Sub1 r20Sub1;
    BroadcastEphemeris r21;
    EphRec25 r25;
    EphRec30Sub1 r30Sub1;
    EphRec30Sub2 r30Sub2;
    EphRec30Sub3 r30Sub3;
    EphRec31 r31;
    EphRec101 r101;
    EphRec102 r102;
};
static_assert(sizeof(EphioRecord) == EPHIO_RECORD_SIZE);

// A decoder: record type, subtype, body length, body bytes, memory record. 0, or -1 for an
// unknown subtype (types 5, 25, 30), a missing memory record, or a missing body.
using EphCodec = int (*)(std::int16_t type, std::int16_t subtype, std::int16_t length, const std::uint8_t* body,
                         EphioRecord* record);

struct EphCodecEntry {
    std::int16_t type;
    EphCodec codec;
};

// Decoders of types 0..31 (null where a type has none) and of the extended types, ended by -1.
extern const EphCodec ephcodec_table[32];
extern const EphCodecEntry ephcodec_extended[];

// The decoder of a record type; null when it has none.
EphCodec ephcodec_lookup(int type);
