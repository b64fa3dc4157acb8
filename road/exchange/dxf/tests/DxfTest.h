/*
 * Plays the part of the plan for the DXF reader and keeps all it is given in plain vectors that a
 * test can inspect afterwards. TLoad ties one recorder to one reader and runs a load from bytes or
 * from a path, while the small writers below it produce the text drawings to feed it. Entities
 * refer to points by index and land on whichever layer was selected last. BeginLoad notes how long
 * the vectors are and AbandonLoad cuts them back, so a load has to begin before it can be
 * abandoned.
 */
#pragma once
// A recording display model for the DXF reader's tests: layers by name, points, lines, arcs and
// texts as the reader adds them, every message, and the rollback of a failed load.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange/dxf/DxfReader.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace dxftest {

struct TRecPoint { double x, y, z; int layer, style; std::string name; };
// The ends are indices into points, counted from 0, whereas layer is a layer number counted from
// 1.
struct TRecLine { std::int32_t a, b; int layer, style; };
// The points a and b are the ends and c is the centre. A full circle has the same index for both
// ends.
struct TRecArc { std::int32_t a, b, c; bool cw; int layer, style; };
struct TRecText { std::string text; double x, y; int alignment; double bearing; int colour; double height; int set;
               std::string font; double dx, dy; int layer; };

class TRecordingTarget : public vdxf::TDXFTarget {
public:
    std::vector<std::string> layerNames{"Default"};  // index 1 is the default layer
    std::vector<TRecPoint> points;
    std::vector<TRecLine> lines;
    std::vector<TRecArc> arcs;
    std::vector<TRecText> texts;
    std::vector<std::string> errors, warnings, infos, confirms, messageLines;
    bool confirmAnswer = true;
    // Set by SelectLayer and copied into each element as it is added, so the reader must select a
    // layer before it adds to it.
    int current = 1;
    // The first counts polylines that have been ended, the second those begun and not yet ended.
    int polylines = 0, openPolyline = 0;
    std::vector<int> polylineMembers;
    // These flags are only ever set. After a failed load and a good one on the same recorder,
    // abandoned is still true.
    bool extents = false, zoomed = false, abandoned = false;
    double box[4] = {0, 0, 0, 0};
    std::size_t layersAtBegin = 0, pointsAtBegin = 0, linesAtBegin = 0, arcsAtBegin = 0, textsAtBegin = 0;

    int LayerCount() override { return static_cast<int>(layerNames.size()); }
    bool HasLayer(const std::string& name) override { return Index(name) > 0; }
    // The comparison is exact: "Road" is reserved and gets another name from the reader, "ROAD" is
    // not.
    bool IsReservedLayerName(const std::string& name) override { return name == "Default" || name == "Road"; }
    int FindOrAddLayer(const std::string& name) override
    {
        // Index returns 0 for an unknown name, which serves as false here because layer numbers
        // start at 1.
        if (const int i = Index(name))
            return i;
        layerNames.push_back(name);
        // The size after the insertion is the new layer's number: the first one added after
        // Default gets 2.
        return static_cast<int>(layerNames.size());
    }
    void SelectLayer(int layer) override { current = layer; }
    int DefaultLineStyle() override { return 0; }
    int DefaultLineColour() override { return 1; }
    int SymbolOnePointStyle() override { return 1; }
    int DefaultPointColour() override { return 1; }
    // Style numbers that tell the colour: 100 + palette colour.
    int LineStyleForColour(int colour) override { return 100 + colour; }
    int PointStyleForColour(int colour) override { return 100 + colour; }
    std::int32_t AddPoint(double x, double y, double z, int style, const std::string& name) override
    {
        points.push_back({x, y, z, current, style, name});
        // The index is returned so that lines and arcs can refer to the point. It stays valid
        // until AbandonLoad shortens the list.
        return static_cast<std::int32_t>(points.size() - 1);
    }
    bool AddLine(std::int32_t a, std::int32_t b, int style) override
    {
        lines.push_back({a, b, current, style});
        if (openPolyline)
            ++polylineMembers.back();
        return true;
    }
    bool AddArc(std::int32_t a, std::int32_t b, std::int32_t c, bool cw, int style) override
    {
        arcs.push_back({a, b, c, cw, current, style});
        if (openPolyline)
            ++polylineMembers.back();
        return true;
    }
    void AddText(const std::string& text, double x, double y, int alignment, double bearing, int colour, double height,
                 int set, const std::string& font, double dx, double dy) override
    {
        texts.push_back({text, x, y, alignment, bearing, colour, height, set, font, dx, dy, current});
    }
    void BeginPolyline() override
    {
        ++openPolyline;
        polylineMembers.push_back(0);
    }
    void EndPolyline() override
    {
        --openPolyline;
        ++polylines;
    }
    void HeaderExtents(double a, double b, double c, double d) override
    {
        extents = true;
        box[0] = a; box[1] = b; box[2] = c; box[3] = d;
    }
    void ZoomAllToFullExtent() override { zoomed = true; }
    void BeginLoad() override
    {
        layersAtBegin = layerNames.size();
        pointsAtBegin = points.size();
        linesAtBegin = lines.size();
        arcsAtBegin = arcs.size();
        textsAtBegin = texts.size();
    }
    void AbandonLoad() override
    {
        abandoned = true;
        // Resizing only ever shortens the lists, as nothing else removes elements during a load.
        // Errors, warnings and questions are kept, since the tests read them after the rollback.
        layerNames.resize(layersAtBegin);
        points.resize(pointsAtBegin);
        lines.resize(linesAtBegin);
        arcs.resize(arcsAtBegin);
        texts.resize(textsAtBegin);
    }
    void ShowError(const std::string& t) override { errors.push_back(t); }
    void ShowWarning(const std::string& t) override { warnings.push_back(t); }
    void ShowInfo(const std::string& t) override { infos.push_back(t); }
    bool ConfirmOKCancel(const std::string& t) override
    {
        confirms.push_back(t);
        return confirmAnswer;
    }
    void MessageLine(const std::string& t) override { messageLines.push_back(t); }

    int Index(const std::string& name) const
    {
        // Names are compared with case, so "ROAD" and "road" are two layers to the recorder,
        // whatever the reader makes of them.
        for (std::size_t i = 0; i < layerNames.size(); ++i)
            if (layerNames[i] == name)
                return static_cast<int>(i + 1);
        return 0;
    }
    std::string LayerOf(int index) const
    {
        // A number outside the list, such as 0 or that of a layer since rolled back, gives an
        // empty name instead of a bad access.
        return index >= 1 && index <= static_cast<int>(layerNames.size()) ? layerNames[static_cast<std::size_t>(index - 1)]
                                                                          : std::string();
    }
};

// Runs the reader over a file or over bytes.
struct TLoad {
    // Declared ahead of the reader, which holds on to it: members are built in this order and
    // destroyed in reverse, so the target outlives the reader.
    TRecordingTarget target;
    vdxf::TDXFReader reader{target};
    bool Bytes(const std::string& bytes, int units = 1, double tolerance = 0)
    {
        vdxf::loaddescription d;
        // No such file is opened; the name is there for the messages, and the warning for an
        // unsupported entity quotes it.
        d.FileName = "test.dxf";
        d.Units = units;
        d.Tolerance = tolerance;
        return reader.LoadDXFBytes(bytes, d);
    }
    bool File(const std::string& path, int units = 1, double tolerance = 0)
    {
        vdxf::loaddescription d;
        d.FileName = path;
        d.Units = units;
        d.Tolerance = tolerance;
        return reader.LoadDXF(d);
    }
};

// Drawings written group by group.
struct TGroupText {
    int code;
    std::string value;
};

inline std::string Groups(std::initializer_list<TGroupText> groups)
{
    // Each group becomes two lines, code and then value: {0, "SECTION"} gives "0\nSECTION\n".
    std::string s;
    for (const TGroupText& g : groups)
        s += std::to_string(g.code) + "\n" + g.value + "\n";
    return s;
}

inline std::string Num(double v)
{
    char text[40];
    // Seventeen significant digits bring any double back unchanged when it is read, and %g drops
    // trailing zeros, so 1 is written as just "1".
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string Layer(const std::string& name, int colour)
{
    // The sign of the colour carries the layer's state: a negative one, such as -5, means that the
    // layer is off.
    return Groups({{0, "LAYER"}, {2, name}, {70, "0"}, {62, std::to_string(colour)}});
}

inline std::string Line(const std::string& layer, double x1, double y1, double x2, double y2, int colour = 256)
{
    // The default colour 256 is DXF's code for taking the colour of the layer.
    return "0\nLINE\n8\n" + layer + "\n62\n" + std::to_string(colour) + "\n10\n" + Num(x1) + "\n20\n" + Num(y1) +
           "\n11\n" + Num(x2) + "\n21\n" + Num(y2) + "\n";
}

} // namespace dxftest

// The program's texts, an empty registry and a scripted prompter.
class DxfTest : public RoadFormsTest {};
