#pragma once
// The style tables a plan display model draws with in the import tests: one point style (symbol 1)
// and one line style, both colour 1, as the defaults.
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"

#include <gtest/gtest.h>

inline void MakePlanStyles()
{
    ResetStyleTables();
    ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 100, PointStyleRecordSize, "DQMINIT:1"));
    ASSERT_TRUE(PagedArrayCreate(LineStyleTable().Handle, 100, LineStyleRecordSize, "DQMINIT:2"));
    TPointStyleRec point{};
    point.Symbol = 1;
    point.Colour = 1;
    PutPointStyle(1, point);
    PointStyleTable().Count = 1;
    PointStyleTable().Limit = 100;
    TLineStyleRec line{};
    line.Colour = 1;
    PutLineStyle(1, line);
    LineStyleTable().Count = 1;
    LineStyleTable().Limit = 100;
    SetDefaultStyles({1, 1, 1, 1, 1});
}

inline void FreePlanStyles()
{
    PagedArrayFree(PointStyleTable().Handle);
    PagedArrayFree(LineStyleTable().Handle);
    ResetStyleTables();
    ResetCurrentStyles();
}
