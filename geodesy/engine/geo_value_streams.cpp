// The byte form of the record model's values and the memory streams.
#include "geodesy/engine/geo_value_streams.h"

#include "geodesy/engine/geo_value_strings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace vorna {

namespace {

// Strings longer than this cannot be real data: the length itself is damaged.
constexpr std::uint32_t kStreamTextLimit = 65537;

// The lowest byte goes first whatever the byte order of the machine: 0x01020304 with n = 4 gives
// 04 03 02 01. The caller provides room for n bytes, and n is at most 8.
void vsPutLE(std::uint8_t* out, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Inverse of vsPutLE for the same n. Each byte is widened to 64 bits before the shift, because
// shifting a plain int by 32 or more is undefined.
std::uint64_t vsGetLE(const std::uint8_t* in, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return v;
}

}  // namespace

// The position counts from 1, so a failure right after four good bytes reports address 5, and one
// after fifteen reports 10 in hex.
tCharString tStream::ErrorText() const
{
    if (error_ == 0)
        return tCharString();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(position_));
    return tCharString("Stream error at address ") + buf;
}

// Numbers are read into their own little-endian bytes, so a transfer that copies nothing leaves the
// value as it was (and one that fits after an earlier error still lands, as with a plain copy).
tInputStream& tInputStream::operator>>(char& v)
{
    Read(&v, 1, 0);
    return *this;
}

tInputStream& tInputStream::operator>>(std::uint8_t& v)
{
    Read(&v, 1, 0);
    return *this;
}

tInputStream& tInputStream::operator>>(std::int32_t& v)
{
    std::uint8_t b[4];
    // The present value fills the buffer first. If Read copies nothing, decoding these bytes gives
    // the same number back, so no check for failure is needed here.
    vsPutLE(b, static_cast<std::uint32_t>(v), 4);
    Read(b, 4, 1);
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(vsGetLE(b, 4)));
    return *this;
}

tInputStream& tInputStream::operator>>(double& v)
{
    std::uint64_t bits;
    // The bits are moved with memcpy because reading a double through an integer pointer is
    // undefined; 1.0 becomes 0x3FF0000000000000 and is stored with F0 3F as its last bytes.
    std::memcpy(&bits, &v, 8);
    std::uint8_t b[8];
    vsPutLE(b, bits, 8);
    Read(b, 8, 1);
    bits = vsGetLE(b, 8);
    std::memcpy(&v, &bits, 8);
    return *this;
}

void tInputStream::ReadString(tCharString& v)
{
    std::int32_t n = 0;
    *this >> n;
    // As an unsigned number a negative length becomes huge: -1 turns into 4294967295 and is
    // refused by the limit below, before any memory is requested for it.
    const std::uint32_t count = static_cast<std::uint32_t>(n);
    v.clear();
    if (count >= kStreamTextLimit) {
        SetError(1);
        return;
    }
    // Covers a length that could not be read, where n is still 0, and a stream that had failed
    // earlier. In the second case the length may have been consumed, but the text bytes are not.
    if (Failed() || count == 0)
        return;
    std::vector<std::uint8_t> bytes(count);
    Read(bytes.data(), count, 0);
    // The whole count has been consumed even if CountedText cuts the text at a zero, so the next
    // value is read from the right place.
    if (!Failed())
        v = CountedText(reinterpret_cast<const char*>(bytes.data()), count);
}

// Follows the same steps as ReadString, but the length counts 16-bit units, so twice as many bytes
// follow it.
void tInputStream::ReadWideString(tWideString& v)
{
    std::int32_t n = 0;
    *this >> n;
    const std::uint32_t count = static_cast<std::uint32_t>(n);
    v.clear();
    if (count >= kStreamTextLimit) {
        SetError(1);
        return;
    }
    if (Failed() || count == 0)
        return;
    std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(count));
    // The limit above keeps count at 65536 or less, so 2 * count is at most 131072 and cannot
    // overflow.
    Read(bytes.data(), 2 * count, 0);
    if (Failed())
        return;
    tWideString units(count, u'\0');
    // Units are put together from byte pairs rather than copied as a block, which keeps the result
    // independent of the machine's byte order.
    for (std::uint32_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(vsGetLE(&bytes[2 * i], 2));
    v = CountedText(units.data(), count);
}

tOutputStream& tOutputStream::operator<<(char v)
{
    Write(&v, 1, 0);
    return *this;
}

tOutputStream& tOutputStream::operator<<(std::uint8_t v)
{
    Write(&v, 1, 0);
    return *this;
}

tOutputStream& tOutputStream::operator<<(std::int32_t v)
{
    std::uint8_t b[4];
    vsPutLE(b, static_cast<std::uint32_t>(v), 4);
    Write(b, 4, 1);
    return *this;
}

tOutputStream& tOutputStream::operator<<(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::uint8_t b[8];
    vsPutLE(b, bits, 8);
    Write(b, 8, 1);
    return *this;
}

// "ab" becomes 02 00 00 00 61 62. An empty text is its four length bytes alone, which ReadString
// accepts without a further read.
void tOutputStream::WriteString(const tCharString& v)
{
    *this << static_cast<std::int32_t>(v.size());
    if (!v.empty())
        Write(v.data(), static_cast<std::uint32_t>(v.size()), 0);
}

void tOutputStream::WriteWideString(const tWideString& v)
{
    *this << static_cast<std::int32_t>(v.size());
    if (v.empty())
        return;
    // The units are encoded into one block first, so the text goes out in a single Write and the
    // position advances once for all of it.
    std::vector<std::uint8_t> bytes(2 * v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        vsPutLE(&bytes[2 * i], v[i], 2);
    Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
}

void tMemoryInputStream::Read(void* destination, std::uint32_t size, int)
{
    if (size == 0)
        return;
    // offset_ never exceeds size_, so the subtraction cannot wrap; comparing offset_ + size with
    // size_ instead could overflow for a large request.
    if (size > size_ - offset_) {
        SetError(1);
    } else {
        std::memcpy(destination, data_ + offset_, size);
        offset_ += size;
    }
    Advance(size);
}

// The step must not be zero because Write divides by it. If the allocation fails, the buffer stays
// null and the capacity 0, and later writes store nothing.
tDynamicMemoryOutputStream::tDynamicMemoryOutputStream(std::uint32_t initialSize)
    : step_(initialSize ? initialSize : 1)
{
    buffer_ = new (std::nothrow) std::uint8_t[step_];
    if (buffer_)
        capacity_ = step_;
    else
        SetError(1);
}

tDynamicMemoryOutputStream::~tDynamicMemoryOutputStream() { delete[] buffer_; }

void tDynamicMemoryOutputStream::Write(const void* source, std::uint32_t size, int)
{
    if (size == 0)
        return;
    if (buffer_ && size > capacity_ - written_) {
        // Whole steps are added, always more than size bytes: with capacity 512 and step 512, a
        // write of 1000 adds 512 * (1000 / 512 + 1) = 1024 and gives 1536. The sum is formed in 64
        // bits so that a result too large for capacity_ is noticed instead of wrapping.
        const std::uint64_t grown =
            static_cast<std::uint64_t>(capacity_) + static_cast<std::uint64_t>(step_) * (size / step_ + 1);
        std::uint8_t* block = grown <= 0xFFFFFFFFu ? new (std::nothrow) std::uint8_t[grown] : nullptr;
        if (block) {
            std::memcpy(block, buffer_, written_);
            capacity_ = static_cast<std::uint32_t>(grown);
        } else {
            capacity_ = 0;
            written_ = 0;
            SetError(1);
        }
        // The old block may be released only after its bytes were copied. On failure it is
        // released too and buffer_ becomes null, which is how later calls know that nothing can be
        // stored.
        delete[] buffer_;
        buffer_ = block;
    }
    if (buffer_) {
        std::memcpy(buffer_ + written_, source, size);
        written_ += size;
    }
    Advance(size);
}

}  // namespace vorna

tVector3::tVector3(vorna::tInputStream& in)
{
    char version = 0;
    in >> version;
    if (in.Failed())
        return;
    // The leading byte is a format version, and 0 is the one accepted. Any other value ends the
    // read before a coordinate is touched, since the layout after it is unknown.
    if (version != 0) {
        in.SetError(1);
        return;
    }
    in >> x_ >> y_ >> z_;
}

void tVector3::Write(vorna::tOutputStream& out) const { out << char(0) << x_ << y_ << z_; }

namespace {

// Unit letters by length unit code; the link (11) has none.
constexpr char kAziUnitLetters[13] = {'M', 'F', 'I', 'Y', 'K', 'Q', 'N', 'U', 'X', 'Z', 'C', 0, 'E'};

char aziUnitLetter(std::int32_t unit) { return unit >= 0 && unit < 13 ? kAziUnitLetters[unit] : 0; }

// The unit of a letter, or -1.
std::int32_t aziUnitOfLetter(char c)
{
    // The test for c != 0 matters because entry 11 of the table is 0: without it a zero byte would
    // be taken for unit 11. 'K' gives 4 and 'E' gives 12.
    for (std::int32_t i = 0; i < 13; ++i)
        if (c != 0 && kAziUnitLetters[i] == c)
            return i;
    return -1;
}

// Zero stands for a value without a code; it records error 1 and puts no byte into the stream.
void aziWriteCode(vorna::tOutputStream& out, char c)
{
    if (c == 0)
        out.SetError(1);
    else
        out << c;
}

// A digit '1' to the highest; else error 1 and the fallback.
std::int32_t aziReadDigit(vorna::tInputStream& in, char highest, std::int32_t fallback)
{
    // c starts at 0, so a read that delivers nothing falls outside the digit range and ends in the
    // fallback.
    char c = 0;
    in >> c;
    if (c >= '1' && c <= highest)
        return c - '0';
    in.SetError(1);
    return fallback;
}

}  // namespace

tAziParameters::tAziParameters(vorna::tInputStream& in)
{
    char version = 2;  // stays when nothing can be read: every field keeps its default
    in >> version;
    version_ = static_cast<std::uint8_t>(version);
    // Compared as unsigned, so bytes from 0x80 up count as too high even where char is signed.
    // version_ already holds the refused value at this point.
    if (static_cast<unsigned char>(version) > 2) {
        in.SetError(1);
        return;
    }
    for (std::int32_t* unit : {&horizontalUnit_, &verticalUnit_}) {
        char letter = 0;
        in >> letter;
        const std::int32_t u = aziUnitOfLetter(letter);
        // An unknown letter sets unit 0 and records the error, but reading goes on with the next
        // field.
        if (u < 0)
            in.SetError(1);
        *unit = u < 0 ? 0 : u;
    }
    in >> southAzimuth_;
    if (version == 2) {
        in >> increasesSouth_ >> increasesWest_;
    } else {
        // Versions 0 and 1 hold one integer for both directions; any nonzero value sets both
        // flags.
        std::int32_t southWest = 0;
        in >> southWest;
        increasesSouth_ = increasesWest_ = southWest != 0;
    }
    // Version 0 data ends here. Reading on would consume bytes of whatever follows in the stream.
    if (version == 0)
        return;
    displayCode_ = aziReadDigit(in, '4', 1);
    altitudeReference_ = aziReadDigit(in, '3', 3);
}

// Writes the version 2 layout whatever version_ was read, so the field order must match the
// version 2 path of the reading constructor.
void tAziParameters::Write(vorna::tOutputStream& out) const
{
    out << char(2);
    aziWriteCode(out, aziUnitLetter(horizontalUnit_));
    aziWriteCode(out, aziUnitLetter(verticalUnit_));
    out << southAzimuth_ << increasesSouth_ << increasesWest_;
    // Codes outside 1 to 4 here, and outside 1 to 3 below, become 0 and so an error in
    // aziWriteCode.
    aziWriteCode(out, displayCode_ >= 1 && displayCode_ <= 4 ? static_cast<char>('0' + displayCode_) : 0);
    aziWriteCode(out, altitudeReference_ >= 1 && altitudeReference_ <= 3 ? static_cast<char>('0' + altitudeReference_) : 0);
}

double vorna::tZoneOrientation::Turn(double angle) const
{
    // The null marker must come back unchanged; arithmetic on it would yield an ordinary looking
    // angle.
    if (angle == kGeoNull)
        return angle;
    constexpr double pi = 3.141592653589793, twoPi = 6.283185307179586, halfPi = 1.5707963267948966;
    double x = angle;
    // Reference 2 shifts the angle by half a turn, reference 3 also reverses its sense, and other
    // values leave it as it is.
    if (azimuthReference_ == 2)
        x = angle - pi;
    else if (azimuthReference_ == 3)
        x = halfPi - angle;
    double r = std::fmod(x, twoPi);
    // fmod keeps the sign of its argument, so negative results get one turn added. With reference
    // 3 an angle of pi gives -pi/2 and then 3*pi/2.
    if (r < 0)
        r += twoPi;
    return r;
}
