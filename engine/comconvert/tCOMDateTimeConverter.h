#pragma once
// Dates, times of day, points in time and GPS times through the converter component's date-time
// object, which works on OLE Automation date values (days since 30 December 1899).

#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMConverterT.h"

class tCOMDateTimeConverter : public tCOMConverterAbs<double> {
public:
    tCOMDateTimeConverter();
    ~tCOMDateTimeConverter() override = default;

    tCOMDateTimeConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtDateTimeConverter ? this : tCOMConverterAbs<double>::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtDateTimeConverter; }

    bool LoadRegionalSettings(long locale) override;
    bool ToString(const double& value, tString& text) const override;
    // Component failures reach the caller. A value on entry inside the date range is given to the
    // component as the default for the fields the text lacks.
    bool FromString(const tString& text, double& value) const override;
    bool GetLenientParsing() const override;
    void PutLenientParsing(bool on) override;

    virtual bool ToString(const tTimeOfDay& value, tString& text) const;
    virtual bool LocalTimeToString(const tGPSTime& value, tString& text) const;
    virtual bool ToString(const tDate& value, tString& text) const;
    virtual bool ToString(const tTime& value, tString& text) const;
    virtual bool FromString(const tString& text, tTimeOfDay& value) const;
    virtual bool LocalTimeFromString(const tString& text, tGPSTime& value, bool dateOnly, bool startOfDay) const;
    virtual bool FromString(const tString& text, tDate& value) const;
    // dateOnly reads the date alone; its time of day is then the start of the day (startOfDay) or
    // its last millisecond.
    virtual bool FromString(const tString& text, tTime& value, bool dateOnly, bool startOfDay) const;
    virtual tString AsString(double value) const;
    virtual double DateValue(const tTimeOfDay& value) const;
    virtual double DateValue(const tDate& value) const;
    virtual double DateValue(const tTime& value, bool dateOnly, bool startOfDay) const;
    // FromString's value; the null real when the component raises an error.
    virtual double AsValue(tString text) const;
    // options may hold "local:" or "utc:" to choose the form when the mask names no GPS form.
    virtual bool GPSTimeToString(const tGPSTime& value, tString& text, const tString& options) const;
    virtual bool UTCTimeFromString(const tString& text, tGPSTime& value) const;
    virtual tString GetFormat() const;
    virtual void PutFormat(tString mask);
    virtual long GetStandardFormat() const;
    virtual void PutStandardFormat(long format);
    virtual void PutDateSeparator(tString text);
    virtual void PutTimeSeparator(tString text);

    // The same reading of a time under the name other parts of the engine use.
    bool TimeFromString(const tString& text, tTime& value, int dateOnly, int startOfDay) const
    {
        return FromString(text, value, dateOnly != 0, startOfDay != 0);
    }

    bool HasComponent() const { return static_cast<bool>(m_obj); }
    CORECVTLib::IDateTimeConverter* Component() const { return m_obj.GetInterfacePtr(); }

private:
    struct NoObject {};
    explicit tCOMDateTimeConverter(NoObject) {}
    // Encodes parts; the null real on any failure.
    double Encode(long y, long mo, long d, long h, long mi, long s, long ms) const;

    _com_ptr_t<CORECVTLib::IDateTimeConverter> m_obj;
};
