/*
 * Reads text files of keys and values through a small tokenizer, and on top of it looks up
 * settings in DESIGN.CFG by key. Opening loads the whole file into the handle as lines; after that
 * each read consumes characters at one position that only moves forward. A lookup steps through
 * identifiers until the key turns up, then reads the value right behind it. The lookups share one
 * static handle and one text of the last error, so the configuration must be opened first, and
 * keys must be asked for in file order; opening again returns to the top.
 */
#include "road/roaddata/DesignConfig.h"

#include "road/roaddata/DesignLibraries.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The cast is needed because isalpha is undefined for negative values, which a plain char above
// 127 can have.
bool DcLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool DcDigit(char c) { return c >= '0' && c <= '9'; }
// Gives 0 to 15 in either case of letter, so 'B' gives 11, and -1 for anything else, which callers
// use as the end of the digits.
int DcHexValue(char c)
{
    if (DcDigit(c)) return c - '0';
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Past the last line the current line becomes the single end character, which stops every scanning
// loop. linesRead counts real lines only, so it is the number of the current line, from 1.
void DcNextLine(FParseHandle& h)
{
    if (h.nextLine < h.file.size()) {
        h.line = h.file[h.nextLine++] + "\n";
        ++h.linesRead;
    } else {
        h.line = std::string(1, ParseEndChar);
    }
    h.pos = 1;
}

char DcCur(const FParseHandle& h)
{
    // pos counts from 1, hence the -1 here, while DcNext uses pos itself as the index of the
    // following character.
    return h.pos >= 1 && static_cast<size_t>(h.pos) <= h.line.size() ? h.line[static_cast<size_t>(h.pos) - 1] : ParseEndChar;
}
// The character after the current one in the line (a line always ends with a line feed).
char DcNext(const FParseHandle& h)
{
    return static_cast<size_t>(h.pos) < h.line.size() ? h.line[static_cast<size_t>(h.pos)] : ParseEndChar;
}
// The end of the file is never passed.
void DcAdvance(FParseHandle& h)
{
    if (DcCur(h) == ParseEndChar) return;
    ++h.pos;
    if (static_cast<size_t>(h.pos) > h.line.size()) DcNextLine(h);
}

// Skips white space and comments, across lines. A comment that is never closed runs to the end of
// the file.
void DcSkipBlanks(FParseHandle& h)
{
    for (;;) {
        const char c = DcCur(h);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            DcAdvance(h);
            continue;
        }
        if (c == '/' && DcNext(h) == '*') {
            DcAdvance(h);  // now on the star, which may close the comment already
            for (;;) {
                const char d = DcCur(h);
                if (d == ParseEndChar) return;
                if (d == '*') {
                    DcAdvance(h);
                    if (DcCur(h) == '/') {
                        DcAdvance(h);
                        break;
                    }
                    continue;
                }
                DcAdvance(h);
            }
            continue;
        }
        return;
    }
}

// Leaves text alone unless an identifier is read. The result is in upper case, so keys match in
// any case. On ParseNoIdentifier the offending character is not consumed.
std::uint8_t DcIdentifier(FParseHandle& h, std::string& text)
{
    DcSkipBlanks(h);
    const char c = DcCur(h);
    if (c == ParseEndChar) return ParseEndOfFile;
    if (!DcLetter(c)) return ParseNoIdentifier;
    std::string w;
    while (DcLetter(DcCur(h)) || DcDigit(DcCur(h))) {
        w += DcCur(h);
        DcAdvance(h);
    }
    text = UpperStr(w);
    return ParseOk;
}

// The character of an escape, after its backslash.
char DcEscape(FParseHandle& h)
{
    const char c = DcCur(h);
    if (c == ParseEndChar) return 0;
    DcAdvance(h);
    switch (c) {
    case 'e': return 27;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: break;
    }
    // Octal: \101 gives 1, then 8, then 65, an 'A'. Hexadecimal: \x41 gives 4*16+1 = 65. As up to
    // three digits are taken, a hexadecimal digit straight after \x41 is drawn into the number
    // too.
    int base = 0;
    int value = 0;
    if (DcDigit(c)) {
        base = 8;
        value = c - '0';
    } else if (c == 'x') {
        if (DcHexValue(DcCur(h)) < 0) return 0;
        base = 16;
    } else {
        return c;
    }
    // Up to three digits in all; a digit beyond the base counts at its hexadecimal value.
    for (int digits = base == 8 ? 1 : 0; digits < 3; ++digits) {
        const int v = base == 8 ? (DcDigit(DcCur(h)) ? DcCur(h) - '0' : -1) : DcHexValue(DcCur(h));
        if (v < 0) break;
        value = value * base + v;
        DcAdvance(h);
    }
    // Only the low byte is kept: \777 is 511 and becomes 255.
    return static_cast<char>(value & 0xFF);
}

FParseHandle& DcHandle()
{
    static FParseHandle h;
    return h;
}

std::string& DcLastError()
{
    static std::string text;
    return text;
}

// Cuts the message to 20 characters. Successful lookups do not call this, so an earlier error text
// stays until the next failure or open.
void DcKeep(std::uint8_t status) { DcLastError() = ParseErrorText(status).substr(0, 20); }

// Moves to the key; false with the status's text kept when it is not met.
bool DcFindKey(const std::string& key)
{
    FParseHandle& h = DcHandle();
    if (h.mark != ParseHandleMark) {
        DcKeep(ParseCannotOpen);
        return false;
    }
    // The search starts at the current position and does not wrap round. A missing key therefore
    // leaves the handle at the end of the file, and later lookups fail as well until it is
    // reopened.
    const std::string wanted = UpperStr(key);
    for (;;) {
        std::string id;
        const std::uint8_t st = ParseNextIdentifier(h, id);
        if (st != ParseOk) {
            DcKeep(ParseKeyNotFound);
            return false;
        }
        if (id == wanted) return true;
    }
}

}  // namespace

// A name with a slash is used as a path, any other is looked up among the library files. The
// handle is reset first, so nothing of an earlier file survives, even when opening fails.
std::uint8_t OpenParseFile(FParseHandle& h, const std::string& name)
{
    h = FParseHandle{};
    std::string path = name.find('/') != std::string::npos ? name : FindLibraryFile(name);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        h.status = ParseCannotOpen;
        return h.status;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Lines end at a line feed, a carriage return before it is dropped; a Ctrl-Z ends the text.
    const size_t eof = text.find(ParseEndChar);
    // The end character marks the end for all the scanning code, so it must not occur inside a
    // stored line.
    if (eof != std::string::npos) text.resize(eof);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        h.file.push_back(line);
        start = end + 1;
    }
    h.mark = ParseHandleMark;
    DcNextLine(h);
    h.status = ParseOk;
    return h.status;
}

// Clearing the mark makes later reads return ParseCannotOpen; a second close does nothing.
void CloseParseFile(FParseHandle& h)
{
    if (h.mark != ParseHandleMark) return;
    h.file.clear();
    h.mark = 0;
}

// Steps over anything that is not an identifier, such as numbers and signs, and returns the next
// one.
std::uint8_t ParseNextIdentifier(FParseHandle& h, std::string& text)
{
    if (h.mark != ParseHandleMark) return h.status = ParseCannotOpen;
    std::uint8_t st = DcIdentifier(h, text);
    while (st == ParseNoIdentifier) {
        for (;;) {
            DcSkipBlanks(h);
            const char c = DcCur(h);
            if (c == ParseEndChar || DcLetter(c)) break;
            // Quoted text is skipped whole, so a word inside a value is not taken for a key. It
            // ends at the same quote or at the line end.
            if (c == '"' || c == '\'') {
                DcAdvance(h);
                for (;;) {
                    const char d = DcCur(h);
                    if (d == c || d == '\n' || d == ParseEndChar) break;
                    DcAdvance(h);
                    // The character after a backslash is skipped too, so \" does not end the
                    // string.
                    if (d == '\\') DcAdvance(h);
                }
                if (DcCur(h) == c) DcAdvance(h);
                continue;
            }
            DcAdvance(h);
        }
        st = DcIdentifier(h, text);
    }
    return h.status = st;
}

// An escape counts as one character towards maxLength. A string of exactly maxLength fits; a
// longer one gives ParseStringNotClosed, as the loop stops before its closing quote. text changes
// only on success.
std::uint8_t ParseReadString(FParseHandle& h, std::string& text, int maxLength)
{
    if (h.mark != ParseHandleMark) return h.status = ParseCannotOpen;
    DcSkipBlanks(h);
    if (DcCur(h) != '"') return h.status = DcCur(h) == ParseEndChar ? ParseEndOfFile : ParseNoString;
    DcAdvance(h);
    std::string s;
    while (static_cast<int>(s.size()) < maxLength) {
        const char c = DcCur(h);
        if (c == '"' || c == '\n' || c == ParseEndChar) break;
        DcAdvance(h);
        s += c == '\\' ? DcEscape(h) : c;
    }
    if (DcCur(h) != '"') return h.status = ParseStringNotClosed;
    DcAdvance(h);
    text = s;
    return h.status = ParseOk;
}

std::uint8_t ParseReadInteger(FParseHandle& h, std::int32_t& value)
{
    if (h.mark != ParseHandleMark) return h.status = ParseCannotOpen;
    DcSkipBlanks(h);
    const char c = DcCur(h);
    if (!(c == '+' || c == '-' || DcDigit(c))) return h.status = c == ParseEndChar ? ParseEndOfFile : ParseNoInteger;
    std::string s(1, c);
    DcAdvance(h);
    while (s.size() < 20 && DcDigit(DcCur(h))) {
        s += DcCur(h);
        DcAdvance(h);
    }
    // strtoll sets errno on overflow but does not clear it, so an old value would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Also refuses a sign without digits. The characters are already consumed when this fails.
    if (end != s.c_str() + s.size() || errno != 0 || v < INT32_MIN || v > INT32_MAX || !DcDigit(s.back()))
        return h.status = ParseBadNumber;
    value = static_cast<std::int32_t>(v);
    return h.status = ParseOk;
}

std::uint8_t ParseReadInt16(FParseHandle& h, std::int16_t& value)
{
    std::int32_t v = 0;
    const std::uint8_t st = ParseReadInteger(h, v);
    if (st != ParseOk) return st;
    // The range is symmetric, so -32768 is refused although the type could hold it.
    if (v < -32767 || v > 32767) return h.status = ParseBadNumber;
    value = static_cast<std::int16_t>(v);
    return h.status;
}

// Takes exactly one character or escape between single quotes; value is set only once the closing
// quote is seen.
std::uint8_t ParseReadChar(FParseHandle& h, char& value)
{
    if (h.mark != ParseHandleMark) return h.status = ParseCannotOpen;
    DcSkipBlanks(h);
    if (DcCur(h) != '\'') return h.status = DcCur(h) == ParseEndChar ? ParseEndOfFile : ParseNoChar;
    DcAdvance(h);
    char c = DcCur(h);
    if (c == ParseEndChar || c == '\n') return h.status = ParseBadChar;
    DcAdvance(h);
    if (c == '\\') c = DcEscape(h);
    if (DcCur(h) != '\'') return h.status = ParseBadChar;
    DcAdvance(h);
    value = c;
    return h.status = ParseOk;
}

std::string ParseErrorText(std::uint8_t status)
{
    unsigned text;
    switch (status) {
    case ParseOk: text = 7159; break;
    case ParseCannotOpen: text = 4548; break;
    case ParseEndOfFile: text = 7160; break;
    case ParseNoIdentifier: text = 7161; break;
    case ParseNoString: text = 7162; break;
    case ParseNoInteger: text = 7163; break;
    case ParseNoChar: text = 7164; break;
    case ParseKeyNotFound: text = 7165; break;
    case ParseStringNotClosed: text = 7166; break;
    case ParseBadNumber: text = 7167; break;
    case ParseBadChar: text = 7168; break;
    default: text = 4370; break;
    }
    return LoadLangString(text).substr(0, 80);
}

bool OpenDesignConfig()
{
    const std::uint8_t st = OpenParseFile(DcHandle(), "DESIGN.CFG");
    DcKeep(st);
    return st == ParseOk;
}

void CloseDesignConfig() { CloseParseFile(DcHandle()); }

bool DesignConfigString(const std::string& key, std::string& text)
{
    if (!DcFindKey(key)) return false;
    std::string v;
    const std::uint8_t st = ParseReadString(DcHandle(), v, 1000);
    if (st != ParseOk) {
        DcKeep(st);
        return false;
    }
    text = v;
    return true;
}

// A value such as 70000 fails with ParseBadNumber and leaves the caller's value as it was.
bool DesignConfigInt16(const std::string& key, std::int16_t& value)
{
    if (!DcFindKey(key)) return false;
    std::int16_t v = 0;
    const std::uint8_t st = ParseReadInt16(DcHandle(), v);
    if (st != ParseOk) {
        DcKeep(st);
        return false;
    }
    value = v;
    return true;
}

bool DesignConfigChar(const std::string& key, char& value)
{
    if (!DcFindKey(key)) return false;
    char v = 0;
    const std::uint8_t st = ParseReadChar(DcHandle(), v);
    if (st != ParseOk) {
        DcKeep(st);
        return false;
    }
    value = v;
    return true;
}

// Still available after the configuration is closed, because the text is kept apart from the
// handle.
std::string DesignConfigLastError() { return DcLastError(); }
