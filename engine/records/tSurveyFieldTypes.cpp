#include "engine/records/tSurveyFieldTypes.h"

#include <array>
#include <cstddef>
#include <map>

namespace {

constexpr int kFieldTypeCount = 256;

std::uint32_t StorageOfType(int t)
{
    if (t >= 1 && t <= 4) return skBoolean;
    if (t == 5 || t == 6 || t == 7) return skByte;
    if (t == 8) return skShort;
    if (t >= 9 && t <= 66) return skLong;
    if (t == 67) return skSingle;
    if (t >= 68 && t <= 156) return skDouble;
    if (t >= 168 && t <= 184) return skText;
    if (t >= 185 && t <= 188) return skBinary;
    if (t == 189) return skLongText;
    return 0;
}

std::uint32_t AttributesOfType(int t)
{
    std::uint32_t a = 0;
    if (t == 10 || t == 11 || (t >= 13 && t <= 16) || (t >= 19 && t <= 23)) a |= sfaRecordID;
    if (t == 11 || (t >= 13 && t <= 16)) a |= sfaPointID;
    if (t >= 19 && t <= 23) a |= sfaSysRecordID;
    return a;
}

// The one object holding the field type table and the defaults set at run time.
struct FieldTypeTable {
    std::array<tSurveyFieldTypeInfo, kFieldTypeCount> entries{};
    tSurveyFieldTypeInfo none{};
    std::map<int, long> runtimeDefaults;

    FieldTypeTable()
    {
        for (int t = 0; t < kFieldTypeCount; ++t) {
            entries[static_cast<std::size_t>(t)].storage = StorageOfType(t);
            entries[static_cast<std::size_t>(t)].attributes = AttributesOfType(t);
            entries[static_cast<std::size_t>(t)].type = static_cast<tSurveyFieldTypes>(t);
        }
    }
};

FieldTypeTable& FieldTypes()
{
    static FieldTypeTable table;
    return table;
}

}  // namespace

long tSurveyFieldTypeInfo::DefaultLong() const
{
    auto& rd = FieldTypes().runtimeDefaults;
    auto it = rd.find(type);
    if (it != rd.end()) return it->second;
    switch (static_cast<int>(type)) {
    case 1: case 26: case 29: return 1;
    case 25: return 4;
    case 27: return 16;
    case 28: return 14;
    default: return 0;
    }
}

void tSurveyFieldTypeInfo::DefaultLong(long value) const { FieldTypes().runtimeDefaults[type] = value; }

double tSurveyFieldTypeInfo::DefaultDouble() const { return type == sftCurveBillow ? 0.3 : kNullReal; }

const tSurveyFieldTypeInfo& TypeFlags(tSurveyFieldTypes type)
{
    auto& table = FieldTypes();
    if (type < 0 || type >= kFieldTypeCount) return table.none;
    return table.entries[static_cast<std::size_t>(type)];
}

int IsBoolean(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skBoolean) != 0; }
int IsByte(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skByte) != 0; }
int IsShort(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skShort) != 0; }
int IsLong(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skLong) != 0; }
int IsDouble(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skDouble) != 0; }
int IsString(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skText) != 0; }
int IsBinary(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skBinary) != 0; }
int IsRecordID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaRecordID) != 0; }
int IsPointID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaPointID) != 0; }
int IsSysRecordID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaSysRecordID) != 0; }

void ResetFieldTypeDefaults() { FieldTypes().runtimeDefaults.clear(); }
