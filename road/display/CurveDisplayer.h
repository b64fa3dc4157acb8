#pragma once
// The pen of the plan display model and the smooth curves drawn with it. The pen draws polylines
// in world coordinates on the model's current map surface; line types are laid along them once
// the model's line type table exists, until then every line type draws continuous.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"

#include <cstdint>

class TMapSurface;
class TEntityManager;

class TUDLTDisplayer {
public:
    TMapSurface* FSurface = nullptr;
    // The number of line type definitions of the model's table (1: the continuous line only).
    int DefinitionCount = 1;

    void SetPenColour(std::uint8_t colour) { colour_ = colour; }
    std::uint8_t GetPenColour() const { return colour_; }
    // Definition index + 1; an index beyond the table, and 0, is the continuous line.
    void SetLineType(int index);
    int GetLineType() const { return lineType_; }
    void SetPatternLength(double length) { patternLength_ = length <= 0.01 ? 0.01 : length; }
    void SetPatternWidth(double width) { patternWidth_ = width <= 0.01 ? 0.01 : width; }
    double PatternLength() const { return patternLength_; }
    double PatternWidth() const { return patternWidth_; }

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void EndRun();
    // An arc of sweep degrees about the centre from the start to the end point.
    void DrawArc(double sweep, double cx, double cy, double ex, double ey, double sx, double sy);
    double PenX() const { return x_; }
    double PenY() const { return y_; }

private:
    std::uint8_t colour_ = 1;
    double x_ = 0, y_ = 0;
    double patternLength_ = 4.0, patternWidth_ = 4.0;
    int lineType_ = 1;
};

struct TCurvePoint {
    double X = 0, Y = 0;
};

class TCurveDisplayer : public TDQMClassBase {
public:
    TMapSurface* FSurface = nullptr;
    TUDLTDisplayer* FPen = nullptr;
    TEntityManager* FStore = nullptr;

    // The tangent point of an end (this end, the other end, this end's and the other end's handle
    // points) by the end's role; roles outside 0 .. 3 take role 0.
    static TCurvePoint TangentPoint(int role, TCurvePoint p, TCurvePoint q, TCurvePoint h, TCurvePoint otherH);
    // The cubic through P1 and P2 with tangent points T1, T2 and tension k.
    struct TCubic {
        TCurvePoint P1, C, A, B;
        double L = 0;
        TCurvePoint At(double t) const;
        TCurvePoint Derivative(double t) const;
    };
    static TCubic Construct(TCurvePoint p1, TCurvePoint p2, TCurvePoint t1, TCurvePoint t2, double tension);
    static double ApproximateLength(double a, double b);

    // The curve of a record (false when its points are unusable).
    bool CurveOf(const TCurveRecord& r, TCubic& cubic, bool& straight);
    void DrawCurve(const TCurveRecord& r);
    void DrawCurveThrough(int role1, int role2, double tension, TCurvePoint p1, TCurvePoint p2, TCurvePoint h1,
                          TCurvePoint h2);
    bool CurvePointAt(const TCurveRecord& r, double t, double& x, double& y);
    double CurveNearestPoint(const TCurveRecord& r, double x, double y, int& end);
    void CurveExtent(const TCurveRecord& r, double& minX, double& minY, double& maxX, double& maxY);

private:
    void Draw(const TCubic& c, TCurvePoint p1, TCurvePoint p2, bool straight);
    bool PointOf(std::int32_t id, TCurvePoint& p);
};
