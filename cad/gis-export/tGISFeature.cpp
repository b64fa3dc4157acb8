/*
 * Turns the attribute values of exported features into text, and completes and checks a feature's
 * list of values. A value holds its raw data and a pointer to its definition; AsString takes the
 * width, converter or menu items from that definition, so the definition must outlive the value.
 * The values that are known are added first, then CompleteValues adds missing ones for the
 * definitions left over, and Check compares the list with the class.
 */
#include "cad/gis-export/tGISFeature.h"

#include "cad/gis-export/tGISLog.h"
#include "engine/base/StringHelpers.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tTimeConverter.h"

namespace {

constexpr const char* kGISFeatureError = "An unexpected error has occurred in GIS data transfer.";

// The byte length of the first n characters of a UTF-8 text (all of it when it has fewer).
int Utf8PrefixBytes(const tString& text, int n)
{
    const char* s = text.GetString();
    const int length = text.GetLength();
    int chars = 0;
    for (int i = 0; i < length; ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // just before a lead byte. For "aéb" (4 bytes) and n = 2 the answer is 3: one byte for a
        // and two for é.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n)
                return i;
            ++chars;
        }
    }
    return length;
}

}  // namespace

tGISAttributeValue::~tGISAttributeValue() = default;

void tGISTextValueBase::SetText(const tString& text)
{
    // The width counts characters, not bytes. Without a definition, or with a negative width, it
    // is 0: the text is stored empty, yet the value is no longer null.
    const std::int32_t width = Definition() ? Definition()->Width() : 0;
    text_ = text.Mid(0, Utf8PrefixBytes(text, width < 0 ? 0 : width));
    SetNull(0);
}

tString tGISRealAttributeValue::AsString() const
{
    if (IsNull() || !Definition())
        return tString();
    // The static_cast below relies on this test: a definition of another kind gives null here and
    // the text stays empty.
    const tGISAttributeDefn* d = Definition()->IsKindOf(tGISAttributeDefn::kReal);
    if (!d)
        return tString();
    const auto* real = static_cast<const tGISRealAttributeDefn*>(d);
    tString text = real->Converter().AsString(value_);
    const std::int32_t width = real->Width();
    if (text.GetLength() <= width)
        return text;
    const tString separator = real->Converter().GetDecimalSeparator();
    // Without a separator the whole text counts as digits that must not be cut. With a point as
    // separator, 123.4567 at width 6 becomes 123.45, cut and not rounded; -1234.5 at width 4
    // becomes empty, because its sign and four digits need 5 and a shorter text would be another
    // number.
    const int point = separator.IsEmpty() ? -1 : text.Find(separator.GetString());
    const int whole = point < 0 ? text.GetLength() : point;
    if (whole > width) {
        GISModelLog().Log(2, "The value %s of the field %s is wider than its %d characters; it is left empty.",
                          text.GetString(), real->Name().GetString(), static_cast<int>(width));
        return tString();
    }
    TruncateString(text, width);
    return text;
}

tString tGISDateAttributeValue::AsString() const
{
    if (IsNull() || !Definition())
        return tString();
    const tGISAttributeDefn* d = Definition()->IsKindOf(tGISAttributeDefn::kDate);
    // The mask belongs to the definition's converter, so changing it there also changes the text
    // of values made earlier.
    return d ? static_cast<const tGISDateAttributeDefn*>(d)->Converter().ToString(value_) : tString();
}

tString tGISTimeAttributeValue::AsString() const
{
    if (IsNull() || !Definition())
        return tString();
    const tGISAttributeDefn* d = Definition()->IsKindOf(tGISAttributeDefn::kTime);
    return d ? static_cast<const tGISTimeAttributeDefn*>(d)->Converter().ToString(value_) : tString();
}

tString tGISMenuAttributeValue::AsString() const
{
    if (IsNull() || !Definition())
        return tString();
    const tGISAttributeDefn* d = Definition()->IsKindOf(tGISAttributeDefn::kMenu);
    if (!d)
        return tString();
    const tGISMenuItemList& items = static_cast<const tGISMenuAttributeDefn*>(d)->Items();
    // The value keeps a position in the definition's menu, not a text, so inserting or reordering
    // items later changes what it reads as.
    if (index_ < 0 || index_ >= items.Count())
        return tString();
    const tGISMenuItem* item = items.At(index_);
    switch (type_) {
    case 0: return item->First();
    case 1: return item->Second();
    case 2: return item->Third();
    default: return tString();
    }
}

// The caller owns the value returned.
tGISAttributeValue* MakeMissingValue(const tGISAttributeDefn* definition)
{
    switch (definition ? definition->TypeID() : 0) {
    case tGISAttributeDefn::kText: return new tGISTextAttributeValue(definition);
    case tGISAttributeDefn::kReal: return new tGISRealAttributeValue(definition);
    case tGISAttributeDefn::kDate: return new tGISDateAttributeValue(definition);
    case tGISAttributeDefn::kTime: return new tGISTimeAttributeValue(definition);
    case tGISAttributeDefn::kMenu: return new tGISMenuAttributeValue(definition);
    case tGISAttributeDefn::kFileName: return new tGISFileNameAttributeValue(definition);
    default: return nullptr;
    }
}

tGISAttributeList::tGISAttributeList(const tGISAttributeList& other) : tPointerDynamicArray<tGISAttributeValue>(16)
{
    // Clones keep the definition pointers of their originals, so FindByDefinition works on the
    // copy with the same definition objects.
    for (std::int32_t i = 0; i < other.Count(); ++i) {
        tGISAttributeValue* copy = other.At(i)->Clone();
        Add(copy);
    }
}

tGISAttributeValue* tGISAttributeList::FindByDefinition(const tGISAttributeDefn* definition) const
{
    for (std::int32_t i = 0; i < Count(); ++i)
        if (At(i)->Definition() == definition)
            return At(i);
    return nullptr;
}

// The three owned objects are created here and not replaced later, which lets the accessors
// dereference them without a null test.
tGISFeature::tGISFeature(const tGISFeatureDefn* definition, std::int32_t identifier)
    : identifier_(identifier), definition_(definition), vertices_(std::make_unique<tGISVertexStatsList>()),
      values_(std::make_unique<tGISAttributeList>()), reference_(std::make_unique<tGISVertex>())
{
}

tGISFeature::~tGISFeature() = default;

void tGISFeature::CompleteValues()
{
    if (!definition_)
        return;
    const tGISAttributeDefnList& list = definition_->Definitions();
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const tGISAttributeDefn* d = list.At(i);
        // Definitions that already have a value are skipped, so a second call adds nothing.
        if (values_->FindByDefinition(d))
            continue;
        if (tGISAttributeValue* missing = MakeMissingValue(d))
            values_->Add(missing);
    }
}

tOptionalString tGISFeature::Check() const
{
    const std::int32_t definitions = definition_ ? definition_->Definitions().Count() : 0;
    // A definition for which MakeMissingValue gave null leaves the list short, and the feature
    // fails here.
    if (values_->Count() != definitions)
        return tOptionalString(tString(kGISFeatureError));
    for (std::int32_t i = 0; i < values_->Count(); ++i) {
        const tGISAttributeDefn* d = values_->At(i)->Definition();
        if (!d || definition_->Definitions().IndexOf(*d) < 0)
            return tOptionalString(tString(kGISFeatureError));
    }
    return tOptionalString();
}

tGISFeatureGroupList::~tGISFeatureGroupList() { tGISFeatureGroupList::DeleteAll(); }

void tGISFeatureGroupList::DeleteAll()
{
    // Going from the end keeps the indexes still to be visited valid while the list shrinks.
    for (std::int32_t i = Count() - 1; i >= 0; --i)
        delete RemoveAt(i);
}

tGISFeatureGroup* tGISFeatureGroupList::FindByName(const tString& name) const
{
    // Groups without a class are passed over.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (At(i)->Definition() && At(i)->Definition()->Name() == name)
            return At(i);
    return nullptr;
}
