#pragma once
// The graphic driver of a printer: the device-context driver, except that white pens, texts and
// fills are drawn black so that a plan drawn white on a dark screen shows on white paper.
#include "base/graphics/tGraphicDriver.h"

class tPlotCDCGraphicDriver : public CoreQuastel::tCDCGraphicDriver {
public:
    tPlotCDCGraphicDriver() = default;
    ~tPlotCDCGraphicDriver() override = default;

    void SetColour(CoreQuastel::tColour colour) override;
    void SetTextColour(CoreQuastel::tColour colour) override;
    void SetFillColour(CoreQuastel::tColour colour) override;
};
