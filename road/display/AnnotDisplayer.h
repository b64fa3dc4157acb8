#pragma once
// The annotation beside a point of the plan: its name, coordinates, height, station, codes as the
// point's text style asks, in one of four arrangements (values joined to their labels, labels in
// one column and values in another, or a height split at its decimal point at the point).
#include "road/display/EntityRecords.h"
#include "road/display/StyleTables.h"
#include "road/display/mapctrls.h"
#include "road/display/DQMBase.h"

#include <string>
#include <vector>

class TTextDisplayer;

// One line of an annotation: a label drawn at the line start and a value that ends in the
// column of the block's widest line; both in the plane.
struct TAnnotLine {
    std::string Label, Value;
    double LabelX = 0, LabelY = 0;
    double ValueX = 0, ValueY = 0;
};

struct TAnnotLayout {
    std::uint8_t Items[5] = {};
    int Count = 0;
    int Arrangement = 0;
    int Decimals = 0;
    bool Inch = false, AutoOffset = false, SingleNumber = false;
    double Height = 0;
    double Angle = 0, Sin = 0, Cos = 1;
    double AnchorX = 0, AnchorY = 0;
    double OffsetAlong = 0, OffsetAcross = 0;  // east and north offsets, turned by the rotation
    double ColumnWidth = 0;
    int LongestText = 0;
    std::vector<TAnnotLine> Lines;
    // A text entity's measure: the width of its block, its line count and the block's corners
    // (lower left, lower right, upper right, upper left) on the two plan axes.
    double Width = 0;
    int LineCount = 0;
    double CornerA[4]{}, CornerB[4]{};
};

class TAnnotDisplayer : public TDQMClassBase {
public:
    TTextDisplayer* TextDisplayer = nullptr;
    TMapSurface* FSurface = nullptr;
    // The distance unit code of the model (6: inches, values divided by 25.4).
    int DistanceUnitCode = 0;

    // Points give a layout from their text and point styles; texts their measured block (sizes
    // in the project's distance unit unless keepModelUnits), true when it has a line and a
    // character; lines and arcs false; other kinds true with an empty layout.
    bool ComputeAnnotation(int kind, const void* record, TAnnotLayout& layout, bool keepModelUnits);
    // Lays out a point's annotation at (x, y) (null: the point's drawn coordinates).
    bool LayoutPointAnnotation(const TPointRecord& point, const TTextStyleRec& style, int symbol, double angle,
                               double x, double y, TAnnotLayout& layout);
    void DrawPointAnnotation(const TPointRecord& point, int textStyle, int symbol, double angle, double x, double y);
    static std::string PointTypeName(int code);

private:
    double Width(const std::string& text, const TTextStyleRec& style, double height) const;
};
