/*
 * Builds and parses the text form of a schema version and orders two versions by major rank, then
 * minor number. The parts are not stored: Major and Minor parse the inherited string on each call,
 * so the layout the constructor writes must stay in step with both.
 */
#include "engine/schema/tSchemaVersion.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char kSchemaVersionPrefix[] = "Schema ";
// Listed oldest first, since the position decides the rank; the loop bound in MajorRank must match
// the number of names.
const char* const kSchemaMajorNames[] = {"V2.00-A", "V3.00-A", "V4.00"};
}  // namespace

tSchemaVersion::tSchemaVersion(const tString& major, int minor)
{
    AppendFormat("%s%s (%d)", kSchemaVersionPrefix, major.GetString(), minor);
}

tSchemaVersion::~tSchemaVersion() = default;

const tSchemaVersion& tSchemaVersion::CurrentSchema()
{
    static const tSchemaVersion current(tString("V4.00"), 22);
    return current;
}

tString tSchemaVersion::Major() const
{
    if (IsEmpty()) return tString();
    const std::string& s = str();
    size_t p = s.find(kSchemaVersionPrefix);
    // The 7 is the length of the prefix. For "Schema V4.00 (22)" start is 7 and close is 13, so
    // count is 5 and gives "V4.00" without the blank. With no parenthesis close is -1 and the
    // result is empty.
    long start = (p == std::string::npos ? -1L : static_cast<long>(p)) + 7;
    size_t q = s.rfind('(');
    long close = q == std::string::npos ? -1L : static_cast<long>(q);
    long count = close - start - 1;
    if (count <= 0 || start < 0 || start > static_cast<long>(s.size())) return tString();
    return tString(s.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

int tSchemaVersion::Minor() const
{
    if (IsEmpty()) return 0;
    const std::string& s = str();
    size_t q = s.rfind('(');
    const char* from = q == std::string::npos ? s.c_str() : s.c_str() + q + 1;
    // atoi stops at the closing parenthesis, so "22)" gives 22.
    return std::atoi(from);
}

int tSchemaVersion::MajorRank() const
{
    tString major = Major();
    for (int i = 0; i < 3; ++i)
        if (major.str() == kSchemaMajorNames[i]) return i + 1;
    return 0;
}

bool tSchemaVersion::IsLaterThan(const tSchemaVersion& other) const
{
    int a = MajorRank(), b = other.MajorRank();
    if (a > b) return true;
    // Minor numbers count only within one major rank: "V3.00-A (90)" is not later than "V4.00
    // (22)". An unknown major ranks 0, below the known names.
    return a == b && Minor() > other.Minor();
}
