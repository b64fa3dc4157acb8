/*
 * Keeps named values in a skip list keyed by lower-case name and hands out the address of a stored
 * value together with its type. The Value overloads all end in Add, so names match without regard
 * to case; GetValue then picks the member of the entry that fits the storage kind of the type. The
 * address points into the entry itself, so it is good only while this object lives.
 */
#include "engine/macros/tMacroCustomization.h"

tMacroCustomization::tMacroCustomization() = default;
tMacroCustomization::~tMacroCustomization() = default;

void tMacroCustomization::NullString(tString text)
{
    if (!null_) null_ = std::make_unique<tString>();
    *null_ = text;
}

void tMacroCustomization::Add(const tString& name, Entry entry)
{
    values_.Insert(name.Lower(), std::move(entry));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes, signed char value)
{
    Entry e;
    e.type = sftLong;
    e.integer = value;
    Add(name, std::move(e));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes, bool value)
{
    Entry e;
    e.type = sftLong;
    e.integer = value ? 1 : 0;
    Add(name, std::move(e));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes, short value)
{
    Entry e;
    e.type = sftLong;
    e.integer = value;
    Add(name, std::move(e));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes type, long value)
{
    Entry e;
    e.type = type;
    // The member is 32 bits wide whatever the platform's long is, because the address GetValue
    // returns is read as a 32-bit integer.
    e.integer = static_cast<std::int32_t>(value);
    Add(name, std::move(e));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes type, double value)
{
    Entry e;
    e.type = type;
    e.real = value;
    Add(name, std::move(e));
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes type, tString value)
{
    Value(name, type, value, 0);
}

void tMacroCustomization::Value(tString name, tSurveyFieldTypes type, const char* value)
{
    Value(name, type, tString(value), 0);
}

void tMacroCustomization::Value(const tString& name, tSurveyFieldTypes type, const tString& value, int isHTML)
{
    Entry e;
    e.type = type;
    e.text = value;
    e.isHTML = isHTML != 0;
    Add(name, std::move(e));
}

void tMacroCustomization::RemoveHTMLCharacters(tString& text)
{
    // The order matters: with line feeds replaced first, the "<" of each new "<BR>" would itself
    // become "&lt;".
    text = text.Replace("<", "&lt;").Replace("\n", "<BR>");
}

bool tMacroCustomization::IsHTMLValue(const tString& nameKey) const
{
    const Entry* e = values_.Find(nameKey.Lower());
    return e && IsString(e->type) && e->isHTML;
}

void* tMacroCustomization::GetValue(tString name, tSurveyFieldTypes& type)
{
    Entry* e = values_.Find(name.Lower());
    if (!e) return nullptr;
    type = e->type;
    if (IsBoolean(e->type) || IsByte(e->type) || IsShort(e->type) || IsLong(e->type)) return &e->integer;
    if (IsDouble(e->type)) return &e->real;
    if (IsString(e->type)) return &e->text;
    return nullptr;
}
