// Reading DXF files, ASCII and binary, of every version up to AC1032.
#include "base/dwg/DwgHooks.h"
#include "base/dwg/DwgModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dwg {

namespace {

// Thrown by Groups and Reader wherever reading cannot go on, and caught in ReadDXF, which hands
// code and detail to Fail and returns null. The half-built drawing goes with its unique_ptr, so a
// caller gets a drawing that was read to its EOF or none.
struct ReadError {
    std::int16_t code;
    std::string detail;
};

}  // namespace

// Gives the type of a group's value from its code alone. In a binary file the type also fixes how
// many bytes the value takes, so a wrong range here shifts the reading of everything after it. For
// ASCII files the type is just noted, and the text is parsed on demand by Real(), Int() and the
// like.
ValueType TypeOfCode(int code)
{
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return ValueType::Real;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
        return ValueType::Int16;
    // 1071 lies just past the 16-bit range 1060 to 1070 and takes four bytes. In a binary file,
    // reading it as 16-bit would leave two bytes behind to be taken for the next group code.
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
        return ValueType::Int32;
    if (code >= 160 && code <= 169) return ValueType::Int64;
    if (code >= 290 && code <= 299) return ValueType::Bool;
    if ((code >= 310 && code <= 319) || code == 1004) return ValueType::Bytes;
    // Codes outside the ranges above are text. Handles (5, 105, 330) fall here too, since DXF
    // writes them as hexadecimal digits even in a binary file; HandleValue() and Hex() parse them
    // later.
    return ValueType::Text;
}

namespace {

// Cuts blanks and tabs at both ends and carriage returns at the back. The result is a view into
// the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The groups of a DXF file, one at a time.
class Groups {
public:
    // The data is not copied: data must stay in place for as long as this object or a view taken
    // from it (text, Raw()) is in use.
    Groups(const char* data, std::size_t size, bool binary) : p_(data), n_(size), binary_(binary)
    {
        if (binary_) {
            // Skips the 22-byte signature that ReadDXF compared before it passed binary as true,
            // so pos_ stands on the first group code.
            pos_ = 22;
            // Group codes take two bytes in newer binary files and one in older ones. The first
            // group is 0 with the text SECTION: two-byte codes give the bytes 0, 0, 'S', one-byte
            // codes give 0, 'S'. Two zero bytes after the signature therefore mean the two-byte
            // form.
            twoByte_ = size > 23 && data[22] == 0 && data[23] == 0;
        } else {
            // A byte order mark before the first group; lines ended by carriage returns alone.
            if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
            // Line feeds win when the data has one, and a carriage return before them is cut off
            // in Line(). Carriage returns end the lines only when the data holds no line feed at
            // all.
            end_ = std::memchr(data, '\n', size) || !std::memchr(data, '\r', size) ? '\n' : '\r';
        }
    }

    std::string codepage = "ANSI_1252";
    // Decides with codepage how DecodeText reads the file's bytes. Reader::Header sets both while
    // the groups go by, so they hold for texts decoded after that point and not for earlier ones.
    bool utf8 = false;

    int code = 0;
    // A view into the file's bytes, not a copy. It changes with the next group, so callers that
    // need it longer turn it into a std::string first.
    std::string_view text;
    double real = 0;
    long long integer = 0;
    ValueType type = ValueType::Text;
    bool typed = false;  // binary: real and integer hold the value

    std::size_t Position() const { return pos_; }
    long Line() const { return line_; }
    std::string Where() const
    {
        return binary_ ? "byte " + std::to_string(start_) : "line " + std::to_string(line_ - 1);
    }

    // The next group; false at the end of the data.
    bool Next()
    {
        if (pushed_) {
            pushed_ = false;
            return true;
        }
        return binary_ ? NextBinary() : NextAscii();
    }
    // Makes the next call of Next() give the current group again. There is room for one group, and
    // nothing is copied: the fields simply stay as they are. EntryGroups and Common use it to
    // leave the 0 group that ended them to their caller.
    void Push() { pushed_ = true; }
    // The next group, which the structure needs.
    void Need(const char* what)
    {
        if (!Next()) throw ReadError{kErrTruncated, std::string("the file ends in ") + what};
    }

    // The value as a finite number. In an ASCII file the whole trimmed text must be a number:
    // "1.5x", an empty text or "inf" ends the load with kErrValue. A binary integer is converted.
    double Real() const
    {
        if (typed) return type == ValueType::Real ? real : static_cast<double>(integer);
        const std::string_view s = Trim(text);
        double v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) Bad();
        return v;
    }
    long long Int() const
    {
        if (typed) return type == ValueType::Real ? static_cast<long long>(real) : integer;
        const std::string_view s = Trim(text);
        long long v = 0;
        const char* b = s.data();
        if (!s.empty() && s.front() == '+') ++b;
        const auto r = std::from_chars(b, s.data() + s.size(), v);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
        // Second try for whole numbers written as reals: "3.0" fails above at the point, parses
        // here and gives 3. A fraction is cut off, so "2.7" gives 2.
        double d = 0;
        const auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
        // The bound keeps the conversion to long long within its range. It is written as a negated
        // comparison so that a NaN, for which each comparison is false, is refused as well.
        if (rd.ec != std::errc() || rd.ptr != s.data() + s.size() || !(std::fabs(d) < 9e18)) Bad();
        return static_cast<long long>(d);
    }
    std::int16_t Int16() const
    {
        const long long v = Int();
        // Takes signed and unsigned 16-bit values alike, because some writers put flags down
        // unsigned: 65535 passes and becomes -1 with the same bits. 65536 and -32769 are refused.
        if (v < -32768 || v > 65535) Bad();
        return static_cast<std::int16_t>(v);
    }
    std::string Text() const
    {
        // A binary number or byte string is given in its written form. Text goes through
        // DecodeText, so what leaves here is in the library's own encoding and no longer in the
        // file's.
        if (typed && type != ValueType::Text) return ValueText();
        return DecodeText(text, codepage, utf8);
    }
    std::string_view Raw() const { return text; }
    std::uint64_t HandleValue() const
    {
        const std::string_view s = Trim(text);
        std::uint64_t v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        // A malformed or empty handle gives 0, the handle that names nothing, and does not stop
        // the load. OwnHandle then has the chance to hand out a new one.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return 0;
        return v;
    }
    // The value as text, whatever its type (raw content).
    std::string ValueText() const
    {
        if (!typed) return Text();
        char buf[40];
        switch (type) {
        // Seventeen significant digits bring back exactly the same double when the text is parsed
        // again. Table entries rely on this: they are collected as text by EntryGroups and parsed
        // a second time by Num().
        case ValueType::Real: std::snprintf(buf, sizeof buf, "%.17g", real); return buf;
        case ValueType::Bytes: {
            // Byte strings become hexadecimal digits, two for each byte with the high half first,
            // as an ASCII file has them: the byte 0x1F gives "1F". Raw groups thus look the same
            // whichever form they were read from.
            static const char hex[] = "0123456789ABCDEF";
            std::string s;
            for (unsigned char c : text) {
                s.push_back(hex[c >> 4]);
                s.push_back(hex[c & 15]);
            }
            return s;
        }
        case ValueType::Text: return DecodeText(text, codepage, utf8);
        default: return std::to_string(integer);
        }
    }
    [[noreturn]] void Bad() const
    {
        throw ReadError{kErrValue, "group " + std::to_string(code) + " at " + Where()};
    }

private:
    // Reads one group as two lines, the code and then the value. False means that nothing but
    // filling is left; a code without its value line is an error.
    bool NextAscii()
    {
        if (pos_ >= n_) return false;
        std::string_view codeLine = Line(pos_);
        start_ = pos_;
        // Blank lines at the end of a file.
        if (Trim(codeLine).empty()) {
            // A blank line where a code should stand is accepted only as the file's tail: the scan
            // must reach the end over blanks, line ends and the old end-of-file byte 0x1A. If
            // anything else follows, the empty code fails the check below.
            std::size_t at = pos_;
            while (at < n_ && (p_[at] == '\r' || p_[at] == '\n' || p_[at] == ' ' || p_[at] == '\t' || p_[at] == 0x1A)) ++at;
            if (at >= n_) {
                pos_ = n_;
                return false;
            }
        }
        const std::string_view s = Trim(codeLine);
        int c = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), c);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || c < 0 || c > 1071)
            throw ReadError{kErrGroupCode, "\"" + std::string(s.substr(0, 20)) + "\" at line " + std::to_string(line_ - 1)};
        if (pos_ >= n_) throw ReadError{kErrTruncated, "no value for group " + std::to_string(c)};
        text = Line(pos_);
        // Line() already took one carriage return off; this takes a second, so a value ended by
        // two of them and a line feed comes out without either.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        code = c;
        typed = false;
        type = TypeOfCode(c);
        return true;
    }

    // Gives the line at the position and moves the position past its end mark. The last line may
    // lack the mark: it then runs to the end of the data and the position lands exactly on n_.
    std::string_view Line(std::size_t& at)
    {
        const char* b = p_ + at;
        const void* nl = std::memchr(b, end_, n_ - at);
        const std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : n_ - at;
        at += len + (nl ? 1 : 0);
        ++line_;
        std::string_view s(b, len);
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        return s;
    }

    // Must come before each fixed-size read in NextBinary. It throws when fewer than k bytes are
    // left, so the copies after it stay inside the buffer.
    void NeedBytes(std::size_t k) const
    {
        if (pos_ + k > n_) throw ReadError{kErrTruncated, "a value runs past the end at byte " + std::to_string(pos_)};
    }

    bool NextBinary()
    {
        if (pos_ >= n_) return false;
        start_ = pos_;
        int c = 0;
        if (twoByte_) {
            NeedBytes(2);
            c = static_cast<unsigned char>(p_[pos_]) | (static_cast<unsigned char>(p_[pos_ + 1]) << 8);
            pos_ += 2;
        } else {
            c = static_cast<unsigned char>(p_[pos_++]);
            // In the one-byte form 255 announces a longer code in the next two bytes, low byte
            // first. Code 1000 is stored as FF E8 03: 0xE8 + 0x03 * 256 = 232 + 768 = 1000.
            if (c == 255) {
                NeedBytes(2);
                c = static_cast<unsigned char>(p_[pos_]) | (static_cast<unsigned char>(p_[pos_ + 1]) << 8);
                pos_ += 2;
            }
        }
        // A code above 1071 mostly means that the reader lost its place, so it stops here and does
        // not guess a length for the value.
        if (c > 1071) throw ReadError{kErrGroupCode, std::to_string(c) + " at byte " + std::to_string(start_)};
        code = c;
        type = TypeOfCode(c);
        typed = true;
        text = std::string_view();
        switch (type) {
        case ValueType::Real: {
            NeedBytes(8);
            std::memcpy(&real, p_ + pos_, 8);
            pos_ += 8;
            if (!std::isfinite(real)) Bad();
            break;
        }
        case ValueType::Int16: {
            NeedBytes(2);
            std::int16_t v;
            std::memcpy(&v, p_ + pos_, 2);
            integer = v;
            pos_ += 2;
            break;
        }
        case ValueType::Int32: {
            NeedBytes(4);
            std::int32_t v;
            std::memcpy(&v, p_ + pos_, 4);
            integer = v;
            pos_ += 4;
            break;
        }
        case ValueType::Int64: {
            NeedBytes(8);
            std::int64_t v;
            std::memcpy(&v, p_ + pos_, 8);
            integer = v;
            pos_ += 8;
            break;
        }
        case ValueType::Bool:
            NeedBytes(1);
            integer = static_cast<unsigned char>(p_[pos_++]);
            break;
        // One length byte, then that many bytes, so a single group holds at most 255. Text stays a
        // view of the bytes and ValueText() turns them into digits.
        case ValueType::Bytes: {
            NeedBytes(1);
            const std::size_t len = static_cast<unsigned char>(p_[pos_++]);
            NeedBytes(len);
            text = std::string_view(p_ + pos_, len);
            pos_ += len;
            break;
        }
        case ValueType::Text: {
            // Texts end with a zero byte. The search is limited to the rest of the data, and the
            // zero is skipped but not counted in the text.
            const void* z = std::memchr(p_ + pos_, 0, n_ - pos_);
            if (!z) throw ReadError{kErrTruncated, "a text runs past the end at byte " + std::to_string(pos_)};
            const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(z) - (p_ + pos_));
            text = std::string_view(p_ + pos_, len);
            pos_ += len + 1;
            typed = false;  // texts (numbers written as text among them) parse like ASCII values
            break;
        }
        }
        return true;
    }

    const char* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    long line_ = 1;
    bool binary_;
    bool twoByte_ = false;
    bool pushed_ = false;
    char end_ = '\n';
};

constexpr double kDeg = M_PI / 180.0;

// The names an entity gives for its layer, linetype, text style and block. They are kept apart
// from the entity because a name may belong to something not read yet; Place and StyleHandle turn
// them into handles, and Finish does so for the blocks of insertions.
struct EntityNames {
    std::string layer;
    std::string linetype;
    std::string style;
    std::string block;
    bool hasLinetype = false;
    bool hasStyle = false;
};

// Fills a Drawing from the groups. Sections are taken in the order the file has them, and
// references that may point forward (layer linetypes, the blocks of insertions, the current
// linetype) are noted on the way and settled in Finish, which must run once after EOF. One object
// reads one file, since its notes and caches are never reset.
class Reader {
public:
    Reader(Groups& g, Drawing& d, bool keepRaw) : g_(g), d_(d), keepRaw_(keepRaw) {}

    // Walks the sections up to EOF and then calls Finish. Until the first SECTION is seen,
    // failures say that the file is no DXF; after it the same findings count as damage, so the
    // caller can tell a wrong file from a broken one.
    void Run()
    {
        // The first group must open a section (comments before it are allowed).
        bool first = true;
        int sections = 0;
        while (true) {
            bool more = false;
            try {
                more = g_.Next();
            } catch (const ReadError& e) {
                // A first line that is not a group code: not a DXF file at all.
                if (first && e.code == kErrGroupCode) throw ReadError{kErrNotDXF, "no group code at the start"};
                throw;
            }
            if (!more) {
                if (first) throw ReadError{kErrNotDXF, "empty file"};
                throw ReadError{kErrTruncated, "no EOF"};
            }
            if (g_.code == 999) continue;
            if (g_.code != 0) {
                if (first) throw ReadError{kErrNotDXF, "no section at the start"};
                throw ReadError{kErrStructure, "group " + std::to_string(g_.code) + " outside a section at " + g_.Where()};
            }
            const std::string_view name = Trim(g_.Raw());
            // EOF is the one good way out of the loop. Running out of data before it is
            // kErrTruncated, even when the last section was closed, because a cut file may look
            // complete otherwise.
            if (name == "EOF") break;
            if (name != "SECTION") {
                if (first) throw ReadError{kErrNotDXF, "no section at the start"};
                throw ReadError{kErrStructure, "\"" + std::string(name.substr(0, 20)) + "\" outside a section at " + g_.Where()};
            }
            first = false;
            g_.Need("a section");
            if (g_.code != 2) throw ReadError{kErrStructure, "a section without a name at " + g_.Where()};
            const std::string section(Trim(g_.Raw()));
            if (section == "HEADER")
                Header();
            else if (section == "CLASSES")
                Raw(d_.rawClasses, "CLASSES");
            else if (section == "TABLES")
                Tables();
            else if (section == "BLOCKS")
                Blocks();
            else if (section == "ENTITIES")
                Entities(nullptr);
            else if (section == "OBJECTS") {
                Raw(d_.rawObjects, "OBJECTS");
                d_.hasRawObjects = true;
            } else {
                // A section of another name is still read group by group, so that its end is found
                // and its handles are claimed, and its content is then thrown away.
                RawTags skipped;
                Raw(skipped, "a section");
            }
            ++sections;
            if (Lib().section) Lib().section(sections);
            CheckStop();
        }
        Finish();
    }

private:
    void CheckStop()
    {
        // Lib().stop is looked at only between groups, so a stop ends the load through the same
        // exception path as an error and leaves no drawing behind.
        if (Lib().stop) throw ReadError{kErrStopped, std::string()};
    }

    void Tick()
    {
        // Reports progress and looks for a stop request once in 1024 calls, when the low ten bits
        // of the counter are zero, so the cost per group stays small.
        if ((++ticks_ & 1023) == 0) {
            if (Lib().load) Lib().load(static_cast<std::int32_t>(std::min<std::size_t>(g_.Position(), INT32_MAX)));
            CheckStop();
        }
    }

    // Groups up to the section's ENDSEC, kept as they are.
    void Raw(RawTags& out, const char* what)
    {
        while (true) {
            g_.Need(what);
            Tick();
            if (g_.code == 0 && Trim(g_.Raw()) == "ENDSEC") return;
            // Without this check a section that lacks its ENDSEC would swallow the EOF group and
            // the load would fail later with a less telling place.
            if (g_.code == 0 && Trim(g_.Raw()) == "EOF") throw ReadError{kErrTruncated, std::string("EOF in ") + what};
            // The handles of raw objects are taken, so that no new object gets one of them.
            if (g_.code == 5 && !r12_) d_.Claim(g_.HandleValue());
            if (keepRaw_) out.push_back({g_.code, g_.ValueText()});
        }
    }

    void Header()
    {
        std::string var;
        RawTags tags;
        // Closes the variable collected so far. It runs at each new 9 group and at ENDSEC; without
        // the second call the last variable of the header would be lost.
        auto flush = [&] {
            if (var.empty()) return;
            // These variables are held back from the raw header. Most of them are read into fields
            // of their own below, so keeping them as raw content too would leave two values for
            // one thing.
            static const char* const ours[] = {"$ACADVER", "$DWGCODEPAGE", "$HANDSEED", "$EXTMIN", "$EXTMAX",
                                               "$VIEWCTR", "$VIEWSIZE", "$CELTYPE", "$CLAYER", "$HANDLING", "$INSBASE"};
            for (const char* o : ours)
                if (var == o) {
                    var.clear();
                    tags.clear();
                    return;
                }
            if (keepRaw_) d_.rawHeader.emplace_back(var, std::move(tags));
            tags.clear();
            var.clear();
        };
        while (true) {
            g_.Need("the header");
            if (g_.code == 0) {
                if (Trim(g_.Raw()) != "ENDSEC") throw ReadError{kErrStructure, "the header is not closed at " + g_.Where()};
                flush();
                break;
            }
            if (g_.code == 9) {
                flush();
                var = std::string(Trim(g_.Raw()));
                continue;
            }
            if (var == "$ACADVER" && g_.code == 1) {
                d_.acadver = std::string(Trim(g_.Raw()));
                // From AC1021 on DXF text is UTF-8, before that it is in the code page. The
                // version names have equal length, so comparing them as strings orders them
                // rightly. The switch takes effect with the next text decoded.
                g_.utf8 = d_.acadver >= "AC1021";
            } else if (var == "$DWGCODEPAGE" && g_.code == 3) {
                d_.codepage = std::string(Trim(g_.Raw()));
                g_.codepage = d_.codepage;
            } else if (var == "$HANDSEED" && g_.code == 5) {
                // Kept aside until Finish, which raises the drawing's handle counter with it once
                // the objects of the file are in.
                seed_ = g_.HandleValue();
            } else if (var == "$EXTMIN" && g_.code >= 10 && g_.code <= 30 && g_.code % 10 == 0) {
                // Codes 10, 20 and 30 become the indexes 0, 1 and 2: 20 / 10 - 1 = 1, the y value.
                // The test on code % 10 keeps codes such as 11 from landing on an index.
                d_.vars.extentsMin[g_.code / 10 - 1] = g_.Real();
            } else if (var == "$EXTMAX" && g_.code >= 10 && g_.code <= 30 && g_.code % 10 == 0) {
                d_.vars.extentsMax[g_.code / 10 - 1] = g_.Real();
            } else if (var == "$VIEWCTR" && (g_.code == 10 || g_.code == 20)) {
                d_.vars.viewCentre[g_.code / 10 - 1] = g_.Real();
            } else if (var == "$VIEWSIZE" && g_.code == 40) {
                d_.vars.viewSize = g_.Real();
            } else if (var == "$INSUNITS" && g_.code == 70) {
                d_.vars.insUnits = static_cast<std::int16_t>(g_.Int());
            } else if (var == "$CELTYPE" && g_.code == 6) {
                celtype_ = g_.Text();
            } else if (!var.empty() && keepRaw_) {
                tags.push_back({g_.code, g_.ValueText()});
            }
        }
        // Settled when the header is complete, for all sections after it. r12_ starts as true, so
        // a file without a header section is read as R12 and gets new handles throughout.
        r12_ = FamilyOf(d_.acadver) == Family::R12;
    }

    // ---- tables ---------------------------------------------------------------------------------

    // The groups of one table entry, up to the next 0 group.
    RawTags EntryGroups(const char* what)
    {
        RawTags t;
        while (true) {
            g_.Need(what);
            if (g_.code == 0) {
                // The 0 group belongs to what follows, the next entry or ENDTAB, so it is given
                // back for the loop in Tables to read.
                g_.Push();
                return t;
            }
            t.push_back({g_.code, g_.ValueText()});
        }
    }

    static double Num(const Tag& t)
    {
        double v = 0;
        const std::string_view s = Trim(t.value);
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || !std::isfinite(v)) throw ReadError{kErrValue, "group " + std::to_string(t.code)};
        return v;
    }
    // Same range as Int16(), but for a tag already collected as text: -32768 to 65535, where
    // values above 32767 wrap to negative ones. A fraction is cut off.
    static std::int16_t Short(const Tag& t)
    {
        const double v = Num(t);
        if (v < -32768 || v > 65535) throw ReadError{kErrValue, "group " + std::to_string(t.code)};
        return static_cast<std::int16_t>(static_cast<long>(v));
    }
    static std::uint64_t Hex(const std::string& s)
    {
        std::uint64_t v = 0;
        const std::string_view t = Trim(s);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
        return r.ec == std::errc() ? v : 0;
    }

    // The handle an object gets: the file's own if the version has lasting handles and Claim
    // accepts it, otherwise a new one from Take. Objects must go through here or through Claim, so
    // that no two of them end up with the same handle.
    std::uint64_t OwnHandle(std::uint64_t fromFile)
    {
        if (!r12_ && d_.Claim(fromFile)) return fromFile;
        return d_.Take();
    }

    // Reads tables one after another. LAYER, LTYPE, STYLE and BLOCK_RECORD entries become records
    // of the drawing; other tables are kept as raw groups, and that only when keepRaw_ is set. An
    // entry is collected whole before it is interpreted, so the order of its groups does not
    // matter.
    void Tables()
    {
        while (true) {
            g_.Need("the tables");
            if (g_.code == 999) continue;
            if (g_.code != 0) throw ReadError{kErrStructure, "group " + std::to_string(g_.code) + " between tables at " + g_.Where()};
            const std::string_view w = Trim(g_.Raw());
            if (w == "ENDSEC") return;
            if (w != "TABLE") throw ReadError{kErrStructure, "\"" + std::string(w.substr(0, 20)) + "\" between tables"};
            g_.Need("a table");
            if (g_.code != 2) throw ReadError{kErrStructure, "a table without a name at " + g_.Where()};
            const std::string name(Trim(g_.Raw()));
            RawTags head = EntryGroups("a table");
            RawTable raw;
            raw.name = name;
            raw.head = head;
            std::uint64_t tableHandle = 0;
            for (const Tag& t : head)
                if (t.code == 5) tableHandle = Hex(t.value);
            while (true) {
                g_.Need("a table");
                Tick();
                const std::string_view e = Trim(g_.Raw());
                if (g_.code == 0 && e == "ENDTAB") break;
                if (g_.code != 0) throw ReadError{kErrStructure, "group in a table at " + g_.Where()};
                if (e == "ENDSEC" || e == "EOF") throw ReadError{kErrStructure, "the table " + name + " is not closed"};
                RawTags entry = EntryGroups("a table entry");
                if (name == "LAYER")
                    Layer(entry);
                else if (name == "LTYPE")
                    Linetype(entry);
                else if (name == "STYLE")
                    Style(entry);
                else if (name == "BLOCK_RECORD")
                    BlockRecordEntry(entry);
                else {
                    // A raw entry's handle: taken from an R13 or later file; an R12 file's handles
                    // are not kept, so the writer gives the entry a new one.
                    for (auto t = entry.begin(); t != entry.end();) {
                        if (t->code == 5 || t->code == 105) {
                            if (r12_) {
                                t = entry.erase(t);
                                continue;
                            }
                            d_.Claim(Hex(t->value));
                        }
                        ++t;
                    }
                    raw.entries.push_back(std::move(entry));
                }
            }
            const char* const kinds[] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};
            // The position in kinds is the index in tableHandles_, which Finish copies to the
            // drawing under the same numbers. The order must therefore stay as it is. A table
            // whose handle is missing or refused keeps 0 here and gets a new one in Finish.
            for (int k = 0; k < 9; ++k)
                if (name == kinds[k] && !r12_ && tableHandle && d_.Claim(tableHandle)) tableHandles_[k] = tableHandle;
            if (name != "LAYER" && name != "LTYPE" && name != "STYLE" && name != "BLOCK_RECORD" && keepRaw_)
                d_.rawTables.push_back(std::move(raw));
        }
    }

    void Layer(const RawTags& t)
    {
        LayerRecord r;
        r.entry.colour = 7;
        r.entry.lineweight = -3;
        r.entry.plot = 1;
        std::uint64_t h = 0;
        std::string lt;
        for (const Tag& x : t) {
            switch (x.code) {
            case 2: CopyText(r.entry.name, sizeof r.entry.name, x.value); break;
            case 5: h = Hex(x.value); break;
            case 6: lt = x.value; break;
            case 62: r.entry.colour = Short(x); break;
            case 70: r.entry.flags = Short(x); break;
            case 370: r.entry.lineweight = Short(x); break;
            case 290: r.entry.plot = Num(x) != 0; break;
            default: break;
            }
        }
        // Nameless layers and repeats of a name are dropped and the first entry of a name wins.
        // The check comes before OwnHandle, so a dropped entry takes no handle.
        if (!r.entry.name[0] || d_.LayerByName(r.entry.name)) return;
        r.entry.handle = ToHandle(OwnHandle(h));
        // The linetype is remembered by name with the index the layer is about to get, because the
        // LTYPE table may come later. An index is used and not a pointer, as the vector may move
        // its elements when it grows. This line must stay before the push_back.
        layerLinetypes_.emplace_back(d_.layers.size(), lt);
        d_.layers.push_back(r);
    }

    void Linetype(const RawTags& t)
    {
        LinetypeRecord r;
        r.entry.alignment = 'A';
        std::uint64_t h = 0;
        for (const Tag& x : t) {
            switch (x.code) {
            case 2: CopyText(r.entry.name, sizeof r.entry.name, x.value); break;
            case 3: CopyText(r.entry.description, sizeof r.entry.description, x.value); break;
            case 5: h = Hex(x.value); break;
            case 70: r.entry.flags = Short(x); break;
            case 72: r.entry.alignment = x.value.empty() ? 'A' : x.value[0]; break;
            case 40: r.entry.patternLength = Num(x); break;
            case 49: r.dashes.push_back(Num(x)); break;
            default: break;
            }
        }
        if (!r.entry.name[0] || d_.LinetypeByName(r.entry.name)) return;
        // The entry has room for 12 dashes, while r.dashes keeps the full list. With 14 dashes in
        // the file, dashCount is 12 and the last two are found in the record alone.
        r.entry.dashCount = static_cast<std::int16_t>(std::min<std::size_t>(r.dashes.size(), 12));
        for (int i = 0; i < r.entry.dashCount; ++i) r.entry.dashes[i] = r.dashes[static_cast<std::size_t>(i)];
        r.entry.entryFlag = (r.entry.flags & 16) ? 1 : 0;
        r.entry.handle = ToHandle(OwnHandle(h));
        d_.linetypes.push_back(r);
    }

    void Style(const RawTags& t)
    {
        StyleRecord r;
        r.entry.widthFactor = 1;
        std::uint64_t h = 0;
        for (const Tag& x : t) {
            switch (x.code) {
            case 2: CopyText(r.entry.name, sizeof r.entry.name, x.value); break;
            case 3: CopyText(r.entry.font, sizeof r.entry.font, x.value); break;
            case 4: CopyText(r.entry.bigFont, sizeof r.entry.bigFont, x.value); break;
            case 5: h = Hex(x.value); break;
            case 70: r.entry.flags = Short(x); break;
            case 71: r.entry.generation = Short(x); break;
            case 40: r.entry.height = Num(x); break;
            case 41: r.entry.widthFactor = Num(x); break;
            case 42: r.entry.lastHeight = Num(x); break;
            // DXF gives the oblique angle in degrees, and angles are held in radians from here on:
            // 15 becomes about 0.2618.
            case 50: r.entry.oblique = Num(x) * kDeg; break;
            default: break;
            }
        }
        // Shape file entries have no name; they are not text styles.
        if (!r.entry.name[0] || (r.entry.flags & 1) || d_.StyleByName(r.entry.name)) return;
        r.entry.handle = ToHandle(OwnHandle(h));
        d_.styles.push_back(r);
    }

    void BlockRecordEntry(const RawTags& t)
    {
        std::string name;
        std::uint64_t h = 0, layout = 0;
        for (const Tag& x : t) {
            if (x.code == 2) name = x.value;
            if (x.code == 5) h = Hex(x.value);
            if (x.code == 340) layout = Hex(x.value);
        }
        if (name.empty()) return;
        if (BlockRecord* known = d_.BlockByName(name)) {
            // The spaces exist from the start; their records give them their handles.
            if (known->list.space && HandleValue(known->entry.handle) == 0) {
                known->entry.handle = ToHandle(OwnHandle(h));
                known->layout = layout;
            }
            return;
        }
        const bool space = SameName(name, "*MODEL_SPACE") || SameName(name, "*PAPER_SPACE");
        BlockRecord* b = d_.MakeBlock(name.c_str(), OwnHandle(h), space);
        b->layout = layout;
        if (SameName(name, "*MODEL_SPACE")) d_.modelSpace = b;
        if (SameName(name, "*PAPER_SPACE")) d_.paperSpace = b;
    }

    // ---- blocks ---------------------------------------------------------------------------------

    void Blocks()
    {
        while (true) {
            g_.Need("the blocks");
            if (g_.code == 999) continue;
            if (g_.code != 0) throw ReadError{kErrStructure, "group " + std::to_string(g_.code) + " between blocks at " + g_.Where()};
            const std::string_view w = Trim(g_.Raw());
            if (w == "ENDSEC") return;
            if (w != "BLOCK") throw ReadError{kErrStructure, "\"" + std::string(w.substr(0, 20)) + "\" between blocks at " + g_.Where()};
            OneBlock();
        }
    }

    // Reads one BLOCK up to and including its ENDBLK. The record may exist already from the
    // BLOCK_RECORD table or is made here, as in R12 files, which have no such table. An ordinary
    // block's list begins with its BLOCK entity and ends with its ENDBLK, while a space notes just
    // the two handles.
    void OneBlock()
    {
        auto begin = std::make_unique<StoredEntity>();
        EntityData data{};
        EntityNames names;
        std::uint64_t fileHandle = 0;
        begin->header.type = kBlock;
        Common(*begin, data, names, fileHandle, [&](Groups& g) {
            switch (g.code) {
            case 2:
                // The name can come in group 2 and again in group 3. Whichever is first and not
                // empty stays.
                if (!data.block.name[0]) CopyText(data.block.name, sizeof data.block.name, g.Text());
                return true;
            case 3:
                if (!data.block.name[0]) CopyText(data.block.name, sizeof data.block.name, g.Text());
                return true;
            case 1: CopyText(data.block.xref, sizeof data.block.xref, g.Text()); return true;
            case 70: data.block.flags = g.Int16(); return true;
            case 10: data.block.base[0] = g.Real(); return true;
            case 20: data.block.base[1] = g.Real(); return true;
            case 30: data.block.base[2] = g.Real(); return true;
            default: return false;
            }
        });
        const std::string name = data.block.name;
        if (name.empty()) throw ReadError{kErrStructure, "a block without a name at " + g_.Where()};
        // R12 files cannot use the asterisk form for the spaces and name them $MODEL_SPACE and
        // $PAPER_SPACE. Both spellings lead to the same two records, so their entities do not end
        // up in a block of that name.
        const bool model = SameName(name, "*MODEL_SPACE") || SameName(name, "$MODEL_SPACE");
        const bool paper = SameName(name, "*PAPER_SPACE") || SameName(name, "$PAPER_SPACE");
        BlockRecord* rec = nullptr;
        if (model)
            rec = d_.modelSpace;
        else if (paper)
            rec = d_.paperSpace;
        else
            rec = d_.BlockByName(name);
        if (!rec) {
            rec = d_.MakeBlock(name.c_str(), d_.Take(), model || paper);
            if (model) d_.modelSpace = rec;
            if (paper) d_.paperSpace = rec;
        }
        if (!rec->list.space && seenBlocks_.count(rec)) {
            // A second definition of a name: read and dropped.
            EntityList dropped;
            // Entity() reads the owner's handle through list->block, so even a list that will be
            // thrown away needs its block.
            dropped.block = rec;
            const std::size_t mark = inserts_.size();
            BlockBody(dropped);
            // Its insertions go with it.
            inserts_.resize(mark);
            return;
        }
        seenBlocks_.insert(rec);
        if (!rec->list.space) {
            rec->entry.flags = data.block.flags;
            std::memcpy(rec->entry.base, data.block.base, sizeof rec->entry.base);
            CopyText(rec->entry.xref, sizeof rec->entry.xref, data.block.xref);
        }
        begin->header.handle = ToHandle(OwnHandle(fileHandle));
        Place(*begin, names);
        if (rec->list.space) {
            rec->beginHandle = HandleValue(begin->header.handle);
            const std::uint64_t end = BlockBody(rec->list);
            rec->endHandle = end;
        } else {
            // The data must be stored and the handle noted before the body is read, because the
            // BLOCK entity has to be the first item of the list. After the move begin is empty,
            // which is why the ENDBLK below copies its header from the list's front.
            begin->SetData(kBlock, data);
            begin->header.owner = rec->entry.handle;
            d_.placed.insert(HandleValue(begin->header.handle));
            rec->list.items.push_back(std::move(begin));
            const std::uint64_t end = BlockBody(rec->list);
            auto e = std::make_unique<StoredEntity>();
            // The ENDBLK takes layer, linetype and owner from its BLOCK entity; kind and handle
            // are then set to its own.
            e->header = rec->list.items.front()->header;
            e->header.type = kEndBlock;
            e->header.handle = ToHandle(end);
            d_.placed.insert(end);
            rec->list.items.push_back(std::move(e));
        }
    }

    // Entities up to ENDBLK; the ENDBLK's handle.
    std::uint64_t BlockBody(EntityList& list)
    {
        // Returns with ENDBLK as the current group. Its own groups still have to be read, or they
        // would turn up between the blocks and be refused there.
        Entities(&list);
        // At ENDBLK.
        auto end = std::make_unique<StoredEntity>();
        EntityData data{};
        EntityNames names;
        std::uint64_t fileHandle = 0;
        end->header.type = kEndBlock;
        Common(*end, data, names, fileHandle, [](Groups&) { return false; });
        return OwnHandle(fileHandle);
    }

    // ---- entities -------------------------------------------------------------------------------

    // The entities of the ENTITIES section (block null) or of a block up to its ENDBLK.
    void Entities(EntityList* block)
    {
        while (true) {
            g_.Need(block ? "a block" : "the entities");
            Tick();
            if (g_.code == 999) continue;
            if (g_.code != 0) throw ReadError{kErrStructure, "group " + std::to_string(g_.code) + " between entities at " + g_.Where()};
            const std::string_view w = Trim(g_.Raw());
            if (!block && w == "ENDSEC") return;
            if (block && w == "ENDBLK") return;
            // These words mean that the block or section around the entities was not closed.
            // Without the check they would be stored as entities of an unknown kind and the
            // structure of the rest would be misread.
            if (w == "ENDSEC" || w == "EOF" || w == "SECTION" || w == "BLOCK" || w == "ENDBLK")
                throw ReadError{kErrStructure, "\"" + std::string(w) + "\" among entities at " + g_.Where()};
            Entity(std::string(w), block);
        }
    }

    // BLOCK and ENDBLK are absent from the map because they are structure and handled by OneBlock.
    // A name that is not found gives kUnknownKind, and Entity keeps the name itself in rawName.
    static std::int16_t KindOf(std::string_view n)
    {
        static const std::unordered_map<std::string_view, std::int16_t> kinds = {
            {"LINE", kLine},       {"POINT", kPoint},         {"CIRCLE", kCircle},     {"SHAPE", kShape},
            {"ELLIPSE", kEllipse}, {"SPLINE", kSpline},       {"TEXT", kText},         {"ARC", kArc},
            {"TRACE", kTrace},     {"REGION", kRegion},       {"SOLID", kSolid},       {"INSERT", kInsert},
            {"ATTDEF", kAttDef},   {"ATTRIB", kAttrib},       {"SEQEND", kSeqEnd},     {"POLYLINE", kPolyline},
            {"VERTEX", kVertex},   {"3DLINE", kLine3D},       {"3DFACE", kFace3D},     {"DIMENSION", kDimension},
            {"VIEWPORT", kViewport}, {"3DSOLID", kSolid3D},   {"RAY", kRay},           {"XLINE", kXLine},
            {"MTEXT", kMText},     {"LEADER", kLeader},       {"TOLERANCE", kTolerance}, {"MLINE", kMLine},
            {"BODY", kBody},       {"LWPOLYLINE", kLWPolyline},
        };
        const auto it = kinds.find(n);
        return it == kinds.end() ? kUnknownKind : it->second;
    }

    // True for kinds whose groups Entity interprets. A kind added here also needs its case in
    // Entity; without one its groups would be dropped, since modelled entities have no raw list.
    static bool Modelled(std::int16_t k)
    {
        switch (k) {
        case kLine: case kPoint: case kCircle: case kSpline: case kText: case kArc: case kInsert: case kAttDef:
        case kAttrib: case kSeqEnd: case kPolyline: case kVertex: case kLine3D: case kFace3D: case kMText:
        case kLWPolyline: return true;
        default: return false;
        }
    }

    // The groups every entity has; kind-specific groups go to own (which answers whether it took
    // the group). Ends at the next 0 group, which is pushed back.
    template <class Own>
    void Common(StoredEntity& e, EntityData& data, EntityNames& names, std::uint64_t& fileHandle, Own own)
    {
        (void)data;
        EntityHeader& h = e.header;
        // The values DXF leaves out when they are the default: colour 256 and lineweight -1 are by
        // layer, the extrusion is the z axis and the linetype scale is 1. They must be set before
        // the groups are read, so that a group can replace them.
        h.colour = 256;
        h.extrusion[2] = 1;
        h.linetypeScale = 1;
        h.lineweight = -1;
        bool subclassSeen = false;
        int braces = 0;
        while (true) {
            g_.Need("an entity");
            const int c = g_.code;
            if (c == 0) {
                g_.Push();
                return;
            }
            if (c == 102) {
                const std::string_view v = Trim(g_.Raw());
                // Group 102 opens an application's block with a text such as "{ACAD_REACTORS" and
                // closes it with "}". Groups in between may reuse codes such as 330 or 5 with
                // another meaning, so they are kept for raw entities and never interpreted.
                braces += (!v.empty() && v.front() == '{') ? 1 : (v == "}" ? -1 : 0);
                if (braces < 0) braces = 0;
                if (e.raw) e.raw->push_back({c, g_.ValueText()});
                continue;
            }
            if (braces > 0) {
                if (e.raw) e.raw->push_back({c, g_.ValueText()});
                continue;
            }
            // Codes from 1000 on are extended data, which an application attaches. They are kept
            // for raw entities only.
            if (c >= 1000) {
                if (e.raw) e.raw->push_back({c, g_.ValueText()});
                continue;
            }
            if (c == 100) subclassSeen = true;
            switch (c) {
            case 5: fileHandle = g_.HandleValue(); continue;
            case 330:
                // A 330 before the first subclass marker names the owner. The owner is set anew
                // from the list the entity lands in, so the group is not kept, not even among the
                // raw ones. Later 330 groups are the entity's own references and stay.
                if (!subclassSeen) continue;
                break;
            case 8: names.layer = g_.Text(); break;
            case 6:
                names.linetype = g_.Text();
                names.hasLinetype = true;
                break;
            case 62: h.colour = g_.Int16(); break;
            case 39: h.thickness = g_.Real(); break;
            case 48: h.linetypeScale = g_.Real(); break;
            case 60:
                if (g_.Int() & 1) h.flags |= kEntityInvisible;
                break;
            case 67:
                if (g_.Int() & 1) h.flags |= kEntityPaperSpace;
                break;
            case 210: h.extrusion[0] = g_.Real(); break;
            case 220: h.extrusion[1] = g_.Real(); break;
            case 230: h.extrusion[2] = g_.Real(); break;
            case 370: h.lineweight = g_.Int16(); break;
            default:
                if (!own(g_) && e.raw) e.raw->push_back({c, g_.ValueText()});
                continue;
            }
            // Common groups of a raw entity stay in its groups too, so it is written back whole.
            if (e.raw) e.raw->push_back({c, g_.ValueText()});
        }
    }

    std::uint64_t Store(std::vector<double>& v)
    {
        // Moves the values into the drawing and gives the new size as reference, so references
        // count from 1 and 0 can mean no data. The first block stored gets 1 and is found at
        // data[0]. The caller's vector is not to be used afterwards.
        d_.data.push_back(DataBlock{std::move(v), std::string()});
        return d_.data.size();
    }

    // Reads one entity and puts it into its list. The order of the steps counts: groups first,
    // then variable data, handle, world form, stored data, and last the names. Place must follow
    // SetData, because it mirrors light-weight polylines through the stored bytes.
    void Entity(const std::string& name, EntityList* block)
    {
        const std::int16_t kind = KindOf(name);
        auto e = std::make_unique<StoredEntity>();
        e->header.type = kind;
        if (!Modelled(kind)) {
            e->rawName = name;
            e->raw = std::make_unique<RawTags>();
        }
        EntityData data{};
        // The values DXF leaves out when they are the default.
        if (kind == kInsert) {
            data.insert.xScale = data.insert.yScale = data.insert.zScale = 1;
            data.insert.columns = data.insert.rows = 1;
        } else if (kind == kText) {
            data.text.widthFactor = 1;
        } else if (kind == kAttrib || kind == kAttDef) {
            data.attrib.widthFactor = 1;
        } else if (kind == kMText) {
            data.mtext.attachment = data.mtext.direction = 1;
        } else if (kind == kSpline) {
            data.spline.degree = 3;
        }
        EntityNames names;
        std::uint64_t fileHandle = 0;
        std::vector<double> reals;  // variable data
        std::vector<double> knots, weights, ctrl, fit;
        long long declared = -1;
        int lwVertices = 0;
        bool lwBulge = false, lwWidth = false;
        std::vector<double> lwX, lwY, lwB, lwS, lwE;
        std::string chunks;
        std::string last;
        bool haveXAxis = false;
        double mtextAngle = 0;
        // -1 stands for a count the file does not give. Such a count is not compared with the
        // data.
        int splineCounts[3] = {-1, -1, -1};

        // Takes one coordinate of a point whose x has the code base: y is base + 10 and z base +
        // 20, so for base 11 the codes are 11, 21 and 31. False tells the caller that the code is
        // not part of this point, which lets two points be tried in a row.
        auto point = [&](double* p, int base) {
            const int c = g_.code;
            if (c == base) p[0] = g_.Real();
            else if (c == base + 10) p[1] = g_.Real();
            else if (c == base + 20) p[2] = g_.Real();
            else return false;
            return true;
        };

        Common(*e, data, names, fileHandle, [&](Groups& g) -> bool {
            const int c = g.code;
            switch (kind) {
            case kLine:
            case kLine3D: return point(data.line.start, 10) || point(data.line.end, 11);
            case kPoint:
                if (c == 50) {
                    data.point.xAxisAngle = g.Real() * kDeg;
                    return true;
                }
                return point(data.point.position, 10);
            case kCircle:
                if (c == 40) {
                    data.circle.radius = g.Real();
                    return true;
                }
                return point(data.circle.centre, 10);
            case kArc:
                if (c == 40) data.arc.radius = g.Real();
                else if (c == 50) data.arc.startAngle = g.Real() * kDeg;
                else if (c == 51) data.arc.endAngle = g.Real() * kDeg;
                else return point(data.arc.centre, 10);
                return true;
            case kText: {
                TextData& t = data.text;
                switch (c) {
                case 1: CopyText(t.text, sizeof t.text, g.Text()); return true;
                case 7: names.style = g.Text(); names.hasStyle = true; return true;
                case 40: t.height = g.Real(); return true;
                case 41: t.widthFactor = g.Real(); return true;
                case 50: t.rotation = g.Real() * kDeg; return true;
                case 51: t.oblique = g.Real() * kDeg; return true;
                case 71: t.generation = g.Int16(); return true;
                case 72: t.horizontal = g.Int16(); return true;
                case 73: t.vertical = g.Int16(); return true;
                default: return point(t.insertion, 10) || point(t.alignment, 11);
                }
            }
            case kAttrib:
            case kAttDef: {
                AttribData& a = data.attrib;
                switch (c) {
                case 1: CopyText(a.value, sizeof a.value, g.Text()); return true;
                case 2: CopyText(a.tag, sizeof a.tag, g.Text()); return true;
                case 3: CopyText(a.prompt, sizeof a.prompt, g.Text()); return true;
                case 7: names.style = g.Text(); names.hasStyle = true; return true;
                case 40: a.height = g.Real(); return true;
                case 41: a.widthFactor = g.Real(); return true;
                case 50: a.rotation = g.Real() * kDeg; return true;
                case 51: a.oblique = g.Real() * kDeg; return true;
                case 70: a.attributeFlags = g.Int16(); return true;
                case 71: a.generation = g.Int16(); return true;
                case 72: a.horizontal = g.Int16(); return true;
                case 73: a.fieldLength = g.Int16(); return true;
                case 74: a.vertical = g.Int16(); return true;
                default: return point(a.insertion, 10) || point(a.alignment, 11);
                }
            }
            case kFace3D:
                if (c == 70) {
                    data.face.edgeFlags = g.Int16();
                    return true;
                }
                if (c >= 10 && c <= 33 && c % 10 <= 3) {
                    // The last digit is the corner and the tens give the coordinate: code 21 goes
                    // to corner 1, index 21 / 10 - 1 = 1, which is its y.
                    data.face.corner[c % 10][c / 10 - 1] = g.Real();
                    return true;
                }
                return false;
            case kLWPolyline:
                switch (c) {
                case 90: declared = g.Int(); return true;
                case 70:
                    if (g.Int() & 1) data.lwpolyline.flags |= kLWClosed;
                    return true;
                case 38:
                    data.lwpolyline.elevation = g.Real();
                    data.lwpolyline.flags |= kLWElevation;
                    return true;
                case 43: data.lwpolyline.constantWidth = g.Real(); return true;
                // Group 10 opens a new vertex, and the other groups of the vertex change the last
                // one. The five vectors grow together, with zeros for what may not follow, so they
                // have equal length at all times.
                case 10:
                    ++lwVertices;
                    lwX.push_back(g.Real());
                    lwY.push_back(0);
                    lwB.push_back(0);
                    lwS.push_back(0);
                    lwE.push_back(0);
                    return true;
                case 20:
                    if (lwVertices) lwY.back() = g.Real();
                    return true;
                case 40:
                case 41:
                case 42:
                    // Widths and bulges before the first vertex have nothing to belong to. They
                    // are taken and dropped; without this line back() would be called on an empty
                    // vector.
                    if (!lwVertices) return true;
                    if (c == 42) {
                        lwB.back() = g.Real();
                        lwBulge = true;
                    } else {
                        (c == 40 ? lwS : lwE).back() = g.Real();
                        lwWidth = true;
                    }
                    return true;
                default: return c == 91;
                }
            case kVertex: {
                VertexData& v = data.vertex;
                switch (c) {
                case 40: v.startWidth = g.Real(); return true;
                case 41: v.endWidth = g.Real(); return true;
                case 42: v.bulge = g.Real(); return true;
                case 50: v.tangent = g.Real() * kDeg; return true;
                case 70: v.flags = g.Int16(); return true;
                default: return point(v.location, 10);
                }
            }
            case kPolyline: {
                PolylineData& p = data.polyline;
                switch (c) {
                case 66: return true;
                case 70: {
                    const std::int16_t f = g.Int16();
                    p.flags = static_cast<std::uint8_t>(f & 0xff);
                    p.curveFit = (f & 2) ? 1 : 0;
                    return true;
                }
                case 40: p.startWidth = g.Real(); return true;
                case 41: p.endWidth = g.Real(); return true;
                case 71: p.meshM = g.Int16(); return true;
                case 72: p.meshN = g.Int16(); return true;
                case 75: p.smoothType = g.Int16(); return true;
                default: return point(p.reference, 10);
                }
            }
            case kInsert: {
                InsertData& s = data.insert;
                switch (c) {
                case 2: names.block = g.Text(); return true;
                case 66: s.attributesFollow = g.Int16(); return true;
                case 41: s.xScale = g.Real(); return true;
                case 42: s.yScale = g.Real(); return true;
                case 43: s.zScale = g.Real(); return true;
                case 50: s.rotation = g.Real() * kDeg; return true;
                case 70: s.columns = g.Int16(); return true;
                case 71: s.rows = g.Int16(); return true;
                case 44: s.columnSpacing = g.Real(); return true;
                case 45: s.rowSpacing = g.Real(); return true;
                default: return point(s.insertion, 10);
                }
            }
            case kMText: {
                MTextData& m = data.mtext;
                switch (c) {
                case 1: last = g.Text(); return true;
                // Long text comes as group 3 pieces followed by the rest in group 1. The two are
                // kept apart and joined when the entity is complete.
                case 3: chunks += g.Text(); return true;
                case 7: names.style = g.Text(); names.hasStyle = true; return true;
                case 40: m.height = g.Real(); return true;
                case 41: m.width = g.Real(); return true;
                case 50: mtextAngle = g.Real() * kDeg; return true;
                case 71: m.attachment = g.Int16(); return true;
                case 72: m.direction = g.Int16(); return true;
                case 11: case 21: case 31: haveXAxis = true; return point(m.xAxis, 11);
                default: return point(m.insertion, 10);
                }
            }
            case kSpline: {
                SplineData& s = data.spline;
                switch (c) {
                case 70: s.flags = g.Int16(); return true;
                case 71: s.degree = g.Int16(); return true;
                case 72: splineCounts[0] = static_cast<int>(g.Int()); return true;
                case 73: splineCounts[1] = static_cast<int>(g.Int()); return true;
                case 74: splineCounts[2] = static_cast<int>(g.Int()); return true;
                case 42: s.knotTolerance = g.Real(); return true;
                case 43: s.controlTolerance = g.Real(); return true;
                case 44: s.fitTolerance = g.Real(); return true;
                case 40: knots.push_back(g.Real()); return true;
                case 41: weights.push_back(g.Real()); return true;
                // Each control point starts with its x and two zeros, which groups 20 and 30 then
                // replace at the last two places. A file that leaves out z thus still gives three
                // values for the point.
                case 10: ctrl.push_back(g.Real()); ctrl.push_back(0); ctrl.push_back(0); return true;
                case 20: if (!ctrl.empty()) ctrl[ctrl.size() - 2] = g.Real(); return true;
                case 30: if (!ctrl.empty()) ctrl.back() = g.Real(); return true;
                case 11: fit.push_back(g.Real()); fit.push_back(0); fit.push_back(0); return true;
                case 21: if (!fit.empty()) fit[fit.size() - 2] = g.Real(); return true;
                case 31: if (!fit.empty()) fit.back() = g.Real(); return true;
                default: return point(s.startTangent, 12) || point(s.endTangent, 13);
                }
            }
            default: return false;
            }
        });

        // Variable data and counts.
        if (kind == kLWPolyline) {
            // A count that differs from the vertices found is treated as damage, since some of
            // them may be missing. Without a 90 group declared stays -1 and the vertices found are
            // the count.
            if (declared >= 0 && declared != lwVertices)
                throw ReadError{kErrCount, "a light-weight polyline of " + std::to_string(declared) + " vertices gives " +
                                               std::to_string(lwVertices) + " at " + g_.Where()};
            LWPolylineData& p = data.lwpolyline;
            p.count = lwVertices;
            if (lwBulge) p.flags |= kLWBulges;
            if (lwWidth) p.flags |= kLWWidths;
            reals.reserve(static_cast<std::size_t>(lwVertices) * 5);
            for (int i = 0; i < lwVertices; ++i) {
                const auto k = static_cast<std::size_t>(i);
                reals.push_back(lwX[k]);
                reals.push_back(lwY[k]);
                // Bulges and widths are written for all vertices or for none, as the flags above
                // tell readers the layout. Two vertices with a bulge on one of them give x, y, b,
                // x, y, b, the other bulge being 0.
                if (lwBulge) reals.push_back(lwB[k]);
                if (lwWidth) {
                    reals.push_back(lwS[k]);
                    reals.push_back(lwE[k]);
                }
            }
            p.vertices = Store(reals);
        } else if (kind == kSpline) {
            SplineData& s = data.spline;
            const int nc = static_cast<int>(ctrl.size() / 3), nf = static_cast<int>(fit.size() / 3);
            const int nk = static_cast<int>(knots.size());
            // The counts must agree with the data where the file gives them, and each has to fit
            // the 16-bit fields they are put into below.
            if ((splineCounts[0] >= 0 && splineCounts[0] != nk) || (splineCounts[1] >= 0 && splineCounts[1] != nc) ||
                (splineCounts[2] >= 0 && splineCounts[2] != nf) || nk > 32767 || nc > 32767 || nf > 32767)
                throw ReadError{kErrCount, "a spline's counts do not match its data at " + g_.Where()};
            const bool rational = (s.flags & 4) != 0;
            if (rational && !weights.empty() && static_cast<int>(weights.size()) != nc)
                throw ReadError{kErrCount, "a spline's weights do not match its control points at " + g_.Where()};
            s.knotCount = static_cast<std::int16_t>(nk);
            s.controlCount = static_cast<std::int16_t>(nc);
            s.fitCount = static_cast<std::int16_t>(nf);
            reals = knots;
            for (int i = 0; i < nc; ++i) {
                for (int k = 0; k < 3; ++k) reals.push_back(ctrl[static_cast<std::size_t>(i * 3 + k)]);
                // A rational spline without weights gets 1 for each point, so the layout of four
                // values per point that the flag promises holds either way.
                if (rational) reals.push_back(weights.empty() ? 1.0 : weights[static_cast<std::size_t>(i)]);
            }
            reals.insert(reals.end(), fit.begin(), fit.end());
            s.data = Store(reals);
        } else if (kind == kMText) {
            MTextData& m = data.mtext;
            std::string whole = chunks + last;
            if (!haveXAxis) {
                m.xAxis[0] = std::cos(mtextAngle);
                m.xAxis[1] = std::sin(mtextAngle);
                m.xAxis[2] = 0;
            }
            // The short buffer has 260 bytes with its closing zero, so 259 bytes of text still
            // fit. From 260 on the text goes into the drawing's data, and longText refers to it
            // counting from 1.
            if (whole.size() < sizeof m.text) {
                CopyText(m.text, sizeof m.text, whole);
            } else {
                d_.data.push_back(DataBlock{{}, std::move(whole)});
                m.longText = d_.data.size();
            }
        }
        e->header.handle = ToHandle(OwnHandle(fileHandle));
        if (Modelled(kind)) {
            WorldForm(kind, e->header, data);
            e->SetData(kind, data);
        }
        Place(*e, names);
        if (kind == kText || kind == kAttrib || kind == kAttDef || kind == kMText) {
            Handle style = ToHandle(StyleHandle(names));
            if (kind == kText) data.text.style = style;
            else if (kind == kMText) data.mtext.style = style;
            else data.attrib.style = style;
            // Stored a second time because the style's handle is known only now. The first copy,
            // made before Place, lacks it.
            e->SetData(kind, data);
        }
        StoredEntity* raw = e.get();
        // The block may be defined later in the file, so just the name is noted. The pointer stays
        // good while the lists grow, because the entity is held by a unique_ptr and does not move.
        if (kind == kInsert) inserts_.emplace_back(raw, names.block);
        EntityList* list = block;
        // In the ENTITIES section the flag from group 67 chooses the space. Within a block the
        // list is given. The flag is then also set for entities that came through the paper
        // space's own block and may lack the group.
        if (!list) list = (e->header.flags & kEntityPaperSpace) ? &d_.paperSpace->list : &d_.modelSpace->list;
        e->header.owner = list->block->entry.handle;
        if (list == &d_.paperSpace->list) e->header.flags |= kEntityPaperSpace;
        d_.placed.insert(HandleValue(e->header.handle));
        list->items.push_back(std::move(e));
    }

    // Entities whose extrusion is (0, 0, -1) in the world's terms.
    void WorldForm(std::int16_t kind, EntityHeader& h, EntityData& d)
    {
        // Only the exact mirror direction is converted, with a small allowance for x and y. Other
        // tilted extrusions keep their own coordinates and their extrusion.
        if (!(std::fabs(h.extrusion[0]) < 1e-9 && std::fabs(h.extrusion[1]) < 1e-9 && h.extrusion[2] < 0)) return;
        auto flip = [](double* p) {
            p[0] = -p[0];
            p[2] = -p[2];
        };
        switch (kind) {
        case kCircle: flip(d.circle.centre); break;
        case kArc: {
            flip(d.arc.centre);
            const double s = d.arc.startAngle, e = d.arc.endAngle;
            // Mirroring reverses the sense of rotation, so start and end change places: an arc
            // from 0 to 90 degrees becomes one from 90 to 180. Both old angles are read first, as
            // the first assignment would spoil the second.
            d.arc.startAngle = M_PI - e;
            d.arc.endAngle = M_PI - s;
            break;
        }
        case kText:
            flip(d.text.insertion);
            flip(d.text.alignment);
            d.text.rotation = M_PI - d.text.rotation;
            break;
        case kAttrib:
        case kAttDef:
            flip(d.attrib.insertion);
            flip(d.attrib.alignment);
            d.attrib.rotation = M_PI - d.attrib.rotation;
            break;
        case kInsert:
            flip(d.insert.insertion);
            d.insert.rotation = M_PI - d.insert.rotation;
            d.insert.yScale = -d.insert.yScale;
            d.insert.zScale = -d.insert.zScale;
            break;
        case kPolyline: flip(d.polyline.reference); break;
        case kVertex:
            flip(d.vertex.location);
            d.vertex.bulge = -d.vertex.bulge;
            break;
        // The vertices are already in the drawing's data, which this method does not touch. The
        // mark makes FlipLight negate them when Place is called for the same entity.
        case kLWPolyline: lwFlip_ = true; break;
        // Leaves without resetting the extrusion, so entities such as lines keep the one from the
        // file.
        default: return;  // world coordinates already
        }
        h.extrusion[0] = h.extrusion[1] = 0;
        h.extrusion[2] = 1;
    }

    // The handle of the named style, STANDARD if none is given. A style the file uses but does not
    // define is added, so text never refers to nothing.
    std::uint64_t StyleHandle(const EntityNames& n)
    {
        const std::string name = n.hasStyle && !n.style.empty() ? n.style : std::string("STANDARD");
        if (StyleRecord* s = d_.StyleByName(name)) return HandleValue(s->entry.handle);
        StyleRecord r;
        CopyText(r.entry.name, sizeof r.entry.name, name);
        CopyText(r.entry.font, sizeof r.entry.font, "txt");
        r.entry.widthFactor = 1;
        r.entry.handle = ToHandle(d_.Take());
        d_.styles.push_back(r);
        return HandleValue(r.entry.handle);
    }

    // Layer and linetype handles from the names; the vertices of a mirrored light-weight polyline.
    void Place(StoredEntity& e, const EntityNames& n)
    {
        const std::string layer = n.layer.empty() ? std::string("0") : n.layer;
        // Remembers the last layer so that a run of entities on one layer needs a single search.
        // Handles are kept and not pointers, which would go stale when the vector of layers grows.
        if (layer == lastLayerName_ && lastLayer_) {
            e.header.layer = ToHandle(lastLayer_);
        } else {
            lastLayerName_ = layer;
            lastLayer_ = LayerHandle(layer);
            e.header.layer = ToHandle(lastLayer_);
        }
        const std::string lt = n.hasLinetype && !n.linetype.empty() ? n.linetype : std::string("BYLAYER");
        if (lt != lastLinetypeName_ || !lastLinetype_) {
            lastLinetypeName_ = lt;
            lastLinetype_ = LinetypeHandle(lt);
        }
        e.header.linetype = ToHandle(lastLinetype_);
        FlipLight(e);
    }

    std::uint64_t LayerHandle(const std::string& layer)
    {
        LayerRecord* l = d_.LayerByName(layer);
        if (!l) {
            LayerRecord r;
            CopyText(r.entry.name, sizeof r.entry.name, layer);
            r.entry.colour = 7;
            r.entry.lineweight = -3;
            r.entry.plot = 1;
            r.entry.handle = ToHandle(d_.Take());
            // The layer's linetype is noted like that of a layer from the table, so Finish settles
            // both in the same way.
            layerLinetypes_.emplace_back(d_.layers.size(), std::string("CONTINUOUS"));
            d_.layers.push_back(r);
            l = &d_.layers.back();
        }
        return HandleValue(l->entry.handle);
    }

    void FlipLight(StoredEntity& e)
    {
        if (lwFlip_ && e.header.type == kLWPolyline && e.size) {
            lwFlip_ = false;
            LWPolylineData p;
            // The entity's data is held as bytes, so it is copied out, changed and copied back at
            // the end of this branch.
            std::memcpy(&p, e.data.get(), sizeof p);
            DataBlock& b = d_.data[p.vertices - 1];
            // Values per vertex: 2 for x and y, 1 more with bulges and 2 more with widths, so 5
            // with both. It must match the order in which Entity pushed them; the bulge, when
            // there is one, is at i + 2.
            const std::size_t stride = 2 + ((p.flags & kLWBulges) ? 1 : 0) + ((p.flags & kLWWidths) ? 2 : 0);
            for (std::size_t i = 0; i + stride <= b.reals.size(); i += stride) {
                b.reals[i] = -b.reals[i];
                if (p.flags & kLWBulges) b.reals[i + 2] = -b.reals[i + 2];
            }
            p.elevation = -p.elevation;
            std::memcpy(e.data.get(), &p, sizeof p);
        }
        // Cleared for whatever entity came through, so a mark can never reach the next polyline.
        lwFlip_ = false;
    }

    std::uint64_t LinetypeHandle(const std::string& name)
    {
        if (LinetypeRecord* r = d_.LinetypeByName(name)) return HandleValue(r->entry.handle);
        LinetypeRecord r;
        CopyText(r.entry.name, sizeof r.entry.name, name);
        r.entry.alignment = 'A';
        r.entry.handle = ToHandle(d_.Take());
        d_.linetypes.push_back(r);
        return HandleValue(r.entry.handle);
    }

    // Settles what could not be decided while reading. The fixed linetypes are made and ordered
    // first, then layer "0", the layers' linetypes, STANDARD, the current linetype and the
    // insertions; handles for tables and spaces that have none come last.
    void Finish()
    {
        // The counter is raised and never lowered, so a seed that is too small cannot bring back
        // handles already in use.
        if (seed_ > d_.nextHandle) d_.nextHandle = seed_;
        // The tables every drawing has.
        auto special = [&](const char* name, const char* description) {
            if (!d_.LinetypeByName(name)) {
                LinetypeRecord r;
                CopyText(r.entry.name, sizeof r.entry.name, name);
                CopyText(r.entry.description, sizeof r.entry.description, description);
                r.entry.alignment = 'A';
                r.entry.handle = ToHandle(d_.Take());
                d_.linetypes.push_back(r);
            }
        };
        special("BYBLOCK", "");
        special("BYLAYER", "");
        special("CONTINUOUS", "Solid line");
        // BYBLOCK, BYLAYER, CONTINUOUS first, then the others in the file's order.
        std::stable_partition(d_.linetypes.begin(), d_.linetypes.end(), [](const LinetypeRecord& r) {
            return SameName(r.entry.name, "BYBLOCK") || SameName(r.entry.name, "BYLAYER") || SameName(r.entry.name, "CONTINUOUS");
        });
        // The three special entries are there and stand in front, since missing ones were added
        // and Linetype drops repeated names. That makes begin() + 3 valid; the sort then puts them
        // in the order BYBLOCK, BYLAYER, CONTINUOUS.
        std::stable_sort(d_.linetypes.begin(), d_.linetypes.begin() + 3, [](const LinetypeRecord& a, const LinetypeRecord& b) {
            auto rank = [](const LinetypeRecord& r) { return SameName(r.entry.name, "BYBLOCK") ? 0 : SameName(r.entry.name, "BYLAYER") ? 1 : 2; };
            return rank(a) < rank(b);
        });
        if (!d_.LayerByName("0")) {
            LayerRecord r;
            CopyText(r.entry.name, sizeof r.entry.name, "0");
            r.entry.colour = 7;
            r.entry.lineweight = -3;
            r.entry.plot = 1;
            r.entry.handle = ToHandle(d_.Take());
            layerLinetypes_.emplace_back(d_.layers.size(), std::string("CONTINUOUS"));
            d_.layers.push_back(r);
        }
        // Layer "0" first.
        for (std::size_t i = 0; i < d_.layers.size(); ++i)
            if (SameName(d_.layers[i].entry.name, "0") && i != 0) {
                LayerRecord zero = d_.layers[i];
                d_.layers.erase(d_.layers.begin() + static_cast<std::ptrdiff_t>(i));
                d_.layers.insert(d_.layers.begin(), zero);
                // The noted indexes follow the move. With the layers A, B, 0 the index i is 2: 2
                // becomes 0, 0 becomes 1 and 1 becomes 2. Layers behind i keep their place.
                for (auto& [index, name] : layerLinetypes_)
                    index = index == i ? 0 : (index < i ? index + 1 : index);
                break;
            }
        for (const auto& [index, name] : layerLinetypes_) {
            // A layer cannot take its linetype from a layer or block, so those two names and an
            // empty one become CONTINUOUS.
            const std::string lt = name.empty() || SameName(name, "BYLAYER") || SameName(name, "BYBLOCK") ? std::string("CONTINUOUS") : name;
            d_.layers[index].entry.linetype = ToHandle(LinetypeHandle(lt));
        }
        if (!d_.StyleByName("STANDARD")) {
            StyleRecord r;
            CopyText(r.entry.name, sizeof r.entry.name, "STANDARD");
            CopyText(r.entry.font, sizeof r.entry.font, "txt");
            r.entry.widthFactor = 1;
            r.entry.handle = ToHandle(d_.Take());
            d_.styles.insert(d_.styles.begin(), r);
        }
        const std::string celtype = celtype_.empty() ? std::string("BYLAYER") : celtype_;
        d_.currentLinetype = LinetypeHandle(celtype);
        for (auto& [e, name] : inserts_) {
            InsertData ins;
            std::memcpy(&ins, e->data.get(), sizeof ins);
            BlockRecord* b = name.empty() ? nullptr : d_.BlockByName(name);
            // An insertion of an unknown block, or of one of the spaces, gets the zero handle. The
            // entity itself stays in its list.
            ins.block = ToHandle(b && !b->list.space ? HandleValue(b->entry.handle) : 0);
            std::memcpy(e->data.get(), &ins, sizeof ins);
        }
        // Tables the file did not have, or whose handle was refused, get new handles, so the nine
        // are set in any case.
        for (int k = 0; k < 9; ++k) d_.tableHandles[k] = tableHandles_[k] ? tableHandles_[k] : d_.Take();
        for (BlockRecord* s : {d_.modelSpace, d_.paperSpace}) {
            if (!s->beginHandle) s->beginHandle = d_.Take();
            if (!s->endHandle) s->endHandle = d_.Take();
        }
        d_.OrderBlocks();
        d_.rawFamily = FamilyOf(d_.acadver);
        d_.hasRaw = keepRaw_;
    }

    Groups& g_;
    Drawing& d_;
    bool keepRaw_;
    bool r12_ = true;
    bool lwFlip_ = false;
    std::string lastLayerName_, lastLinetypeName_;
    std::uint64_t lastLayer_ = 0, lastLinetype_ = 0;
    std::uint64_t seed_ = 0;
    std::string celtype_;
    unsigned long ticks_ = 0;
    std::uint64_t tableHandles_[9] = {};
    std::vector<std::pair<std::size_t, std::string>> layerLinetypes_;
    std::vector<std::pair<StoredEntity*, std::string>> inserts_;
    std::unordered_set<BlockRecord*> seenBlocks_;
};

// Looks at the first six bytes for a DWG version mark: "AC" with two digits, as in "AC1015", "AC"
// with a digit and a point, as in "AC2.10", or "MC0.". A DXF file opens with a group code or its
// binary signature, so neither is mistaken for one.
bool IsDWG(const char* p, std::size_t n)
{
    if (n < 6) return false;
    const std::string_view s(p, 6);
    if (s.substr(0, 2) == "AC" && ((s[2] >= '0' && s[2] <= '9') && (s[3] == '.' || (s[3] >= '0' && s[3] <= '9')))) return true;
    return s.substr(0, 4) == "MC0.";
}

}  // namespace

// Reads the file whole into one buffer, decides between DWG, binary and ASCII, and lets Reader
// build the drawing. With keepRaw false the raw header, tables, classes and objects are still read
// through and checked, but not kept. On failure the reason is set through Fail and the result is
// null.
std::unique_ptr<Drawing> ReadDXF(const char* path, bool keepRaw)
{
    std::FILE* f = HookOpenRead(path);
    if (!f) {
        Fail(kErrOpenFile, path);
        return nullptr;
    }
    const std::int32_t length = HookLength(f);
    if (length < 0) {
        HookClose(f);
        Fail(kErrOpenFile, "the file's size cannot be told, or it is 2 GB or more");
        return nullptr;
    }
    const auto size = static_cast<std::uint32_t>(length);
    char* buffer = static_cast<char*>(HookAllocate(size));
    if (!buffer) {
        HookClose(f);
        Fail(kErrOpenFile, "no memory for the file");
        return nullptr;
    }
    std::size_t got = 0;
    while (got < size) {
        // Read in pieces of at most 1 MiB, so that the progress hook hears from a large file on
        // the way. A read that gives nothing ends the loop and is judged by atEnd below.
        const std::size_t k = HookRead(buffer + got, 1, std::min<std::size_t>(1 << 20, size - got), f);
        if (k == 0) break;
        got += k;
        if (Lib().load) Lib().load(static_cast<std::int32_t>(std::min<std::size_t>(got, INT32_MAX)));
    }
    // The whole file, and nothing after it: a file that grew while it was read is not taken.
    const bool atEnd = got == size && HookReadByte(f) == EOF && HookAtEnd(f);
    HookClose(f);
    // Gives the buffer back on each way out from here on, the exceptions among them. Nothing in
    // the drawing may point into it, which is why the reader copies texts into strings.
    struct Free {
        char* b;
        ~Free() { HookFree(b); }
    } freeBuffer{buffer};
    if (!atEnd) {
        Fail(kErrOpenFile, "the file could not be read whole");
        return nullptr;
    }
    if (IsDWG(buffer, got)) {
        Fail(kErrDWGRead);
        return nullptr;
    }
    const bool binary = got >= 22 && std::memcmp(buffer, "AutoCAD Binary DXF\r\n\x1a\0", 22) == 0;
    auto d = std::make_unique<Drawing>();
    // The version assumed until a header says otherwise; a file without $ACADVER is handled as
    // R12.
    d->acadver = "AC1009";
    try {
        Groups g(buffer, got, binary);
        // Paper and model space exist before any block or entity.
        d->modelSpace = d->MakeBlock("*MODEL_SPACE", 0, true);
        d->paperSpace = d->MakeBlock("*PAPER_SPACE", 0, true);
        Reader r(g, *d, keepRaw);
        r.Run();
        // Spaces made before the tables were read get handles now (a file's own records replace them).
        for (auto& b : d->blocks)
            if (HandleValue(b->entry.handle) == 0) b->entry.handle = ToHandle(d->Take());
        // Entities read while a space still had handle 0 took that as their owner, so the owner is
        // written again now that both handles are final.
        for (auto* s : {d->modelSpace, d->paperSpace})
            for (auto& e : s->list.items) e->header.owner = s->entry.handle;
    } catch (const ReadError& e) {
        Fail(e.code, e.detail);
        return nullptr;
    } catch (const std::bad_alloc&) {
        // Running out of memory while the drawing is built is reported as an ordinary failure of
        // the load, so the caller gets null and an error text and not an exception.
        Fail(kErrCount, "the file asks for more memory than there is");
        return nullptr;
    }
    return d;
}

}  // namespace dwg
