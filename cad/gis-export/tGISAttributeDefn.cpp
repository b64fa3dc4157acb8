/*
 * Implements how the field definitions compare, copy and log themselves. Equality runs in two
 * steps: the base compares type id, name and tag, and the kinds with more to compare cast the
 * other side only after that has passed. The kinds that own a converter or an item list duplicate
 * it when copied, so a change to one definition does not reach its clone. Diagnostic lines go
 * through one helper that fills markers, indents and logs, and a menu logs its own line before
 * those of its items.
 */
#include "cad/gis-export/tGISAttributeDefn.h"

#include "cad/gis-export/tGISLog.h"
#include "engine/base/tMask.h"
#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tTimeConverter.h"

#include <initializer_list>

namespace {

// The fixed text of the definitions' diagnostic lines; its markers "^1", "^2"... take values.
constexpr const char* kGISLogLine = "An unexpected error has occurred in GIS data transfer.";
constexpr int kGISLogIndent = 4;

void GISLogLine(int indentation, std::initializer_list<tString> values)
{
    tString line = kGISLogLine;
    int marker = 1;
    for (const tString& value : values) {
        tString name;
        name.AppendFormat("^%d", marker++);
        line = line.Replace(name.GetString(), value.GetString());
    }
    // Pad is given a total length, so the indentation is added to the current length: the 54
    // characters of the fixed text with an indentation of 4 become 58, with the new ones on the
    // left.
    line = line.Pad(line.GetLength() + indentation, tString::PadLeft);
    // The text is passed as an argument and not as the format, so a percent sign in a definition's
    // name is not read as a format code.
    GISModelLog().Log(2, "%s", line.GetString());
}

tString Unsigned(std::uint32_t v)
{
    tString s;
    s.AppendFormat("%u", v);
    return s;
}

}  // namespace

// ---- the base ----------------------------------------------------------------------------------

tGISAttributeDefn::~tGISAttributeDefn() = default;

bool tGISAttributeDefn::IsEqual(const tGISAttributeDefn& other) const
{
    // The type id test is what makes the casts in the overrides valid. The second text takes no
    // part in the comparison.
    return TypeID() == other.TypeID() && name_ == other.name_ && tag_ == other.tag_;
}

void tGISAttributeDefn::WriteLog() const { GISModelLog().Log(3, "%s", "tGISAttributeDefn Base class Log called"); }

tGISAttributeDefn* tGISAttributeDefn::IsKindOf(std::uint16_t typeId) { return typeId == kBase ? this : nullptr; }

// ---- text and file name ------------------------------------------------------------------------

bool tGISTextAttributeDefn::IsEqual(const tGISAttributeDefn& other) const
{
    return tGISAttributeDefn::IsEqual(other) && static_cast<const tGISTextAttributeDefn&>(other).width_ == width_;
}

void tGISTextAttributeDefn::WriteLog() const { GISLogLine(kGISLogIndent, {Name(), Unsigned(width_)}); }

bool tGISFileNameAttributeDefn::IsEqual(const tGISAttributeDefn& other) const
{
    return tGISAttributeDefn::IsEqual(other) && static_cast<const tGISFileNameAttributeDefn&>(other).width_ == width_;
}

void tGISFileNameAttributeDefn::WriteLog() const { GISLogLine(kGISLogIndent, {Name(), Unsigned(width_)}); }

// ---- real --------------------------------------------------------------------------------------

tGISRealAttributeDefn::tGISRealAttributeDefn(const tString& name)
    : tGISAttributeDefn(name), converter_(std::make_unique<tCOMRealConverter>())
{
}

// A unique_ptr cannot be copied, so the converter is cloned. Clone() goes through this
// constructor, so a field added to the class must be added here too or clones lose it.
tGISRealAttributeDefn::tGISRealAttributeDefn(const tGISRealAttributeDefn& other)
    : tGISAttributeDefn(other), converter_(other.converter_->Clone()), width_(other.width_)
{
    for (int i = 0; i < 3; ++i)
        reals_[i] = other.reals_[i];
}

// Defaulted here because the header only forward-declares the converter, and unique_ptr needs its
// full type to delete it.
tGISRealAttributeDefn::~tGISRealAttributeDefn() = default;

std::int32_t tGISRealAttributeDefn::DecimalPlaces() const { return static_cast<std::int32_t>(converter_->GetDecimalPlaces()); }

bool tGISRealAttributeDefn::IsEqual(const tGISAttributeDefn& other) const
{
    // Width and the three reals do not count: two definitions with 3 decimal places and widths 10
    // and 12 are equal if the base test passes.
    return tGISAttributeDefn::IsEqual(other) &&
           static_cast<const tGISRealAttributeDefn&>(other).DecimalPlaces() == DecimalPlaces();
}

void tGISRealAttributeDefn::WriteLog() const
{
    tString places;
    places.AppendFormat("%d", DecimalPlaces());
    GISLogLine(kGISLogIndent, {Name(), places, converter_->AsString(reals_[0]), converter_->AsString(reals_[1]),
                               converter_->AsString(reals_[2])});
}

// ---- date and time -----------------------------------------------------------------------------

tGISDateAttributeDefn::tGISDateAttributeDefn(const tString& name)
    : tGISAttributeDefn(name), converter_(std::make_unique<tTimeConverter>())
{
    converter_->Format(tMask("{DD}-{MMM}-{YYYY}"));
}

tGISDateAttributeDefn::tGISDateAttributeDefn(const tGISDateAttributeDefn& other)
    : tGISAttributeDefn(other), converter_(std::make_unique<tTimeConverter>(*other.converter_))
{
    unused_[0] = other.unused_[0];
    unused_[1] = other.unused_[1];
}

tGISDateAttributeDefn::~tGISDateAttributeDefn() = default;

// Measured on each call and not stored, because Converter() lets a caller change the mask at any
// time.
std::int32_t tGISDateAttributeDefn::Width() const { return converter_->ToString(tDate(1999, 12, 31)).GetLength(); }

void tGISDateAttributeDefn::WriteLog() const { GISLogLine(kGISLogIndent, {Name()}); }

tGISTimeAttributeDefn::tGISTimeAttributeDefn(const tString& name)
    : tGISAttributeDefn(name), converter_(std::make_unique<tTimeConverter>())
{
    converter_->Format(tMask("{hh}:{mm}:{ss}{xm}"));
}

tGISTimeAttributeDefn::tGISTimeAttributeDefn(const tGISTimeAttributeDefn& other)
    : tGISAttributeDefn(other), converter_(std::make_unique<tTimeConverter>(*other.converter_)), unused_(other.unused_)
{
}

tGISTimeAttributeDefn::~tGISTimeAttributeDefn() = default;

std::int32_t tGISTimeAttributeDefn::Width() const
{
    // Hours, minutes and seconds of the sample all have two digits, so the result is not shortened
    // under a mask without leading zeros.
    return converter_->ToString(tTimeOfDay(11, 59, 59, 999)).GetLength();
}

void tGISTimeAttributeDefn::WriteLog() const { GISLogLine(kGISLogIndent, {Name()}); }

// ---- menu --------------------------------------------------------------------------------------

tGISMenuItem::~tGISMenuItem() = default;

bool tGISMenuItem::IsEqual(const tGISMenuItem& other) const
{
    return texts_[0] == other.texts_[0] && texts_[1] == other.texts_[1] && texts_[2] == other.texts_[2];
}

// Twice the indentation of a definition, 8 against 4, sets the items below the line of their menu.
void tGISMenuItem::WriteLog() const { GISLogLine(2 * kGISLogIndent, {texts_[0], texts_[1], texts_[2]}); }

tGISMenuAttributeDefn::tGISMenuAttributeDefn(const tString& name, std::int32_t width)
    : tGISAttributeDefn(name), width_(width), items_(std::make_unique<tGISMenuItemList>())
{
}

// The list's copy constructor clones the items in their order, so the copied selection index still
// points at the same entry.
tGISMenuAttributeDefn::tGISMenuAttributeDefn(const tGISMenuAttributeDefn& other)
    : tGISAttributeDefn(other), width_(other.width_), items_(std::make_unique<tGISMenuItemList>(*other.items_)),
      selection_(other.selection_)
{
}

tGISMenuAttributeDefn::~tGISMenuAttributeDefn() = default;

bool tGISMenuAttributeDefn::IsEqual(const tGISAttributeDefn& other) const
{
    if (!tGISAttributeDefn::IsEqual(other))
        return false;
    const auto& menu = static_cast<const tGISMenuAttributeDefn&>(other);
    // The list test is one-sided, so with repeated items the result can depend on which menu is
    // asked. The width is not compared.
    return items_->IsEqual(*menu.items_) && selection_ == menu.selection_;
}

void tGISMenuAttributeDefn::Dump() const { items_->Dump(); }

void tGISMenuAttributeDefn::WriteLog() const
{
    GISLogLine(kGISLogIndent, {Name()});
    items_->WriteLog();
}
