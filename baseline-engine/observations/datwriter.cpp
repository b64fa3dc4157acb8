/*
 * Builds binary records by appending fields to a byte string, lowest byte first. Each record
 * encoder fills a body in field order and hands it to Record, which adds the header and checks the
 * length. Offsets are nowhere stored: they follow from the order and width of the Put calls, so
 * adding, dropping or resizing one shifts everything behind it. EphemerisFile stands apart,
 * writing its own header and fixed-size slots without Record.
 */
#include "baseline-engine/observations/datwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace datwriter {

namespace {

constexpr unsigned kPreamble = 116;

// Keeps the low eight bits only; the wider writers rely on this and pass shifted values unmasked.
void PutU8(Bytes& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void PutU16(Bytes& out, unsigned v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}
void PutU32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) PutU8(out, v >> (8 * i));
}
// Negative values go out in two's complement: -2 becomes FE FF.
void PutI16(Bytes& out, int v) { PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
void PutI32(Bytes& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
// Copies the bit pattern and then shifts it out, so the byte order does not depend on the machine.
void PutF64(Bytes& out, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) PutU8(out, static_cast<unsigned>(bits >> (8 * i)));
}
// Cuts or zero-fills to exactly width bytes. Text that fills the width gets no closing zero.
void PutText(Bytes& out, const std::string& text, std::size_t width)
{
    Bytes field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}
void PutZeros(Bytes& out, std::size_t n) { out.append(n, '\0'); }

} // namespace

// The length includes the 4 header bytes. Types 12, 17 and 102 spend the third byte on the
// length's high half, allowing bodies up to 65531 bytes; other types stop at 251. Types 0, 1 and 2
// must have a body of exactly 78 bytes.
Bytes Record(int type, const Bytes& body, int third)
{
    const std::size_t length = body.size() + 4;
    Bytes out;
    PutU8(out, kPreamble);
    if (type == 12 || type == 17 || type == 102) {
        if (length > 0xFFFF) return Bytes();
        PutU8(out, length & 0xFF);
        PutU8(out, length >> 8);
    } else {
        if (length > 0xFF) return Bytes();
        if ((type == 0 || type == 1 || type == 2) && length != 82) return Bytes();
        PutU8(out, static_cast<unsigned>(length));
        PutU8(out, static_cast<unsigned>(third));
    }
    PutU8(out, static_cast<unsigned>(type));
    return out + body;
}

Bytes TimeRecord(int week, double secondsOfWeek, int subtype)
{
    Bytes body;
    PutU16(body, static_cast<unsigned>(week));
    PutF64(body, secondsOfWeek * 1000.0);
    return Record(19, body, subtype);
}

Bytes Meteo(double towMilliseconds, const double (&values)[kMetSlots], unsigned presentMask)
{
    Bytes body;
    for (double v : values) PutF64(body, v);
    PutF64(body, towMilliseconds);
    // Slots 0, 1 and 9 give mask 0x203, stored as 03 02.
    PutU16(body, presentMask & 0x1FFF);
    PutZeros(body, 6);
    return Record(15, body);
}

// Fields are laid down in list order, so a later one overwrites an earlier one where they overlap.
// A field starting outside the body is skipped, and the body never changes size.
Bytes Note(int subtype, const std::vector<NoteField>& fields)
{
    Bytes body(EPH_REC16_SIZE, ' ');
    for (const NoteField& f : fields) {
        if (f.offset < 0 || static_cast<std::size_t>(f.offset) >= body.size()) continue;
        const std::size_t n = std::min(f.text.size(), body.size() - static_cast<std::size_t>(f.offset));
        body.replace(static_cast<std::size_t>(f.offset), n, f.text, 0, n);
    }
    return Record(16, body, subtype);
}

Bytes StationNote(const std::string& name, const std::string& code, double height, char method)
{
    // The height in eight columns: four decimals while they fit, fewer for greater heights.
    char field[32] = "";
    // 12345.678 needs ten columns with four decimals and nine with three, so it is stored as
    // "12345.68".
    for (int decimals = 4; decimals >= 0; --decimals) {
        std::snprintf(field, sizeof field, "%8.*f", decimals, height);
        if (std::strlen(field) <= 8) break;
    }
    // The cuts match the gaps between offsets (50, 8, 1, 8, 16), so no field spills into its
    // neighbour.
    return Note(3, {{0, name.substr(0, 50)},
                    {50, std::string(field).substr(0, 8)},
                    {58, std::string(1, method)},
                    {59, code.substr(0, 8)},
                    {67, name.substr(0, 16)}});
}

Bytes AntennaNote(double height, const std::string& code)
{
    // The height in six columns: four decimals while they fit, fewer for greater heights.
    char field[32] = "";
    // 1.5 fits as "1.5000", while 12.345 drops to three decimals, "12.345".
    for (int decimals = 4; decimals >= 0; --decimals) {
        std::snprintf(field, sizeof field, "%6.*f", decimals, height);
        if (std::strlen(field) <= 6) break;
    }
    return Note(27, {{0, std::string(field).substr(0, 6)}, {6, code.substr(0, 2)}});
}

Bytes Reference(const std::string& code, int positionFlag, double latitude, double longitude, double height,
                double antennaHeight, const std::string& name)
{
    Bytes body;
    PutI16(body, 1);
    // Four characters in a field of five always leave a closing zero.
    PutText(body, code.substr(0, 4), 5);
    PutU8(body, static_cast<unsigned>(positionFlag));
    PutF64(body, latitude);
    PutF64(body, longitude);
    PutF64(body, height);
    PutF64(body, antennaHeight);
    PutU8(body, 0);
    // At most 256 characters, so that the length less one fits its byte. The body is 43 bytes plus
    // the name, so Record answers empty for names above 208 characters.
    const std::string stored = name.substr(0, 256);
    // A length stored less one cannot express an empty name, so this byte tells whether a name
    // follows: "BASE" gives 1, 3 and the four characters.
    PutU8(body, stored.empty() ? 0 : 1);
    if (!stored.empty()) {
        PutU8(body, static_cast<unsigned>(stored.size() - 1));
        body += stored;
    }
    return Record(5, body, 0);
}

Bytes Receiver(int firmwareX100, const std::string& name, int typeCode)
{
    Bytes body;
    PutI16(body, 1);
    PutI16(body, firmwareX100);
    // These 8 bytes, the 12 zeros and the 12-byte name bring the type code to offset 36.
    for (int i = 0; i < 4; ++i) PutI16(body, 0);
    PutZeros(body, 12);
    PutText(body, name, 12);
    PutU16(body, static_cast<unsigned>(typeCode));
    PutZeros(body, 2);
    PutU8(body, 0);  // no extension
    return Record(5, body, 2);
}

Bytes Ionosphere(int week, int day, const double (&alpha)[4], const double (&beta)[4])
{
    Bytes body;
    PutI16(body, week);
    PutI16(body, day);
    PutZeros(body, 4);
    for (double v : alpha) PutF64(body, v);
    for (double v : beta) PutF64(body, v);
    // Completes the 78 bytes Record demands for type 0: 8 + 64 + 6.
    PutZeros(body, 6);
    return Record(0, body);
}

Bytes Ephemeris(const BroadcastEphemeris& e)
{
    Bytes body;
    PutU8(body, e.sv);
    PutU8(body, e.sourceByte);
    PutI16(body, e.week);
    PutI16(body, e.iodc);
    PutU8(body, e.zero6);
    PutU8(body, e.iode);
    PutI32(body, e.tot);
    PutI32(body, e.toc);
    PutI32(body, e.toe);
    // This order differs from the one in EphemerisFile; the two lists cannot be shared.
    for (double v : {e.tgd, e.af2, e.af1, e.af0, e.crs, e.deltaN, e.m0, e.cuc, e.e, e.cus, e.sqrtA, e.cic, e.omega0,
                     e.cis, e.i0, e.crc, e.omega, e.omegaDot, e.idot})
        PutF64(body, v);
    PutU32(body, e.status);
    PutZeros(body, 10);
    return Record(21, body);
}

// The flags alone decide the layout: 48 bytes, 24 more with bit 0 of flagsA, and 8 more when bit 0
// of flagsC and 0x20 of flagsB are both set. An l2 value without its flag is not written.
Bytes SvBlockBytes(const SvBlock& b)
{
    Bytes out;
    PutU8(out, static_cast<unsigned>(b.sv));
    PutU8(out, static_cast<unsigned>(b.flagsA));
    PutU8(out, static_cast<unsigned>(b.flagsB));
    PutU8(out, static_cast<unsigned>(b.flagsC));
    PutI16(out, b.elevation);
    PutI16(out, b.azimuth);
    PutZeros(out, 8);
    PutF64(out, b.code);
    PutF64(out, b.l1);
    PutZeros(out, 16);
    if (b.flagsA & 1) {
        PutZeros(out, 8);
        PutF64(out, b.l2);
        PutF64(out, b.l2CodeDifference);
    }
    if ((b.flagsC & 1) && (b.flagsB & 0x20)) PutZeros(out, 8);
    return out;
}

Bytes Epoch(double towMilliseconds, double clockMilliseconds, const std::vector<SvBlock>& blocks)
{
    Bytes body;
    PutF64(body, towMilliseconds);
    PutF64(body, clockMilliseconds);
    // The count byte and the loop share this limit, so they agree; blocks beyond it are left out.
    const std::size_t n = std::min<std::size_t>(blocks.size(), EPH_MAX_SV_BLOCKS);
    PutU8(body, static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i) body += SvBlockBytes(blocks[i]);
    return Record(17, body);
}

Bytes EphemerisFile(const std::vector<BroadcastEphemeris>& ephemerides)
{
    Bytes out;
    PutU8(out, kPreamble);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 3);
    std::map<int, const BroadcastEphemeris*> first;
    // emplace ignores a satellite already present, which keeps the first ephemeris. The map holds
    // pointers into the caller's vector.
    for (const BroadcastEphemeris& e : ephemerides) first.emplace(e.sv, &e);
    // Each satellite takes 336 bytes either way: 25 doubles and 120 zeros, or 320 zeros, then 16
    // more. The file is thus 10756 bytes, and satellite n starts at 4 + (n - 1) * 336. Numbers
    // outside 1 to 32 are never looked up.
    for (int sv = 1; sv <= 32; ++sv) {
        const auto it = first.find(sv);
        if (it == first.end()) {
            PutZeros(out, 320);
        } else {
            const BroadcastEphemeris& e = *it->second;
            for (double v : {double(e.week), double(e.tot), e.tgd, double(e.iodc), double(e.toc), e.af2, e.af1, e.af0,
                             double(e.iode), e.crs, e.deltaN, e.m0, e.cuc, e.e, e.cus, e.sqrtA, double(e.toe), e.cic,
                             e.omega0, e.cis, e.i0, e.crc, e.omega, e.omegaDot, e.idot})
                PutF64(out, v);
            PutZeros(out, 120);
        }
        PutZeros(out, 16);
    }
    return out;
}

} // namespace datwriter
