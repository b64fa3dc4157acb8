#pragma once
// A plan view drawn into a white raster of its own, through the raster drawing driver.
#include "framework/plan/tPlanView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <gtest/gtest.h>

#include <memory>

// Draws the view centred on (east, north) at 1:scale into a width by height raster, white before;
// answers the raster.
inline std::shared_ptr<Bitmap> DrawnView(tSurveyPlanView& view, double east, double north, double scale, int width,
                                         int height)
{
    view.SetCentre({east, north});
    view.SetScale(scale);
    auto bits = std::make_shared<Bitmap>();
    bits->width = width;
    bits->height = height;
    bits->pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFF);
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    view.Draw(dc, CRect(0, 0, width, height));
    return bits;
}
