// Record keys and system keys.
#include "coordsys/records/RecordKeys.h"

#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"

#include <cstdio>
#include <cstring>

namespace {

int rkHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Up to `width` hexadecimal digits from the start; -1 when there is none.
std::int64_t rkParseHex(const tCharString& text, std::size_t width)
{
    std::int64_t v = 0;
    std::size_t n = 0;
    for (; n < width && n < text.size(); ++n) {
        const int d = rkHexDigit(text[n]);
        if (d < 0)
            break;
        v = v * 16 + d;
    }
    return n == 0 ? -1 : v;
}

tCharString rkAt(const tCharString& key, std::size_t start, std::size_t count) { return vorna::Mid(key, start, count); }

tMiroskDatabaseRecord* rkFirstByExportName(const tRecordList& list, const tCharString& name)
{
    for (tMiroskDatabaseRecord* r : list)
        if (r->ExportName() == name)
            return r;
    return nullptr;
}

}  // namespace

tCharString HexByte(std::uint8_t b)
{
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

tCharString HexLong(std::int32_t v)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<std::uint32_t>(v));
    return buf;
}

std::int32_t ParseHexByte(const tCharString& text)
{
    const std::int64_t v = rkParseHex(text, 2);
    return v < 0 ? -1 : static_cast<std::int32_t>(v & 0xFF);
}

std::int64_t ParseHexLong(const tCharString& text) { return rkParseHex(text, 8); }

tCharString ConstantSeparationKey(double separation)
{
    std::uint64_t bits;
    std::memcpy(&bits, &separation, 8);
    tCharString key = HexByte(0) + "331";
    for (int i = 0; i < 8; ++i)
        key += HexByte(static_cast<std::uint8_t>(bits >> (8 * i)));
    return key;
}

tNoGeoidConversionRecord* SharedNoGeoidRecord()
{
    static tNoGeoidConversionRecord record;
    return &record;
}

bool FindByKey(const tMiroskDatabase& db, const tCharString& key, tMiroskDatabaseRecord*& record)
{
    if (ParseHexByte(key) != 0 || key.size() < 5)
        return false;
    if (key[4] == '0') {
        const std::int64_t number = ParseHexLong(rkAt(key, 5, 8));
        if (number < 0)
            return false;
        for (std::int32_t i = 0; i < db.Count(); ++i) {
            tMiroskDatabaseRecord* r = db.RecordAt(i);
            if (r->IsSystem() && static_cast<std::uint32_t>(r->SystemNumber()) == static_cast<std::uint32_t>(number)) {
                record = r;
                return true;
            }
        }
        return false;
    }
    if (key[2] == '3' && key[3] == '0') {
        record = SharedNoGeoidRecord();
        return true;
    }
    // A key of five characters names a user record without an export name.
    std::int32_t n = 0;
    if (key.size() > 5) {
        n = ParseHexByte(rkAt(key, 5, 2));
        if (n < 0)
            return false;
    }
    const tCharString exportName = rkAt(key, 7, static_cast<std::size_t>(n));
    tRecordList candidates;
    switch (key[2]) {
    case '1': candidates = db.Ellipsoids(); break;
    case '2':
        switch (key[3]) {
        case '1': candidates = db.MolodenskyRecords(); break;
        case '2': candidates = db.MultipleRegressionRecords(); break;
        case '3': candidates = db.SevenParameterRecords(); break;
        case '4': candidates = db.DatumGridRecords(); break;
        default: return false;
        }
        break;
    case '3': candidates = db.GeoidModels(); break;
    case '5': candidates = db.ZoneGroups(); break;
    case '7': candidates = db.Sites(); break;
    case '6': {
        // A zone without an export name has no length field before its group's part, which then
        // reads like an export name: when the key names nothing as read, it is read that way.
        auto zoneOf = [&](std::size_t groupStart, const tCharString& name) -> tMiroskDatabaseRecord* {
            const tCharString groupPart = vorna::Mid(key, groupStart, tCharString::npos);
            tMiroskDatabaseRecord* group = nullptr;
            if (key[3] == '1') {
                const std::int64_t number = ParseHexLong(rkAt(groupPart, 0, 8));
                if (number < 0)
                    return nullptr;
                for (std::int32_t i = 0; i < db.Count(); ++i) {
                    tMiroskDatabaseRecord* r = db.RecordAt(i);
                    if (r->IsSystem() && static_cast<std::uint32_t>(r->SystemNumber()) == static_cast<std::uint32_t>(number))
                        group = r;
                }
            } else {
                const std::int32_t m = ParseHexByte(rkAt(groupPart, 0, 2));
                if (m < 0)
                    return nullptr;
                const tCharString groupName = rkAt(groupPart, 2, static_cast<std::size_t>(m));
                for (tMiroskDatabaseRecord* g : db.ZoneGroups())
                    if (g->ExportName() == groupName)
                        group = g;
            }
            return group ? rkFirstByExportName(db.ZonesOfGroup(group), name) : nullptr;
        };
        tMiroskDatabaseRecord* zone = zoneOf(7 + static_cast<std::size_t>(n), exportName);
        if (!zone)
            zone = zoneOf(5, tCharString());
        if (!zone)
            return false;
        record = zone;
        return true;
    }
    default: return false;
    }
    tMiroskDatabaseRecord* found = rkFirstByExportName(candidates, exportName);
    if (!found)
        return false;
    record = found;
    return true;
}

tCharString SystemKey(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                      const tMiroskDatabaseRecord* geoid, double separation)
{
    if (!main || (geoid && separation != kGeoNull))
        return tCharString();
    tCharString key = main->Key();
    if (datum)
        key += "\n" + datum->Key();
    if (geoid)
        key += "\n" + geoid->Key();
    if (separation != kGeoNull)
        key += "\n" + ConstantSeparationKey(separation);
    return key;
}

bool ParseSystemKey(const tMiroskDatabase& db, const tCharString& text, tMiroskDatabaseRecord*& main,
                    tMiroskDatabaseRecord*& datum, tMiroskDatabaseRecord*& geoid, double& separation)
{
    std::size_t position = !text.empty() && text[0] == '\n' ? 1 : 0;
    tCharString token;
    vorna::NextToken(text, "\n", position, token);
    if (!token.empty() && !FindByKey(db, token, main))
        return false;
    while (position < text.size()) {
        vorna::NextToken(text, "\n", position, token);
        if (token.empty())
            continue;
        if (token.size() > 2 && token[2] == '2') {
            if (!FindByKey(db, token, datum))
                return false;
        } else if (token.size() > 3 && token[3] == '3') {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                const std::int32_t b = ParseHexByte(rkAt(token, 5 + 2 * static_cast<std::size_t>(i), 2));
                bits |= static_cast<std::uint64_t>(b < 0 ? 0 : b) << (8 * i);
            }
            std::memcpy(&separation, &bits, 8);
        } else if (!FindByKey(db, token, geoid)) {
            return false;
        }
    }
    return true;
}
