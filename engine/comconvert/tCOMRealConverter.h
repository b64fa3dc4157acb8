#pragma once
// Real numbers through the converter component: the real-valued branch of the converter family
// and its plainest member. The null real (1e308) is shown as the display settings' null text and
// read back from it (or from an empty text) without the component.

#include "base/converter/CoreCvtEnums.h"
#include "engine/comconvert/tCOMConverterAbs.h"
#include "engine/comconvert/tCOMConverterT.h"

class tCOMRealConverterAbs : public tCOMConverterAbs<double> {
public:
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtRealConverterAbs ? this : tCOMConverterAbs<double>::IsKindOf(classId);
    }

    // ToString into an empty text, that text whatever ToString answered; empty on any error.
    virtual tString AsString(double value) const;
    // FromString's value whatever it answered; 0 when it raises the component error.
    virtual double AsValue(tString text) const;

    virtual long GetDecimalPlaces() const = 0;
    virtual void PutDecimalPlaces(long places) = 0;
    virtual tString GetPositivePrefix() const = 0;
    virtual void PutPositivePrefix(tString text) = 0;
    virtual tString GetNegativePrefix() const = 0;
    virtual void PutNegativePrefix(tString text) = 0;
    virtual tString GetPositiveSuffix() const = 0;
    virtual void PutPositiveSuffix(tString text) = 0;
    virtual tString GetNegativeSuffix() const = 0;
    virtual void PutNegativeSuffix(tString text) = 0;
    virtual tString GetDecimalSeparator() const = 0;
    virtual void PutDecimalSeparator(tString text) = 0;
    virtual tString GetGroupingSeparator() const = 0;
    virtual void PutGroupingSeparator(tString text) = 0;
    virtual void NoGroupingSeparator() = 0;
    virtual long GetLeadingZeros() const = 0;
    virtual void PutLeadingZeros(long count) = 0;
    // -1 on, 0 off.
    virtual long GetTrailingZeros() const = 0;
    virtual void PutTrailingZeros(long on) = 0;
    virtual long GetGroupingSize() const = 0;
    virtual void PutGroupingSize(long size) = 0;
    virtual tString GetNegativeSign() const = 0;
    virtual void PutNegativeSign(tString text) = 0;
    virtual void PutRealFormat(CORECVTLib::cvtRealFormats format) = 0;
};

class tCOMRealConverter : public tCOMNumberConverterT<tCOMRealConverterAbs, CORECVTLib::IRealConverter> {
public:
    tCOMRealConverter();
    ~tCOMRealConverter() override = default;

    tCOMRealConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtRealConverter ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtRealConverter; }
    void PutRealFormat(CORECVTLib::cvtRealFormats format) override;

private:
    struct NoObject {};
    explicit tCOMRealConverter(NoObject) {}
};
