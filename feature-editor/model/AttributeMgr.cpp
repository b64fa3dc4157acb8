/*
 * Implements the attributes of a feature code: copying, comparing, writing as source text and
 * writing to a dictionary. TFeatureCodeAttributes holds a mixed list and passes the work to its
 * items, whose classes add their own fields to the shared ones of TAttributeBase. WriteSource puts
 * a common frame around the lines that WriteOwnLines supplies. Copying a list goes through the
 * registry in AttributeClasses, which links a type name to a function that makes an empty object.
 * A numeric Default of 1e308 or more counts as not set.
 */
#include "feature-editor/model/AttributeMgr.h"

#include "feature-editor/dictionary/sussfile.h"
#include "feature-editor/model/FeatureCodeMgr.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"

#include <cstdio>

namespace {
// Equal ignoring case by the user's locale, as the library compares names.
bool sameText(const std::string& a, const std::string& b) { return SameText(a, b); }

template <class T>
std::unique_ptr<TAttributeBase> make(TFeatureCodeAttributes* owner)
{
    return std::make_unique<T>(owner);
}
} // namespace

std::string BooleanText(bool value) { return LoadLangString(value ? 23333 : 23334); }

// Reads what BooleanText wrote in the same language, and the English words too. Spaces are
// stripped first, but case counts: "true" is refused unless the language string is spelled that
// way. Empty and unknown text raise EConvertError with different messages.
bool TextToBoolean(const std::string& text)
{
    const std::string s = StripSpaces(text);
    if (s.empty())
        throw EConvertError(LoadLangString(22059));
    if (s == LoadLangString(23333) || s == "True")
        return true;
    if (s == LoadLangString(23334) || s == "False")
        return false;
    throw EConvertError(LoadLangString(22060));
}

// Prints up to 15 significant digits without trailing zeros: 2.50 gives "2.5" and 1e20 gives
// "1e+20". From 1e308 up the result is "?", which StrToFloatDot turns back into 1e308.
std::string FloatToStrDot(long double value)
{
    if (value >= 1e308L)
        return "?";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(value));
    return buf;
}

long double StrToFloatDot(const std::string& text)
{
    if (text == "?")
        return 1e308L;
    // StrToFloat goes by the global DecimalSeparator, so it is switched to a dot for this one
    // call. It has to be put back on the error path as well, or later conversions would go on
    // using the dot.
    const char saved = DecimalSeparator;
    DecimalSeparator = '.';
    try {
        long double v = StrToFloat(text);
        DecimalSeparator = saved;
        return v;
    } catch (...) {
        DecimalSeparator = saved;
        throw;
    }
}

// The key is the number of a language string, so the word before ":=" depends on the language in
// use.
std::string TAttributeBase::Line(unsigned key, const std::string& value)
{
    return ";<--   " + LoadLangString(key) + ":=" + value;
}

std::string TAttributeBase::QuotedLine(unsigned key, const std::string& value)
{
    return ";<--   " + LoadLangString(key) + ":=\"" + value + "\"";
}

// Owner is copied as well, so a caller that puts the copy in another list has to set it again, as
// TFeatureCodeAttributes::Assign does.
void TAttributeBase::Assign(const TAttributeBase& source)
{
    Owner = source.Owner;
    Name = source.Name;
    Comment = source.Comment;
    FieldEntry = source.FieldEntry;
}

// Owner is not compared, so attributes in two different lists can be equal.
bool TAttributeBase::IsEqual(const TAttributeBase& other) const
{
    return sameText(Name, other.Name) && sameText(Comment, other.Comment) && FieldEntry == other.FieldEntry;
}

// An attribute without a name writes nothing, not even the BEGIN and END frame. The empty comment
// is left out too, and a separator has no field entry to write.
void TAttributeBase::WriteSource(TStringList& lines) const
{
    if (Name.empty())
        return;
    lines.Add(";<-- ATTRIBUTE " + KindWord());
    lines.Add(";<-- BEGIN");
    lines.Add(QuotedLine(22347, Name));
    if (!Comment.empty())
        lines.Add(QuotedLine(22348, Comment));
    if (TypeName() != "Separator")
        lines.Add(Line(22349, std::to_string(FieldEntry)));
    WriteOwnLines(lines);
    lines.Add(";<-- END");
}

void TMenuAttribute::Assign(const TAttributeBase& source)
{
    TAttributeBase::Assign(source);
    // From another type of attribute just the shared fields are taken, and Values stays as it was.
    // The Assign methods of the numeric, text, date and time attributes work the same way.
    if (auto* s = dynamic_cast<const TMenuAttribute*>(&source))
        Values = s->Values;
}

bool TMenuAttribute::IsEqual(const TAttributeBase& other) const
{
    auto* o = dynamic_cast<const TMenuAttribute*>(&other);
    // The sizes are compared first, since the loop uses one index for both lists. The same values
    // in another order are not equal.
    if (!TAttributeBase::IsEqual(other) || !o || o->Values.size() != Values.size())
        return false;
    for (size_t i = 0; i < Values.size(); ++i) {
        const TMenuValue &a = Values[i], &b = o->Values[i];
        if (!sameText(a.Name, b.Name) || !sameText(a.Code1, b.Code1) || !sameText(a.Code2, b.Code2) ||
            a.IsDefault != b.IsDefault)
            return false;
    }
    return true;
}

// Writes one line per value with its parts joined by bars: Stone with codes S and 2 gives
// "Stone|S|2|" followed by the word for its default flag.
void TMenuAttribute::WriteOwnLines(TStringList& lines) const
{
    for (const TMenuValue& v : Values)
        lines.Add(QuotedLine(22357, v.Name + "|" + v.Code1 + "|" + v.Code2 + "|" + BooleanText(v.IsDefault)));
}

void TNumericAttribute::Assign(const TAttributeBase& source)
{
    TAttributeBase::Assign(source);
    if (auto* s = dynamic_cast<const TNumericAttribute*>(&source)) {
        Minimum = s->Minimum;
        Maximum = s->Maximum;
        Default = s->Default;
        DecimalPlaces = s->DecimalPlaces;
    }
}

// The numbers must match exactly; there is no tolerance for rounding.
bool TNumericAttribute::IsEqual(const TAttributeBase& other) const
{
    auto* o = dynamic_cast<const TNumericAttribute*>(&other);
    return TAttributeBase::IsEqual(other) && o && Minimum == o->Minimum && Maximum == o->Maximum &&
           Default == o->Default && DecimalPlaces == o->DecimalPlaces;
}

void TNumericAttribute::WriteOwnLines(TStringList& lines) const
{
    lines.Add(Line(22359, FloatToStrDot(Minimum)));
    lines.Add(Line(22361, FloatToStrDot(Maximum)));
    // An unset Default leaves its line out, while a Minimum or Maximum of that size is written as
    // "?".
    if (Default < 1e308L)
        lines.Add(Line(22363, FloatToStrDot(Default)));
    lines.Add(Line(22365, std::to_string(DecimalPlaces)));
}

void TTextAttribute::Assign(const TAttributeBase& source)
{
    TAttributeBase::Assign(source);
    if (auto* s = dynamic_cast<const TTextAttribute*>(&source))
        Length = s->Length;
}

bool TTextAttribute::IsEqual(const TAttributeBase& other) const
{
    auto* o = dynamic_cast<const TTextAttribute*>(&other);
    return TAttributeBase::IsEqual(other) && o && Length == o->Length;
}

void TTextAttribute::WriteOwnLines(TStringList& lines) const { lines.Add(Line(22369, std::to_string(Length))); }

void TDateAttribute::Assign(const TAttributeBase& source)
{
    TAttributeBase::Assign(source);
    if (auto* s = dynamic_cast<const TDateAttribute*>(&source)) {
        AutoGenerate = s->AutoGenerate;
        DateFormat = s->DateFormat;
    }
}

bool TDateAttribute::IsEqual(const TAttributeBase& other) const
{
    auto* o = dynamic_cast<const TDateAttribute*>(&other);
    return TAttributeBase::IsEqual(other) && o && AutoGenerate == o->AutoGenerate && DateFormat == o->DateFormat;
}

// The flag uses the same key as in TTimeAttribute, but the format keys of the two types differ.
void TDateAttribute::WriteOwnLines(TStringList& lines) const
{
    lines.Add(Line(22351, BooleanText(AutoGenerate)));
    lines.Add(Line(22353, std::to_string(DateFormat)));
}

void TTimeAttribute::Assign(const TAttributeBase& source)
{
    TAttributeBase::Assign(source);
    if (auto* s = dynamic_cast<const TTimeAttribute*>(&source)) {
        AutoGenerate = s->AutoGenerate;
        TimeFormat = s->TimeFormat;
    }
}

bool TTimeAttribute::IsEqual(const TAttributeBase& other) const
{
    auto* o = dynamic_cast<const TTimeAttribute*>(&other);
    return TAttributeBase::IsEqual(other) && o && AutoGenerate == o->AutoGenerate && TimeFormat == o->TimeFormat;
}

void TTimeAttribute::WriteOwnLines(TStringList& lines) const
{
    lines.Add(Line(22351, BooleanText(AutoGenerate)));
    lines.Add(Line(22372, std::to_string(TimeFormat)));
}

// The names must equal the TypeName() of their classes, apart from case; otherwise
// TFeatureCodeAttributes::Assign leaves such attributes out of a copy. The table is built on the
// first call and not changed afterwards, so pointers from FindClass stay valid.
const std::vector<TAttributeClass>& AttributeClasses()
{
    static const std::vector<TAttributeClass> classes = {
        {"Menu", make<TMenuAttribute>},         {"Numeric", make<TNumericAttribute>},
        {"Text", make<TTextAttribute>},         {"Date", make<TDateAttribute>},
        {"Time", make<TTimeAttribute>},         {"File name", make<TFileNameAttribute>},
        {"Separator", make<TSeparatorAttribute>},
    };
    return classes;
}

const TAttributeClass* TFeatureCodeAttributes::FindClass(const std::string& typeName) const
{
    for (const TAttributeClass& c : AttributeClasses())
        if (sameText(c.TypeName, typeName))
            return &c;
    return nullptr;
}

// The source must be a different object, because Items is emptied before the source is read. Null
// entries are skipped, so the copy can be shorter than its source.
void TFeatureCodeAttributes::Assign(const TFeatureCodeAttributes& source)
{
    Items.clear();
    for (const auto& a : source.Items) {
        if (!a)
            continue;
        // An attribute of a type the registry does not know cannot be made again: it is left out.
        const TAttributeClass* c = FindClass(a->TypeName());
        if (!c)
            continue;
        auto copy = c->Make(this);
        copy->Assign(*a);
        // The Assign call has just copied the source's Owner, so this line must come after it.
        copy->Owner = this;
        Items.push_back(std::move(copy));
    }
}

void TFeatureCodeAttributes::WriteSource(TStringList& lines) const
{
    for (const auto& a : Items)
        if (a)
            a->WriteSource(lines);
}

// Compares position by position, so order counts. A null entry equals just another null entry.
bool TFeatureCodeAttributes::IsEqual(const TFeatureCodeAttributes& other) const
{
    if (Items.size() != other.Items.size())
        return false;
    for (size_t i = 0; i < Items.size(); ++i) {
        const TAttributeBase* a = Items[i].get();
        const TAttributeBase* b = other.Items[i].get();
        if (!a || !b) {
            if (a != b)
                return false;
        } else if (!a->IsEqual(*b)) {
            return false;
        }
    }
    return true;
}

void TMenuAttribute::WriteToDictionary(TSusxddfState& w) const
{
    if (Values.empty())
        return;
    // Positions count from 1, and 0 means no default. With several defaults the first one wins:
    // flags no, yes, yes give 2.
    int defaultItem = 0;
    for (size_t i = 0; i < Values.size() && defaultItem == 0; ++i)
        if (Values[i].IsDefault)
            defaultItem = static_cast<int>(i) + 1;
    // The menu goes first, because AddMenuValue is not told which menu a value belongs to.
    w.AddMenuAttribute(Name, Comment, FieldEntry, defaultItem);
    for (const TMenuValue& v : Values)
        w.AddMenuValue(v.Name, v.Code1, v.Code2);
}

// A Default of 1e308 or more goes out as exactly 1e308. Where long double is wider than double, it
// can hold values that a double cannot, and the comparison keeps those out of the cast.
void TNumericAttribute::WriteToDictionary(TSusxddfState& w) const
{
    w.AddNumericAttribute(Name, Comment, FieldEntry, static_cast<double>(Minimum), static_cast<double>(Maximum),
                          Default >= 1e308L ? 1e308 : static_cast<double>(Default), DecimalPlaces);
}

void TTextAttribute::WriteToDictionary(TSusxddfState& w) const { w.AddTextAttribute(Name, Comment, FieldEntry, Length); }

void TDateAttribute::WriteToDictionary(TSusxddfState& w) const
{
    w.AddDateAttribute(Name, Comment, FieldEntry, AutoGenerate, DateFormat);
}

void TTimeAttribute::WriteToDictionary(TSusxddfState& w) const
{
    w.AddTimeAttribute(Name, Comment, FieldEntry, AutoGenerate, TimeFormat);
}

void TFileNameAttribute::WriteToDictionary(TSusxddfState& w) const { w.AddFileNameAttribute(Name, Comment, FieldEntry); }

void TSeparatorAttribute::WriteToDictionary(TSusxddfState& w) const { w.AddSeparator(Name, Comment); }

// The dictionary gets the attributes in the order of Items, and null entries are skipped.
void TFeatureCodeAttributes::WriteToDictionary(TSusxddfState& w) const
{
    for (const auto& a : Items)
        if (a)
            a->WriteToDictionary(w);
}

// These names come from the language strings and suit display. Look-ups have to go by TypeName(),
// which is what FindClass compares with the registry.
std::string TMenuAttribute::DisplayTypeName() const { return LoadLangString(22701); }
std::string TNumericAttribute::DisplayTypeName() const { return LoadLangString(22703); }
std::string TTextAttribute::DisplayTypeName() const { return LoadLangString(22705); }
std::string TDateAttribute::DisplayTypeName() const { return LoadLangString(22707); }
std::string TTimeAttribute::DisplayTypeName() const { return LoadLangString(22709); }
std::string TFileNameAttribute::DisplayTypeName() const { return LoadLangString(22711); }
std::string TSeparatorAttribute::DisplayTypeName() const { return LoadLangString(22713); }
