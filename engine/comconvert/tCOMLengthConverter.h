#pragma once
// Lengths (distances, coordinates, heights) in a chosen length unit, and conversion between units.
// Values are metres; the units are cvtLengthUnits numbers.

#include "engine/comconvert/tCOMRealConverter.h"

// Slots 34 to 41 shared by the length and stationing converters.
template <class Itf>
class tCOMUnitConverterT : public tCOMNumberConverterT<tCOMRealConverterAbs, Itf> {
public:
    using tCOMNumberConverterT<tCOMRealConverterAbs, Itf>::m_obj;

    void PutRealFormat(CORECVTLib::cvtRealFormats format) override
    {
        comcvt::Put(m_obj, &Itf::put_RealFormat, static_cast<LONG>(format));
    }
    virtual long GetUnits() const { return comcvt::GetLong(m_obj, &Itf::get_Units, -2); }
    virtual void PutUnits(long unit) { comcvt::Put(m_obj, &Itf::put_Units, static_cast<LONG>(unit)); }
    virtual bool GetShowUnits() const { return comcvt::GetFlag(m_obj, &Itf::get_ShowUnits); }
    virtual void PutShowUnits(bool on) { comcvt::PutFlag(m_obj, &Itf::put_ShowUnits, on); }
    virtual void ShowUnits(bool on) { PutShowUnits(on); }
    virtual bool GetShowUnitsSecond() const { return comcvt::GetFlag(m_obj, &Itf::get_ShowUnitsSecond); }
    virtual void PutShowUnitsSecond(bool on) { comcvt::PutFlag(m_obj, &Itf::put_ShowUnitsSecond, on); }

    // From one unit to another; the null real gives the null real without the component.
    bool Convert(CORECVTLib::cvtLengthUnits from, double value, CORECVTLib::cvtLengthUnits to, double& out) const
    {
        return comcvt::Convert(m_obj, from, value, to, out);
    }

    // Tokens of string resource 1123 that name the length units 0 to 12, in unit order.
    static constexpr int kLengthUnitTokens[13] = {0, 1, 2, 3, 4, 6, 7, 8, 5, 11, 9, 10, 12};

protected:
    void InitialiseComponent() override
    {
        this->LoadRegionalSettings(1024);
        comcvt::PutUnitTexts(m_obj, kLengthUnitTokens, 13);
        this->PutDecimalPlaces(3);
        this->PutTrailingZeros(-1);
        this->PutLenientParsing(true);
    }
};

class tCOMLengthConverter : public tCOMUnitConverterT<CORECVTLib::ILengthConverter> {
public:
    tCOMLengthConverter();
    ~tCOMLengthConverter() override = default;

    tCOMLengthConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtLengthConverter ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtLengthConverter; }

private:
    struct NoObject {};
    explicit tCOMLengthConverter(NoObject) {}
};
