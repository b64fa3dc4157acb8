#pragma once
// Small shared operations of the display code: the mouse-cursor stack used around long
// operations, pair and rectangle tests, the rotation of annotation points and a few value
// operations.
#include <cstdint>
#include <string>

// Saves the screen cursor (40 levels; a full stack has its top entry replaced) and sets it by
// kind: 1 the default arrow, 0 or 2 the hourglass, 3 and above leave it.
void PushCursor(int kind);
// Restores the cursor saved last.
void PopCursor();
void SetCursorKind(int kind);
int CursorStackDepth();
void ResetCursorStack();

// Swaps A and B when A > B and neither is the null value 1e308.
void OrderPair(double& a, double& b);
// Whether two rectangles (each corner pair in any order) overlap; touching counts.
bool RectanglesOverlap(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                       double by2);
bool SameBytes(const void* a, const void* b, int count);
// The annotation arrangement (0 to 3) of a text style's layout value.
int ArrangementOf(int layout);
void FormatFixed(int decimals, std::string& text, double value);
std::uint16_t HiWordOf(std::uint32_t value);
std::uint16_t LoWordOf(std::uint32_t value);
// Whether numbered setting 1417 is 1: read once and remembered (ResetSetting1417 forgets it).
bool Setting1417On();
void ResetSetting1417();
// A 169-byte road record buffer of zeros with byte 57 set to 1.
void InitRoadRecord169(std::uint8_t* record);

// The three counters of the displayers.
struct TDisplayCounters {
    std::int32_t first = 0, second = 0, third = 0;
};
TDisplayCounters& DisplayCounters();
void ClearDisplayCounters();

// The position of (U, V) turned by Angle (radians) about (U0, V0) with the axis signs; unless
// Absolute, the global annotation rotation is added and the angle taken to the swapped axes.
void TransformAnnotationPoint(bool absolute, int signU, int signV, double angle, double u0, double v0, double u,
                              double v, double& outU, double& outV);
// The angle measured from the other axis: pi / 2 - angle into 0 to 2 pi (less 2 pi for a negative
// angle); angles along an axis stay.
void SwapAngleAxes(double& angle);
