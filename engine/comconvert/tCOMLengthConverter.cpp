/*
 * Creates and clones the length converter; the unit handling itself sits in tCOMUnitConverterT.
 */
#include "engine/comconvert/tCOMLengthConverter.h"

tCOMLengthConverter::tCOMLengthConverter()
{
    CreateComponent("Length");
}

tCOMLengthConverter* tCOMLengthConverter::Clone() const
{
    auto* copy = new tCOMLengthConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}
