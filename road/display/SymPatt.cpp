/*
 * Parses the symbol and pattern text files into four paged record tables and gives the rest of the
 * program numbered access to them. ReadSymbolsAndPatterns drives the start-up path: the tables are
 * made empty, each data file is located, and its loader walks the lines in step with the counts
 * the file announces, storing elements first and the symbol or pattern that owns them last. The
 * handles and counts sit in one static TSpTables that the loaders, the Get and Put functions and
 * the Add functions share, so the tables must be made before anything is loaded or added. Strings
 * inside the records are ANSI bytes with a length byte, converted to and from UTF-8 at the edge.
 */
#include "road/display/SymPatt.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/win/CodePage.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"

namespace {

// A handle of 0 means the table is not made. Each count is also the highest number handed out, so
// the next record goes to count + 1.
struct TSpTables {
    TPagedArrayHandle symbols = 0, symbolElements = 0, patternElements = 0, patterns = 0;
    int symbolCount = 0, symbolElementCount = 0, patternCount = 0, patternElementCount = 0;
};

TSpTables& SpTables()
{
    static TSpTables tables;
    return tables;
}

// The input error number of an unreadable number (invalid numeric format).
constexpr int SpInvalidNumber = 106;
// The counters are 16-bit.
constexpr int SpMaxCounter = 32767;

// The lines of a text file, read once; the trailing carriage return of each line dropped.
class TSpLineReader {
public:
    explicit TSpLineReader(const std::string& text)
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }
    bool AtEnd() const { return next_ >= lines_.size(); }
    // The next line; empty at the end.
    std::string Next()
    {
        // Reading past the end is allowed and gives empty lines, which the number checks then
        // reject. The extra reads are counted so that LineNumber still advances: after two reads
        // past the end of a 10-line file it gives 12.
        if (AtEnd()) {
            ++past_;
            return std::string();
        }
        return lines_[next_++];
    }
    // The number of the line last read, 1 based.
    int LineNumber() const { return static_cast<int>(next_) + past_; }
    // Only blanks remain.
    bool OnlyBlanksLeft() const
    {
        for (size_t i = next_; i < lines_.size(); ++i)
            if (lines_[i].find_first_not_of(" \t\f\v") != std::string::npos) return false;
        return true;
    }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
    int past_ = 0;
};

// Numbers of a line separated by blanks.
class TSpNumberScanner {
public:
    // A start past the end (the kind letter of a blank entry) scans nothing.
    explicit TSpNumberScanner(const std::string& text, size_t from = 0)
        : text_(text), pos_(std::min(from, text.size())) {}
    // Takes the next blank-separated token and accepts it only as a whole: "12 abc" gives 12 and
    // leaves "abc", while "12abc" fails. False also stands for no token left. The value may have
    // been overwritten on failure, so callers must test the result first.
    bool Integer(long long& value)
    {
        const std::string token = Token();
        if (token.empty()) return false;
        // strtoll reports an out-of-range number only through errno and does not reset it on
        // success, so an old error would otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        value = std::strtoll(token.c_str(), &end, 10);
        return *end == 0 && errno == 0;
    }
    bool Real(double& value)
    {
        const std::string token = Token();
        if (token.empty()) return false;
        char* end = nullptr;
        value = std::strtod(token.c_str(), &end);
        return *end == 0;
    }

private:
    std::string Token()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        const size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // A reference, not a copy: the scanned string must outlive the scanner and stay unchanged. A
    // temporary serves only when the scan ends within the same expression, as in the reads of the
    // counts.
    const std::string& text_;
    size_t pos_;
};

bool SpReadWholeFile(const std::string& path, std::string& text)
{
    // Binary mode leaves the carriage returns in the text, and TSpLineReader drops them. An empty
    // file still returns true with empty text, which is why the loaders test for that separately.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

void SpSetShortNameBytes(std::uint8_t* name, const std::string& bytes)
{
    // The field holds 15 bytes after its length byte, so an 18-byte name is cut to 15. Clearing
    // all 16 bytes first keeps remains of a longer earlier name out of the record.
    const size_t n = std::min<size_t>(bytes.size(), 15);
    std::memset(name, 0, 16);
    name[0] = static_cast<std::uint8_t>(n);
    std::memcpy(name + 1, bytes.data(), n);
}

std::string SpTrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void SpAddWarning(TLibraryFileLoad& load, char id, int line)
{
    // Line keeps the place of the first skip, so later warnings leave it alone, as they do the
    // line of an error. An error that follows a warning does overwrite it.
    if (load.Warnings.empty() && load.Error == 0) load.Line = line;
    if (!load.Warnings.empty()) load.Warnings += "\n";
    load.Warnings += LoadLangString(2019) + " (id=" + std::string(1, id) + ", line=" + std::to_string(line) + ")";
}

}  // namespace

// --- tables ----------------------------------------------------------------------------------------

bool CreateSymbolAndPatternTables()
{
    // Freeing first releases tables from an earlier call and sets the counts back to 0, so a
    // reload starts numbering at 1 again. The chain below stops at the first table that cannot be
    // made, and those already made are then freed: the result is four tables or none.
    FreeSymbolsAndPatterns();
    TSpTables& t = SpTables();
    if (!PagedArrayCreate(t.symbols, 50, sizeof(TSymbolRec), "SYMPATT:1") ||
        !PagedArrayCreate(t.symbolElements, 1000, sizeof(TSymbolElementRec), "SYMPATT:2") ||
        !PagedArrayCreate(t.patternElements, 1000, sizeof(TPatternElementRec), "SYMPATT:3") ||
        !PagedArrayCreate(t.patterns, 50, sizeof(TPatternRec), "SYMPATT:4")) {
        FreeSymbolsAndPatterns();
        return false;
    }
    return true;
}

void FreeSymbolsAndPatterns()
{
    TSpTables& t = SpTables();
    PagedArrayFree(t.symbols);
    PagedArrayFree(t.symbolElements);
    PagedArrayFree(t.patternElements);
    PagedArrayFree(t.patterns);
    // Handles and counts must go together; a count left standing would make the name lookups read
    // from a table that is gone.
    t = TSpTables{};
}

// Creation leaves all four tables or none, so testing the first and the last one made is enough.
bool SymbolAndPatternTablesMade() { return SpTables().symbols != 0 && SpTables().patterns != 0; }

int SymbolCount() { return SpTables().symbolCount; }
int PatternCount() { return SpTables().patternCount; }
std::array<std::uint64_t, 4> PatternTablesState()
{
    // The counts are kept outside the paged arrays, so they join the two stamps in the key.
    const TSpTables& t = SpTables();
    return {PagedArrayStamp(t.patterns), PagedArrayStamp(t.patternElements),
            static_cast<std::uint64_t>(t.patternCount), static_cast<std::uint64_t>(t.patternElementCount)};
}
int SymbolElementCount() { return SpTables().symbolElementCount; }
int PatternElementCount() { return SpTables().patternElementCount; }

std::string ShortName(const std::uint8_t* name)
{
    // The cap keeps the read inside the 16-byte field whatever the length byte says.
    const size_t n = std::min<size_t>(name[0], 15);
    return win::AnsiFileToUtf8(std::string(reinterpret_cast<const char*>(name + 1), n));
}

void SetShortName(std::uint8_t* name, const std::string& text) { SpSetShortNameBytes(name, win::Utf8ToAnsiFile(text)); }

namespace {

// Checks only the lower bound and that the table exists. True therefore does not mean that n is
// within the count; callers that need that compare with the count themselves, as GetSymbolName
// does.
template <typename Rec> bool SpGetRecord(TPagedArrayHandle table, int n, Rec& rec)
{
    if (n < 1 || table == 0) {
        std::memset(&rec, 0, sizeof rec);
        return false;
    }
    PagedArrayGet(table, n, &rec);
    return true;
}

template <typename Rec> bool SpPutRecord(TPagedArrayHandle table, int n, const Rec& rec)
{
    if (n < 1 || table == 0) return false;
    PagedArrayPut(table, n, &rec);
    return true;
}

}  // namespace

bool GetSymbol(int n, TSymbolRec& rec) { return SpGetRecord(SpTables().symbols, n, rec); }
bool PutSymbol(int n, const TSymbolRec& rec) { return SpPutRecord(SpTables().symbols, n, rec); }
bool GetSymbolElement(int n, TSymbolElementRec& rec) { return SpGetRecord(SpTables().symbolElements, n, rec); }
bool PutSymbolElement(int n, const TSymbolElementRec& rec) { return SpPutRecord(SpTables().symbolElements, n, rec); }
bool GetPattern(int n, TPatternRec& rec) { return SpGetRecord(SpTables().patterns, n, rec); }
bool PutPattern(int n, const TPatternRec& rec) { return SpPutRecord(SpTables().patterns, n, rec); }
bool GetPatternElement(int n, TPatternElementRec& rec) { return SpGetRecord(SpTables().patternElements, n, rec); }
bool PutPatternElement(int n, const TPatternElementRec& rec) { return SpPutRecord(SpTables().patternElements, n, rec); }

void LinkSymbolElement(int previous, int next)
{
    // -1 means there is no element before this one. The head of a chain is held in FirstElement of
    // the symbol or pattern, so there is nothing to link here.
    if (previous == -1) return;
    TSymbolElementRec e{};
    // The whole record is read, changed in one field and written back, so the previous element
    // must already be stored when its successor is linked.
    if (!GetSymbolElement(previous, e)) return;
    e.NextElement = next;
    PutSymbolElement(previous, e);
}

void LinkPatternElement(int previous, int next)
{
    if (previous == -1) return;
    TPatternElementRec e{};
    if (!GetPatternElement(previous, e)) return;
    e.NextElement = next;
    PutPatternElement(previous, e);
}

std::string GetSymbolName(int n)
{
    TSymbolRec s{};
    if (n < 1 || n > SymbolCount() || !GetSymbol(n, s)) return std::string();
    return ShortName(s.Name);
}

int GetSymbolPointCount(int n)
{
    TSymbolRec s{};
    if (n < 1 || n > SymbolCount() || !GetSymbol(n, s)) return 0;
    return s.PointCount;
}

std::string GetPatternName(int n)
{
    TPatternRec p{};
    if (n < 1 || n > PatternCount() || !GetPattern(n, p)) return std::string();
    return ShortName(p.Name);
}

namespace {

// Stored names have at most 15 bytes, so the sought name is cut the same way before the
// comparison; a longer name can then still match the entry it was shortened to. Upper case on both
// sides makes the match ignore case.
std::string SpLookupKey(const std::string& name) { return UpperStr(TrimSpaces(TruncStr(name, 15))); }

}  // namespace

int FindSymbol(const std::string& name)
{
    // The lowest number wins among equal names. A name that is not found gives 1, as does an empty
    // table, so a caller that must tell a miss from a match has to compare the name of the
    // returned entry.
    const std::string key = SpLookupKey(name);
    for (int i = 1; i <= SymbolCount(); ++i)
        if (UpperStr(GetSymbolName(i)) == key) return i;
    return 1;
}

int FindPattern(const std::string& name)
{
    const std::string key = SpLookupKey(name);
    for (int i = 1; i <= PatternCount(); ++i)
        if (UpperStr(GetPatternName(i)) == key) return i;
    return 1;
}

bool IsPlaceholderName(const std::string& name)
{
    if (name.empty() || name[0] != '<') return false;
    // Positions 1 to 14 are all that can follow the "<" in a 15-byte name. "<>" and "<free> 2"
    // count as placeholders; a lone "<" does not.
    return name.substr(1, 14).find('>') != std::string::npos;
}

// Takes the first usable slot from startAt upward, going round from MaxPatterns to 1. A slot is
// usable when it lies beyond the count or holds a placeholder name. With 3 patterns, startAt 2 and
// real names in 2 and 3, slot 4 is taken and the count becomes 4. After a full round without a
// usable slot the result is -1 and nothing has changed.
int AddPattern(TPatternRec& pattern, int startAt)
{
    if (startAt < 1 || startAt > MaxPatterns) startAt = 1;
    int slot = startAt;
    do {
        bool free = slot > PatternCount();
        if (!free) {
            TPatternRec stored{};
            GetPattern(slot, stored);
            free = IsPlaceholderName(ShortName(stored.Name));
        }
        if (free) {
            if (slot > PatternCount()) SpTables().patternCount = slot;
            // The new pattern starts without a chain; elements are to be added afterwards with
            // AddPatternElement, which sees the -1 and makes its first element the head.
            pattern.FirstElement = -1;
            PutPattern(slot, pattern);
            return slot;
        }
        slot = slot >= MaxPatterns ? 1 : slot + 1;
    } while (slot != startAt);
    return -1;
}

// Appends an element to the chain of the pattern and returns its number, or -1 with nothing
// changed when the pattern or the element table is full. FirstElement and ElementCount are updated
// only in the caller's record, so the caller must store it with PutPattern afterwards or the table
// will not know of the new element.
int AddPatternElement(TPatternRec& pattern, TPatternElementRec& element)
{
    if (pattern.ElementCount >= MaxPatternElements || PatternElementCount() >= SpMaxCounter) return -1;
    const int number = ++SpTables().patternElementCount;
    element.NextElement = -1;
    if (pattern.FirstElement == -1 || pattern.ElementCount == 0) {
        pattern.FirstElement = number;
    } else {
        int last = pattern.FirstElement;
        TPatternElementRec e{};
        // The chain has no stored tail, so it is walked to the element whose link is -1. The guard
        // bounds the walk by the largest legal chain, so links that form a ring cannot keep it
        // going forever.
        for (int guard = 0; guard < MaxPatternElements; ++guard) {
            GetPatternElement(last, e);
            if (e.NextElement == -1) break;
            last = e.NextElement;
        }
        LinkPatternElement(last, number);
    }
    PutPatternElement(number, element);
    ++pattern.ElementCount;
    return number;
}

// --- the symbol file -------------------------------------------------------------------------------

TLibraryFileLoad LoadSymbolFile(const std::string& path)
{
    TLibraryFileLoad load;
    std::string text;
    if (!SpReadWholeFile(path, text) || text.empty()) {
        load.Error = 6;
        return load;
    }
    TSpTables& t = SpTables();
    TSpLineReader in(text);
    in.Next();
    in.Next();
    auto fail = [&](char id) {
        load.Error = 2;
        load.Identifier = id;
        load.Result = SpInvalidNumber;
        load.Line = in.LineNumber();
    };
    while (!in.OnlyBlanksLeft() && load.Error == 0) {
        if (t.symbolCount >= SpMaxCounter) {
            // Nothing of the next symbol has been read yet, so the line to report is the one after
            // the last line read.
            SpAddWarning(load, 'S', in.LineNumber() + 1);
            break;
        }
        TSymbolRec s{};
        s.FirstElement = -1;
        const std::string nameLine = in.Next();
        // The name starts in the third column, after a two-character prefix, and loses its
        // surrounding blanks. A line of two characters or fewer gives an empty name.
        SpSetShortNameBytes(s.Name, SpTrimBlanks(nameLine.size() > 2 ? nameLine.substr(2) : std::string()));
        long long points = 0;
        if (!TSpNumberScanner(in.Next()).Integer(points) || points < 0) {
            fail('P');
            break;
        }
        s.PointCount = static_cast<std::uint8_t>(std::min<long long>(points, MaxSymbolPoints));
        s.Loaded = 1;
        // The loop runs over the number of points the file announces, not the number kept, because
        // the surplus lines must be consumed for the element count to be found. With 5 points,
        // PointCount is 3, the fourth line gives one warning and the fifth is passed over in
        // silence.
        for (long long i = 0; i < points && load.Error == 0; ++i) {
            const std::string line = in.Next();
            TSpNumberScanner scan(line);
            long long x = 0, y = 0;
            if (!scan.Integer(x) || !scan.Integer(y)) {
                fail('Q');
                break;
            }
            if (i < MaxSymbolPoints) {
                s.PointX[i] = static_cast<std::uint8_t>(x);
                s.PointY[i] = static_cast<std::uint8_t>(y);
            } else if (i == MaxSymbolPoints) {
                SpAddWarning(load, 'Q', in.LineNumber());
            }
        }
        if (load.Error) break;
        long long elements = 0;
        if (!TSpNumberScanner(in.Next()).Integer(elements) || elements < 0) {
            fail('D');
            break;
        }
        int previous = -1;
        // Declared outside the loop, so values carry over from one element of the symbol to the
        // next: an entry with a letter other than L or A is stored with the fields of the one
        // before it, or with zeros when it is the first.
        TSymbolElementRec e{};
        for (long long i = 0; i < elements; ++i) {
            const std::string line = in.Next();
            const char kind = line.empty() ? ' ' : line[0];
            TSpNumberScanner scan(line, 1);
            long long v[4] = {};
            if (kind == 'L' || kind == 'A') {
                for (long long& value : v)
                    if (!scan.Integer(value)) {
                        fail('E');
                        break;
                    }
                // The break above leaves only the loop over the four numbers, so the error has to
                // be tested again to leave the element loop.
                if (load.Error) break;
                e.X1 = static_cast<std::int16_t>(v[0]);
                e.Y1 = static_cast<std::int16_t>(v[1]);
                e.X2 = static_cast<std::int16_t>(v[2]);
                e.Y2 = static_cast<std::int16_t>(v[3]);
                // The codes here are the reverse of those in the pattern elements, where 0 is a
                // line and 1 an arc.
                e.Kind = kind == 'L' ? 1 : 0;
                if (kind == 'A') {
                    double cx = 0, cy = 0, sweep = 0;
                    if (!scan.Real(cx) || !scan.Real(cy) || !scan.Real(sweep)) {
                        fail('F');
                        break;
                    }
                    e.CentreX = cx;
                    e.CentreY = cy;
                    e.Sweep = -sweep;
                }
            }
            if (t.symbolElementCount >= SpMaxCounter) {
                SpAddWarning(load, 'H', in.LineNumber());
                // The line has been read already, so skipping the element keeps the reader in step
                // with the file.
                continue;
            }
            const int number = ++t.symbolElementCount;
            e.NextElement = -1;
            // Builds the chain as the numbers are handed out. Three elements numbered 7, 8 and 9
            // give FirstElement 7 and the links 7 to 8, 8 to 9, and -1 in 9.
            if (previous == -1) s.FirstElement = number;
            LinkSymbolElement(previous, number);
            PutSymbolElement(number, e);
            previous = number;
        }
        if (load.Error) break;
        // The symbol is counted only once all its elements are in, so one that fails part way
        // never appears in the table. Element numbers it had already taken stay used.
        PutSymbol(++t.symbolCount, s);
        ++load.Loaded;
        // Its content is not checked, and at the end of the file the read just gives an empty
        // line, so the last symbol needs no separator.
        in.Next();  // separator
    }
    return load;
}

// --- the pattern file ------------------------------------------------------------------------------

TLibraryFileLoad LoadPatternFile(const std::string& path)
{
    TLibraryFileLoad load;
    std::string text;
    if (!SpReadWholeFile(path, text) || text.empty()) {
        load.Error = 6;
        return load;
    }
    TSpTables& t = SpTables();
    TSpLineReader in(text);
    std::string line;
    // Reads the next line that is not the last of a pattern: the file must go on after it.
    auto next = [&](char id) {
        line = in.Next();
        // AtEnd is tested after the read: a line that was read but is the last of the file also
        // counts as an early end, since a closing line must still follow it.
        if (in.AtEnd()) {
            load.Error = 3;
            load.Identifier = id;
            load.Line = in.LineNumber();
            return false;
        }
        return true;
    };
    auto bad = [&](char id) {
        load.Error = 2;
        load.Identifier = id;
        load.Result = SpInvalidNumber;
        load.Line = in.LineNumber();
        return false;
    };
    // False covers both an early end and an unreadable number, with the error already filled in,
    // so callers only have to break. Text after the first number on the line is ignored.
    auto integer = [&](char id, long long& value) {
        if (!next(id)) return false;
        if (!TSpNumberScanner(line).Integer(value)) return bad(id);
        return true;
    };

    if (!next('A')) return load;
    const std::string version = SpTrimBlanks(line);
    int fileVersion = 0;
    if (version == "File format version 1") fileVersion = 1;
    else if (version == "File format version 2") fileVersion = 2;
    if (fileVersion == 0) {
        load.Error = 4;
        load.Line = 1;
        return load;
    }

    // Letters that are not listed leave a field as the pattern before left it.
    TPatternRec p{};
    TPatternElementRec e{};
    while (load.Error == 0) {
        if (in.OnlyBlanksLeft()) break;  // blank lines after the last pattern end the file
        if (load.Loaded >= MaxPatterns || t.patternCount >= MaxPatterns) {
            SpAddWarning(load, 'S', in.LineNumber() + 1);
            break;
        }
        // Header.
        do {
            // Lines before the one starting with S are passed over. This break leaves only the
            // search loop, hence the error test after it.
            if (!next('1')) break;
        } while (line.empty() || line[0] != 'S');
        if (load.Error) break;
        SpSetShortNameBytes(p.Name, SpTrimBlanks(line.size() > 2 ? line.substr(2) : std::string()));
        if (!next('2')) break;
        switch (SpTrimBlanks(line).empty() ? ' ' : SpTrimBlanks(line)[0]) {
        case 'B': p.Class = 2; break;
        case 'M': p.Class = 1; break;
        case 'T': p.Class = 0; break;
        default: break;
        }
        long long value = 0;
        if (!integer('3', value)) break;
        p.Value1 = static_cast<std::uint8_t>(value);
        if (!next('4')) break;
        if (SpTrimBlanks(line) == "Y") p.Flag = 1;
        else if (SpTrimBlanks(line) == "N") p.Flag = 0;
        if (fileVersion == 2) {
            if (!next('5')) break;
            if (SpTrimBlanks(line) == "s") p.Mode = 1;
            else if (SpTrimBlanks(line) == "p") p.Mode = 2;
        } else {
            // Version 1 files have no mode line. The value must be set here, as the record carries
            // over from the pattern before.
            p.Mode = 1;
        }
        // Dash entries.
        long long entries = 0;
        if (!integer('B', entries)) break;
        if (entries < 0) entries = 0;
        p.EntryCount = static_cast<std::uint8_t>(std::min<long long>(entries, MaxDashEntries));
        // TEntry is the 1-based place of the T entry, and the last one wins when there are
        // several. Without the reset, a pattern that has none would keep the place from the
        // pattern before.
        p.TEntry = 0;
        for (long long i = 0; i < entries && load.Error == 0; ++i) {
            if (!next('B')) break;
            const std::string entry = SpTrimBlanks(line);
            const char kind = entry.empty() ? ' ' : entry[0];
            TSpNumberScanner scan(entry, 1);
            long long x = 0, y = 0, t1 = 0, t2 = 0;
            if (!scan.Integer(x) || !scan.Integer(y)) {
                bad('B');
                break;
            }
            if (kind == 'T' && (!scan.Integer(t1) || !scan.Integer(t2))) {
                bad('C');
                break;
            }
            // Surplus entries are read and checked like the others, so an unreadable one is still
            // an error, but they are not stored. Only the first of them warns.
            if (i >= MaxDashEntries) {
                if (i == MaxDashEntries) SpAddWarning(load, 'B', in.LineNumber());
                continue;
            }
            TDashEntry& d = p.Entries[i];
            d.Kind = kind == 'D' ? 0 : kind == 'N' ? 1 : kind == 'T' ? 2 : d.Kind;
            d.X = static_cast<std::uint8_t>(x);
            d.Y = static_cast<std::uint8_t>(y);
            if (kind == 'T') {
                p.TValue1 = static_cast<std::uint8_t>(t1);
                p.TValue2 = static_cast<std::uint8_t>(t2);
                p.TEntry = static_cast<std::uint8_t>(i + 1);
            }
        }
        if (load.Error) break;
        if (!integer('5', value)) break;
        p.Value2 = static_cast<std::uint8_t>(value);
        // Elements.
        long long elements = 0;
        if (!integer('D', elements)) break;
        // The record carries over between patterns, so the old count and chain head must be
        // cleared, or a pattern without elements would point at the chain of the one before.
        p.ElementCount = 0;
        p.FirstElement = -1;
        bool onLine = true;
        int previous = -1;
        for (long long i = 0; i < elements && load.Error == 0; ++i) {
            if (!next('E')) break;
            // The line is trimmed before its letter is taken, so indented entries are accepted
            // here. In the symbol file the letter must stand in the first column.
            const std::string el = SpTrimBlanks(line);
            const char kind = el.empty() ? ' ' : el[0];
            TSpNumberScanner scan(el, 1);
            long long v[5] = {};
            const bool arc = kind == 'A' || kind == 'a', straight = kind == 'L' || kind == 'l';
            if (arc || straight) {
                double r[3] = {};
                bool ok = scan.Integer(v[0]) && scan.Integer(v[1]) && scan.Integer(v[2]) && scan.Integer(v[3]);
                if (ok && arc) ok = scan.Real(r[0]) && scan.Real(r[1]) && scan.Real(r[2]);
                // The element value comes last on the line: fifth for a line, eighth for an arc,
                // after its three real numbers. It is therefore scanned only when everything
                // before it was readable.
                if (!ok || !scan.Integer(v[4])) {
                    bad('F');
                    break;
                }
                e.X1 = static_cast<std::uint8_t>(v[0]);
                e.Y1 = static_cast<std::uint8_t>(v[1]);
                e.X2 = static_cast<std::uint8_t>(v[2]);
                e.Y2 = static_cast<std::uint8_t>(v[3]);
                e.ElementValue = static_cast<std::uint8_t>(v[4]);
                e.Kind = arc ? 1 : 0;
                if (arc) {
                    e.Real1 = r[0];
                    e.Real2 = r[1];
                    e.Real3 = r[2];
                }
            }
            if (i >= MaxPatternElements || t.patternElementCount >= SpMaxCounter) {
                // Passing the limit of one pattern warns once, at its first surplus element. A
                // full element table warns for each element skipped.
                if (i == MaxPatternElements || t.patternElementCount >= SpMaxCounter) SpAddWarning(load, 'F', in.LineNumber());
                continue;
            }
            const bool levelLine = e.Y1 == 100 && e.Y2 == 100;
            // OnLine holds when the first element, line or arc, has both Y values at 100 and each
            // later stored one is a straight line at 100. Lines with Y values 100, 100 and then
            // 100, 100 keep it; 100, 110 in the second clears it, and so does an arc in second
            // place. A pattern without elements keeps it set.
            if (i == 0 ? !levelLine : !(levelLine && e.Kind == 0)) onLine = false;
            const int number = ++t.patternElementCount;
            e.NextElement = -1;
            if (previous == -1) p.FirstElement = number;
            LinkPatternElement(previous, number);
            PutPatternElement(number, e);
            previous = number;
            ++p.ElementCount;
        }
        if (load.Error) break;
        p.OnLine = onLine ? 1 : 0;
        // The closing line, the last of the pattern.
        line = SpTrimBlanks(in.Next());
        if (line.empty() || line[0] != 'E') {
            load.Error = 5;
            load.Line = in.LineNumber();
            break;
        }
        PutPattern(++t.patternCount, p);
        ++load.Loaded;
    }
    return load;
}

std::string PatternLoadMessage(const TLibraryFileLoad& load)
{
    switch (load.Error) {
    case 2:
        return LoadLangString(2019) + " (id=" + std::string(1, load.Identifier) + ", result=" + std::to_string(load.Result) + ")";
    case 3:
    case 5: return LoadLangString(2021);
    case 4: return LoadLangString(2020);
    case 6: return LoadLangString(2030) + " " + LoadLangString(5020);
    default: return std::string();
    }
}

std::string FindLibraryDataFile(const std::string& name)
{
    NetSearchRec search;
    const int found = NetFindFirst(LibraryFilePath(name), 0, search);
    std::string path;
    if (found == 0) {
        path = search.Folder + search.Name;
        std::error_code ec;
        // The overload with an error code reports a failure instead of throwing. A file whose size
        // cannot be read is treated like an empty one.
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size == 0) path.clear();
    }
    NetFindClose(search);
    return path;
}

bool ReadSymbolsAndPatterns()
{
    if (!CreateSymbolAndPatternTables()) {
        FatalErrorBox(LoadLangString(7446));
        return false;
    }
    const std::string symbols = FindLibraryDataFile("SYMBOLS.DAT");
    TLibraryFileLoad s;
    if (symbols.empty()) s.Error = 6;
    else s = LoadSymbolFile(symbols);
    if (s.Error == 2)
        ErrorBox(symbols + ": " + LoadLangString(2019) + " (id=" + std::string(1, s.Identifier) + ", line=" +
                 std::to_string(s.Line) + ")");
    if (!s.Warnings.empty()) ErrorBox(symbols + ":\n" + s.Warnings);
    // An error in the symbol file is tolerated as long as at least one symbol was loaded before
    // it. A missing file has no box of its own above; it leaves the table empty and ends here.
    if (SymbolCount() == 0) {
        FatalErrorBox(LoadLangString(7447));
        return false;
    }
    const std::string patterns = FindLibraryDataFile("PATTERNS.DAT");
    TLibraryFileLoad p;
    if (patterns.empty()) p.Error = 6;
    else p = LoadPatternFile(patterns);
    if (!p.Warnings.empty()) ErrorBox(patterns + ":\n" + p.Warnings);
    // Stricter than for the symbols: any error in the pattern file fails the start-up, even when
    // patterns before it were loaded. Warnings alone do not.
    if (p.Error != 0 || PatternCount() == 0) {
        const std::string message = PatternLoadMessage(p);
        if (!message.empty()) FatalErrorBox(message);
        return false;
    }
    return true;
}

void LoadSymbolsAndPatterns()
{
    if (!ReadSymbolsAndPatterns()) std::exit(FatalExitCode);
}
