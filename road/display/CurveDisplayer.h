#pragma once
// The pen of the plan display model and the smooth curves drawn with it. The pen draws polylines
// in world coordinates on the model's current map surface; line types are laid along them once
// the model's line type table exists, until then every line type draws continuous.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"

#include <cstdint>
#include <vector>

class TMapSurface;
class TEntityManager;

// One line type definition of the model's line type table, as stored: byte coordinates (x along
// the line, 200 = one pattern length; y across it, 100 on the line, 0 and 200 half a pattern width
// to either side).
struct TLineTypeDash {
    std::uint8_t Kind = 0;  // 1: a dash drawn whole or not at all
    std::uint8_t Start = 0, End = 0;
};
struct TLineTypeElement {
    bool Arc = false;
    std::uint8_t Colour = 0;  // 0: the line's own colour
    std::uint8_t X1 = 0, Y1 = 100, X2 = 0, Y2 = 100;
    // Arcs: the centre (byte units) and the sweep in degrees, from (X1, Y1) to (X2, Y2).
    double CentreX = 0, CentreY = 0, Sweep = 0;
    int Next = -1;  // the next element's index in the definition, -1 none
};
struct TLineTypeDefinition {
    std::vector<TLineTypeDash> Dashes;  // at most 10
    int FirstElement = -1;
    int ElementCount = 0;
    std::vector<TLineTypeElement> Elements;
};

// The program's line type table, made from the pattern table (the library's patterns) and made
// again whenever that changes: definition n is pattern n; the first is the continuous line and
// never drawn as a pattern. A pattern's "D" dash entries are strokes on the line from where the
// entries before them end (a "T" entry likewise, drawn whole or not at all), "N" entries gaps;
// then its elements ("L" lines, "A" arcs with the centre and the sweep in degrees, the element's
// integer its colour).
const std::vector<TLineTypeDefinition>& LineTypeTable();
TLineTypeDefinition LineTypeOfPattern(int pattern);

// The pen of the plan display: draws polylines in world coordinates, continuous or with a line
// type laid along them (its strokes bent round corners so that strokes off the centre line meet).
class TUDLTDisplayer {
public:
    virtual ~TUDLTDisplayer() = default;
    TMapSurface* FSurface = nullptr;
    // The model's line type table: definition n at index n - 1; definition 1 is the continuous
    // line. Without a table only the continuous line exists.
    const std::vector<TLineTypeDefinition>* FDefinitions = nullptr;
    // Without a table of its own: the program's line types (LineTypeTable) when set.
    bool FLibraryLineTypes = false;
    // The number of definitions when no table is given (1: the continuous line only).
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
    // Where the pattern stands within its repeat (0 .. 1).
    double PatternPhase() const { return phase_; }

protected:
    // One stroke in world coordinates, drawn with the map surface's line operation.
    virtual void DrawPiece(std::uint8_t colour, double x1, double y1, double x2, double y2);

private:
    struct RunPoint {
        std::uint8_t Colour;
        double Width, X, Y;
    };
    struct Element {
        std::uint8_t Colour;
        double X1, Y1, X2, Y2;
    };
    struct Dash {
        std::uint8_t Kind;
        double Start, End;
    };
    int Definitions() const;
    const std::vector<TLineTypeDefinition>* Table() const;
    void Load(double width);
    void DrawRun();
    void DrawSegment(double ax, double ay, double bx, double by, std::uint8_t colour, double s, double e,
                     double limit, double& along);
    void DrawPart(double ax, double ay, double ux, double uy, double length, std::uint8_t colour, double s, double e,
                  double limit, double along);
    void DrawRepeat(double ax, double ay, double ux, double uy, double length, std::uint8_t colour, double s, double e,
                    double b, double c, double o, double limit, double along);

    std::uint8_t colour_ = 1;
    double x_ = 0, y_ = 0;
    double patternLength_ = 4.0, patternWidth_ = 4.0;
    int lineType_ = 1;
    // The loaded definition, scaled.
    int loadedType_ = 0;
    double loadedLength_ = 0, loadedWidth_ = 0;
    std::vector<Dash> dashes_;
    std::vector<Element> elements_;
    // The run collected since the last move, and the pattern phase carried along it.
    std::vector<RunPoint> run_;
    double phase_ = 0;
    bool havePiece_ = false;
    double pieceEnd_[4]{};  // the last piece's end: along, across, world x, world y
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
