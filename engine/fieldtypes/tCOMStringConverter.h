/*
 * Passes texts through unchanged in both directions behind the common converter interface, so
 * there is no state, no component object and no input that is refused.
 */
#pragma once
// The component converter of texts: values are shown and read as they are.

#include "engine/comconvert/tCOMConverterAbs.h"

// Class identifier of the text converter.
constexpr unsigned short kCvtStringConverter = 1101;

class tCOMStringConverter : public tCOMConverterAbs<tString> {
public:
    tCOMStringConverter() = default;
    ~tCOMStringConverter() override = default;

    // With no state to copy, a new object is a complete clone, and the caller owns it.
    tCOMStringConverter* Clone() const override { return new tCOMStringConverter; }
    tCOMConverterAbs<tString>* IsKindOf(unsigned short classId) override
    {
        // An identifier other than its own is left to the base class to answer.
        return classId == kCvtStringConverter ? this : tCOMConverterAbs<tString>::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtStringConverter; }
    bool LoadRegionalSettings(long) override { return true; }
    bool ToString(const tString& value, tString& text) const override
    {
        text = value;
        return true;
    }
    bool FromString(const tString& text, tString& value) const override
    {
        value = text;
        return true;
    }
    bool GetLenientParsing() const override { return true; }
    void PutLenientParsing(bool) override {}
};
