/*
 * Turns raw bytes of a job file into items, settings and UTF-8 text for the reader. A line is cut
 * from left to right by a cursor and an end position that pass from one call to the next, and the
 * first malformed place ends the cutting. The region table works on whole UTF-8 texts in either
 * direction, separately from the cutting. Nothing here keeps state between calls except what the
 * caller passes in and the table, which is filled once on construction.
 */
#include "survey/jobs/tBRVFormat.h"

#include "platform/win/CodePage.h"

#include <cctype>
#include <cstring>

namespace brvformat_table {

// The order is shared with the rows of kTable: character n here is replaced by the bytes of row n
// there, so both must be changed together.
constexpr char kPositions[tBRVRegionTable::kRows + 1] = "#@[\\]^`{|}~";

// Regions 0 to 6 by row; regions 7 to 9 replace nothing.
constexpr std::uint8_t kTable[tBRVRegionTable::kRows][7] = {
    {0, 0, 0, 0, 0, 0, 0},                          // #
    {0xC9, 0xA7, 0xE0, 0, 0xC9, 0, 0xC9},           // @
    {0xC6, 0xC6, 0xBA, 0xBA, 0xC6, 0xCD, 0xC4},     // [
    {0xD8, 0xD6, 0xC7, 0, 0xD8, 0xD1, 0xD6},        // backslash
    {0xC5, 0xDC, 0xA7, 0xE9, 0xC5, 0xBF, 0xC5},     // ]
    {0xDC, 0, 0, 0, 0xDC, 0, 0xDC},                 // ^
    {0xE9, 0, 0, 0xF9, 0xE9, 0, 0xE9},              // `
    {0xE6, 0xE4, 0xE9, 0xE0, 0xE6, 0xEB, 0xE4},     // {
    {0xF8, 0xF6, 0xF9, 0xF6, 0xF8, 0xF1, 0xF6},     // |
    {0xE5, 0xFC, 0xE8, 0xE8, 0xE5, 0, 0xE5},        // }
    {0xFC, 0, 0xEB, 0, 0xFC, 0xCC, 0xFC},           // ~
};

// Every nonzero byte in kTable is 0xA7 or higher, where Windows-1252 and Latin-1 agree. A byte
// from 0x80 to 0x9F would come out as a control character here.
std::string Letter(std::uint8_t byte)
{
    std::string out;
    win::appendUtf8(static_cast<char32_t>(byte), out);  // Latin-1 range: the code point is the byte
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace brvformat_table

tBRVRegionTable::tBRVRegionTable()
{
    // kTable has seven columns and table_ has ten; the zeros left in columns 7 to 9 mean no
    // replacement.
    std::memset(table_, 0, sizeof table_);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 7; ++c) table_[r][c] = brvformat_table::kTable[r][c];
}

char tBRVRegionTable::Position(int row) { return row >= 0 && row < kRows ? brvformat_table::kPositions[row] : 0; }

std::uint8_t tBRVRegionTable::Byte(int row, int region) const
{
    if (row < 0 || row >= kRows || region < 0 || region >= kRegions) return 0;
    return table_[row][region];
}

std::string tBRVRegionTable::ToNational(const std::string& utf8, int region) const
{
    // Replacing row by row cannot chain, because the letters put in are not ASCII and each
    // position searched for is. ASCII bytes also never occur inside a multi-byte UTF-8 character.
    // In region 0, "[1]" becomes "Æ1Å".
    std::string text = utf8;
    for (int row = 0; row < kRows; ++row)
        if (const std::uint8_t b = Byte(row, region))
            brvformat_table::ReplaceAll(text, std::string(1, Position(row)), brvformat_table::Letter(b));
    return text;
}

std::string tBRVRegionTable::ToASCII(const std::string& utf8, int region) const
{
    // No region lists the same letter twice, so the row order does not matter. The result restores
    // the input of ToNational only if that input held none of the region's letters itself.
    std::string text = utf8;
    for (int row = 0; row < kRows; ++row)
        if (const std::uint8_t b = Byte(row, region))
            brvformat_table::ReplaceAll(text, brvformat_table::Letter(b), std::string(1, Position(row)));
    return text;
}

namespace brvformat {

bool IsTextCode(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 4: case 5: case 15: case 50: case 53: case 54: case 62:
        return true;
    default:
        return false;
    }
}

namespace {
// Plain comparisons, because the isdigit and isspace of the C library are undefined for negative
// values, which bytes from 0x80 up become where char is signed.
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
} // namespace

int CutItem(const std::string& line, std::size_t& cursor, bool firstOfLine, tItem& item, bool& dropLast,
            std::size_t& end)
{
    dropLast = false;
    std::size_t p = cursor;
    if (p >= end || !Digit(line[p])) return 1;
    long code = 0;
    while (p < end && Digit(line[p])) {
        // Further digits are consumed but no longer counted, so the code stays at 999999999 or
        // below and fits an int.
        if (code < 100000000) code = code * 10 + (line[p] - '0');
        ++p;
    }
    if (p >= end || line[p] != '=') {
        cursor = p;
        return 2;
    }
    ++p;
    const std::size_t start = p;
    std::size_t valueEnd = end, next = end;
    // The separator is not fixed: it is whatever character stands before the digits of the next
    // "code=". In "5=AB,37=12" the second '=' is at 7, the walk back over "37" stops at the comma
    // at 4, the value is "AB" and the next item starts at 5. Starting one past the value's start
    // leaves room for the separator of an empty value, as in "5=,37=12".
    const std::size_t eq = start + 1 < end ? line.find('=', start + 1) : std::string::npos;
    if (eq != std::string::npos && eq < end) {
        std::size_t i = eq - 1;
        while (i > start && Digit(line[i])) --i;
        valueEnd = i;
        next = i + 1;
        // A line may also end with its separator, as in "5=AB,37=12,". Only the first item decides
        // this, and the shortened end must be passed on to the following calls, or the last value
        // would keep the comma.
        if (firstOfLine && end > 0 && line[end - 1] == line[i] && end - 1 > i) {
            dropLast = true;
            --end;
        }
    }
    std::string value = line.substr(start, valueEnd - start);
    while (!value.empty() && Space(value.back())) value.pop_back();
    item.code = static_cast<int>(code);
    item.value = std::move(value);
    cursor = next;
    return 0;
}

tLineItems CutLine(const std::string& line)
{
    tLineItems out;
    std::size_t cursor = 0, end = line.size();
    bool first = true;
    while (cursor < end) {
        tItem item;
        bool drop = false;
        const int fault = CutItem(line, cursor, first, item, drop, end);
        if (fault) {
            // Items cut before the fault stay in the result.
            out.fault = fault;
            out.faultAt = cursor;
            break;
        }
        first = false;
        out.items.push_back(std::move(item));
    }
    return out;
}

void ApplyUnits(const std::string& v, tUnits& u)
{
    // Each position is applied on its own: a missing or unknown character keeps the earlier
    // setting. "3122" gives pressure 3, temperature 0, length 7, and angle unit 1 with format 2.
    if (v.size() > 0) {
        if (v[0] == '1' || v[0] == '4') u.pressure = 1;
        else if (v[0] == '2') u.pressure = 2;
        else if (v[0] == '3') u.pressure = 3;
    }
    if (v.size() > 1) {
        if (v[1] == '1') u.temperature = 0;
        else if (v[1] == '2') u.temperature = 2;
    }
    if (v.size() > 2) {
        if (v[2] == '1') u.length = 0;
        else if (v[2] == '2') u.length = 7;
    }
    if (v.size() > 3) {
        if (v[3] == '1') u.angleUnit = 2;
        else if (v[3] == '2') { u.angleUnit = 1; u.angleFormat = 2; }
        else if (v[3] == '3') { u.angleUnit = 1; u.angleFormat = 0; }
        else if (v[3] == '4') u.angleUnit = 3;
    }
}

std::string FileTextToUtf8(const std::string& bytes)
{
    bool ascii = true;
    for (unsigned char c : bytes)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii || win::isValidUtf8(bytes)) return bytes;
    return win::AnsiFileToUtf8(bytes);
}

std::string CutUtf8(const std::string& text, std::size_t max)
{
    if (text.size() <= max) return text;
    // A continuation byte at n means the cut would split a character, so n moves back to its lead
    // byte. "aé" is three bytes; with max 2 the result is "a".
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

} // namespace brvformat
