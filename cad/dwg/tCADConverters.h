#pragma once
// The value converters the CAD library registers for two field types of its records: 43, the
// dimension space of a style (none, paper size or ground size), and 96, a curve's billow, a
// number strictly between 0 and 1.
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/enumconvert/tCOMEnumConverter.h"
#include "engine/fieldtypes/tTypeConverter.h"

enum tCADTwoState : int { cadTwoStateNull = 0, cadTwoStatePaper = 1, cadTwoStateGround = 2 };

class tCADTwoStateConverter : public tCOMEnumConverter<tCADTwoState> {
public:
    // "NULL", then the two texts of the resource list; raises E_POINTER without the component.
    tCADTwoStateConverter();
    tCADTwoStateConverter(const tCADTwoStateConverter& source) : tCOMEnumConverter<tCADTwoState>(source) {}
    tCADTwoStateConverter* Clone() const override { return new tCADTwoStateConverter(*this); }
};

class tCADRatioTypeConverter : public tTypeConverter<double, tCOMRealConverter> {
public:
    tCADRatioTypeConverter(tSurveyFieldTypes type, tCOMRealConverter* converter)
        : tTypeConverter<double, tCOMRealConverter>(type, converter)
    {
    }
    // A dialog's entry must parse and lie strictly between 0 and 1 (so never the null value);
    // otherwise the user is told and the exchange fails on the control. Flag 4 shows the null
    // value as an empty field.
    void DDX(CDataExchange* pDX, int id, double& value, int flags) const override;
};

// Fills the converter entries the CAD subsystem registers at every open (when they are empty).
void InstallCADConverters();
