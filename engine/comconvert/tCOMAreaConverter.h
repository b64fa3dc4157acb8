#pragma once
// Areas in a chosen area unit (tAreaUnits numbers), and conversion between area units. Values are
// square metres.

#include "engine/comconvert/tCOMRealConverter.h"

class tCOMAreaConverter : public tCOMNumberConverterT<tCOMRealConverterAbs, CORECVTLib::IAreaConverter> {
public:
    tCOMAreaConverter();
    ~tCOMAreaConverter() override = default;

    tCOMAreaConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtAreaConverter ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtAreaConverter; }

    void PutRealFormat(CORECVTLib::cvtRealFormats format) override;
    virtual long GetUnits() const;
    virtual void PutUnits(long unit);
    virtual bool GetShowUnits() const;
    virtual void PutShowUnits(bool on);
    virtual bool GetShowUnitsSecond() const;
    virtual void PutShowUnitsSecond(bool on);

    bool Convert(long from, double value, long to, double& out) const;

    // Tokens of string resource 1123 that name the area units 0 to 5, in unit order.
    static constexpr int kAreaUnitTokens[6] = {13, 15, 14, 16, 17, 18};

protected:
    void InitialiseComponent() override;

private:
    struct NoObject {};
    explicit tCOMAreaConverter(NoObject) {}
};
