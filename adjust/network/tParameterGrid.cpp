#include "adjust/network/tParameterGrid.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/units/tConvert.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace parameter_grid {

constexpr unsigned kTitleHeader = 40109, kValueHeader = 40110, kControlHeader = 40111, kControlItems = 40112;
constexpr unsigned kFirstTitle = 40113;
constexpr unsigned kBadAngle = 1221, kBadNumber = 40073, kOutOfRange = 2112;
constexpr double kPi = std::numbers::pi;

double* Value(tTransformationParameterGroupTbl& row, int k)
{
    double* const values[7] = {&row.Parameter1, &row.Parameter2, &row.Parameter3, &row.Parameter4,
                               &row.Parameter5, &row.Parameter6, &row.Parameter7};
    return values[k];
}

std::int32_t* Control(tTransformationParameterGroupTbl& row, int k)
{
    std::int32_t* const controls[7] = {&row.Parameter1State, &row.Parameter2State, &row.Parameter3State,
                                       &row.Parameter4State, &row.Parameter5State, &row.Parameter6State,
                                       &row.Parameter7State};
    return controls[k];
}

tString Format(int k, double value)
{
    if (k < 3) return tConvert::PreciseAngle(value);
    if (k < 5) return tConvert::PreciseReal(value);
    return tConvert::PreciseLength(value);
}

// Whole turns added or removed until the angle lies in [-pi, pi).
double Normalise(double angle)
{
    double a = std::fmod(angle + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

tString Text(unsigned id)
{
    const char* text = LoadStr(id);
    return tString(text ? text : "");
}

tString RangeText(const tString& lower, const tString& upper)
{
    return tString(::Format(LoadStr(kOutOfRange), lower.GetString(), upper.GetString()));
}

}  // namespace parameter_grid

void tParameterGrid::SetUp(tTransformationParameterGroupTbl& row)
{
    using namespace parameter_grid;
    Initialize();
    SetRowCount(7);
    SetColCount(2);
    SetValueRange(CGXRange(0, 0), Text(kTitleHeader).GetString());
    SetValueRange(CGXRange(0, 1), Text(kValueHeader).GetString());
    SetValueRange(CGXRange(0, 2), Text(kControlHeader).GetString());
    CGXStyle status;
    status.SetControl(GX_IDS_CTRL_DROPDOWNLIST).SetChoiceList(Text(kControlItems).GetString());
    const WORD statusStyle = GetStylesMap().RegisterStyle(kStatusListStyle, status);
    SetStyleRange(CGXRange(1, 0, 7, 0), CGXStyle().SetControl(GX_IDS_CTRL_STATIC));
    SetStyleRange(CGXRange(1, 1, 7, 1), CGXStyle().SetControl(GX_IDS_CTRL_EDIT));
    SetStyleRange(CGXRange(1, 2, 7, 2), CGXStyle().SetBaseStyle(statusStyle));
    geoid_ = row.GroupType == 2;
    if (geoid_) {
        // Only the deflections and the height constant apply to geoid heights.
        SetStyleRange(CGXRange(3, 1, 6, 2), CGXStyle()
                                                .SetControl(GX_IDS_CTRL_STATIC)
                                                .SetReadOnly(true)
                                                .SetInterior(GXSYSCOLOR(COLOR_BTNFACE)));
        for (int k = 2; k <= 5; ++k) *Control(row, k) = 0;
    }
}

void tParameterGrid::Fill(const tTransformationParameterGroupTbl& row)
{
    using namespace parameter_grid;
    tTransformationParameterGroupTbl copy = row;
    for (int k = 0; k < 7; ++k) {
        const ROWCOL r = static_cast<ROWCOL>(k + 1);
        SetValueRange(CGXRange(r, 0), Text(kFirstTitle + static_cast<unsigned>(k)).GetString());
        SetValueRange(CGXRange(r, 1), Format(k, *Value(copy, k)).GetString());
        char control[24];
        std::snprintf(control, sizeof control, "%ld", static_cast<long>(*Control(copy, k)));
        SetValueRange(CGXRange(r, 2), control);
    }
    for (ROWCOL c = 0; c <= 2; ++c) {
        int width = 0;
        for (ROWCOL r = 0; r <= 7; ++r)
            width = std::max(width, GetTextWidth(GetValueRowCol(r, c), LookupStyleRowCol(r, c)));
        SetColWidth(c, c, width + 10);
    }
}

bool tParameterGrid::ReadAndValidate(tTransformationParameterGroupTbl& row, int& failedRow, tString& error)
{
    using namespace parameter_grid;
    tTransformationParameterGroupTbl result = row;
    const std::vector<CString> items = CGXStyle().SetChoiceList(Text(kControlItems).GetString()).GetChoices();
    for (int k = 0; k < 7; ++k) {
        const CString text = ControlText(k + 1);
        long value = -1;
        // The cell holds the control's number, or the item the drop-down list wrote.
        bool read = tConvert::Long(tString(text.GetString()), static_cast<tSurveyFieldTypes>(9), value) != 0;
        for (std::size_t i = 0; !read && i < items.size() && i < 3; ++i)
            if (items[i] == text) {
                value = static_cast<long>(i);
                read = true;
            }
        if (read && value >= 0 && value <= 2) *Control(result, k) = static_cast<std::int32_t>(value);
    }
    for (int k = 0; k < 7; ++k) {
        failedRow = k + 1;
        const tString text(ValueText(k + 1).GetString());
        const std::int32_t control = *Control(result, k);
        double value = 0;
        if (k < 3) {
            if (!tConvert::PreciseAngle(text, value) || IsNullDouble(value)) {
                error = Text(kBadAngle);
                return false;
            }
            value = Normalise(value);
            const double limit = k < 2 ? kPi / 2 : kPi;
            if (control == 1 && (value < -limit || value > limit)) {
                error = RangeText(tConvert::PreciseAngle(-limit), tConvert::PreciseAngle(limit));
                return false;
            }
        } else if (k < 5) {
            if (!tConvert::PreciseReal(text, value) || IsNullDouble(value)) {
                error = Text(kBadNumber);
                return false;
            }
            if (control == 1 && (value < 0.1 || value > 10.0)) {
                error = RangeText(tConvert::PreciseReal(0.1), tConvert::PreciseReal(10.0));
                return false;
            }
        } else if (!tConvert::PreciseLength(text, value) || IsNullDouble(value)) {
            error = Text(kBadNumber);
            return false;
        }
        *Value(result, k) = value;
    }
    row = result;
    return true;
}
