/*
 * Specialises the shared angle converter for the two geographic angles. Both classes accept the
 * same four symbol calls, act on the two that belong to them and ignore the others, so code that
 * holds the angle base can set all four without asking which kind it has. When the kind does
 * matter, IsKindOf tries the class's own id and then hands the question to the angle base.
 */
#pragma once
// Latitudes and longitudes through the converter component, with the hemisphere symbols of their
// own kind (north and south, east and west) before or after the angle (UsePrefix).

#include "engine/comconvert/tCOMAngleConverter.h"

class tCOMLatitudeConverter : public tCOMAngleConverterT<CORECVTLib::ILatitudeConverter> {
public:
    tCOMLatitudeConverter();
    ~tCOMLatitudeConverter() override = default;

    tCOMLatitudeConverter* Clone() const override;
    // A match returns this same object, not a copy, but typed as the common base; a caller wanting
    // the latitude's own methods still has to cast.
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtLatitudeConverter ? this : tCOMAngleConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtLatitudeConverter; }

    void PutNorthSymbol(tString text) override;
    void PutSouthSymbol(tString text) override;
    // East and west texts are dropped without an error, and the matching getters return an empty
    // text whatever was put.
    void PutEastSymbol(tString) override {}
    void PutWestSymbol(tString) override {}
    tString GetNorthSymbol() const override;
    tString GetSouthSymbol() const override;
    tString GetEastSymbol() const override { return tString(); }
    tString GetWestSymbol() const override { return tString(); }
    void PutAzimuthFormat(bool) override {}
    virtual bool GetUsePrefix() const;
    virtual void PutUsePrefix(bool on);

private:
    struct NoObject {};
    // Makes a converter without creating a component; private, because the object is not ready
    // until Clone has filled it.
    explicit tCOMLatitudeConverter(NoObject) {}
};

class tCOMLongitudeConverter : public tCOMAngleConverterT<CORECVTLib::ILongitudeConverter> {
public:
    tCOMLongitudeConverter();
    ~tCOMLongitudeConverter() override = default;

    tCOMLongitudeConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtLongitudeConverter ? this : tCOMAngleConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtLongitudeConverter; }

    // The mirror of the latitude class: here the north and south texts are dropped and read back
    // empty.
    void PutNorthSymbol(tString) override {}
    void PutSouthSymbol(tString) override {}
    void PutEastSymbol(tString text) override;
    void PutWestSymbol(tString text) override;
    tString GetNorthSymbol() const override { return tString(); }
    tString GetSouthSymbol() const override { return tString(); }
    tString GetEastSymbol() const override;
    tString GetWestSymbol() const override;
    // Ignored as in the latitude class, so the call is harmless on either kind but changes
    // nothing.
    void PutAzimuthFormat(bool) override {}
    virtual bool GetUsePrefix() const;
    virtual void PutUsePrefix(bool on);

private:
    struct NoObject {};
    explicit tCOMLongitudeConverter(NoObject) {}
};
