#pragma once
// Named values that a caller hands to the macro interpreter besides the record: a section's
// numbers, computed values, captions. The interpreter asks the customisation first for every macro.
// Also carries the text written for null reals and the standard punctuation option.
#include "engine/base/tString.h"
#include "engine/macros/tSkipList.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <cstdint>
#include <memory>

class tMacroCustomization {
public:
    tMacroCustomization();
    virtual ~tMacroCustomization();
    tMacroCustomization(const tMacroCustomization&) = delete;
    tMacroCustomization& operator=(const tMacroCustomization&) = delete;

    void NullString(tString text);
    void StandardPunctuation(int on) { standardPunctuation_ = on; }
    void Scope(tString name) { scope_ = name.Lower(); }

    // Small integers and booleans are stored as the plain 32-bit integer type 9.
    void Value(tString name, tSurveyFieldTypes type, signed char value);
    void Value(tString name, tSurveyFieldTypes type, bool value);
    void Value(tString name, tSurveyFieldTypes type, short value);
    void Value(tString name, tSurveyFieldTypes type, long value);
    void Value(tString name, tSurveyFieldTypes type, double value);
    // A plain text: kept as given and made HTML-safe once, when an HTML report writes it.
    void Value(tString name, tSurveyFieldTypes type, tString value);
    void Value(tString name, tSurveyFieldTypes type, const char* value);
    // isHTML nonzero: the text is HTML already and is written unchanged into HTML reports.
    void Value(const tString& name, tSurveyFieldTypes type, const tString& value, int isHTML);

    // In place: "<" becomes "&lt;", then every line feed "<BR>".
    static void RemoveHTMLCharacters(tString& text);

    const tString* Null() const { return null_.get(); }
    int IsStandardPunctuation() const { return standardPunctuation_; }
    const tString& ScopeName() const { return scope_; }
    int Count() const { return values_.Count(); }

    // The value of a lower-case name key as the interpreter asks for it (the virtual GetValue).
    void* Lookup(const tString& nameKey, tSurveyFieldTypes& type) { return GetValue(nameKey, type); }
    // Whether the newest text stored under the name was given as HTML. Values that a derived class
    // answers itself are plain text.
    bool IsHTMLValue(const tString& nameKey) const;

protected:
    // The address of the newest value of the name (a 32-bit integer, a real or a tString by the
    // storage kind of type), or null; type is set only when an entry is found.
    virtual void* GetValue(tString name, tSurveyFieldTypes& type);

private:
    struct Entry {
        tSurveyFieldTypes type = sftNone;
        std::int32_t integer = 0;
        double real = 0.0;
        tString text;
        bool isHTML = false;
    };
    struct KeyLess {
        bool operator()(const tString& a, const tString& b) const { return a.Compare(b.GetString()) < 0; }
    };

    void Add(const tString& name, Entry entry);

    std::unique_ptr<tString> null_;
    int standardPunctuation_ = 0;
    tString scope_;
    tSkipList<tString, Entry, KeyLess> values_;
};
