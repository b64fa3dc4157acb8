/*
 * Turns the body bytes of a receiver data record into the packed memory record of its type. A
 * caller obtains a decoder from ephcodec_lookup and calls it with the body and an EphioRecord. The
 * decoder checks its pointers, wraps the body in the bounds-checked reader Body, zeroes the memory
 * record and fills it field by field. Types with several layouts first choose one by subtype, and
 * types with repeated blocks walk the body with a running or computed offset. No state is kept
 * between calls, so the order of calls does not matter.
 */
#include "baseline-engine/observations/ephcodec.h"

#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ephcodec_impl {

const char* const kModule = "ephcodec";

// An unsigned value stored little-endian at p (p[0] the least significant byte).
template <typename U>
U little(const std::uint8_t* p)
{
    // Left unset on purpose, since both branches below write the whole value before it is
    // returned.
    U value;
    if constexpr (std::endian::native == std::endian::little) {
        // memcpy rather than a pointer cast, because p may sit at an odd body offset, such as the
        // doubles of type 3 at 2, 10, 18 and so on.
        std::memcpy(&value, p, sizeof value);
    } else {
        value = 0;
        // Runs from the most significant byte down. For a 16-bit value stored as 34 12, i = 1
        // gives 0x12 and i = 0 gives 0x12 << 8 | 0x34 = 0x1234.
        for (std::size_t i = sizeof value; i-- > 0;) value = static_cast<U>(value << 8 | p[i]);
    }
    return value;
}

// Little-endian reads at explicit body offsets; a field that does not lie wholly inside the body
// reads as zero.
class Body {
public:
    // A negative length becomes 0. With length 0 no read of one byte or more passes has(), so a
    // null bytes pointer is never followed.
    Body(const std::uint8_t* bytes, std::int16_t length) : bytes_(bytes), length_(length < 0 ? 0 : length) {}

    int length() const { return length_; }
    // The end, offset + size, may equal the length: in a body of 78 bytes, has(76, 2) holds and
    // has(77, 2) does not. A field cut by the end therefore fails as a whole and is never
    // assembled from part of its bytes.
    bool has(int offset, int size) const { return offset >= 0 && size >= 0 && offset + size <= length_; }

    std::uint8_t u8(int offset) const { return has(offset, 1) ? bytes_[offset] : 0; }
    std::uint16_t u16(int offset) const { return has(offset, 2) ? little<std::uint16_t>(bytes_ + offset) : 0; }
    // The signed reads reuse the unsigned ones and only reinterpret the bits, so FE FF reads as
    // 0xFFFE and becomes -2.
    std::int16_t i16(int offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(int offset) const { return has(offset, 4) ? little<std::uint32_t>(bytes_ + offset) : 0; }
    std::int32_t i32(int offset) const { return static_cast<std::int32_t>(u32(offset)); }
    double f64(int offset) const
    {
        if (!has(offset, 8)) return 0.0;
        // The eight bytes are taken over as a bit pattern, without numeric conversion, so
        // infinities and NaN come through as stored.
        return std::bit_cast<double>(little<std::uint64_t>(bytes_ + offset));
    }
    // Copies up to size bytes from offset into out (as far as the body reaches) and zero-fills
    // the rest; answers the number of bytes copied.
    int copy(int offset, void* out, int size) const
    {
        // Unlike the numeric reads, copy takes what is there: with 40 body bytes, offset 36 and
        // size 16, it copies 4 bytes and zeroes 12. The caller must pass a size that is not
        // negative and an out area of at least that many bytes.
        int n = 0;
        if (offset >= 0 && offset < length_) n = std::min(size, length_ - offset);
        if (n > 0) std::memcpy(out, bytes_ + offset, static_cast<std::size_t>(n));
        else n = 0;
        std::memset(static_cast<std::uint8_t*>(out) + n, 0, static_cast<std::size_t>(size - n));
        return n;
    }

private:
    // Borrowed, not owned: the caller's body must stay alive while the reader is in use, which
    // here is one decoder call.
    const std::uint8_t* bytes_;
    // Held as int so that offset sums are not narrowed to 16 bits; from 0 to 32767 after the
    // constructor's clamp.
    int length_;
};

// Zeroes just the sizeof(T) bytes of the chosen layout and views the union as that layout. Bytes
// of the record behind T keep what an earlier read left there, so a caller must look only at the
// layout that belongs to the type and subtype.
template <typename T>
T* cleared(EphioRecord* record)
{
    std::memset(record, 0, sizeof(T));
    return reinterpret_cast<T*>(record);
}

// A null body is accepted when the length is zero or negative. The decoder then succeeds and
// delivers a record whose fields are all zero.
bool usable(const std::uint8_t* body, std::int16_t length, const EphioRecord* record)
{
    return record != nullptr && (body != nullptr || length <= 0);
}

// The body layout is four 16-bit values up to 8, eight doubles up to 72 and six bytes up to 78.
// The type and subtype arguments are unnamed because the layout does not depend on them; they
// exist to fit the EphCodec signature.
int decode0(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    // The comma operator traces first and then yields -1. This happens before the record is
    // cleared, so a refused call leaves the caller's record unchanged. __LINE__ tells the failing
    // decoders apart in the trace.
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec0>(record);
    for (int i = 0; i < 4; ++i) r->shorts[i] = b.i16(2 * i);
    for (int i = 0; i < 8; ++i) r->values[i] = b.f64(8 + 8 * i);
    for (int i = 0; i < 6; ++i) r->bytes[i] = b.u8(72 + i);
    return 0;
}

// Nine doubles fill 0 to 71, so the 32-bit value starts at 72 and the two single bytes follow it
// at 76 and 77.
int decode1(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec1>(record);
    for (int i = 0; i < 9; ++i) r->values[i] = b.f64(8 * i);
    r->longValue = b.i32(72);
    r->byte76 = b.u8(76);
    r->byte77 = b.u8(77);
    return 0;
}

int decode2(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec2>(record);
    for (int i = 0; i < 9; ++i) r->values[i] = b.f64(8 * i);
    for (int i = 0; i < 6; ++i) r->bytes[i] = b.u8(72 + i);
    return 0;
}

// The two leading bytes shift all doubles to 2 + 8 i; the last one, i = 24, starts at 194 and ends
// the body at 202.
int decode3(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec3>(record);
    r->sv = b.u8(0);
    r->sourceByte = b.u8(1);
    for (int i = 0; i < 25; ++i) r->values[i] = b.f64(2 + 8 * i);
    return 0;
}

// The subtype selects one of eight unrelated layouts, which share only the 16-bit version at
// offset 0. The record is cleared inside each case, because the size to clear depends on the
// layout.
int decode5(std::int16_t, std::int16_t subtype, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    switch (subtype) {
    case 0: {
        auto* r = cleared<EphRec5Reference>(record);
        r->version = b.i16(0);
        // Five raw bytes filling the whole field, so the code need not end in a zero byte and must
        // be handled by its length.
        b.copy(2, r->code, 5);
        r->positionFlag = b.u8(7);
        r->latitude = b.f64(8);
        r->longitude = b.f64(16);
        r->height = b.f64(24);
        r->antennaHeight = b.f64(32);
        r->byte40 = b.u8(40);
        r->nameFlag = b.u8(41);
        // The count byte is read only when it lies inside the body. Otherwise u8 would answer 0
        // and the plus one below would turn a missing count into a name of one byte.
        if (r->nameFlag != 0 && b.has(42, 1)) {
            // The disk holds the count less one; only the name bytes inside the body are taken.
            const int count = b.u8(42) + 1;
            // nameCount is what was really copied, not what was announced: a stored 4 means 5 name
            // bytes, but if the body ends after 3 of them, the count becomes 3. The largest stored
            // value, 255, means 256 bytes, exactly the size of name.
            r->nameCount = static_cast<std::uint8_t>(b.copy(43, r->name, count));
        }
        return 0;
    }
    case 1: {
        auto* r = cleared<EphRec5Sub1>(record);
        r->version = b.i16(0);
        b.copy(2, r->bytes2, 5);
        r->byte7 = b.u8(7);
        for (int i = 0; i < 9; ++i) r->shorts[i] = b.i16(8 + 2 * i);
        for (int i = 0; i < 9; ++i) r->bytes26[i] = b.u8(26 + i);
        // Byte 34 of the body announces the extension. When it is zero, bytes from 35 on are
        // ignored even if the body has them, and the extension fields keep the zeros from cleared.
        if (r->bytes26[8] != 0) {
            r->byte35 = b.u8(35);
            b.copy(36, r->bytes36, 4);
            r->value40 = b.f64(40);
            r->long48 = b.i32(48);
            r->long52 = b.i32(52);
            r->gpsSeconds = b.u32(56);
            r->byte60 = b.u8(60);
        }
        return 0;
    }
    case 2: {
        auto* r = cleared<EphRec5Receiver>(record);
        r->version = b.i16(0);
        for (int i = 0; i < 5; ++i) r->shorts[i] = b.i16(2 + 2 * i);
        b.copy(12, r->bytes12, 12);
        b.copy(24, r->name, 12);
        b.copy(36, r->bytes36, 4);
        r->extensionFlag = b.u8(40);
        // As in subtype 1, the fields behind the flag are taken only when it is nonzero, whatever
        // the length of the body.
        if (r->extensionFlag != 0) {
            b.copy(41, r->bytes41, 3);
            r->value44 = b.f64(44);
            r->long52 = b.i32(52);
            r->short56 = b.i16(56);
            r->byte58 = b.u8(58);
            r->byte59 = b.u8(59);
        }
        return 0;
    }
    case 3: {
        auto* r = cleared<EphRec5Positions>(record);
        r->version = b.i16(0);
        // Twelve doubles from 2 to 97, which puts the two 32-bit values at 98 and 102.
        for (int i = 0; i < 12; ++i) r->values[i] = b.f64(2 + 8 * i);
        r->secondPresent = b.i32(98);
        r->long102 = b.i32(102);
        return 0;
    }
    case 4: {
        auto* r = cleared<EphRec5Sub4>(record);
        r->version = b.i16(0);
        b.copy(2, r->bytes, 4);
        for (int i = 0; i < 4; ++i) r->longs[i] = b.i32(6 + 4 * i);
        return 0;
    }
    case 5: {
        auto* r = cleared<EphRec5Sub5>(record);
        r->version = b.i16(0);
        r->byte2 = b.u8(2);
        r->byte3 = b.u8(3);
        for (int i = 0; i < 6; ++i) r->longs[i] = b.i32(4 + 4 * i);
        return 0;
    }
    case 6: {
        auto* r = cleared<EphRec5Sub6>(record);
        r->version = b.i16(0);
        r->short2 = b.i16(2);
        for (int i = 0; i < 4; ++i) r->longs[i] = b.i32(4 + 4 * i);
        return 0;
    }
    case 7: {
        auto* r = cleared<EphRec5Sub7>(record);
        r->version = b.i16(0);
        r->value2 = b.f64(2);
        r->short10 = b.i16(10);
        // The pairs are interleaved in the body: pair 0 at 12 and 13, pair 1 at 14 and 15, up to
        // pair 11 at 34 and 35.
        for (int i = 0; i < 12; ++i) {
            r->pairs[i][0] = b.u8(12 + 2 * i);
            r->pairs[i][1] = b.u8(13 + 2 * i);
        }
        return 0;
    }
    default:
        // An unknown subtype fails before anything is cleared, so the record still holds its
        // former content.
        return trace_error(kModule, __LINE__), -1;
    }
}

// Nineteen doubles end at 152, four bytes at 156 and two 16-bit values at 160.
int decode6(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec6>(record);
    for (int i = 0; i < 19; ++i) r->values[i] = b.f64(8 * i);
    for (int i = 0; i < 4; ++i) r->bytes[i] = b.u8(152 + i);
    r->short156 = b.i16(156);
    r->short158 = b.i16(158);
    return 0;
}

int decode7(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec7>(record);
    for (int i = 0; i < 4; ++i) r->shorts[i] = b.i16(2 * i);
    for (int i = 0; i < 8; ++i) r->values[i] = b.f64(8 + 8 * i);
    for (int i = 0; i < 6; ++i) r->bytes[i] = b.u8(72 + i);
    // Bodies come with or without the five extra doubles. One that stops among them supplies only
    // the complete ones: at 90 bytes, extra[0] (78 to 85) is read and extra[1] (86 to 93) stays
    // zero.
    if (b.length() > 78)
        for (int i = 0; i < 5; ++i) r->extra[i] = b.f64(78 + 8 * i);
    return 0;
}

int decode8(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec8>(record);
    r->value0 = b.f64(0);
    r->value8 = b.f64(8);
    r->short16 = b.i16(16);
    r->short18 = b.i16(18);
    return 0;
}

int decode9(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec9>(record);
    r->short0 = b.i16(0);
    for (int i = 0; i < 3; ++i) r->bytes[i] = b.u8(2 + i);
    return 0;
}

int decode10(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec10>(record);
    for (int i = 0; i < 9; ++i) r->values[i] = b.f64(8 * i);
    r->long72 = b.i32(72);
    for (int i = 0; i < 10; ++i) r->bytes[i] = b.u8(76 + i);
    return 0;
}

int decode11(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec11>(record);
    for (int i = 0; i < 9; ++i) r->values[i] = b.f64(8 * i);
    r->timeOfWeekMs = b.i32(72);
    r->kind = b.u8(76);
    // The remaining 65 bytes, 77 to 141, are carried over unread; a shorter body leaves zeros at
    // the end.
    b.copy(77, r->bytes, 65);
    return 0;
}

// The fixed part ends at 64 and up to 48 doubles follow. A body of 88 bytes passes the length test
// for j = 0, 1 and 2 (72, 80, 88) and so yields three trailing values. The record has no count of
// them, so a missing value cannot be told from a stored zero.
int decode12(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec12>(record);
    r->byte0 = b.u8(0);
    r->byte1 = b.u8(1);
    r->short2 = b.i16(2);
    r->short4 = b.i16(4);
    for (int i = 0; i < 8; ++i) r->bytes6[i] = b.u8(6 + i);
    r->week = b.i16(14);
    for (int i = 0; i < 6; ++i) r->values[i] = b.f64(16 + 8 * i);
    // The j-th trailing value only when the body reaches 72 + 8 j bytes.
    for (int j = 0; j < EPH_REC12_TRAILING && b.length() >= 72 + 8 * j; ++j) r->trailing[j] = b.f64(64 + 8 * j);
    return 0;
}

int decode15(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec15>(record);
    for (int i = 0; i < 14; ++i) r->values[i] = b.f64(8 * i);
    for (int i = 0; i < 8; ++i) r->bytes[i] = b.u8(112 + i);
    return 0;
}

int decode16(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    // Notes are copied as they stand; without a record only an empty body succeeds.
    if (record == nullptr) return length > 0 ? -1 : 0;
    // The usual check is split in this decoder because a missing record is not always an error
    // here; the null record has been dealt with by this point.
    if (bytes == nullptr && length > 0) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec16>(record);
    // Takes at most 250 bytes: a longer body is cut and a shorter one is padded with zeros.
    b.copy(0, r->bytes, EPH_REC16_SIZE);
    return 0;
}

// Blocks in the body are 48, 56, 72 or 80 bytes long, depending on their flags, and are spread
// into memory blocks of one fixed size. Since a block's position follows from the sizes of those
// before it, the walk must go from front to back.
int decode17(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec17>(record);
    r->timeOfWeekMs = b.f64(0);
    r->clockOffsetMs = b.f64(8);
    // Limits the walk to the memory array. Because kept never exceeds i, this also keeps the index
    // into blocks in range.
    const int announced = std::min<int>(b.u8(16), EPH_MAX_SV_BLOCKS);
    int kept = 0;
    int offset = 17;
    for (int i = 0; i < announced; ++i) {
        // The satellite number and the three flag bytes must be present before the block's size
        // can be worked out from them.
        if (!b.has(offset, 4)) break;
        const std::uint8_t flagsA = b.u8(offset + 1);
        const std::uint8_t flagsB = b.u8(offset + 2);
        const std::uint8_t flagsC = b.u8(offset + 3);
        const int size = (flagsA & 0x01) ? 72 : 48;
        // Both bits are needed. With flagsA = 0x01, flagsB = 0x20 and flagsC = 0x01, the block is
        // 72 + 8 = 80 bytes; if either extension bit is clear, it is 72.
        const bool extension = (flagsC & 0x01) && (flagsB & 0x20);
        const int total = size + (extension ? 8 : 0);
        // A block cut by the end of the body is dropped, and so is everything behind it.
        if (!b.has(offset, total)) break;
        const std::uint8_t sv = b.u8(offset);
        // Numbers outside 1 to 32 are passed over without using a memory block, but the offset
        // still advances below, so the blocks behind them are read correctly.
        if (sv != 0 && sv <= 32) {
            EphSvBlock& block = r->blocks[kept++];
            block.sv = sv;
            block.flagsA = flagsA;
            block.flagsB = flagsB;
            block.flagsC = flagsC;
            block.elevation = b.i16(offset + 4);
            block.azimuth = b.i16(offset + 6);
            b.copy(offset + 8, block.bytes8, 8);
            block.code = b.f64(offset + 16);
            block.l1Phase = b.f64(offset + 24);
            b.copy(offset + 32, block.bytes32, 16);
            // A 48-byte block has no second-frequency part. Its fields stay zero, and reading them
            // anyway would take bytes of the extension or of the next block.
            if (size == 72) {
                b.copy(offset + 48, block.bytes48, 8);
                block.l2Phase = b.f64(offset + 56);
                block.l2CodeDifference = b.f64(offset + 64);
            }
            // In the body the extension follows directly behind the 48 or 72 bytes; in memory it
            // has its own fixed place.
            if (extension) b.copy(offset + size, block.extension, 8);
        }
        offset += total;
    }
    // The number of blocks stored, which is below the announced count when blocks were skipped,
    // cut off or beyond the limit of 24.
    r->count = static_cast<std::uint8_t>(kept);
    return 0;
}

// Chooses the layout by subtype. In contrast to type 5, an unlisted subtype is no error: the call
// answers 0, so success alone does not show that the record was filled.
int decode19(std::int16_t, std::int16_t subtype, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    switch (subtype) {
    case 0:
    case 2:
    case 4:
    case 5: {
        auto* r = cleared<EphRec19Time>(record);
        r->week = b.u16(0);
        r->timeOfWeekMs = b.f64(2);
        break;
    }
    case 1: {
        auto* r = cleared<EphRec19Sub1>(record);
        r->value0 = b.f64(0);
        r->short8 = b.i16(8);
        break;
    }
    case 3: {
        auto* r = cleared<EphRec19Sub3>(record);
        r->short0 = b.u16(0);
        // The size comes from the field, so body and memory stay in step: 2 + 254 makes 256 bytes.
        b.copy(2, r->bytes, sizeof r->bytes);
        break;
    }
    case 7: {
        auto* r = cleared<EphRec19Sub7>(record);
        r->byte0 = b.u8(0);
        // The 16-bit value follows a single byte and sits at the odd offset 1, with the double at
        // 3; the packed layout keeps the same offsets.
        r->short1 = b.u16(1);
        r->timeOfWeekMs = b.f64(3);
        break;
    }
    case 8: {
        auto* r = cleared<EphRec19Sub8>(record);
        r->byte0 = b.u8(0);
        r->short1 = b.u16(1);
        b.copy(3, r->bytes, sizeof r->bytes);
        break;
    }
    default:
        break;  // other subtypes leave the record as it is
    }
    return 0;
}

// Subtypes other than 0 and 1 answer 0 and leave the record untouched, as in decode19.
int decode20(std::int16_t, std::int16_t subtype, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    if (subtype == 0) {
        auto* r = cleared<EphRec20Sub0>(record);
        r->value0 = b.f64(0);
        for (int i = 0; i < 4; ++i) r->shorts[i] = b.i16(8 + 2 * i);
        r->long16 = b.i32(16);
    } else if (subtype == 1) {
        auto* r = cleared<EphRec20Sub1>(record);
        r->value0 = b.f64(0);
        b.copy(8, r->bytes, sizeof r->bytes);
    }
    return 0;
}

// Fields are read one at a time rather than as one block copy, so the result is right whatever the
// byte order of the host. Values are neither scaled nor checked here; angles remain in
// semicircles.
int decode21(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<BroadcastEphemeris>(record);
    r->sv = b.u8(0);
    r->sourceByte = b.u8(1);
    r->week = b.i16(2);
    r->iodc = b.i16(4);
    r->zero6 = b.u8(6);
    r->iode = b.u8(7);
    r->tot = b.i32(8);
    r->toc = b.i32(12);
    r->toe = b.i32(16);
    // Nineteen doubles follow without a gap, from 20 to 171, in the order of the structure's
    // members.
    r->tgd = b.f64(20);
    r->af2 = b.f64(28);
    r->af1 = b.f64(36);
    r->af0 = b.f64(44);
    r->crs = b.f64(52);
    r->deltaN = b.f64(60);
    r->m0 = b.f64(68);
    r->cuc = b.f64(76);
    r->e = b.f64(84);
    r->cus = b.f64(92);
    r->sqrtA = b.f64(100);
    r->cic = b.f64(108);
    r->omega0 = b.f64(116);
    r->cis = b.f64(124);
    r->i0 = b.f64(132);
    r->crc = b.f64(140);
    r->omega = b.f64(148);
    r->omegaDot = b.f64(156);
    r->idot = b.f64(164);
    r->status = b.u32(172);
    b.copy(176, r->zero176, 10);
    return 0;
}

int decode25(std::int16_t, std::int16_t subtype, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    // Only subtype 0 has a layout here; any other is refused before the record is cleared.
    if (subtype != 0) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec25>(record);
    r->long0 = b.u32(0);
    r->short4 = b.u16(4);
    b.copy(6, r->bytes, 29);
    return 0;
}

// One block of a type 30 record: fixed is the size of its fixed fields (0 for a text block),
// cap the most variable bytes kept; slot points at the memory slot (length byte first).
struct Slot30 {
    // Fixed and variable bytes lie together behind one length byte, so this value only enters the
    // sum with cap.
    int fixed;
    // In the tables below, fixed + cap equals the data area of the slot: 20, 32 or 128 bytes. A
    // larger sum would let a block run into the next slot.
    int cap;
    std::size_t offset;  // of the slot in the memory record
};

// Each offset is the previous one plus a length byte and the data area: 1 + 21 = 22, 22 + 33 = 55,
// 55 + 33 = 88, and so on to 214. The values must agree with the members of EphRec30Sub1.
const Slot30 kSlots30Sub1[] = {{6, 14, 1}, {0, 32, 22}, {0, 32, 55}, {6, 14, 88}, {1, 19, 109},
                               {6, 14, 130}, {4, 16, 151}, {2, 18, 172}, {1, 19, 193}, {0, 128, 214}};
// Five slots of 21 bytes behind the count put the text at 1 + 5 * 21 = 106.
const Slot30 kSlots30Sub2[] = {{3, 17, 1}, {3, 17, 22}, {3, 17, 43}, {8, 12, 64}, {3, 17, 85}, {0, 128, 106}};
// Three slots of 21 bytes put the text at 1 + 3 * 21 = 64.
const Slot30 kSlots30Sub3[] = {{8, 12, 1}, {3, 17, 22}, {8, 12, 43}, {0, 128, 64}};

// One loop serves all three layouts: the subtype picks a slot table, and block k of the body goes
// to slot k. Body blocks are packed tightly while memory slots are fixed, so the two positions
// advance separately.
int decode30(std::int16_t, std::int16_t subtype, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Slot30* slots;
    int slotCount;
    std::size_t size;
    switch (subtype) {
    case 1: slots = kSlots30Sub1; slotCount = 10; size = sizeof(EphRec30Sub1); break;
    case 2: slots = kSlots30Sub2; slotCount = 6; size = sizeof(EphRec30Sub2); break;
    case 3: slots = kSlots30Sub3; slotCount = 4; size = sizeof(EphRec30Sub3); break;
    default: return trace_error(kModule, __LINE__), -1;
    }
    const Body b(bytes, length);
    std::memset(record, 0, size);
    std::uint8_t* out = record->bytes;
    const int count = b.u8(0);
    out[0] = static_cast<std::uint8_t>(count);
    int offset = 1;
    // Stopping at slotCount keeps the table index and the writes inside the chosen layout.
    for (int k = 0; k < count && k < slotCount; ++k) {
        // Past the end of the body this reads 0, but the test below then fails on the length byte
        // itself, so a missing block ends the walk and is not taken for an empty one.
        const int l = b.u8(offset);
        // A block cut by the end of the body is dropped with everything behind it.
        if (!b.has(offset, 1 + l)) {
            out[0] = static_cast<std::uint8_t>(k);
            break;
        }
        const Slot30& s = slots[k];
        // Fixed fields and kept bytes are copied together: at most fixed + cap bytes.
        const int kept = std::min(l, s.fixed + s.cap);
        // The length byte in memory gives the bytes kept, so it never exceeds the slot's data
        // area.
        out[s.offset] = static_cast<std::uint8_t>(kept);
        b.copy(offset + 1, out + s.offset + 1, kept);
        // Advances by the full stored length, not by kept. A first block of 30 bytes in subtype 1
        // keeps 20, and the next block is still found at 1 + 1 + 30 = 32.
        offset += 1 + l;
    }
    return 0;
}

int decode31(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec31>(record);
    r->short0 = b.u16(0);
    r->byte2 = b.u8(2);
    // count is the number of bytes really copied. It is at most 255 and the area of 256 bytes was
    // cleared, so the text always ends in a zero byte.
    if (b.has(3, 1)) r->count = static_cast<std::uint8_t>(b.copy(4, r->text, b.u8(3)));
    return 0;
}

// Five doubles end at 40, followed by two single bytes.
int decode101(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec101>(record);
    r->timeOfWeekMs = b.f64(0);
    r->x = b.f64(8);
    r->y = b.f64(16);
    r->z = b.f64(24);
    r->pdop = b.f64(32);
    r->kind = b.u8(40);
    r->svCount = b.u8(41);
    return 0;
}

int decode102(std::int16_t, std::int16_t, std::int16_t length, const std::uint8_t* bytes, EphioRecord* record)
{
    if (!usable(bytes, length, record)) return trace_error(kModule, __LINE__), -1;
    const Body b(bytes, length);
    auto* r = cleared<EphRec102>(record);
    r->value0 = b.f64(0);
    r->value8 = b.f64(8);
    // The blocks that lie wholly inside the body, as many as the record holds.
    int kept = 0;
    // Blocks have a fixed size, so their offsets are computed directly. With 85 body bytes and an
    // announced count of 5, blocks start at 17 and 51, the one at 85 does not fit, and 2 are kept.
    for (int i = 0; i < b.u8(16) && kept < EPH_MAX_102_BLOCKS; ++i) {
        const int offset = 17 + 34 * i;
        if (!b.has(offset, 34)) break;
        EphBlock102& block = r->blocks[kept++];
        block.byte0 = b.u8(offset);
        block.byte1 = b.u8(offset + 1);
        for (int v = 0; v < 4; ++v) block.values[v] = b.f64(offset + 2 + 8 * v);
    }
    // Replaces the announced count, so a reader looping up to count meets only filled blocks.
    r->count = static_cast<std::uint8_t>(kept);
    return 0;
}

}  // namespace ephcodec_impl

// The position in this list is the record type, so a null entry must stay in place for a type
// without a decoder; removing one would shift all later types.
const EphCodec ephcodec_table[32] = {
    ephcodec_impl::decode0,  ephcodec_impl::decode1,  ephcodec_impl::decode2,  ephcodec_impl::decode3,
    nullptr,                 ephcodec_impl::decode5,  ephcodec_impl::decode6,  ephcodec_impl::decode7,
    ephcodec_impl::decode8,  ephcodec_impl::decode9,  ephcodec_impl::decode10, ephcodec_impl::decode11,
    ephcodec_impl::decode12, nullptr,                 nullptr,                 ephcodec_impl::decode15,
    ephcodec_impl::decode16, ephcodec_impl::decode17, nullptr,                 ephcodec_impl::decode19,
    ephcodec_impl::decode20, ephcodec_impl::decode21, nullptr,                 nullptr,
    nullptr,                 ephcodec_impl::decode25, nullptr,                 nullptr,
    nullptr,                 nullptr,                 ephcodec_impl::decode30, ephcodec_impl::decode31,
};

// For types too large for the table. The lookup stops at type -1, so that entry must stay last and
// new ones go before it.
const EphCodecEntry ephcodec_extended[] = {
    {101, ephcodec_impl::decode101},
    {102, ephcodec_impl::decode102},
    {-1, nullptr},
};

// Types 0 to 31 are answered by index, others by a search through the extended list. Null can come
// from either path, for example for type 4 or type 200, so the result must be tested before it is
// called.
EphCodec ephcodec_lookup(int type)
{
    if (type >= 0 && type < 32) return ephcodec_table[type];
    for (const EphCodecEntry* e = ephcodec_extended; e->type != -1; ++e)
        if (e->type == type) return e->codec;
    return nullptr;
}
