#include "base/graphics/tPlotCDCGraphicDriver.h"

using CoreQuastel::tColour;

namespace {

tColour OnPaper(tColour colour)
{
    return colour == tColour(tColour::Named, 1) ? tColour(tColour::Named, 0) : colour;
}

}  // namespace

void tPlotCDCGraphicDriver::SetColour(tColour colour)
{
    tCDCGraphicDriver::SetColour(OnPaper(colour));
}

void tPlotCDCGraphicDriver::SetTextColour(tColour colour)
{
    tCDCGraphicDriver::SetTextColour(OnPaper(colour));
}

void tPlotCDCGraphicDriver::SetFillColour(tColour colour)
{
    tCDCGraphicDriver::SetFillColour(OnPaper(colour));
}
