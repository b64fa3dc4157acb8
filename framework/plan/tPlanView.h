#pragma once
// The plan views: a world window on the drawing model shown on a device (pixels), zoomed, panned
// and fitted to the model, with the conversions between world metres, paper metres and pixels,
// and the mouse handed to the view's current mouse tool.
//
// World coordinates are easting (x) and northing (y) in metres. The view's scale 1:N turns world
// metres into paper metres (N world metres a paper metre); the device's resolution turns paper
// metres into pixels. Pixels count from the top-left corner of the view, y down.
#include "base/graphics/CRectExtent.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "framework/plan/tSplitter.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

class CCmdUI;
class CDC;
class tDorxMouseTool;
class tGridLineModel;
class tLabelPlacer;
class tLayerNameLib;
class tTopMostModel;

// A view of project data. The desktop keeps the active one.
class tDataView {
public:
    tDataView();
    virtual ~tDataView();
    tDataView(const tDataView&) = delete;
    tDataView& operator=(const tDataView&) = delete;

    // The view the user works in (null when none); a view leaving is forgotten.
    static tDataView* ActiveView();
    static void SetActiveView(tDataView* view);
    // Whether the view still exists (a pointer kept from earlier may outlive its view).
    static bool Exists(const tDataView* view);

    // The plan view that shows the timeline's survey: SetTimelinesSurveyPlanView(0) records the
    // active view (when it is a survey plan view), any other flag forgets it.
    static void SetTimelinesSurveyPlanView(int flag);
    static tDataView* GetTimelinesSurveyPlanView();

    // A new view takes over what a source view shows (a second window onto the same plan). The
    // base only remembers the source while it lives.
    virtual void SetSourceView(tDataView* source);
    tDataView* SourceView() const { return source_; }

private:
    tDataView* source_ = nullptr;
};

// What a plan view shows and how.
struct tViewOptions {
    std::uint32_t background = 0xFFFFFF; // 0x00BBGGRR
    std::uint32_t foreground = 0x000000; // entities without a colour of their own
    int pointSize = 3;                   // pixels across a point mark (1: a single pixel)
    bool showText = true;
    // The workspace the options were loaded for: the survey flag, then the CAD flag.
    int surveyWorkspace = 0;
    int cadWorkspace = 0;
    friend bool operator==(const tViewOptions&, const tViewOptions&) = default;
};

// The view options kept in a settings file section (Background, Foreground, Point Size, Show
// Text); a value missing or out of its range keeps the present one. Answers whether any changed.
bool LoadViewOptions(const std::string& file, const std::string& section, tViewOptions& options);

// A view that draws the model through a graphics port.
class tArtistView : public tDataView {
public:
    static constexpr double kMinScale = 1.0;   // 1:1
    static constexpr double kMaxScale = 1e8;   // 1:100,000,000

    explicit tArtistView(tDorxQuastelDrawing* model = nullptr);
    ~tArtistView() override;

    // The port slot of the model the view draws through: each view takes the lowest slot no other
    // live view holds (beyond sixteen views the last slot is shared), so a layer's visibility bit
    // of the slot is the view's own. PortBit is that bit of a layer's port visibility.
    std::uint16_t PortNumber() const { return slot_; }
    std::uint16_t PortBit() const { return static_cast<std::uint16_t>(1u << slot_); }
    // Draws through the port slot of another view from now on, with that view's layer
    // visibility (a picture of what the view shows: the zoom navigator's thumbnail).
    void ShareSlotOf(const tArtistView& other);

    void SetModel(tDorxQuastelDrawing* model) { model_ = model; }
    tDorxQuastelDrawing* Model() const { return model_; }

    // The device: size in pixels and resolution in pixels per inch.
    void SetDeviceSize(int width, int height);
    CSize DeviceSize() const { return {width_, height_}; }
    void SetResolution(double dpi);

    // The world point at the centre of the view, and the scale denominator N of 1:N.
    void SetCentre(CoreQuastel::C2DCoord centre);
    CoreQuastel::C2DCoord Centre() const { return centre_; }
    bool SetScale(double denominator);
    double Scale() const { return scale_; }
    double MetresPerPixel() const;

    // Pixels to world and back; paper metres from the view's bottom-left corner.
    CoreQuastel::C2DCoord WorldCoord(POINT device) const;
    CoreQuastel::C2DCoord DeviceCoord(CoreQuastel::C2DCoord world) const;
    CoreQuastel::C2DCoord PaperCoord(CoreQuastel::C2DCoord world) const;
    CoreQuastel::C2DCoord WorldFromPaper(CoreQuastel::C2DCoord paper) const;
    // The world extent the view shows, and the one a device rectangle covers.
    CoreQuastel::CRectExtent CanvasInWorldCoords() const;
    CoreQuastel::CRectExtent TransformRect(const CRect& device) const;
    // World to paper metres with the view's bottom-left corner at the origin: the world transform
    // of the view's port.
    CoreQuastel::tTransform WorldTransform() const;

    // The master projection: world coordinates to the plan's paper coordinates, which do not move
    // with zoom and pan (the identity unless the plan is turned or scaled). The visible extent and
    // zoom requests of other windows (the navigator) are in paper coordinates. A transform without
    // an inverse is refused.
    const CoreQuastel::tProjection& MasterProjection() const { return master_; }
    bool SetMasterProjection(const CoreQuastel::tTransform& worldToPaper);
    CoreQuastel::C2DCoord WorldToPaper(CoreQuastel::C2DCoord world) const;
    CoreQuastel::C2DCoord PaperToWorld(CoreQuastel::C2DCoord paper) const;
    // The visible extent in paper coordinates, and zooming to one (false for an empty extent).
    CoreQuastel::CRectExtent CanvasInPaperCoords() const;
    bool ZoomToPaper(const CoreQuastel::CRectExtent& paper);
    // Shows the paper extent so that it fills the device rectangle (pixels of this view), times
    // the factor (2: twice as close). False, changing nothing, for an empty or non-finite extent,
    // an empty device rectangle or a factor that is not positive, or a scale out of range.
    bool SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device, double factor);

    // Zooms in by the factor (out when below 1) about the view's centre, or keeping the world
    // point under a device point in place. False, changing nothing, when the scale would leave
    // [kMinScale, kMaxScale] or the factor is not a positive number.
    bool Zoom(double factor);
    bool ZoomAt(POINT device, double factor);
    // Shows the world extent with a margin (a fraction of its size on each side); an extent of no
    // size is centred at the present scale. False for an empty extent.
    bool ZoomToExtent(const CoreQuastel::CRectExtent& world, double margin = 0.05);
    // The whole model; false when it has nothing to show.
    bool FullExtent();
    // Moves the picture by whole pixels (right and down positive), as a drag does.
    void Pan(int dx, int dy);
    // Called after every change of the world window.
    virtual void PostZoom() { ++zooms_; }
    int ZoomCount() const { return zooms_; }

    // The grid drawn behind the model and the top-most items drawn over it (neither owned; null:
    // none).
    void SetGridModel(tGridLineModel* grid) { grid_ = grid; }
    tGridLineModel* GridModel() const { return grid_; }
    void SetTopMostModel(tTopMostModel* topMost) { topMost_ = topMost; }

    // Draws the grid, the model and the top-most items into the client rectangle of the DC.
    virtual void Draw(CDC& dc, const CRect& client);
    // The port of the drawing in progress (null outside Draw).
    CoreQuastel::t3DGraphicPort* ArtistPort() const { return port_; }
    // Draws the given entities, in order, through a port and driver the caller set up, as this
    // view draws them (by style when the model has a drawer, else plainly in its options), with no
    // label placement: a picture of some entities (the clipboard's) as the plan shows them.
    void DrawEntitiesInto(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
                          const std::vector<const tQuastelEntity*>& entities);
    // The labels the last drawing wrote, with their boxes in the pixels of the DC it drew on.
    const tLabelPlacer& Labels() const { return *labels_; }
    // Whether a label is written only where it lies wholly inside the view (off: a label near the
    // edge may stand partly outside it, as the plan scrolls on).
    void SetLabelsInside(bool inside) { labelsInside_ = inside; }
    // Whether a point's label stands only beside its mark (level with it, or a line above or
    // below), left out where none of those places is free: a small picture, where a label further
    // away reads as another point's.
    void SetLabelsBesideMarks(bool beside) { labelsBeside_ = beside; }
    // How far (in pixels) beyond the client rectangle a point still counts as shown: a picture
    // fitted to the plan's extent has the outermost points on its very edge, where the rounding
    // of the fit would otherwise decide whether they show at all (0: only inside).
    void SetEdgeSlack(double pixels) { edgeSlack_ = pixels; }

    const tViewOptions& Options() const { return options_; }
    void SetOptions(const tViewOptions& options) { options_ = options; }

    // Whether the view's port shows the error ellipses of the adjusted points (off for a new
    // view). The error-ellipse bar's slider and edit follow it.
    bool ErrorEllipseDisplay() const { return ellipseDisplay_; }
    void SetErrorEllipseDisplay(bool on) { ellipseDisplay_ = on; }

    // The mouse: handed to the current tool (the view does not own it).
    void SetMouseTool(tDorxMouseTool* tool);
    tDorxMouseTool* MouseTool() const { return tool_; }
    virtual void MouseDown(POINT device, unsigned flags);
    virtual void MouseMove(POINT device, unsigned flags);
    virtual void MouseUp(POINT device, unsigned flags);
    // The cursor the view shows now: its tool's (an arrow without one).
    virtual int CursorId() const;

    void SetSourceView(tDataView* source) override;

protected:
    // Gives the label placer every shown point's mark before the pass writes a label.
    void PlacePointMarks(CoreQuastel::t3DGraphicPort& port);
    virtual void DrawEntities(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver);
    // The drawer's context of a pass on the port: the view's scale and drawing options.
    tEntityDrawContext DrawContext(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const;
    // One entity in its own colour (the foreground for one drawn by style); colour is the colour
    // the driver has now, kept across calls.
    void DrawPlainEntity(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver, const tQuastelEntity& e,
                         std::uint32_t& colour, tLabelPlacer* labels);
    // Drawn over the entities, still inside the model's drawing lock (the selection's highlight).
    virtual void DrawHighlights(CoreQuastel::t3DGraphicPort& /*port*/, CoreQuastel::tGraphicDriver& /*driver*/) {}
    // A drawing pass asks once before it starts (the view may gather what it filters by) and then
    // for each entity whether the view shows it.
    virtual void BeginFilter() {}
    virtual bool Shows(const tQuastelEntity&) const { return true; }

private:
    tDorxQuastelDrawing* model_;
    std::uint16_t slot_ = 0;
    tDorxMouseTool* tool_ = nullptr;
    tGridLineModel* grid_ = nullptr;
    tTopMostModel* topMost_ = nullptr;
    CoreQuastel::t3DGraphicPort* port_ = nullptr;
    int width_ = 640;
    int height_ = 480;
    double dpi_ = 96;
    CoreQuastel::C2DCoord centre_{};
    double scale_ = 1000;
    int zooms_ = 0;
    tViewOptions options_;
    CoreQuastel::tProjection master_;
    bool ellipseDisplay_ = false;
    bool labelsInside_ = false;
    bool labelsBeside_ = false;
    double edgeSlack_ = 0;
    std::unique_ptr<tLabelPlacer> labels_;
};

class tNormalView;

// The bar between the two panes of a split normal view: dragged up and down between the panes'
// smallest heights.
class tNormalViewSplitter : public tSplitter {
public:
    explicit tNormalViewSplitter(tNormalView& view) : tSplitter(0), view_(view) {}
    void SetTrackLimits() override;
    void EndTrack(int distance) override;

private:
    tNormalView& view_;
};

// The plan view of the workspaces. Split, it shows a second pane below its own, a view of the same
// model with its own zoom, and a bar between them; the pane the mouse presses in becomes the
// active view.
class tNormalView : public tArtistView {
public:
    static constexpr int kBarHeight = 5;
    static constexpr int kMinPane = 20;

    explicit tNormalView(tDorxQuastelDrawing* model = nullptr);
    ~tNormalView() override;

    // Splits (the lower pane starts as a copy of this view, half the height each) or joins again.
    // A view too low for two panes does not split. Answers whether the view is split afterwards.
    bool Split(bool split);
    bool IsSplit() const { return pane_ != nullptr; }
    tNormalView* SplitPane() const { return pane_.get(); }
    // The top of the bar in client pixels (the upper pane's height); -1 when not split.
    int SplitPosition() const { return pane_ ? split_ : -1; }
    void SetSplitPosition(int y);
    tNormalViewSplitter& Splitter() { return splitter_; }
    // The client rectangle of the whole view; the panes share it.
    void SetClientSize(int width, int height);
    CSize ClientSize() const { return {clientWidth_, clientHeight_}; }
    CRect LowerPaneRect() const;

    // Command 33066: split or join the active normal view; its update: enabled while the active
    // view is a normal view (not a lower pane), checked while it is split.
    static void OnSplitNormalView();
    static void OnUpdateSplitNormalView(CCmdUI* ui);

    void Draw(CDC& dc, const CRect& client) override;
    void MouseDown(POINT device, unsigned flags) override;
    void MouseMove(POINT device, unsigned flags) override;
    void MouseUp(POINT device, unsigned flags) override;
    int CursorId() const override;

private:
    void Layout();
    tNormalView* owner_ = nullptr; // the view whose lower pane this is
    std::unique_ptr<tNormalView> pane_;
    tNormalViewSplitter splitter_;
    int split_ = 0;
    int clientWidth_ = 640;
    int clientHeight_ = 480;
    bool tracking_ = false;
    int grab_ = 0; // where in the bar the mouse took it
    bool lowerHasMouse_ = false;
};

// The survey plan: the normal view over the project's layers.
// The filter settings of a survey plan view, in the order the view filter keeps them: the display
// mode (three flags, one set), show flags 1 to 15, the time window (on, start and end as GPS
// seconds), the link to the timeline's visible window with its mirror flag, and the selection set
// whose records alone are shown.
struct tViewOptionsSettings {
    std::int32_t mode[3] = {1, 0, 0};
    std::int32_t show[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};  // show flag n at n - 1
    std::int32_t timeWindowOn = 0;
    double windowStart = 0;
    double windowEnd = 0;
    std::int32_t timelineLink = 0;
    std::int32_t timelineLinkMirror = 0;
    std::string selectionSetName;
    std::int32_t selectionSetFilterOn = 0;
    // The error ellipses' display values the network adjustment hands over (its drawing scale,
    // the ellipse, height and elevation references and the tick size) and whether they were given;
    // not kept with the view options.
    double errorScale = 0;
    double errorEllipseReference = 0;
    double errorHeightReference = 0;
    double errorElevationReference = 0;
    double errorTick = 0;
    std::int32_t errorPopulationSet = 0;
    void SetErrorPopulationCharacteristics(double scale, double ellipse, double height, double elevation, double tick,
                                           std::int32_t set)
    {
        errorScale = scale;
        errorEllipseReference = ellipse;
        errorHeightReference = height;
        errorElevationReference = elevation;
        errorTick = tick;
        errorPopulationSet = set;
    }
    friend bool operator==(const tViewOptionsSettings&, const tViewOptionsSettings&) = default;
};

class tSelectionSet;
class tSurveyPlanView;

// Entities of the model by id, as a pick lists them (nearest first).
using tQuastelEntityList = std::vector<std::int32_t>;
// Whether a pick takes an entity. The filters below take only entities whose layer is selectable
// (an entity of a layer the model does not know is selectable).
using tEntityAcceptFilter = bool (*)(const tSurveyPlanView& view, const tQuastelEntity& entity);
// Any entity drawn from a record.
bool AcceptSelectableEntities(const tSurveyPlanView& view, const tQuastelEntity& entity);
// Points only; points with a row of the Point Obs table (measured by GPS); points without one.
bool AcceptSelectablePointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity);
bool AcceptSelectableGPSPointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity);
bool AcceptSelectableNonGPSPointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity);
// Appends the records of the listed entities of the model (tDorxQuastelDrawing::TheModel) to the
// set, in the list's order; entities gone from the model or drawn from no record are passed over.
// The port number (the model's port slot of the view) names the view the list came from. Answers
// how many handles were appended.
int EntityListToSelectionSet(std::uint16_t port, const tQuastelEntityList& list, tSelectionSet& set);

class tSurveyPlanView : public tNormalView {
public:
    // A new view shows every layer of its library: its port's bit is set in each (a view before it
    // may have left the slot's bit cleared).
    explicit tSurveyPlanView(tDorxQuastelDrawing* model = nullptr, tLayerNameLib* layers = nullptr);
    ~tSurveyPlanView() override;

    // The layer library the view shows (not owned; null: none).
    void SetLayers(tLayerNameLib* layers) { layers_ = layers; }
    tLayerNameLib* Layers() const { return layers_; }

    // Shows (or hides) every layer of the library in this view (its port's bit only), or makes
    // every layer selectable.
    void AllLayersVisible(bool visible);
    void AllLayersSelectable(bool selectable);
    bool FiltersOn() const { return filtersOn_; }
    void SetFiltersOn(bool on) { filtersOn_ = on; }

    // The entities under a pixel: those that come within the pick square (kPickHalfWidth pixels
    // each way) of it, on layers visible in the view's port and selectable, that the filter
    // accepts (null: any), nearest first (the model's order among equals). They are appended to
    // the list; answers how many.
    int Select(POINT pixel, tQuastelEntityList& list, tEntityAcceptFilter accept) const;
    // The entities that lie wholly inside a rectangle of pixels (every vertex of line work, the
    // place of a point or text), under the same rules, in the model's order. Answers how many.
    int SelectInside(const CRect& pixels, tQuastelEntityList& list, tEntityAcceptFilter accept) const;

    // The colour the records of the project's current selection are drawn over with (0x00BBGGRR),
    // and how many entities the last drawing highlighted.
    static constexpr std::uint32_t kHighlightColour = 0x0000FF;
    int HighlightCount() const { return highlighted_; }

    // The filter settings the view shows its records by.
    tViewOptionsSettings& Settings() { return settings_; }
    const tViewOptionsSettings& Settings() const { return settings_; }

    // The view options and filter settings in a settings file section; loading keeps the present
    // values where a value is missing or unreadable, and answers whether anything changed. Saving
    // answers false when the file cannot be written.
    bool LoadViewOptions(const std::string& file, const std::string& section);
    bool SaveViewOptions(const std::string& file, const std::string& section) const;

    // What the view shows by its filter settings. The display mode decides which dependent kinds
    // apply: lines (show flag 2) and arcs (3) in the first two modes, the annotation of points (4),
    // lines (10) and arcs (11) in the first only. Always: points measured by GPS (1) and the other
    // points (5), texts (6), curves (7), points by their horizontal quality (control 8, check 9,
    // backup 12, normal 13, none 14), and with flag 15 only points whose name another point shares.
    // The time window keeps the GPS points with an occupation inside it; the selection set filter
    // keeps the records of the named stored selection set.
    void BeginFilter() override;
    bool Shows(const tQuastelEntity& entity) const override;

    // Each change of what the view shows is told to the project's system event subscribers
    // (code 13), so the zoom navigator's frame follows a zoom, a pan or a resize of the view.
    void PostZoom() override;

protected:
    // Every entity drawn from a record of the current selection is drawn again in the highlight
    // colour: a point with a ring round its mark, line work with a wider pen.
    void DrawHighlights(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) override;

private:
    struct Filter;
    int highlighted_ = 0;
    tLayerNameLib* layers_;
    bool filtersOn_ = false;
    tViewOptionsSettings settings_;
    std::shared_ptr<const Filter> filter_;
};
