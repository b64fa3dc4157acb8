// Writing DXF files: the R12 family (AC1002 to AC1009) and R13 to R2000 (AC1012 to AC1015), ASCII
// or binary, through a temporary file beside the target that is renamed into place.
#include "base/dwg/DwgHooks.h"
#include "base/dwg/DwgModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

namespace dwg {

namespace {

// Angles in the drawing model are in radians and DXF groups hold degrees, so each angle is
// multiplied by this on its way out; pi/2 is written as 90.
constexpr double kToDeg = 180.0 / M_PI;

// Carries no data. Tick() throws it to leave the nested writing calls at once, and WriteDXF()
// catches it and reports kErrStopped.
struct Stopped {};

// Builds the whole file in memory as a run of groups, each a code followed by a value. Callers
// choose the method by the kind of value, and the class takes care of the ASCII or binary form, so
// Writer never has to know which is being made.
class Out {
public:
    Out(bool binary, bool twoByte, int places) : binary_(binary), twoByte_(twoByte), places_(places)
    {
        // The length is given because the signature ends in a zero byte, which a plain C string
        // append would drop: 18 letters and spaces, CR, LF, 0x1A and 0 make 22.
        if (binary_) s.append("AutoCAD Binary DXF\r\n\x1a\0", 22);
    }
    std::string s;

    // Text files get the code right-aligned in three columns on its own line. Binary files get it
    // as two bytes, low byte first, or in the R12 form as one byte, where 255 announces that a
    // two-byte code follows. Code 330 (0x14A) thus becomes 4A 01 in the two-byte form and FF 4A 01
    // in the other.
    void Code(int c)
    {
        if (binary_) {
            if (twoByte_) {
                s.push_back(static_cast<char>(c & 0xff));
                s.push_back(static_cast<char>((c >> 8) & 0xff));
            } else if (c >= 255) {
                // 255 is the escape mark, so code 255 itself must also take this longer form; that
                // is why the test above is >= and not >.
                s.push_back(static_cast<char>(255));
                s.push_back(static_cast<char>(c & 0xff));
                s.push_back(static_cast<char>((c >> 8) & 0xff));
            } else {
                s.push_back(static_cast<char>(c));
            }
            return;
        }
        char buf[8];
        const int n = std::snprintf(buf, sizeof buf, "%3d\n", c);
        s.append(buf, static_cast<std::size_t>(n));
    }
    // A value already in the file's code page.
    void Bytes(int c, std::string_view v)
    {
        Code(c);
        s.append(v);
        // A binary string ends at its zero byte and a text value at its newline. No length is
        // stored, which is what lets WriteDXF() replace the seed by a shorter value later.
        s.push_back(binary_ ? '\0' : '\n');
    }
    // Takes UTF-8 and encodes it for the file. Text that has been through EncodeText() already
    // must go to Bytes() instead, or it would be encoded twice.
    void Str(int c, std::string_view utf8) { Bytes(c, EncodeText(utf8)); }
    void Real(int c, double v)
    {
        // Infinity and NaN have no form in a DXF number, so they are written as 0.
        if (!std::isfinite(v)) v = 0;
        Code(c);
        if (binary_) {
            char b[8];
            std::memcpy(b, &v, 8);
            s.append(b, 8);
            return;
        }
        // Fixed notation can be long: the largest double has 309 digits before the point, and the
        // decimals come on top. std::to_chars also keeps the point a point whatever the locale,
        // which printf would not.
        char buf[400];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places_);
        std::size_t n = static_cast<std::size_t>(r.ptr - buf);
        // Trailing zeros are cut, but one digit stays after the point so that the value still
        // reads as a real. With six places 2.5 goes from 2.500000 to 2.5, and 3 goes from 3.000000
        // to "3." and then back to 3.0, since the cut zero is still in the buffer. With no places
        // there is no point at all and ".0" is added.
        if (places_ > 0) {
            while (n > 0 && buf[n - 1] == '0') --n;
            if (n > 0 && buf[n - 1] == '.') ++n;  // keep one zero after the point
        } else {
            buf[n++] = '.';
            buf[n++] = '0';
        }
        // A tiny negative value rounds to minus zero: -0.0000001 at six places is -0.000000,
        // trimmed to -0.0. The sign is dropped so that zero has one spelling.
        if (n == 4 && std::memcmp(buf, "-0.0", 4) == 0) {
            s.append("0.0");
        } else {
            s.append(buf, n);
        }
        s.push_back('\n');
    }
    void Int(int c, long long v)
    {
        Code(c);
        if (binary_) {
            // A binary reader knows the size of a value only from its group code, so the width
            // comes from TypeOfCode() and not from the size of v. Writing the wrong number of
            // bytes would shift every group after it. Codes outside the integer and boolean types
            // get the number as zero-terminated text.
            switch (TypeOfCode(c)) {
            case ValueType::Int16: Put(static_cast<std::int16_t>(v)); break;
            case ValueType::Int32: Put(static_cast<std::int32_t>(v)); break;
            case ValueType::Int64: Put(static_cast<std::int64_t>(v)); break;
            case ValueType::Bool: s.push_back(static_cast<char>(v ? 1 : 0)); break;
            default: {
                const std::string t = std::to_string(v);
                s.append(t);
                s.push_back('\0');
            }
            }
            return;
        }
        char buf[24];
        const int n = std::snprintf(buf, sizeof buf, "%6lld\n", v);
        s.append(buf, static_cast<std::size_t>(n));
    }
    // Handles are strings in DXF, in upper-case hexadecimal without prefix or padding: 255 is
    // written as FF and 0 as 0.
    void Hex(int c, std::uint64_t h)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
        Bytes(c, buf);
    }
    // The coordinates of a point use codes ten apart, so c = 11 gives 11, 21 and 31. With z false
    // p[2] is not read, and the caller may pass an array of two.
    void Point(int c, const double* p, bool z = true)
    {
        Real(c, p[0]);
        Real(c + 10, p[1]);
        if (z) Real(c + 20, p[2]);
    }
    // A raw group, its value text retyped by its code.
    void RawTag(const Tag& t)
    {
        // Tags kept from a read file hold their values as text. They are converted back by code so
        // that they come out right in either form, even if the drawing was read from the other
        // one.
        switch (TypeOfCode(t.code)) {
        case ValueType::Real: Real(t.code, std::strtod(t.value.c_str(), nullptr)); break;
        case ValueType::Int16:
        case ValueType::Int32:
        case ValueType::Int64:
        case ValueType::Bool: Int(t.code, std::strtoll(t.value.c_str(), nullptr, 10)); break;
        case ValueType::Bytes:
            if (binary_) {
                Code(t.code);
                std::string b;
                // Binary chunks hold raw bytes behind a one-byte length, hence the limit of 255.
                // The text is taken as pairs of hex digits: "4A6F" becomes the length 2 and the
                // bytes 4A 6F. A single digit left at the end is not used.
                for (std::size_t i = 0; i + 1 < t.value.size() && b.size() < 255; i += 2)
                    b.push_back(static_cast<char>(std::strtol(t.value.substr(i, 2).c_str(), nullptr, 16)));
                s.push_back(static_cast<char>(b.size()));
                s.append(b);
            } else {
                Bytes(t.code, t.value);
            }
            break;
        case ValueType::Text: Str(t.code, t.value); break;
        }
    }

private:
    template <class T>
    void Put(T v)
    {
        char b[sizeof(T)];
        // Copies the value in the byte order of the machine; the same holds for the doubles in
        // Real().
        std::memcpy(b, &v, sizeof(T));
        s.append(b, sizeof(T));
    }
    bool binary_;
    bool twoByte_;
    int places_;
};

// The two linetype names that point elsewhere instead of naming a pattern. R12 tables leave them
// out, and a layer cannot use them as its own linetype.
bool IsSpecial(const char* name) { return SameName(name, "BYBLOCK") || SameName(name, "BYLAYER"); }

// Splits encoded text into pieces of at most 250 bytes, never inside a \U+XXXX or caret escape.
std::vector<std::string> Chunks(const std::string& encoded)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // The loop runs only while more than 250 bytes are left, so the last piece is added after it.
    // The result therefore has at least one piece, empty for empty text, and MText() can rely on
    // back().
    while (encoded.size() - at > 250) {
        std::size_t n = 250;
        // An escape \U+XXXX is seven bytes long, so it is cut if it starts in the last six bytes
        // of the piece. The piece then ends just before it: an escape at offset 247 is found at k
        // = 3 and shortens the piece to 247 bytes.
        for (std::size_t k = 1; k <= 6 && k <= n; ++k) {
            const std::size_t i = at + n - k;
            if (encoded[i] == '\\' && i + 2 < encoded.size() && encoded[i + 1] == 'U' && encoded[i + 2] == '+' && k < 7) {
                n -= k;
                break;
            }
        }
        // A caret and the character after it form one escape, so a caret at the end of a piece
        // moves to the next one.
        if (encoded[at + n - 1] == '^') --n;
        out.push_back(encoded.substr(at, n));
        at += n;
    }
    out.push_back(encoded.substr(at));
    return out;
}

// Walks the drawing once and writes its sections in file order to an Out. New handles are handed
// out from extra_ during the walk, so the handle seed in the header is known only afterwards. The
// drawing must not change meanwhile, because the name maps point into its records.
class Writer {
public:
    Writer(Drawing& d, Out& o, const std::string& acadver) : d_(d), o_(o), ver_(acadver), r12_(FamilyOf(acadver) == Family::R12)
    {
        // Version names have the same length and differ only in their digits, so comparing them as
        // strings orders them by release.
        r2000_ = acadver >= "AC1015";
        lw_ = acadver >= "AC1014";
        // Content kept from a read file without being interpreted can go back only into a file of
        // the same family, because its groups are in the form of that family. This flag decides
        // the fate of raw headers, classes, tables, entities and objects alike.
        keepRaw_ = d.hasRaw && d.rawFamily == FamilyOf(acadver);
        std::uint64_t next = d.nextHandle;
        // Five consecutive handles are reserved for the objects of a new OBJECTS section, and
        // extra_ starts after them. With nextHandle at 0x100 the root dictionary gets 0x100, the
        // paper layout 0x104, and the first extra handle is 0x105. They are taken up front because
        // BLOCK_RECORD names the layouts long before these are written.
        for (std::uint64_t* h : {&root_, &groups_, &layoutDict_, &modelLayout_, &paperLayout_}) *h = next++;
        // Objects of the written file only: R12 lines made from other kinds.
        extra_ = next;
        // Starts at 1 so that the division in Tick() never has a zero divisor, and so that writing
        // entities stays below 90 percent.
        total_ = 1;
        for (auto& b : d.blocks) total_ += b->list.items.size();
        // The user is told only if something is really lost, so each kind of raw content is looked
        // at, the entities last because that search walks all blocks.
        if (d.hasRaw && !keepRaw_ &&
            (!d.rawHeader.empty() || !d.rawClasses.empty() || !d.rawTables.empty() || d.hasRawObjects || HasRawEntities()))
            Lib().warnings += "Content of the " + d.acadver + " prototype drawing that this program does not interpret cannot be "
                              "written to an " + acadver + " drawing and was left out.\n";
        if (keepRaw_ && d.hasRawObjects) {
            // The layouts of the read file stay.
            layoutsFromFile_ = true;
        }
    }

    // The order of the sections is that of the DXF format. CLASSES and OBJECTS exist only from R13
    // on. The entities of the two spaces go to ENTITIES, while those of other blocks are written
    // inside BLOCKS.
    void Run()
    {
        Header();
        if (!r12_) Classes();
        Tables();
        Blocks();
        Section("ENTITIES");
        for (BlockRecord* s : {d_.modelSpace, d_.paperSpace}) List(s->list, s);
        EndSection();
        if (!r12_) Objects();
        o_.Bytes(0, "EOF");
    }

    // Valid only after Run(), once all extra handles are taken. Since extra_ is the next free
    // handle, the seed lies above each handle this writer has handed out.
    std::uint64_t Seed() const { return extra_ + 1; }

private:
    bool HasRawEntities() const
    {
        for (auto& b : d_.blocks)
            for (auto& e : b->list.items)
                if (e->raw) return true;
        return false;
    }

    void Section(const char* name)
    {
        o_.Bytes(0, "SECTION");
        o_.Bytes(2, name);
    }
    void EndSection() { o_.Bytes(0, "ENDSEC"); }

    void Var(const char* name) { o_.Str(9, name); }

    void Header()
    {
        Section("HEADER");
        Var("$ACADVER");
        o_.Bytes(1, ver_);
        // Within the R12 family only AC1009 gets the code page variable; the versions before it go
        // without.
        if (ver_ >= "AC1009" || !r12_) {
            Var("$DWGCODEPAGE");
            o_.Bytes(3, "ANSI_1252");
        }
        Var("$INSBASE");
        const double zero[3] = {0, 0, 0};
        o_.Point(10, zero);
        Var("$EXTMIN");
        o_.Point(10, d_.vars.extentsMin);
        Var("$EXTMAX");
        o_.Point(10, d_.vars.extentsMax);
        // The unit of the drawing's values, from release 13 on.
        if (!r12_ && d_.vars.insUnits != 0) {
            Var("$INSUNITS");
            o_.Int(70, d_.vars.insUnits);
        }
        Var("$CLAYER");
        // The current layer is always the first of the table, or "0" if there is none.
        o_.Str(8, d_.layers.empty() ? "0" : d_.layers.front().entry.name);
        Var("$CELTYPE");
        LinetypeRecord* lt = d_.LinetypeByHandle(d_.currentLinetype);
        o_.Str(6, lt ? lt->entry.name : "BYLAYER");
        if (r12_) {
            Var("$VIEWCTR");
            o_.Point(10, d_.vars.viewCentre, false);
            Var("$VIEWSIZE");
            // A view height must be positive, so 0 or a negative size becomes 1. The VPORT entry
            // in Tables() uses the same rule.
            o_.Real(40, d_.vars.viewSize > 0 ? d_.vars.viewSize : 1);
            Var("$HANDLING");
            o_.Int(70, 1);
        }
        Var("$HANDSEED");
        // Marks the place just before the seed group. WriteDXF() searches for the placeholder from
        // here, so equal text earlier in the file cannot be taken for it.
        seedAt_ = o_.s.size();
        o_.Bytes(5, "FFFFFFFFFFFF");  // replaced once the last handle is known
        if (keepRaw_)
            for (const auto& [name, tags] : d_.rawHeader) {
                // $INSBASE, and $INSUNITS when it is set, are written above from the drawing's own
                // values; repeating them here would give the variable twice. The maintenance
                // version of the read file is not carried over.
                if (name == "$INSBASE" || name == "$ACADMAINTVER" || (name == "$INSUNITS" && d_.vars.insUnits != 0)) continue;
                Var(name.c_str());
                for (const Tag& t : tags) o_.RawTag(t);
            }
        EndSection();
    }

    void Classes()
    {
        Section("CLASSES");
        if (keepRaw_)
            for (const Tag& t : d_.rawClasses) o_.RawTag(t);
        EndSection();
    }

    // ---- tables -------------------------------------------------------------------------------

    enum { kVPort, kLType, kLayer, kStyle, kView, kUCS, kAppId, kDimStyle, kBlockRecord };

    // Opens a table; the caller writes the entries and then EndTable(). The count should equal the
    // number of records that follow, which is why Tables() counts the linetypes first. Handle,
    // owner and subclass marker belong to R13 and later.
    void TableHead(int which, const char* name, std::size_t count)
    {
        o_.Bytes(0, "TABLE");
        o_.Bytes(2, name);
        if (!r12_) {
            o_.Hex(5, d_.tableHandles[which]);
            o_.Hex(330, 0);
            o_.Bytes(100, "AcDbSymbolTable");
        }
        o_.Int(70, static_cast<long long>(count));
        if (!r12_ && which == kDimStyle) o_.Bytes(100, "AcDbDimStyleTable");
    }
    void EndTable() { o_.Bytes(0, "ENDTAB"); }

    void Record(int which, const char* type, const char* subclass, std::uint64_t handle)
    {
        o_.Bytes(0, type);
        if (r12_) {
            o_.Hex(5, handle);
            return;
        }
        // In a DIMSTYLE entry of these versions code 5 has another use, so the handle goes under
        // 105.
        o_.Hex(which == kDimStyle ? 105 : 5, handle);
        o_.Hex(330, d_.tableHandles[which]);
        o_.Bytes(100, "AcDbSymbolTableRecord");
        o_.Bytes(100, subclass);
    }

    // Returns null both when raw content may not be used and when the read file had no such table.
    // WriteRawTable() then returns false and the caller writes a default table in its place.
    const RawTable* RawTableOf(const char* name) const
    {
        if (!keepRaw_) return nullptr;
        for (const RawTable& t : d_.rawTables)
            if (t.name == name) return &t;
        return nullptr;
    }

    // A raw table of the read file, written back whole.
    bool WriteRawTable(const char* name)
    {
        const RawTable* t = RawTableOf(name);
        if (!t) return false;
        o_.Bytes(0, "TABLE");
        o_.Bytes(2, name);
        for (const Tag& g : t->head) o_.RawTag(g);
        for (const RawTags& e : t->entries) {
            o_.Bytes(0, name);
            bool handled = false;
            // An entry may have been read without a handle. It then gets a new one, written before
            // its own groups; an entry that has one keeps it, so references to it stay good.
            for (const Tag& g : e) handled |= g.code == 5 || g.code == 105;
            if (!handled) o_.Hex(std::string(name) == "DIMSTYLE" && !r12_ ? 105 : 5, extra_++);
            for (const Tag& g : e) o_.RawTag(g);
        }
        EndTable();
        return true;
    }

    // Linetypes, layers, styles and block records are always built from the model. The other
    // tables come from the read file when that is possible, and otherwise get the smallest
    // default: one entry for VPORT, APPID and DIMSTYLE, none for VIEW and UCS.
    void Tables()
    {
        Section("TABLES");
        if (!WriteRawTable("VPORT")) {
            TableHead(kVPort, "VPORT", 1);
            Record(kVPort, "VPORT", "AcDbViewportTableRecord", extra_++);
            o_.Bytes(2, r12_ ? "*ACTIVE" : "*Active");
            o_.Int(70, 0);
            // The corners are fractions of the screen, so this viewport fills all of it.
            const double lower[2] = {0, 0}, upper[2] = {1, 1};
            o_.Point(10, lower, false);
            o_.Point(11, upper, false);
            o_.Point(12, d_.vars.viewCentre, false);
            o_.Real(40, d_.vars.viewSize > 0 ? d_.vars.viewSize : 1);
            o_.Real(41, 1);
            EndTable();
        }
        // Linetypes: BYBLOCK and BYLAYER are entries from R13 on.
        std::size_t n = 0;
        // The count has to leave out the same entries that the loop below skips.
        for (const LinetypeRecord& r : d_.linetypes) n += !(r12_ && IsSpecial(r.entry.name));
        TableHead(kLType, "LTYPE", n);
        for (const LinetypeRecord& r : d_.linetypes) {
            if (r12_ && IsSpecial(r.entry.name)) continue;
            Record(kLType, "LTYPE", "AcDbLinetypeTableRecord", HandleValue(r.entry.handle));
            o_.Str(2, r.entry.name);
            o_.Int(70, r.entry.flags & ~16);
            o_.Str(3, r.entry.description);
            o_.Int(72, 65);
            o_.Int(73, static_cast<long long>(r.dashes.size()));
            // If no pattern length is stored it is the sum of the dashes. Gaps are negative, so
            // absolute values are added: dashes of 0.5 and -0.25 give 0.75.
            double length = r.entry.patternLength;
            if (length == 0)
                for (double dash : r.dashes) length += std::fabs(dash);
            o_.Real(40, length);
            for (double dash : r.dashes) {
                o_.Real(49, dash);
                if (!r12_) o_.Int(74, 0);
            }
        }
        EndTable();
        TableHead(kLayer, "LAYER", d_.layers.size());
        for (const LayerRecord& r : d_.layers) {
            Record(kLayer, "LAYER", "AcDbLayerTableRecord", HandleValue(r.entry.handle));
            o_.Str(2, r.entry.name);
            o_.Int(70, r.entry.flags);
            // A layer needs a colour of its own, so 0 becomes 7. Negative colours go out
            // unchanged, since DXF marks a layer that is off in this way.
            o_.Int(62, r.entry.colour == 0 ? 7 : r.entry.colour);
            LinetypeRecord* lt = d_.LinetypeByHandle(HandleValue(r.entry.linetype));
            // A layer is what BYLAYER refers to, so it needs a real linetype. An unknown handle or
            // one of the two special names becomes CONTINUOUS.
            o_.Str(6, lt && !IsSpecial(lt->entry.name) ? lt->entry.name : "CONTINUOUS");
            if (lw_ && r2000_) o_.Int(370, r.entry.lineweight);
        }
        EndTable();
        TableHead(kStyle, "STYLE", d_.styles.size());
        for (const StyleRecord& r : d_.styles) {
            Record(kStyle, "STYLE", "AcDbTextStyleTableRecord", HandleValue(r.entry.handle));
            o_.Str(2, r.entry.name);
            o_.Int(70, r.entry.flags);
            o_.Real(40, r.entry.height);
            o_.Real(41, r.entry.widthFactor);
            o_.Real(50, r.entry.oblique * kToDeg);
            o_.Int(71, r.entry.generation);
            o_.Real(42, r.entry.lastHeight);
            // A style without a font file gets "txt" so that the group is never empty.
            o_.Str(3, r.entry.font[0] ? r.entry.font : "txt");
            o_.Str(4, r.entry.bigFont);
        }
        EndTable();
        if (!WriteRawTable("VIEW")) {
            TableHead(kView, "VIEW", 0);
            EndTable();
        }
        if (!WriteRawTable("UCS")) {
            TableHead(kUCS, "UCS", 0);
            EndTable();
        }
        if (!WriteRawTable("APPID")) {
            TableHead(kAppId, "APPID", 1);
            Record(kAppId, "APPID", "AcDbRegAppTableRecord", extra_++);
            o_.Bytes(2, "ACAD");
            o_.Int(70, 0);
            EndTable();
        }
        if (!WriteRawTable("DIMSTYLE")) {
            TableHead(kDimStyle, "DIMSTYLE", 1);
            Record(kDimStyle, "DIMSTYLE", "AcDbDimStyleTableRecord", extra_++);
            o_.Bytes(2, "STANDARD");
            o_.Int(70, 0);
            EndTable();
        }
        if (!r12_) {
            TableHead(kBlockRecord, "BLOCK_RECORD", d_.blocks.size());
            for (auto& b : d_.blocks) {
                Record(kBlockRecord, "BLOCK_RECORD", "AcDbBlockTableRecord", HandleValue(b->entry.handle));
                o_.Str(2, SpaceName(*b));
                if (r2000_) {
                    const std::uint64_t layout = LayoutOf(*b);
                    // The link to the layout goes out only for a block that has one. The LAYOUT
                    // object points back with its last 330 group, and both sides must name the
                    // same pair.
                    if (layout) o_.Hex(340, layout);
                }
            }
            EndTable();
        }
        EndSection();
    }

    // The spaces are recognised by address, not by stored name, and take the spelling of the
    // written family. BLOCK_RECORD and BLOCK both ask here, so the names agree in the two places.
    std::string SpaceName(const BlockRecord& b) const
    {
        if (&b == d_.modelSpace) return r12_ ? "$MODEL_SPACE" : "*Model_Space";
        if (&b == d_.paperSpace) return r12_ ? "$PAPER_SPACE" : "*Paper_Space";
        return b.entry.name;
    }

    // With raw objects kept, the handle read from the file is the right one; otherwise it is one
    // of those reserved in the constructor. A result of 0 means that the block has no layout.
    std::uint64_t LayoutOf(const BlockRecord& b) const
    {
        if (layoutsFromFile_) return b.layout;
        if (&b == d_.modelSpace) return modelLayout_;
        if (&b == d_.paperSpace) return paperLayout_;
        return 0;
    }

    // ---- blocks -------------------------------------------------------------------------------

    void Blocks()
    {
        Section("BLOCKS");
        for (auto& b : d_.blocks) {
            // The two spaces appear here as empty blocks from R13 on, since their content follows
            // in ENTITIES. R12 files leave them out altogether.
            if (b->list.space) {
                if (r12_) continue;
                BlockBegin(*b, b->beginHandle, nullptr);
                BlockEnd(*b, b->endHandle, nullptr);
                continue;
            }
            const auto& items = b->list.items;
            // A block may hold its own BLOCK and ENDBLK entities among its items. The first counts
            // only at the front, the last one found closes the block, and both keep their handles.
            // Where one is missing, a header is made up and takes an extra handle.
            const StoredEntity* begin = !items.empty() && items.front()->header.type == kBlock ? items.front().get() : nullptr;
            const StoredEntity* end = nullptr;
            for (auto& e : items)
                if (e->header.type == kEndBlock) end = e.get();
            BlockBegin(*b, begin ? HandleValue(begin->header.handle) : extra_++, begin);
            // Both are skipped here because BlockBegin() and BlockEnd() write them around the
            // content.
            for (auto& e : items)
                if (e.get() != begin && e.get() != end) One(*e, b.get());
            BlockEnd(*b, end ? HandleValue(end->header.handle) : extra_++, end);
        }
        EndSection();
    }

    // Writes the groups that every interpreted entity starts with. Properties at their default are
    // left out, as a DXF reader assumes them: linetype BYLAYER, colour 256, linetype scale 1. The
    // caller goes on with the subclass marker and the geometry.
    void EntityHead(const char* name, const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper)
    {
        o_.Bytes(0, name);
        o_.Hex(5, handle);
        if (!r12_) {
            o_.Hex(330, owner ? HandleValue(owner->entry.handle) : 0);
            o_.Bytes(100, "AcDbEntity");
        }
        if (paper) o_.Int(67, 1);
        o_.Str(8, LayerName(h.layer));
        const char* lt = LinetypeName(h.linetype);
        if (lt && !SameName(lt, "BYLAYER")) o_.Str(6, lt);
        // Values outside 0 to 256 fall back to 256, BYLAYER, so 300 is written as 256. Colour 0,
        // BYBLOCK, is kept.
        if (h.colour != 256) o_.Int(62, h.colour < 0 || h.colour > 256 ? 256 : h.colour);
        if (r2000_ && h.lineweight != -1 && h.lineweight != 0) o_.Int(370, h.lineweight);
        if (h.linetypeScale != 1 && h.linetypeScale > 0) o_.Real(48, h.linetypeScale);
        if (h.flags & kEntityInvisible) o_.Int(60, 1);
    }

    // Names by handle, from maps made at the first question (the tables do not change while the
    // drawing is written).
    const char* LayerName(const Handle& h)
    {
        // The map holds pointers to the names inside the layer records, not copies. If two layers
        // share a handle, the first one wins, because emplace() does not overwrite.
        if (layerNames_.empty())
            for (const LayerRecord& r : d_.layers) layerNames_.emplace(HandleValue(r.entry.handle), r.entry.name);
        const auto it = layerNames_.find(HandleValue(h));
        // An entity whose layer cannot be found goes to layer 0, so that the file does not name a
        // layer its table lacks.
        return it == layerNames_.end() ? "0" : it->second;
    }
    const char* LinetypeName(const Handle& h)
    {
        if (linetypeNames_.empty())
            for (const LinetypeRecord& r : d_.linetypes) linetypeNames_.emplace(HandleValue(r.entry.handle), r.entry.name);
        const auto it = linetypeNames_.find(HandleValue(h));
        // Unlike the layer lookup this gives null for an unknown handle, and EntityHead() then
        // writes no linetype, which means BYLAYER.
        return it == linetypeNames_.end() ? nullptr : it->second;
    }

    void BlockBegin(const BlockRecord& b, std::uint64_t handle, const StoredEntity* begin)
    {
        EntityHeader h{};
        if (begin) h = begin->header;
        else h.layer = d_.layers.front().entry.handle;
        // Of the stored header only the layer is kept. With these defaults EntityHead() leaves out
        // linetype, colour, scale, visibility and lineweight.
        h.linetype = ToHandle(0);
        h.colour = 256;
        h.linetypeScale = 1;
        h.flags = 0;
        h.lineweight = -1;
        EntityHead("BLOCK", h, handle, &b, !r12_ && &b == d_.paperSpace);
        if (!r12_) o_.Bytes(100, "AcDbBlockBegin");
        const std::string name = SpaceName(b);
        o_.Str(2, name);
        // Flag 4 marks an external reference and stays only if the block has a path for one. Flags
        // 6 without a path become 2.
        o_.Int(70, b.entry.flags & ~(b.entry.xref[0] ? 0 : 4));
        o_.Point(10, b.entry.base);
        o_.Str(3, name);
        o_.Str(1, b.entry.xref);
    }

    void BlockEnd(const BlockRecord& b, std::uint64_t handle, const StoredEntity* end)
    {
        EntityHeader h{};
        if (end) h = end->header;
        else h.layer = d_.layers.front().entry.handle;
        h.linetype = ToHandle(0);
        h.colour = 256;
        h.linetypeScale = 1;
        h.flags = 0;
        h.lineweight = -1;
        EntityHead("ENDBLK", h, handle, &b, !r12_ && &b == d_.paperSpace);
        if (!r12_) o_.Bytes(100, "AcDbBlockEnd");
    }

    // ---- entities -----------------------------------------------------------------------------

    void Tick()
    {
        // Only every 1024th entity reports progress and looks for a stop request, which keeps the
        // cost low. Entities take the first 90 percent: 1024 of a total of 4097 gives 22.
        // WriteDXF() uses the rest for writing to disk.
        if ((++done_ & 1023) == 0) {
            if (Lib().save) Lib().save(static_cast<std::int32_t>(done_ * 90 / total_));
            // Nothing is on disk yet at this point, so leaving by an exception needs no tidying
            // up.
            if (Lib().stop) throw Stopped{};
        }
    }

    void List(const EntityList& list, const BlockRecord* owner)
    {
        for (auto& e : list.items) One(*e, owner);
    }

    void Sub(const char* name)
    {
        if (!r12_) o_.Bytes(100, name);
    }

    void Extrusion(const EntityHeader& h)
    {
        // (0, 0, 1) is what a reader assumes if the group is missing, so it is not written.
        if (h.extrusion[0] != 0 || h.extrusion[1] != 0 || h.extrusion[2] != 1) o_.Point(210, h.extrusion);
    }

    void Thickness(const EntityHeader& h)
    {
        if (h.thickness != 0) o_.Real(39, h.thickness);
    }

    const char* StyleName(const Handle& h)
    {
        if (styleNames_.empty())
            for (const StyleRecord& r : d_.styles) styleNames_.emplace(HandleValue(r.entry.handle), r.entry.name);
        const auto it = styleNames_.find(HandleValue(h));
        return it == styleNames_.end() ? "STANDARD" : it->second;
    }

    // Writes one item of a block or space. Groups such as POLYLINE, its VERTEX entities and
    // SEQEND, or INSERT with its attributes, are separate items, so their order in the list is
    // what holds them together in the file.
    void One(const StoredEntity& e, const BlockRecord* owner)
    {
        Tick();
        const EntityHeader& h = e.header;
        const bool paper = owner == d_.paperSpace;
        const std::uint64_t handle = HandleValue(h.handle);
        // An entity that was read but not interpreted. Name, handle and owner come from the model
        // and the remaining groups go back as they were. If the family differs it is skipped,
        // which the constructor has already warned about.
        if (e.raw) {
            if (!keepRaw_) return;
            o_.Str(0, e.rawName);
            o_.Hex(5, handle);
            if (!r12_) o_.Hex(330, owner ? HandleValue(owner->entry.handle) : 0);
            for (const Tag& t : *e.raw) o_.RawTag(t);
            return;
        }
        EntityData d;
        e.GetData(d);
        switch (h.type) {
        case kLine:
        case kLine3D:
            EntityHead("LINE", h, handle, owner, paper);
            Sub("AcDbLine");
            Thickness(h);
            o_.Point(10, d.line.start);
            o_.Point(11, d.line.end);
            Extrusion(h);
            break;
        case kPoint:
            EntityHead("POINT", h, handle, owner, paper);
            Sub("AcDbPoint");
            o_.Point(10, d.point.position);
            Thickness(h);
            Extrusion(h);
            if (d.point.xAxisAngle != 0) o_.Real(50, d.point.xAxisAngle * kToDeg);
            break;
        case kCircle:
            EntityHead("CIRCLE", h, handle, owner, paper);
            Sub("AcDbCircle");
            Thickness(h);
            o_.Point(10, d.circle.centre);
            o_.Real(40, d.circle.radius);
            Extrusion(h);
            break;
        case kArc:
            EntityHead("ARC", h, handle, owner, paper);
            // An arc is a circle with angles: centre and radius belong to the AcDbCircle part and
            // the two angles to AcDbArc, so the second marker must stand between them.
            Sub("AcDbCircle");
            Thickness(h);
            o_.Point(10, d.arc.centre);
            o_.Real(40, d.arc.radius);
            Extrusion(h);
            Sub("AcDbArc");
            o_.Real(50, d.arc.startAngle * kToDeg);
            o_.Real(51, d.arc.endAngle * kToDeg);
            break;
        case kText: Text(h, handle, owner, paper, d.text); break;
        case kAttDef:
        case kAttrib: Attribute(h, handle, owner, paper, d.attrib); break;
        case kFace3D:
            EntityHead("3DFACE", h, handle, owner, paper);
            Sub("AcDbFace");
            // The four corners take the codes 10 to 13, each with its y and z codes 10 and 20
            // higher.
            for (int i = 0; i < 4; ++i) o_.Point(10 + i, d.face.corner[i]);
            // One bit for each of the four edges; other bits are masked off.
            if (d.face.edgeFlags) o_.Int(70, d.face.edgeFlags & 15);
            break;
        case kInsert: {
            EntityHead("INSERT", h, handle, owner, paper);
            Sub("AcDbBlockReference");
            // Tells the reader to expect ATTRIB entities and a SEQEND after this one; they come as
            // later items of the same list.
            if (d.insert.attributesFollow) o_.Int(66, 1);
            BlockRecord* b = d_.BlockByHandle(HandleValue(d.insert.block));
            o_.Str(2, b ? b->entry.name : "");
            o_.Point(10, d.insert.insertion);
            if (d.insert.xScale != 1) o_.Real(41, d.insert.xScale);
            if (d.insert.yScale != 1) o_.Real(42, d.insert.yScale);
            if (d.insert.zScale != 1) o_.Real(43, d.insert.zScale);
            if (d.insert.rotation != 0) o_.Real(50, d.insert.rotation * kToDeg);
            if (d.insert.columns > 1) o_.Int(70, d.insert.columns);
            if (d.insert.rows > 1) o_.Int(71, d.insert.rows);
            if (d.insert.columnSpacing != 0) o_.Real(44, d.insert.columnSpacing);
            if (d.insert.rowSpacing != 0) o_.Real(45, d.insert.rowSpacing);
            Extrusion(h);
            break;
        }
        case kSeqEnd:
            EntityHead("SEQEND", h, handle, owner, paper);
            break;
        case kPolyline: {
            polyFlags_ = d.polyline.flags;
            EntityHead("POLYLINE", h, handle, owner, paper);
            Sub((d.polyline.flags & 8) ? "AcDb3dPolyline" : (d.polyline.flags & 64) ? "AcDbPolyFaceMesh"
                                                          : (d.polyline.flags & 16) ? "AcDbPolygonMesh"
                                                                                    : "AcDb2dPolyline");
            o_.Int(66, 1);
            // Only the z of the reference point has a meaning, as the elevation; x and y are
            // written as 0.
            const double ref[3] = {0, 0, d.polyline.reference[2]};
            o_.Point(10, ref);
            Thickness(h);
            o_.Int(70, d.polyline.flags);
            if (d.polyline.startWidth != 0) o_.Real(40, d.polyline.startWidth);
            if (d.polyline.endWidth != 0) o_.Real(41, d.polyline.endWidth);
            if (d.polyline.meshM) o_.Int(71, d.polyline.meshM);
            if (d.polyline.meshN) o_.Int(72, d.polyline.meshN);
            if (d.polyline.smoothType) o_.Int(75, d.polyline.smoothType);
            Extrusion(h);
            break;
        }
        case kVertex: {
            EntityHead("VERTEX", h, handle, owner, paper);
            Sub("AcDbVertex");
            const int f = d.vertex.flags;
            Sub((f & 128) && !(f & 64) ? "AcDbFaceRecord" : (f & 64) ? "AcDbPolyFaceMeshVertex"
                                                          : (f & 32) ? "AcDb3dPolylineVertex"
                                                                     : "AcDb2dVertex");
            o_.Point(10, d.vertex.location);
            if (d.vertex.startWidth != 0) o_.Real(40, d.vertex.startWidth);
            if (d.vertex.endWidth != 0) o_.Real(41, d.vertex.endWidth);
            if (d.vertex.bulge != 0) o_.Real(42, d.vertex.bulge);
            o_.Int(70, f);
            // Flag 2 says that the vertex has a tangent, so a direction of 0 must be written then
            // and cannot be left out as a default.
            if (d.vertex.tangent != 0 || (f & 2)) o_.Real(50, d.vertex.tangent * kToDeg);
            break;
        }
        case kLWPolyline: LightPolyline(h, handle, owner, paper, d.lwpolyline); break;
        case kMText: MText(h, handle, owner, paper, d.mtext); break;
        case kSpline: Spline(h, handle, owner, paper, d.spline); break;
        case kBlock:
        case kEndBlock: break;  // written with their block
        default: break;
        }
    }

    void Text(const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper, const TextData& t)
    {
        EntityHead("TEXT", h, handle, owner, paper);
        Sub("AcDbText");
        Thickness(h);
        o_.Point(10, t.insertion);
        o_.Real(40, t.height);
        o_.Str(1, t.text);
        if (t.rotation != 0) o_.Real(50, t.rotation * kToDeg);
        if (t.widthFactor != 1) o_.Real(41, t.widthFactor);
        if (t.oblique != 0) o_.Real(51, t.oblique * kToDeg);
        o_.Str(7, StyleName(t.style));
        if (t.generation) o_.Int(71, t.generation);
        if (t.horizontal) o_.Int(72, t.horizontal);
        // The alignment point counts only when the text is not left-aligned on its baseline.
        // Otherwise it is left out and the insertion point alone places the text.
        if (t.horizontal || t.vertical) o_.Point(11, t.alignment);
        Extrusion(h);
        // TEXT carries the AcDbText marker twice, and the vertical alignment belongs to the second
        // part. The extrusion therefore has to come before this line.
        Sub("AcDbText");
        if (t.vertical) o_.Int(73, t.vertical);
    }

    void Attribute(const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper, const AttribData& a)
    {
        const bool def = h.type == kAttDef;
        EntityHead(def ? "ATTDEF" : "ATTRIB", h, handle, owner, paper);
        Sub("AcDbText");
        Thickness(h);
        o_.Point(10, a.insertion);
        o_.Real(40, a.height);
        o_.Str(1, a.value);
        if (a.rotation != 0) o_.Real(50, a.rotation * kToDeg);
        if (a.widthFactor != 1) o_.Real(41, a.widthFactor);
        if (a.oblique != 0) o_.Real(51, a.oblique * kToDeg);
        o_.Str(7, StyleName(a.style));
        if (a.generation) o_.Int(71, a.generation);
        if (a.horizontal) o_.Int(72, a.horizontal);
        if (a.horizontal || a.vertical) o_.Point(11, a.alignment);
        Extrusion(h);
        if (def) {
            Sub("AcDbAttributeDefinition");
            o_.Str(3, a.prompt);
        } else {
            Sub("AcDbAttribute");
        }
        o_.Str(2, a.tag);
        o_.Int(70, a.attributeFlags);
        if (a.fieldLength) o_.Int(73, a.fieldLength);
        // In attributes code 73 is taken by the field length, so the vertical alignment goes under
        // 74, whereas Text() uses 73 for it.
        if (a.vertical) o_.Int(74, a.vertical);
    }

    // References into d_.data count from 1, and 0 means no data. A reference past the end gives an
    // empty list as well, so callers need only look at the size.
    std::vector<double> Reals(std::uint64_t ref) const
    {
        if (ref == 0 || ref > d_.data.size()) return {};
        return d_.data[ref - 1].reals;
    }

    void LightPolyline(const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper, const LWPolylineData& p)
    {
        const std::vector<double> v = Reals(p.vertices);
        const bool bulges = p.flags & kLWBulges, widths = p.flags & kLWWidths;
        // Each vertex takes x and y, then a bulge if the flag is set, then two widths if that flag
        // is set. With both flags the stride is 5 and the widths are at q[3] and q[4]; without
        // bulges they start at q[2].
        const std::size_t stride = 2 + (bulges ? 1 : 0) + (widths ? 2 : 0);
        // The count is held to what the data can supply: 12 reals at stride 5 hold two whole
        // vertices, so a stored count of 3 becomes 2. A negative count becomes 0.
        const std::size_t n = std::min<std::size_t>(p.count < 0 ? 0 : static_cast<std::size_t>(p.count), v.size() / stride);
        const double z = (p.flags & kLWElevation) ? p.elevation : 0;
        // LWPOLYLINE is written from AC1014 on. Vertices are two-dimensional there, and the
        // elevation is given once, under 38.
        if (ver_ >= "AC1014") {
            EntityHead("LWPOLYLINE", h, handle, owner, paper);
            Sub("AcDbPolyline");
            o_.Int(90, static_cast<long long>(n));
            o_.Int(70, (p.flags & kLWClosed) ? 1 : 0);
            if (p.constantWidth != 0) o_.Real(43, p.constantWidth);
            if (z != 0) o_.Real(38, z);
            Thickness(h);
            for (std::size_t i = 0; i < n; ++i) {
                const double* q = v.data() + i * stride;
                o_.Real(10, q[0]);
                o_.Real(20, q[1]);
                if (widths) {
                    o_.Real(40, q[2 + (bulges ? 1 : 0)]);
                    o_.Real(41, q[3 + (bulges ? 1 : 0)]);
                }
                if (bulges && q[2] != 0) o_.Real(42, q[2]);
            }
            Extrusion(h);
            return;
        }
        // Older versions: a two-dimensional POLYLINE with its vertices and SEQEND.
        EntityHead("POLYLINE", h, handle, owner, paper);
        Sub("AcDb2dPolyline");
        o_.Int(66, 1);
        const double ref[3] = {0, 0, z};
        o_.Point(10, ref);
        Thickness(h);
        o_.Int(70, (p.flags & kLWClosed) ? 1 : 0);
        if (p.constantWidth != 0) {
            o_.Real(40, p.constantWidth);
            o_.Real(41, p.constantWidth);
        }
        Extrusion(h);
        EntityHeader vh = h;
        vh.thickness = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double* q = v.data() + i * stride;
            // The vertices have no entities of their own in the drawing, so each one takes a new
            // handle, as does the SEQEND. The polyline itself keeps the stored handle.
            EntityHead("VERTEX", vh, extra_++, owner, paper);
            Sub("AcDbVertex");
            Sub("AcDb2dVertex");
            const double at[3] = {q[0], q[1], z};
            o_.Point(10, at);
            if (widths) {
                o_.Real(40, q[2 + (bulges ? 1 : 0)]);
                o_.Real(41, q[3 + (bulges ? 1 : 0)]);
            }
            if (bulges && q[2] != 0) o_.Real(42, q[2]);
            o_.Int(70, 0);
        }
        EntityHead("SEQEND", vh, extra_++, owner, paper);
    }

    std::string LongText(const MTextData& m) const
    {
        // Text too long for the fixed field of the entity lies in d_.data, again counted from 1.
        // The field is read with strnlen because it need not end in a zero byte when it is full.
        if (m.longText && m.longText <= d_.data.size()) return d_.data[m.longText - 1].text;
        return std::string(m.text, strnlen(m.text, sizeof m.text));
    }

    void MText(const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper, const MTextData& m)
    {
        const std::string text = LongText(m);
        if (r12_) {
            // One TEXT per line of the multiline text, downwards from the insertion point.
            const double angle = std::atan2(m.xAxis[1], m.xAxis[0]);
            // Starting with one line means that even empty text gives one TEXT, which takes over
            // the handle of the entity.
            std::vector<std::string> lines(1);
            for (std::size_t i = 0; i < text.size(); ++i) {
                // Both a newline and the paragraph code \P end a line. The code is two characters,
                // so the index moves on once more to keep its letter out of the next line.
                if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'P' || text[i + 1] == 'p'))) {
                    lines.emplace_back();
                    if (text[i] == '\\') ++i;
                } else {
                    lines.back().push_back(text[i]);
                }
            }
            // Lines are 5/3 of the text height apart, so a height of 3 gives a step of 5. The step
            // runs at right angles to the text direction: at angle 0 the third line lies 10 below
            // the first, and at 90 degrees the lines move towards positive x.
            const double step = (m.height > 0 ? m.height : 1) * 5.0 / 3.0;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                TextData t{};
                t.insertion[0] = m.insertion[0] + std::sin(angle) * step * static_cast<double>(k);
                t.insertion[1] = m.insertion[1] - std::cos(angle) * step * static_cast<double>(k);
                t.insertion[2] = m.insertion[2];
                t.height = m.height > 0 ? m.height : 1;
                t.rotation = angle;
                t.widthFactor = 1;
                t.style = m.style;
                CopyText(t.text, sizeof t.text, lines[k]);
                Text(h, k == 0 ? handle : extra_++, owner, paper, t);
            }
            return;
        }
        EntityHead("MTEXT", h, handle, owner, paper);
        Sub("AcDbMText");
        o_.Point(10, m.insertion);
        o_.Real(40, m.height > 0 ? m.height : 1);
        o_.Real(41, m.width);
        o_.Int(71, m.attachment >= 1 && m.attachment <= 9 ? m.attachment : 1);
        o_.Int(72, m.direction >= 1 && m.direction <= 5 ? m.direction : 1);
        // The text is encoded before it is split because the limit counts bytes in the file, and
        // an escape is longer than the character it stands for. The pieces then go through Bytes()
        // as they are. Of 600 bytes, two pieces of 250 go under code 3 and the last 100 under code
        // 1, which ends the text.
        const std::vector<std::string> parts = Chunks(EncodeText(text));
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) o_.Bytes(3, parts[i]);
        o_.Bytes(1, parts.back());
        o_.Str(7, StyleName(m.style));
        Extrusion(h);
        o_.Point(11, m.xAxis);
    }

    void Spline(const EntityHeader& h, std::uint64_t handle, const BlockRecord* owner, bool paper, const SplineData& s)
    {
        const std::vector<double> v = Reals(s.data);
        const bool rational = s.flags & 4;
        const std::size_t nk = static_cast<std::size_t>(std::max<int>(0, s.knotCount));
        const std::size_t nc = static_cast<std::size_t>(std::max<int>(0, s.controlCount));
        const std::size_t nf = static_cast<std::size_t>(std::max<int>(0, s.fitCount));
        const std::size_t stride = rational ? 4 : 3;
        // The data holds the knots, then the control points, with a fourth value as weight if the
        // spline is rational, then the fit points. Eight knots and four plain control points need
        // 8 + 4 * 3 = 20 reals. If there are fewer than the counts ask for, no part is used and
        // the pointers stay null.
        const bool whole = v.size() >= nk + nc * stride + nf * 3;
        const double* knots = v.data();
        const double* ctrl = whole ? v.data() + nk : nullptr;
        const double* fit = whole ? v.data() + nk + nc * stride : nullptr;
        if (r12_) {
            // A spline-fit three-dimensional polyline through the control points (or the fit points).
            EntityHead("POLYLINE", h, handle, owner, paper);
            o_.Int(66, 1);
            const double zero[3] = {0, 0, 0};
            o_.Point(10, zero);
            const bool byControl = nc > 0;
            // 8 makes the polyline three-dimensional and 4 says that it is spline-fit. With
            // control points the flags are 12 and each vertex has 32 + 16 = 48, marking it as a
            // frame point; with fit points they are 8 and 32.
            o_.Int(70, 8 | (byControl ? 4 : 0));
            if (byControl) o_.Int(75, s.degree == 2 ? 5 : 6);
            // With incomplete data n is 0, so the null pointers are never used and the polyline
            // has no vertices.
            const std::size_t n = whole ? (byControl ? nc : nf) : 0;
            for (std::size_t i = 0; i < n; ++i) {
                EntityHead("VERTEX", h, extra_++, owner, paper);
                o_.Point(10, byControl ? ctrl + i * stride : fit + i * 3);
                o_.Int(70, 32 | (byControl ? 16 : 0));
            }
            EntityHead("SEQEND", h, extra_++, owner, paper);
            return;
        }
        EntityHead("SPLINE", h, handle, owner, paper);
        Sub("AcDbSpline");
        Extrusion(h);
        o_.Int(70, s.flags);
        o_.Int(71, s.degree);
        // The counts must agree with the lists below. With incomplete data they are written as 0
        // and the entity ends after its tangents.
        o_.Int(72, whole ? static_cast<long long>(nk) : 0);
        o_.Int(73, whole ? static_cast<long long>(nc) : 0);
        o_.Int(74, whole ? static_cast<long long>(nf) : 0);
        o_.Real(42, s.knotTolerance > 0 ? s.knotTolerance : 1e-10);
        o_.Real(43, s.controlTolerance > 0 ? s.controlTolerance : 1e-10);
        if (nf) o_.Real(44, s.fitTolerance > 0 ? s.fitTolerance : 1e-10);
        // A zero vector means that no tangent is given, so the group is left out.
        auto nonzero = [](const double* p) { return p[0] != 0 || p[1] != 0 || p[2] != 0; };
        if (nonzero(s.startTangent)) o_.Point(12, s.startTangent);
        if (nonzero(s.endTangent)) o_.Point(13, s.endTangent);
        if (!whole) return;
        for (std::size_t i = 0; i < nk; ++i) o_.Real(40, knots[i]);
        if (rational)
            for (std::size_t i = 0; i < nc; ++i) o_.Real(41, ctrl[i * stride + 3]);
        for (std::size_t i = 0; i < nc; ++i) o_.Point(10, ctrl + i * stride);
        for (std::size_t i = 0; i < nf; ++i) o_.Point(11, fit + i * 3);
    }

    // ---- objects ------------------------------------------------------------------------------

    void Dictionary(std::uint64_t handle, std::uint64_t owner, std::initializer_list<std::pair<const char*, std::uint64_t>> items)
    {
        o_.Bytes(0, "DICTIONARY");
        o_.Hex(5, handle);
        o_.Hex(330, owner);
        o_.Bytes(100, "AcDbDictionary");
        if (r2000_) o_.Int(281, 1);
        for (const auto& [name, h] : items) {
            o_.Bytes(3, name);
            o_.Hex(350, h);
        }
    }

    // Writes a LAYOUT object with fixed plot settings for one of the two spaces. The codes 1, 70
    // and others occur in both subclass parts with different meanings, so the groups must stay
    // behind their own marker.
    void Layout(std::uint64_t handle, const char* name, int order, const BlockRecord& block)
    {
        o_.Bytes(0, "LAYOUT");
        o_.Hex(5, handle);
        // The first 330 is the owner, the layout dictionary; the one at the end ties the layout to
        // its block record.
        o_.Hex(330, layoutDict_);
        o_.Bytes(100, "AcDbPlotSettings");
        o_.Bytes(1, "");
        o_.Bytes(2, "none_device");
        o_.Bytes(4, "");
        o_.Bytes(6, "");
        for (int c : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}) o_.Real(c, 0);
        o_.Real(140, 0);
        o_.Real(141, 0);
        o_.Real(142, 1);
        o_.Real(143, 1);
        o_.Int(70, 688);
        o_.Int(72, 0);
        o_.Int(73, 0);
        o_.Int(74, 5);
        o_.Bytes(7, "");
        o_.Int(75, 16);
        o_.Real(147, 1);
        o_.Real(148, 0);
        o_.Real(149, 0);
        o_.Bytes(100, "AcDbLayout");
        o_.Bytes(1, name);
        o_.Int(70, 1);
        o_.Int(71, order);
        const double lim[2] = {0, 0}, limMax[2] = {12, 9};
        o_.Point(10, lim, false);
        o_.Point(11, limMax, false);
        const double zero[3] = {0, 0, 0};
        o_.Point(12, zero);
        o_.Point(14, d_.vars.extentsMin);
        o_.Point(15, d_.vars.extentsMax);
        o_.Real(146, 0);
        o_.Point(13, zero);
        const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
        o_.Point(16, x);
        o_.Point(17, y);
        o_.Int(76, 0);
        o_.Hex(330, HandleValue(block.entry.handle));
    }

    void Objects()
    {
        Section("OBJECTS");
        // Raw objects go back unchanged, with their own root dictionary. Otherwise a new tree is
        // made from the reserved handles: groups and two layouts for R2000, only the group
        // dictionary for R13 and R14, which have no layouts.
        if (keepRaw_ && d_.hasRawObjects) {
            for (const Tag& t : d_.rawObjects) o_.RawTag(t);
        } else if (r2000_) {
            Dictionary(root_, 0, {{"ACAD_GROUP", groups_}, {"ACAD_LAYOUT", layoutDict_}});
            Dictionary(groups_, root_, {});
            Dictionary(layoutDict_, root_, {{"Layout1", paperLayout_}, {"Model", modelLayout_}});
            Layout(modelLayout_, "Model", 0, *d_.modelSpace);
            Layout(paperLayout_, "Layout1", 1, *d_.paperSpace);
        } else {
            Dictionary(root_, 0, {{"ACAD_GROUP", groups_}});
            Dictionary(groups_, root_, {});
        }
        EndSection();
    }

    Drawing& d_;
    Out& o_;
    std::string ver_;
    bool r12_;
    bool r2000_ = false;
    bool lw_ = false;
    bool keepRaw_ = false;
    bool layoutsFromFile_ = false;
    std::uint64_t root_ = 0, groups_ = 0, layoutDict_ = 0, modelLayout_ = 0, paperLayout_ = 0;
    // Next free handle of the written file. Each use takes it and adds one, and the model's
    // nextHandle is not touched, so writing the same drawing again starts from the same number.
    std::uint64_t extra_ = 0;
    std::uint8_t polyFlags_ = 0;
    std::size_t done_ = 0;
    std::size_t total_ = 1;
    // Keyed by handle value; the pointers lead into the tables of d_ and hold only while those
    // records stay where they are.
    std::unordered_map<std::uint64_t, const char*> layerNames_, linetypeNames_, styleNames_;

public:
    std::size_t seedAt_ = 0;
};

}  // namespace

// Builds the file in memory, puts in the seed, and then writes it to a temporary file that takes
// the place of the target. On failure it reports through Fail() and returns false, and a file
// already at the path is left as it was.
bool WriteDXF(Drawing& d, const std::string& path, bool binary, const std::string& acadver, int decimals)
{
    // Two-byte group codes belong to binary files from R13 on; binary R12 files use the one-byte
    // form.
    Out out(binary, binary && FamilyOf(acadver) != Family::R12, decimals);
    Writer w(d, out, acadver);
    try {
        w.Run();
    } catch (const Stopped&) {
        Fail(kErrStopped);
        return false;
    }
    // The handle seed, now that every handle of the file is known.
    {
        char seed[24];
        std::snprintf(seed, sizeof seed, "%llX", static_cast<unsigned long long>(w.Seed()));
        const std::size_t valueAt = out.s.find("FFFFFFFFFFFF", w.seedAt_);
        // The seed is mostly shorter than the twelve characters it replaces. That does no harm,
        // since the value ends at its newline or zero byte and nothing in the file counts offsets.
        out.s.replace(valueAt, 12, seed);
    }
    // A temporary file beside the target, renamed into place.
    std::string folder = ".";
    std::string name = path;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        // A slash at position 0 means the root folder, which would otherwise become an empty name.
        // For "out/plan.dxf" the temporary name starts with "out/.plan.dxf.", and for "/plan.dxf"
        // with "/.plan.dxf.".
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
    // It must lie in the folder of the target because a rename works only within one file system.
    // mkstemp() writes the chosen letters over the X's in place, so temp holds the real name
    // afterwards.
    std::string temp = (folder == "/" ? std::string("/") : folder + "/") + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Fail(kErrWriteFile, "no temporary file can be made in " + folder);
        return false;
    }
    // The file keeps the permissions of the one it replaces; a new file gets those of the umask
    // (mkstemp makes it private).
    struct stat existing;
    mode_t mode = 0;
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
        // umask of 022 a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    // Deletes the temporary file on every return from here on unless keep is set, so the error
    // paths below need not do it themselves.
    struct Remove {
        std::string p;
        bool keep = false;
        ~Remove()
        {
            if (!keep) ::unlink(p.c_str());
        }
    } remove{temp};
    // The file is opened again by name so that the writing goes through the hooks; the descriptor
    // from mkstemp() served only to make the file and set its permissions.
    std::FILE* f = HookOpen(temp.c_str(), "wb");
    if (!f) {
        Fail(kErrWriteFile, temp);
        return false;
    }
    const std::size_t chunk = 1 << 16;
    bool ok = true;
    // Written in pieces of 64 KiB so that progress can be shown, from 90 to 100 percent, and a
    // stop request is noticed between pieces. A short write ends the loop.
    for (std::size_t at = 0; at < out.s.size() && ok; at += chunk) {
        const std::size_t n = std::min(chunk, out.s.size() - at);
        ok = HookWrite(out.s.data() + at, 1, n, f) == n;
        if (Lib().save) Lib().save(static_cast<std::int32_t>(90 + (at + n) * 10 / out.s.size()));
        if (Lib().stop) {
            HookClose(f);
            Fail(kErrStopped);
            return false;
        }
    }
    // The data is forced to disk before the rename. Otherwise a crash could leave the new name
    // pointing to a file whose content never arrived.
    ok = ok && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    // HookClose() stands first so that the file is closed even after an earlier error; its own
    // failure counts too, as it can report a late write error.
    ok = HookClose(f) == 0 && ok;
    if (!ok) {
        Fail(kErrWriteFile, "writing " + temp + " failed");
        return false;
    }
    // The rename swaps the new file in as one step, so a reader sees either the old file or the
    // complete new one.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(kErrWriteFile, "the file cannot be renamed to " + path);
        return false;
    }
    // The temporary name no longer exists after the rename, so there is nothing left to delete.
    remove.keep = true;
    if (Lib().save) Lib().save(100);
    return true;
}

}  // namespace dwg
