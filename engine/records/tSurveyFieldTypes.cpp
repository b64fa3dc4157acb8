/*
 * Answers what a survey field type is stored as, which attributes it has and which default value
 * it takes. The type questions go through TypeFlags() to the type's row and test single bits.
 * Defaults come from a process-wide store of run-time settings first and from the built-in values
 * otherwise, and each change to that store moves a counter on so that callers can notice it.
 */
#include "engine/records/tSurveyFieldTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

static_assert(sizeof(tSurveyFieldTypes) == 4);
static_assert(sizeof(tSurveyFieldTypeInfo) == 12, "three 32-bit fields: storage, flags, type");

namespace {

// The defaults set at run time, one pair per type at most, in the order they were first set. The
// lists stay short (a handful of types), so a walk is as quick as any index.
template <typename V>
class FieldTypeDefaultList {
public:
    // The pointer leads into the vector, so it holds only until the next Set() or Clear(). Null
    // means no default was set, which differs from one set to 0.
    const V* Find(int type) const
    {
        for (const auto& pair : pairs_)
            if (pair.first == type) return &pair.second;
        return nullptr;
    }

    void Set(int type, V value)
    {
        for (auto& pair : pairs_) {
            if (pair.first == type) {
                pair.second = value;
                return;
            }
        }
        pairs_.emplace_back(type, value);
    }

    void Clear() { pairs_.clear(); }

private:
    std::vector<std::pair<int, V>> pairs_;
};

// The one object holding the field type defaults of the process.
struct FieldTypeDefaults {
    FieldTypeDefaultList<long> longs;
    FieldTypeDefaultList<double> doubles;
    // Starts at 1, so a caller that remembers 0 sees a change on its first look.
    std::uint64_t change = 1;   // counts every setting and reset (FieldTypeDefaultsChange)
};

FieldTypeDefaults& TheFieldTypeDefaults()
{
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static FieldTypeDefaults defaults;
    return defaults;
}

long BuiltInDefaultLong(int type)
{
    switch (type) {
    case 1: case 26: case 29: return 1;
    case 25: return 4;
    case 27: return 16;
    case 28: return 14;
    default: return 0;
    }
}

// Types without a built-in number get the null real and not 0, unlike the long defaults.
double BuiltInDefaultDouble(int type) { return type == sftCurveBillow ? 0.3 : kNullReal; }

}  // namespace

long tSurveyFieldTypeInfo::DefaultLong() const
{
    const long* set = TheFieldTypeDefaults().longs.Find(type);
    // Tests the pointer and not the value: a default set to 0 for type 25 gives 0, not the
    // built-in 4.
    return set ? *set : BuiltInDefaultLong(type);
}

// Const because the object itself stays the same; the new default applies to every info of this
// type in the process.
void tSurveyFieldTypeInfo::DefaultLong(long value) const
{
    FieldTypeDefaults& defaults = TheFieldTypeDefaults();
    defaults.longs.Set(type, value);
    ++defaults.change;
}

double tSurveyFieldTypeInfo::DefaultDouble() const
{
    const double* set = TheFieldTypeDefaults().doubles.Find(type);
    return set ? *set : BuiltInDefaultDouble(type);
}

void tSurveyFieldTypeInfo::DefaultDouble(double value) const
{
    FieldTypeDefaults& defaults = TheFieldTypeDefaults();
    defaults.doubles.Set(type, value);
    // Counts the call even when the value equals the old one.
    ++defaults.change;
}

tSurveyFieldTypeInfo TypeFlags(tSurveyFieldTypes type)
{
    const tSurveyFieldTypeRow row = SurveyFieldTypeRow(type);
    // Filled by position, so the order must match the struct's: storage, attributes, type.
    return {row.storage, row.flags, type};
}

// Storage and attributes are bit masks, hence the test of one bit and not a comparison.
int IsBoolean(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skBoolean) != 0; }
int IsByte(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skByte) != 0; }
int IsShort(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skShort) != 0; }
int IsLong(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skLong) != 0; }
int IsFloat(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skFloat) != 0; }
int IsDouble(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skDouble) != 0; }
int IsString(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skText) != 0; }
int IsBinary(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skBinary) != 0; }
int IsMemo(tSurveyFieldTypes t) { return (TypeFlags(t).storage & skMemo) != 0; }
int IsRecordID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaRecordID) != 0; }
int IsPointID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaPointID) != 0; }
int IsSysRecordID(tSurveyFieldTypes t) { return (TypeFlags(t).attributes & sfaSysRecordID) != 0; }

void ResetFieldTypeDefaults()
{
    TheFieldTypeDefaults().longs.Clear();
    TheFieldTypeDefaults().doubles.Clear();
    // The counter moves on and does not return to 1, or a caller could take the reset store for
    // one it had already seen.
    ++TheFieldTypeDefaults().change;
}

std::uint64_t FieldTypeDefaultsChange() { return TheFieldTypeDefaults().change; }
