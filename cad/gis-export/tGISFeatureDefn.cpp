/*
 * Copies, compares and logs feature classes, sets date and time masks across a whole schema, and
 * makes the names under which the classes can be written. The masks go into the converters of the
 * attribute definitions, where the values look them up when they are turned into text. Unique
 * names are built up in one growing list, so the order of the classes decides which of two equal
 * names stays without a number.
 */
#include "cad/gis-export/tGISFeatureDefn.h"

#include "cad/gis-export/tGISLog.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/tMask.h"
#include "engine/units/tTimeConverter.h"

#include <algorithm>

tGISFeatureDefn::~tGISFeatureDefn() = default;

tGISFeatureDefn* tGISFeatureDefn::Clone() const
{
    auto* copy = new tGISFeatureDefn(name_, kind_);
    for (std::int32_t i = 0; i < definitions_.Count(); ++i) {
        tGISAttributeDefn* d = definitions_.At(i)->Clone();
        copy->definitions_.Add(d);
    }
    return copy;
}

void tGISFeatureDefn::WriteLog() const
{
    GISModelLog().Log(2, "%s - %s", name_.GetString(), KindName(kind_).GetString());
    definitions_.WriteLog();
}

bool tGISFeatureDefn::IsEqual(const tGISFeatureDefn& other) const
{
    return kind_ == other.kind_ && name_ == other.name_ && definitions_.IsEqual(other.definitions_);
}

tString tGISFeatureDefn::KindName(std::int32_t kind)
{
    return kind >= 0 && kind <= 2 ? tString("An unexpected error has occurred in GIS data transfer.") : tString();
}

void tGISFeatureSchema::WriteLogWithTitle(const tString& title) const
{
    if (!title.IsEmpty()) {
        // The title is passed as an argument, not as the format, so a percent sign in it is
        // printed as it stands.
        GISModelLog().Log(2, "%s", title.GetString());
        GISModelLog().Log(2, "%s", tString('-', title.GetLength()).GetString());
    }
    WriteLog();
}

namespace {

// Kind must be the class that typeId stands for, since the cast after IsKindOf is not checked
// again.
template <class Kind>
void SetMasks(tGISFeatureSchema& schema, std::uint16_t typeId, const tMask& mask)
{
    for (std::int32_t i = 0; i < schema.Count(); ++i) {
        tGISAttributeDefnList& list = schema.At(i)->Definitions();
        for (std::int32_t j = 0; j < list.Count(); ++j)
            if (tGISAttributeDefn* d = list.At(j)->IsKindOf(typeId))
                static_cast<Kind*>(d)->Converter().Format(mask);
    }
}

}  // namespace

void tGISFeatureSchema::SetDateFormat(const tMask& mask)
{
    SetMasks<tGISDateAttributeDefn>(*this, tGISAttributeDefn::kDate, mask);
}

void tGISFeatureSchema::SetTimeFormat(const tMask& mask)
{
    SetMasks<tGISTimeAttributeDefn>(*this, tGISAttributeDefn::kTime, mask);
}

tArrayOfStrings tGISFeatureSchema::UniqueNames(std::int32_t maximum) const
{
    tArrayOfStrings names;
    for (std::int32_t i = 0; i < Count(); ++i)
        MakeUniqueName(names, At(i)->Name(), maximum);
    return names;
}

tString MakeUniqueName(tArrayOfStrings& names, const tString& name, std::int32_t maximum)
{
    const tString base0 = name.Strip(tString::StripAll, " :;?|`',.*()[]{}<>\"\\/", true);
    // The cut comes before the search, so long names that differ only past the maximum are also
    // told apart by number.
    tString base = base0;
    TruncateString(base, maximum);
    auto taken = [&names](const tString& candidate) {
        for (int i = 0; i < names.GetSize(); ++i)
            if (names[i] == candidate)
                return true;
        return false;
    };
    tString result = base;
    for (int n = 1; taken(result);) {
        ++n;
        tString digits;
        digits.AppendFormat("%d", n);
        tString cut = base;
        // Each try starts again from the base and makes room for its digits. With maximum 8, a
        // second "Boundary" becomes "Boundar2", a third "Boundar3" and a tenth "Bounda10".
        TruncateString(cut, std::max(0, maximum - digits.GetLength()));
        result = cut + digits;
    }
    names.Add(result);
    return result;
}
