/*
 * Declares the integer branch of the converter family: a base level that only adds a class id, and
 * the working converter that holds one component object. Callers format with ToString or AsString
 * and parse with FromString or AsValue, and the property methods adjust how the object does this.
 * Settings belong to the object and not to a single call, so a caller that needs different ones
 * for a while can work on a Clone.
 */
#pragma once
// 32-bit integers through the converter component. No null value: every value and every text,
// the empty one included, goes to the component.

#include "engine/comconvert/tCOMConverterT.h"

class tCOMLongConverterAbs : public tCOMConverterAbs<long> {
public:
    tCOMConverterAbs<long>* IsKindOf(unsigned short classId) override
    {
        // Asked for kCvtLongConverterAbs, a tCOMLongConverter fails its own test first, then
        // matches here and returns itself.
        return classId == kCvtLongConverterAbs ? this : tCOMConverterAbs<long>::IsKindOf(classId);
    }
};

class tCOMLongConverter : public tCOMLongConverterAbs {
public:
    tCOMLongConverter();
    ~tCOMLongConverter() override = default;

    tCOMLongConverter* Clone() const override;
    tCOMConverterAbs<long>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtLongConverter ? this : tCOMLongConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtLongConverter; }

    bool LoadRegionalSettings(long locale) override;
    bool ToString(const long& value, tString& text) const override;
    // Component failures reach the caller.
    bool FromString(const tString& text, long& value) const override;
    bool GetLenientParsing() const override;
    void PutLenientParsing(bool on) override;

    virtual tString AsString(long value) const;
    // Catches nothing: a component error reaches the caller.
    virtual long AsValue(tString text) const;
    virtual tString GetGroupingSeparator() const;
    virtual void PutGroupingSeparator(tString text);
    virtual void NoGroupingSeparator();
    virtual long GetGroupingSize() const;
    virtual void PutGroupingSize(long size);
    virtual long GetLeadingZeros() const;
    virtual void PutLeadingZeros(long count);
    virtual tString GetNegativePrefix() const;
    virtual void PutNegativePrefix(tString text);
    virtual tString GetNegativeSign() const;
    virtual void PutNegativeSign(tString text);
    virtual tString GetNegativeSuffix() const;
    virtual void PutNegativeSuffix(tString text);
    virtual tString GetPositivePrefix() const;
    virtual void PutPositivePrefix(tString text);
    virtual tString GetPositiveSign() const;
    virtual void PutPositiveSign(tString text);
    virtual tString GetPositiveSuffix() const;
    virtual void PutPositiveSuffix(tString text);

    // The constructor accepts an empty m_obj without raising an error of its own, so this is how a
    // caller finds out.
    bool HasComponent() const { return static_cast<bool>(m_obj); }

private:
    struct NoObject {};
    // Leaves m_obj null and applies no settings; private, so outside code cannot make a converter
    // in this half-built state.
    explicit tCOMLongConverter(NoObject) {}
    // Reference-counted, and released with the converter. Copying the pointer would make two
    // converters share one object and its settings, so Clone goes through comcvt::CloneComponent
    // instead.
    _com_ptr_t<CORECVTLib::IIntegerConverter> m_obj;
};
