#pragma once
// Little helpers over the suite's binary streams for the packet and definition codecs.
#include "engine/base/tStream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace PacketIO {

inline void WriteLong(tOutputStream& out, std::int32_t v) { out.WriteLong(v); }
inline void WriteDouble(tOutputStream& out, double v) { out.WriteDouble(v); }
inline void WriteString(tOutputStream& out, const tString& v) { out.WriteString(v); }
inline void WriteRaw(tOutputStream& out, const void* bytes, std::uint32_t n)
{
    out.Write(bytes, static_cast<std::int32_t>(n), 0);
}

// Buffer streams do not fail when they run out of data; a read that comes back short marks the
// stream failed here, so that counts read from damaged data never run past its end.
inline void CheckRead(tInputStream& in, std::int32_t before, std::int64_t expected)
{
    if (!in.Failed() && static_cast<std::int64_t>(in.Position()) - before < expected) in.SetError(1);
}

inline std::int32_t ReadLong(tInputStream& in)
{
    std::int32_t before = in.Position();
    std::int32_t v = 0;
    in.ReadLong(v);
    CheckRead(in, before, 4);
    return v;
}
inline double ReadDouble(tInputStream& in)
{
    std::int32_t before = in.Position();
    double v = 0;
    in.ReadDouble(v);
    CheckRead(in, before, 8);
    return v;
}
inline unsigned char ReadByte(tInputStream& in)
{
    std::int32_t before = in.Position();
    std::uint8_t v = 0;
    in.ReadByte(v);
    CheckRead(in, before, 1);
    return v;
}
// A text: its byte count, then the bytes up to the first NUL among them. A count above 65536 or
// below 0, or fewer bytes than the count, marks the stream failed and gives an empty text.
inline tString ReadString(tInputStream& in)
{
    std::int32_t n = ReadLong(in);
    if (in.Failed()) return tString();
    if (n < 0 || n > 65536) {
        in.SetError(1);
        return tString();
    }
    if (n == 0) return tString();
    // Most texts are names and captions: those are read on the stack, with no block of their own.
    char small[256];
    std::vector<char> large;
    char* block = small;
    if (static_cast<size_t>(n) > sizeof small) {
        large.resize(static_cast<size_t>(n));
        block = large.data();
    }
    std::memset(block, 0, static_cast<size_t>(n));
    std::int32_t before = in.Position();
    in.Read(block, n, 0);
    CheckRead(in, before, n);
    if (in.Failed()) return tString();
    return tString(std::string_view(block, strnlen(block, static_cast<size_t>(n))));
}

inline bool Failed(const tInputStream& in) { return in.Failed(); }

}  // namespace PacketIO
