#pragma once
// Stations (chainages) in a length unit and a stationing style. The digit grouping operations do
// nothing here. Stationing styles are tStationingTypes values 0 to 3.

#include "engine/comconvert/tCOMLengthConverter.h"

class tCOMStationingConverter : public tCOMUnitConverterT<CORECVTLib::IStationingConverter> {
public:
    tCOMStationingConverter();
    ~tCOMStationingConverter() override = default;

    tCOMStationingConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtStationingConverter ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtStationingConverter; }

    tString GetGroupingSeparator() const override { return tString(); }
    void PutGroupingSeparator(tString) override {}
    void NoGroupingSeparator() override {}
    long GetGroupingSize() const override { return 0; }
    void PutGroupingSize(long) override {}
    void PutRealFormat(CORECVTLib::cvtRealFormats) override {}

    virtual long GetStationingType() const;
    virtual void PutStationingType(long type);

private:
    struct NoObject {};
    explicit tCOMStationingConverter(NoObject) {}
};
