/*
 * Keeps point names in a paged table by id, parses typed name ranges and walks them to point ids.
 * SetPointName and FindPointName cut and strip a name the same way, so a long name is found under
 * its stored form. Parse fills two parallel lists, and NextPoint steps from a first name towards
 * its last with IncrementPointName or DecrementPointName, asking the manager held in PlanSource
 * for the id of the name reached. That source has to be set through SetPlanPointNameSource before
 * a walk, since without one no name is found.
 */
#include "road/display/PointNames.h"

#include "road/display/LocaleText.h"
#include "road/display/MessageBoxes.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t NameBytes = 20;
constexpr int NameElement = 21;
constexpr int NameTableSize = 1000;
constexpr int RangeQuestion = 23276;

// The name cut to 20 bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& name)
{
    if (name.size() <= NameBytes)
        return name;
    // name[n] is the first byte dropped; while it continues a character, the cut moves back to
    // that character's first byte. A two-byte character at bytes 19 and 20 (counted from 0) is
    // left out whole and 19 bytes stay.
    std::size_t n = NameBytes;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

std::string WithoutTrailingSpaces(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string TrimNameBlanks(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// The name as compared: upper-cased by the locale, character by character.
std::wstring NameKey(const std::string& name) { return LocaleUpperText(DecodeUtf8(name)); }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiUpper(c) || IsAsciiLower(c); }

// Takes an optional sign and ASCII digits, ignoring blanks around them; a number too large for
// long long fails through errno and so counts as text.
bool ReadsAsInteger(const std::string& s, long long& value)
{
    const std::string t = TrimNameBlanks(s);
    if (t.empty())
        return false;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size())
        return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (!IsAsciiDigit(t[k]))
            return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(t.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

TPointNameManager*& PlanSource()
{
    static TPointNameManager* source = nullptr;
    return source;
}

} // namespace

TPointNameManager::TPointNameManager()
{
    PagedArrayCreate(names_, NameTableSize - 1, NameElement, "PTNAME:1");
    // The zero fill gives an element not yet written the length byte 0, which reads back as the
    // empty name.
    PagedArraySetFill(names_, true, 0);
}

TPointNameManager::~TPointNameManager()
{
    // The installed name check holds a bare pointer to this manager, so it is removed before the
    // manager goes.
    if (PlanSource() == this)
        SetPlanPointNameSource(nullptr);
    PagedArrayFree(names_);
}

void TPointNameManager::GetPointName(std::int32_t id, std::string& name) const
{
    name.clear();
    if (id <= 0 || id > maxId_ || names_ == 0)
        return;
    unsigned char element[NameElement] = {};
    PagedArrayGet(names_, id, element);
    const std::size_t n = element[0] > NameBytes ? NameBytes : element[0];
    name.assign(reinterpret_cast<const char*>(element + 1), n);
}

std::string TPointNameManager::PointName(std::int32_t id) const
{
    std::string name;
    GetPointName(id, name);
    return name;
}

void TPointNameManager::SetPointName(std::int32_t id, const std::string& name)
{
    if (id <= 0 || names_ == 0)
        return;
    // Cutting comes first because it may leave a space at the new end; the result is at most 20
    // bytes and fits behind the length byte.
    const std::string stored = WithoutTrailingSpaces(CutName(name));
    unsigned char element[NameElement] = {};
    element[0] = static_cast<unsigned char>(stored.size());
    std::memcpy(element + 1, stored.data(), stored.size());
    PagedArrayPut(names_, id, element);
    if (id > maxId_)
        maxId_ = id;
}

std::int32_t TPointNameManager::FindPointName(const std::string& name) const
{
    // Scans the ids up to maxId_ in order, so the cost grows with the table and the lowest id wins
    // among equal names.
    const std::wstring wanted = NameKey(WithoutTrailingSpaces(CutName(name)));
    std::string stored;
    for (std::int32_t id = 1; id <= maxId_; ++id) {
        GetPointName(id, stored);
        if (NameKey(stored) == wanted)
            return id;
    }
    return 0;
}

TPointNameManager* PlanPointNameSource() { return PlanSource(); }

void SetPlanPointNameSource(TPointNameManager* manager)
{
    PlanSource() = manager;
    if (manager)
        VesqorSeams().PointNameExists = [manager](const std::string& name) { return manager->PointNameExists(name); };
    else
        VesqorSeams().PointNameExists = nullptr;
}

// ---- Ranges ----

TPointNameRangeManager::TPointNameRangeManager() { Reset(); }

void TPointNameRangeManager::Reset()
{
    // Only the walk starts over; the parsed ranges stay and can be walked again.
    range_ = -1;
    current_.clear();
    misses_ = 0;
}

namespace {

// Reads one name from pos: a quoted name is taken literally up to its closing quote; else the name
// runs to a comma or a hyphen. Gives the delimiter that ended it (',' '-' or 0 at the end).
std::string ReadName(const std::string& text, std::size_t& pos, char& delimiter)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    std::string name;
    if (pos < text.size() && text[pos] == '"') {
        const std::size_t close = text.find('"', pos + 1);
        const std::size_t end = close == std::string::npos ? text.size() : close;
        name = text.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? text.size() : close + 1;
        // What follows the closing quote up to the delimiter is passed over.
        while (pos < text.size() && text[pos] != ',' && text[pos] != '-')
            ++pos;
    } else {
        const std::size_t end = text.find_first_of(",-", pos);
        name = TrimNameBlanks(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end;
    }
    delimiter = pos < text.size() ? text[pos] : 0;
    // Stepping past the delimiter lets the next call start at the next name.
    if (pos < text.size())
        ++pos;
    return name;
}

} // namespace

bool TPointNameRangeManager::Parse(const std::string& text)
{
    // The text 1-10, A3 gives the pairs 1 to 10 and A3 to A3: a single name is a range with equal
    // ends, which NextPoint leaves after one try. An empty item, as between two commas, adds
    // nothing.
    std::size_t pos = 0;
    while (pos < text.size()) {
        char delimiter = 0;
        const std::string first = ReadName(text, pos, delimiter);
        std::string last = first;
        if (delimiter == '-') {
            last = ReadName(text, pos, delimiter);
            if (last.empty())
                return false;
            // A further hyphen before the comma belongs to no range: the item ends at the comma.
            while (delimiter == '-') {
                ReadName(text, pos, delimiter);
            }
        }
        if (first.empty() && last.empty())
            continue;
        from_.push_back(first);
        to_.push_back(last);
    }
    return true;
}

bool TPointNameRangeManager::NextPoint(std::int32_t& id)
{
    for (;;) {
        // range_ at -1 or an empty current_ means that a range is still to be started. Otherwise
        // the range is done once the last name tried reaches or passes its end.
        bool advance = range_ < 0 || current_.empty();
        if (!advance && range_ < static_cast<int>(from_.size())) {
            const int c = ComparePointNames(current_, to_[static_cast<std::size_t>(range_)]);
            advance = descending_ ? c <= 0 : c >= 0;
        }
        if (advance) {
            ++range_;
            current_.clear();
            misses_ = 0;
        }
        if (range_ >= static_cast<int>(from_.size()))
            return false;
        const std::size_t r = static_cast<std::size_t>(range_);
        if (current_.empty()) {
            current_ = from_[r];
            // The direction is set once per range: 5-3 tries 5, 4 and 3.
            descending_ = ComparePointNames(from_[r], to_[r]) > 0;
        } else if (descending_) {
            DecrementPointName(current_);
        } else {
            IncrementPointName(current_);
        }
        const TPointNameManager* names = PlanPointNameSource();
        id = names ? names->FindPointName(current_) : 0;
        if (id > 0)
            return true;
        // The count starts again with a new range and after the user chooses to go on; a yes to
        // the question ends the call with false.
        if (++misses_ >= MissesBeforeQuestion) {
            misses_ = 0;
            if (ConfirmYesNo(FormatLangMessage(LoadLangString(RangeQuestion), {from_[r], to_[r]}, true)))
                return false;
        }
    }
}

// ---- Name stepping ----

void IncrementPointName(std::string& name)
{
    name = TrimNameBlanks(name);
    if (name.empty()) {
        name = "1";
        return;
    }
    char carry = 0;  // the kind of the last carry: '1', 'A' or 'a'
    // Works from the right until a character steps without a carry: A9 becomes B0. A carry left
    // over at the front adds a character of its own kind, so 99 becomes 100 and Zz becomes AAa.
    for (std::size_t i = name.size(); i-- > 0;) {
        char& c = name[i];
        if (static_cast<unsigned char>(c) >= 0x80 || !IsAsciiAlnum(c))
            continue;
        if (c == '9') {
            c = '0', carry = '1';
        } else if (c == 'Z') {
            c = 'A', carry = 'A';
        } else if (c == 'z') {
            c = 'a', carry = 'a';
        } else {
            ++c;
            carry = 0;
            break;
        }
    }
    if (carry)
        name.insert(name.begin(), carry);
}

void DecrementPointName(std::string& name)
{
    bool borrow = true;
    for (std::size_t i = name.size(); i-- > 0;) {
        char& c = name[i];
        if (static_cast<unsigned char>(c) >= 0x80 || !IsAsciiAlnum(c))
            continue;
        if (c == '0') {
            c = '9';
        } else if (c == 'A') {
            c = 'Z';
        } else if (c == 'a') {
            c = 'z';
        } else if (c == '1') {
            c = '0';
            // A leading 1 that drops to 0 is removed, so 100 becomes 99, but further inside the
            // zero stays: A10 becomes A09.
            if (i == 0 && name.size() > 1)
                name.erase(0, 1);
            borrow = false;
            break;
        } else {
            --c;
            borrow = false;
            break;
        }
    }
    // A borrow left over, as with A0 or 0, means there is no name below.
    if (borrow || name.empty())
        name = "XXXXXXXX";
}

int ComparePointNames(const std::string& a, const std::string& b)
{
    long long x = 0, y = 0;
    const bool ia = ReadsAsInteger(a, x), ib = ReadsAsInteger(b, y);
    // Comparing as numbers puts 9 before 10 and makes 07 equal to 7, so leading zeros do not keep
    // a range from ending.
    if (ia && ib)
        return x < y ? -1 : x > y ? 1 : 0;
    if (ia != ib)
        return ia ? -1 : 1;
    return LocaleCompareText(a, b);
}
