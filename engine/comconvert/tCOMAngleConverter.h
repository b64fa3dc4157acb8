/*
 * Layers angle conversion so that callers use one abstract interface while templates forward its
 * slots to a component interface. A call goes from tCOMAngleConverterAbs through
 * tCOMAngleConverterT or tCOMDirectionConverterT to the comcvt helpers, which act on the shared
 * m_obj. The concrete classes choose the interface and class identifier, and their constructors
 * create the component. A missing component or failed call does not throw from the slots defined
 * here: getters answer a default, setters do nothing.
 */
#pragma once
// Angles through the converter component: the abstract angle converter shared by the angle,
// azimuth, latitude and longitude converters, and the angle converter. Values are radians; units
// are cvtAngleUnits numbers (1 degrees, 2 grads, 3 mils; 0 radians in Convert).

#include "engine/comconvert/tCOMRealConverter.h"

class tCOMAngleConverterAbs : public tCOMRealConverterAbs {
public:
    // Answers for its own identifier and passes others to the base, so the question climbs the
    // hierarchy one class at a time: kCvtAngleConverterAbs asked of an azimuth converter fails
    // there and matches here.
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtAngleConverterAbs ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }

    virtual long GetAngleFormat() const = 0;
    virtual void PutAngleFormat(long format) = 0;
    virtual long GetAngleUnits() const = 0;
    virtual void PutAngleUnits(long units) = 0;
    virtual tString GetDegreesSymbol() const = 0;
    virtual void PutDegreesSymbol(tString text) = 0;
    virtual tString GetMinutesSymbol() const = 0;
    virtual void PutMinutesSymbol(tString text) = 0;
    virtual tString GetSecondsSymbol() const = 0;
    virtual void PutSecondsSymbol(tString text) = 0;
    virtual bool GetShowUnits() const = 0;
    virtual void PutShowUnits(bool on) = 0;
    virtual bool GetShowUnitsSecond() const = 0;
    virtual void PutShowUnitsSecond(bool on) = 0;
    virtual void PutNorthSymbol(tString text) = 0;
    virtual void PutSouthSymbol(tString text) = 0;
    virtual void PutEastSymbol(tString text) = 0;
    virtual void PutWestSymbol(tString text) = 0;
    virtual tString GetNorthSymbol() const = 0;
    virtual tString GetSouthSymbol() const = 0;
    virtual tString GetEastSymbol() const = 0;
    virtual tString GetWestSymbol() const = 0;
    virtual void PutAzimuthFormat(bool on) = 0;
};

// Slots 4 to 48 over one of the component's angle interfaces.
template <class Itf>
class tCOMAngleConverterT : public tCOMNumberConverterT<tCOMAngleConverterAbs, Itf> {
public:
    using tCOMNumberConverterT<tCOMAngleConverterAbs, Itf>::m_obj;

    // Callers working through the real base may call this on an angle; it has no effect, and the
    // layout is set through PutAngleFormat instead.
    void PutRealFormat(CORECVTLib::cvtRealFormats) override {}
    long GetAngleFormat() const override { return comcvt::GetLong(m_obj, &Itf::get_AngleFormat, -2); }
    void PutAngleFormat(long format) override { comcvt::Put(m_obj, &Itf::put_AngleFormat, static_cast<LONG>(format)); }
    // -2 reports a missing component or failed call and cannot be mistaken for a unit number from
    // 0 to 3.
    long GetAngleUnits() const override { return comcvt::GetLong(m_obj, &Itf::get_AngleUnits, -2); }
    void PutAngleUnits(long units) override { comcvt::Put(m_obj, &Itf::put_AngleUnits, static_cast<LONG>(units)); }
    tString GetDegreesSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_DegreesSymbol); }
    void PutDegreesSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_DegreesSymbol, text); }
    tString GetMinutesSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_MinutesSymbol); }
    void PutMinutesSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_MinutesSymbol, text); }
    tString GetSecondsSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_SecondsSymbol); }
    void PutSecondsSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_SecondsSymbol, text); }
    bool GetShowUnits() const override { return comcvt::GetFlag(m_obj, &Itf::get_ShowUnits); }
    // PutFlag sends 1 for true rather than VARIANT_TRUE, and GetFlag takes any non-zero value as
    // true.
    void PutShowUnits(bool on) override { comcvt::PutFlag(m_obj, &Itf::put_ShowUnits, on); }
    bool GetShowUnitsSecond() const override { return comcvt::GetFlag(m_obj, &Itf::get_ShowUnitsSecond); }
    void PutShowUnitsSecond(bool on) override { comcvt::PutFlag(m_obj, &Itf::put_ShowUnitsSecond, on); }

    // From one angle unit to another; the null real gives the null real without the component.
    bool Convert(CORECVTLib::cvtAngleUnits from, double value, CORECVTLib::cvtAngleUnits to, double& out) const
    {
        // out is written only on success, so after false it still holds the caller's value.
        return comcvt::Convert(m_obj, from, value, to, out);
    }
};

// The four direction symbols and the azimuth format flag forwarded to the component.
template <class Itf>
class tCOMDirectionConverterT : public tCOMAngleConverterT<Itf> {
public:
    using tCOMAngleConverterT<Itf>::m_obj;

    // An interface without these properties cannot be the Itf of this class; its converter has to
    // derive from tCOMAngleConverterT and define the slots itself, since they are pure in the
    // abstract class.
    void PutNorthSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_NorthSymbol, text); }
    void PutSouthSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_SouthSymbol, text); }
    void PutEastSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_EastSymbol, text); }
    void PutWestSymbol(tString text) override { comcvt::PutText(m_obj, &Itf::put_WestSymbol, text); }
    tString GetNorthSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_NorthSymbol); }
    tString GetSouthSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_SouthSymbol); }
    tString GetEastSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_EastSymbol); }
    tString GetWestSymbol() const override { return comcvt::GetText(m_obj, &Itf::get_WestSymbol); }
    void PutAzimuthFormat(bool on) override { comcvt::PutFlag(m_obj, &Itf::put_AzimuthFormat, on); }
};

class tCOMAngleConverter : public tCOMDirectionConverterT<CORECVTLib::IAngleConverter> {
public:
    tCOMAngleConverter();
    ~tCOMAngleConverter() override = default;

    // The caller owns the returned object. It has no component when the source has none or cloning
    // it fails.
    tCOMAngleConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        // The template layers have no identifier of their own, so the climb goes on at
        // tCOMAngleConverterAbs.
        return classId == kCvtAngleConverter ? this : tCOMAngleConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtAngleConverter; }

private:
    // Tag that selects the constructor leaving m_obj empty, so Clone does not create a component
    // just to replace it.
    struct NoObject {};
    explicit tCOMAngleConverter(NoObject) {}
};

class tCOMAzimuthConverter : public tCOMDirectionConverterT<CORECVTLib::IAzimuthConverter> {
public:
    tCOMAzimuthConverter();
    ~tCOMAzimuthConverter() override = default;

    tCOMAzimuthConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtAzimuthConverter ? this : tCOMAngleConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtAzimuthConverter; }

    // Not part of the abstract class, so a caller holding a base pointer asks
    // IsKindOf(kCvtAzimuthConverter) before casting to reach it.
    virtual bool GetSouthAzimuth() const;
    virtual void PutSouthAzimuth(bool on);

private:
    struct NoObject {};
    explicit tCOMAzimuthConverter(NoObject) {}
};
