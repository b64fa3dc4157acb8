/*
 * Counts record names up and makes them unique, working on the name field that
 * NameUtilityNameField finds in a view's definition. AutoName reads the automatic name and
 * AdvanceAutoName stores its successor, made by Next; both prefer the table query to the access
 * context. AdjustName passes a packet's name through MakeUniqueName, which tries numbered suffixes
 * until the record look-up finds nothing.
 */
#include "engine/access/tNameUtility.h"

#include "engine/access/tAccessContext.h"
#include "engine/base/StringHelpers.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <cctype>
#include <cstdio>

namespace {

int NameUtilityNameField(const tSurveyPacketDefn* d)
{
    if (!d) return -1;
    for (int i = 0; i < d->ColumnCount() && i < d->FieldCount(); ++i)
        if (static_cast<int>(d->SurveyFieldType(i)) == 170) return i;
    return -1;
}

bool NameUtilityIsDigit(char c)
{
    // The cast keeps negative char values out of std::isalnum, whose behaviour is undefined for
    // them (EOF apart).
    unsigned char b = static_cast<unsigned char>(c);
    return b < 0x80 && std::isalnum(b) && !std::isalpha(b);
}

tString NameUtilityFormat(const tString& base, int counter)
{
    tString name = base + tNameUtility::DuplicateSeparator();
    name.AppendFormat("%d", counter);
    return name;
}

}   // namespace

tNameUtility::tNameUtility() = default;
tNameUtility::~tNameUtility() = default;

int tNameUtility::Next(tString& name)
{
    std::string& s = name.str();
    if (s.empty()) return 0;
    long pos = static_cast<long>(s.size()) - 1;
    if (!NameUtilityIsDigit(s[static_cast<size_t>(pos)])) return 0;
    bool carry = true;
    // For PT09 the 9 becomes 0 and the carry moves left, where 0 becomes 1 and ends it: PT10.
    while (carry && pos >= 0 && NameUtilityIsDigit(s[static_cast<size_t>(pos)])) {
        char& c = s[static_cast<size_t>(pos)];
        if (c == '9') {
            c = '0';
            --pos;
        } else {
            ++c;
            carry = false;
        }
    }
    if (!carry) return 1;
    if (pos < 0) {
        s = "1" + std::string(s.size(), '0');
        return 1;
    }
    // All trailing digits were 9 and are now 0, and pos stands just before them: for A99, pos is 0
    // and digits is 2, giving A, 1 and 00.
    size_t digits = s.size() - static_cast<size_t>(pos) - 1;
    s = s.substr(0, static_cast<size_t>(pos) + 1) + "1" + std::string(digits, '0');
    return 1;
}

int tNameUtility::AutoName(int viewID, tString& name)
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || NameUtilityNameField(c->Definition(viewID)) < 0) return 0;
    // The project's table query keeps the name while there is one; the access context otherwise.
    tTableQuery* query = Owner() ? TableQuery() : nullptr;
    name = query ? query->AutoPointName() : c->AutoPointName();
    return 1;
}

int tNameUtility::AutoNameLength(int viewID, unsigned& length)
{
    tAccessContext* c = tAccessContext::Current();
    const tSurveyPacketDefn* d = c ? c->Definition(viewID) : nullptr;
    int field = NameUtilityNameField(d);
    if (field < 0) return 0;
    length = d->FieldSize(field);
    return 1;
}

int tNameUtility::MakeUniqueName(int viewID, tString& name)
{
    unsigned maximum = 0;
    // Success here also means that there is a current context, which the loop below uses without a
    // test.
    if (!AutoNameLength(viewID, maximum)) return 0;
    tAccessContext* c = tAccessContext::Current();
    tString base = name;
    int separator = base.Find(DuplicateSeparator());
    // With STN-1 taken, the base is STN, so the next free name is STN-2 and not STN-1-1.
    if (separator >= 0) base = base.Left(separator);
    int counter = 0, changed = 0;
    while (c->RecordHandle(viewID, name).recordID != 0) {
        changed = 1;
        ++counter;
        name = NameUtilityFormat(base, counter);
        // With a maximum of 10, ABCDEFGH-1 is 10 long and becomes ABCDEFG-1; later counters go on
        // from the shortened base.
        if (static_cast<unsigned>(name.GetLength()) >= maximum) {
            TruncateString(base, base.GetLength() - 1);
            name = NameUtilityFormat(base, counter);
        }
    }
    return changed;
}

void tNameUtility::AdvanceAutoName(int viewID)
{
    tString name;
    AutoName(viewID, name);
    Next(name);
    if (tTableQuery* query = Owner() ? TableQuery() : nullptr)
        query->AutoPointName(name);
    else if (tAccessContext* c = tAccessContext::Current())
        c->AutoPointName(name);
}

int tNameUtility::AdjustName(tSurveyPacket* packet, int viewID)
{
    if (!packet) return 0;
    int field = NameUtilityNameField(packet->Definition());
    if (field < 0) return 0;
    tString text;
    packet->GetField(field, text);
    tAccessContext* c = tAccessContext::Current();
    long table = c ? c->TableID(viewID) : 0;
    if (!MakeUniqueName(static_cast<int>(table), text)) return 0;
    packet->SetField(field, text);
    return 1;
}
