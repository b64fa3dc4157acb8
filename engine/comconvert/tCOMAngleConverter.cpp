/*
 * Creates the angle converter's "Angle" component; Clone copies that component instead of creating
 * another.
 */
#include "engine/comconvert/tCOMAngleConverter.h"

tCOMAngleConverter::tCOMAngleConverter()
{
    CreateComponent("Angle");
}

tCOMAngleConverter* tCOMAngleConverter::Clone() const
{
    auto* copy = new tCOMAngleConverter(NoObject{});
    CloneComponentInto(*copy);
    return copy;
}
