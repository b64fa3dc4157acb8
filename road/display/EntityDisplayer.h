#pragma once
// The entity displayer of a display model: draws one entity of the entity store in the current
// view or in every view, with its styles, its selection and highlight looks and its labels,
// through the line-type pen, the curve, text, symbol, annotation and hatching displayers, the
// slope lots and the plug-ins.
#include "road/display/DQMStandIns.h"
#include "road/display/EntityRecords.h"

#include <cstdint>

struct TLineStyleRec;

class TAnnotDisplayer;
class TCurveDisplayer;
class TDQMPluginManager;
class TEntityManager;
class TLayerManager;
class TPointNameManager;
class TSlopeLotManager;
class TSymbolDisplayer;
class TTextDisplayer;
class TUDLTDisplayer;
struct TDQMSize;

// The point label switches: the point name table's name, the elevation, the point's own name and
// the description (program-wide, like the label colour number).
struct TPointLabelSwitches {
    bool TableName = false, Elevation = false, OwnName = false, Description = false;
    int LabelColour = 1;
    bool Any() const { return TableName || Elevation || OwnName || Description; }
};
TPointLabelSwitches& PointLabelSwitches();

class TEntityDisplayer : public TEntityDisplayerBase {
public:
    TEntityDisplayer();

    TUDLTDisplayer* FPen = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TCurveDisplayer* FCurveDisplayer = nullptr;
    TSymbolDisplayer* FSymbolDisplayer = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TAnnotDisplayer* FAnnotDisplayer = nullptr;
    TEntityDisplayerBase* FHatchingDisplayer = nullptr;
    TEntityManager* FEntityManager = nullptr;
    TSlopeLotManager* FSlopeLotManager = nullptr;
    TDQMPluginManager* FPluginManager = nullptr;
    TPointNameManager* FPointNames = nullptr;

    // Draw every point; when clear only the points no entity uses.
    bool ShowPoints = true;
    bool PatternTooSmall = false;
    double SymbolSize = 0;
    double StyleValue = 0;
    std::uint8_t SymbolNumber = 0;
    std::int32_t SymbolPointCount = 0;
    // DrawEntity leaves the pen mode alone.
    bool KeepPenMode = false;

    // The store's and the selections' draw and erase of one entity: point extras drawn, hidden
    // layers skipped.
    void DrawEntity(int kind, std::int32_t id, const void* record, bool erase) override;
    // Draws in the current view, or in every view when the configuration asks; an entity whose
    // layer combination's visibility (0 or 1) equals skipVisibility is not drawn.
    virtual void DrawEntity(int kind, const void* record, bool drawPointExtras, bool erase, int skipVisibility);
    // Prepares pen and line type for a line style and the entity's flags; answers the colour.
    int SetLineStyle(int lineStyle, std::uint8_t flags);
    // Answers the symbol point count; symbol size, style value and symbol number are kept.
    int SetPointStyle(int pointStyle);
    bool IsBelowLegibleSize(const TDQMSize& size) const;
    void DrawBox(int colour, double angle, double x1, double y1, double x2, double y2, double cx, double cy);
    void DrawAnnotationBox(int colour, const TPointRecord& point, bool erase);
    void ShowPointMark(const TPointRecord& point);

    // The style caches shared by every displayer of the program.
    static void ResetStyleCaches();

private:
    void DrawInView(int kind, const void* record, bool extras, bool erase, int skipVisibility);
    bool Usable(const TPointRecord& p) const;
    bool ReadPoint(std::int32_t id, TPointRecord& p);
    void PointXY(const TPointRecord& p, double& x, double& y) const;
    void DrawPoint(TPointRecord p, bool extras, bool erase);
    void DrawPointAlone(const TPointRecord& p, double x, double y, bool extras, bool erase);
    void DrawLineEnd(const TPointRecord& p, bool erase);
    void DrawStraight(const TPointRecord& a, const TPointRecord& b, std::uint8_t flags);
    void DrawRay(const TRayRecord& r);
    void DrawArc(const TArcRecord& r);
    int SelectionColour() const;
    // The display options' selection line style, else a continuous line in the selection colour.
    TLineStyleRec SelectionLineStyle() const;
};
