#pragma once
// The grid of the parameter group member dialog: one row per transformation parameter with its
// title, its value and its control (not used, held, estimated). The dialog fills it from its
// group's row and, when confirmed, reads it back: the row changes only when every value is valid.
#include "base/gridctl/CGXGridWnd.h"
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"

class tParameterGrid : public CGXGridWnd {
public:
    static constexpr UINT kItem = 1572;
    static constexpr const char* kStatusListStyle = "StatusList Style";

    // Layout, headers and cell kinds; for a geoid group the rotation, the scales and the distance
    // constant are static and their controls in the row become 0.
    void SetUp(tTransformationParameterGroupTbl& row);
    void Fill(const tTransformationParameterGroupTbl& row);
    // The controls and values of the grid into the row; on the first invalid value false with its
    // grid row and the error text, the row unchanged.
    bool ReadAndValidate(tTransformationParameterGroupTbl& row, int& failedRow, tString& error);

    // The value cell's text of a parameter row (1 to 7), and the control cell's.
    CString ValueText(int row) { return GetValueRowCol(static_cast<ROWCOL>(row), 1); }
    CString ControlText(int row) { return GetValueRowCol(static_cast<ROWCOL>(row), 2); }
    void SetValueText(int row, const char* text) { SetValueRange(CGXRange(static_cast<ROWCOL>(row), 1), text); }
    void SetControlText(int row, const char* text) { SetValueRange(CGXRange(static_cast<ROWCOL>(row), 2), text); }

private:
    bool geoid_ = false;
};
