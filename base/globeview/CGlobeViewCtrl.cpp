/*
 * Paints a globe through a projection and turns mouse positions back into latitude and longitude
 * for the host. The constructor enters the properties and methods as lambdas over the control's
 * fields, and the projection is built anew from those fields for each paint and each mouse
 * message. A paint draws the globe, fires the draw event, and then draws the rectangles the host
 * added while that event ran. Lines on the sphere are fed point by point to a painter, which
 * breaks them where the globe hides them. Bad property values are reported by throwing
 * `_com_error` before the field changes.
 */
#include "base/globeview/CGlobeViewCtrl.h"

#include "base/graphics/globe/WorldMap.h"
#include "platform/com/ClassFactory.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace globeview {

namespace globeview_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr COLORREF kOcean = RGB(200, 225, 245);
constexpr COLORREF kRim = RGB(90, 110, 140);
constexpr COLORREF kGraticule = RGB(150, 170, 200);
constexpr COLORREF kCoast = RGB(40, 90, 40);
constexpr COLORREF kBorder = RGB(150, 90, 60);

// The map's layers keep their defaults (all on): the control decides itself what it shows.
class DefaultMapSettings final : public drummel::IMapSettings {
public:
    std::string Get(const char*, const char* defaultValue) override { return defaultValue; }
    void Write(const char*, const std::string&) override {}
};

// The world map, read once per process from the grid tool's data; empty when the file is missing.
const drummel::CWorldMap* WorldMap()
{
    // Callers that arrive during the first load wait for it, and later ones get the same object,
    // which the static pointer owns. If the load throws, the flag stays unset and the next call
    // tries again.
    static std::once_flag once;
    static std::unique_ptr<drummel::CWorldMap> map;
    std::call_once(once, [] {
        DefaultMapSettings settings;
        int error = 0;
        map = std::make_unique<drummel::CWorldMap>(tResourceModules::Folder() + "/drummel/Map", settings, error);
    });
    return map.get();
}

// Converts whatever the host passes, such as an integer or a numeric string, to a double. Every
// failed conversion is thrown as a type mismatch, whatever code the conversion itself returned.
double Real(const _variant_t& v)
{
    _variant_t r;
    if (FAILED(VariantChangeType(&r, &v, 0, VT_R8)))
        throw _com_error(DISP_E_TYPEMISMATCH);
    return r.dblVal;
}

long Long(const _variant_t& v)
{
    _variant_t r;
    if (FAILED(VariantChangeType(&r, &v, 0, VT_I4)))
        throw _com_error(DISP_E_TYPEMISMATCH);
    return r.lVal;
}

// Projects a path of positions and draws its visible runs.
class PathPainter {
public:
    // Keeps references only, so the device context and projection must outlive the painter. Lines
    // are drawn at flush time with the pen selected then, so the pen must be selected before the
    // flush and stay selected until it.
    PathPainter(CDC& dc, const globe::GlobeProjection& p) : dc_(dc), p_(p) {}
    // A hidden point ends the current run. With A and B visible, C hidden, D and E visible, the
    // result is two polylines, A-B and D-E. Nothing is clipped at the rim: a run stops at its last
    // visible point, so the spacing of the points sets how close it comes to the edge.
    void Add(double latitude, double longitude)
    {
        double x = 0, y = 0;
        if (p_.Project(latitude, longitude, x, y)) {
            run_.push_back(POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
        } else {
            Flush();
        }
    }
    void Flush()
    {
        // A single visible point makes no line and is dropped.
        if (run_.size() > 1)
            dc_.Polyline(run_.data(), static_cast<int>(run_.size()));
        run_.clear();
    }
    // Draws the run still pending, which is why callers make one painter per line inside the loop
    // body.
    ~PathPainter() { Flush(); }

private:
    CDC& dc_;
    const globe::GlobeProjection& p_;
    std::vector<POINT> run_;
};

} // namespace globeview_detail

namespace gd = globeview_detail;

void RegisterGlobeView()
{
    if (!ComClassTable::IsRegistered(CLSID_GlobeView))
        ComClassTable::Register<CGlobeViewCtrl>(CLSID_GlobeView, kProgID, "Globe View Control");
}

CGlobeViewCtrl::CGlobeViewCtrl()
{
    DispatchMembers& m = Members();
    // Makes the getter and setter for a double field. The lambdas refer to the control's own
    // member, so they must not be used after the control is gone. When the conversion throws, the
    // field keeps its value and `after` doesn't run.
    const auto real = [](double& field, std::function<void()> after) {
        return std::pair<DispatchMembers::Method, DispatchMembers::Setter>(
            [&field](const DispatchArgs&, _variant_t& r) { r = field; },
            [&field, after](const DispatchArgs&, const _variant_t& v) {
                field = gd::Real(v);
                after();
            });
    };
    auto lat = real(centreLat_, [this] { Invalidate(); });
    m.AddProperty("CentreLatitude", lat.first, lat.second, kCentreLatitude);
    auto lon = real(centreLon_, [this] { Invalidate(); });
    m.AddProperty("CentreLongitude", lon.first, lon.second, kCentreLongitude);
    m.AddProperty(
        "Zoom", [this](const DispatchArgs&, _variant_t& r) { r = zoom_; },
        [this](const DispatchArgs&, const _variant_t& v) {
            const double z = gd::Real(v);
            // Written as a negation so that NaN is refused along with zero and negative numbers.
            // The old zoom stays and no repaint is requested.
            if (!(z > 0))
                throw _com_error(E_INVALIDARG);
            zoom_ = z;
            Invalidate();
        },
        kZoom);
    m.AddMethod(
        "Rectangle", 4,
        [this](const DispatchArgs& a, _variant_t&) {
            // Colour and width are copied now, so the host can change them between two calls and
            // give each rectangle its own pen.
            outlines_.push_back(Outline{gd::Real(a[0]), gd::Real(a[1]), gd::Real(a[2]), gd::Real(a[3]), foreColour_,
                                        static_cast<int>(drawWidth_)});
            // No repaint is requested during the draw event; otherwise each paint would ask for
            // the next one.
            if (!drawing_)
                Invalidate();
        },
        kRectangle);
    m.AddMethod("Redraw", 0, [this](const DispatchArgs&, _variant_t&) { Invalidate(); }, kRedraw);
    // `index` is the position in `options_` (coastlines, borders, graticule), which differs from
    // the order of the DISPIDs. Any nonzero value turns an option on and it reads back as 1, so
    // putting 5 returns 1.
    const auto option = [this](const char* name, int index, DISPID id) {
        Members().AddProperty(
            name, [this, index](const DispatchArgs&, _variant_t& r) { r = static_cast<long>(options_[index] ? 1 : 0); },
            [this, index](const DispatchArgs&, const _variant_t& v) {
                options_[index] = gd::Long(v) != 0;
                Invalidate();
            },
            id);
    };
    option("ShowBorders", 1, kShowBorders);
    option("ShowCoastlines", 0, kShowCoastlines);
    option("ShowGraticule", 2, kShowGraticule);
    // These setters request no repaint. That lets a host change the draw width inside the draw
    // event, where it applies to the rectangles added afterwards.
    const auto number = [this](const char* name, long& field, DISPID id) {
        Members().AddProperty(
            name, [&field](const DispatchArgs&, _variant_t& r) { r = field; },
            [&field](const DispatchArgs&, const _variant_t& v) { field = gd::Long(v); }, id);
    };
    number("BackStyle", backStyle_, DISPID_BACKSTYLE);
    number("DrawWidth", drawWidth_, DISPID_DRAWWIDTH);
    number("MousePointer", mousePointer_, DISPID_MOUSEPOINTER);
    // Colours travel as plain integers with red in the low byte, so yellow, `RGB(255, 255, 0)`, is
    // 65535. Like the numbers above, they take effect without requesting a repaint.
    const auto colour = [this](const char* name, COLORREF& field, DISPID id) {
        Members().AddProperty(
            name, [&field](const DispatchArgs&, _variant_t& r) { r = static_cast<long>(field); },
            [&field](const DispatchArgs&, const _variant_t& v) { field = static_cast<COLORREF>(gd::Long(v)); }, id);
    };
    colour("BackColor", backColour_, DISPID_BACKCOLOR);
    colour("ForeColor", foreColour_, DISPID_FORECOLOR);
    m.AddProperty(
        "MouseIcon", [this](const DispatchArgs&, _variant_t& r) { r = mouseIcon_; },
        [this](const DispatchArgs&, const _variant_t& v) { mouseIcon_ = v; }, DISPID_MOUSEICON);
}

// Asks the icon object for its default property and returns that as a number. An unset icon, a
// null object or a failed call gives 0, but a value that can't be converted still throws.
long CGlobeViewCtrl::MouseIconID() const
{
    if (mouseIcon_.vt != VT_DISPATCH || !mouseIcon_.pdispVal)
        return 0;
    _variant_t handle;
    if (FAILED(DispatchInvoke(mouseIcon_.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &handle)))
        return 0;
    return gd::Long(handle);
}

void CGlobeViewCtrl::Invalidate()
{
    // The callback is set from outside and may be empty; the control then changes state without
    // requesting anything.
    if (invalidate)
        invalidate();
}

globe::GlobeProjection CGlobeViewCtrl::ProjectionFor(const RECT& client) const
{
    globe::GlobeProjection p;
    const double w = client.right - client.left, h = client.bottom - client.top;
    p.SetWindowCentre(client.left + w / 2, client.top + h / 2);
    // The globe fills the shorter side with a margin of 4: a 320 x 320 client gives 320 / 2 - 4 =
    // 156. The lower bound of 1 keeps the radius positive when the client is tiny or empty.
    p.SetRadius(std::max(1.0, std::min(w, h) / 2 - 4));
    p.SetZoom(zoom_);
    p.SetCentre(centreLat_, centreLon_);
    return p;
}

void CGlobeViewCtrl::DrawGlobe(CDC& dc, const globe::GlobeProjection& p, const RECT& client) const
{
    dc.FillSolidRect(&client, backColour_);
    const double r = p.ScaledRadius();
    CBrush ocean(gd::kOcean);
    CPen rim(PS_SOLID, 1, gd::kRim);
    CBrush* oldBrush = dc.SelectObject(&ocean);
    CPen* oldPen = dc.SelectObject(&rim);
    dc.Ellipse(static_cast<int>(std::lround(p.WindowX() - r)), static_cast<int>(std::lround(p.WindowY() - r)),
               static_cast<int>(std::lround(p.WindowX() + r)), static_cast<int>(std::lround(p.WindowY() + r)));
    dc.SelectObject(oldBrush);

    if (options_[2]) {
        CPen grid(PS_SOLID, 1, gd::kGraticule);
        dc.SelectObject(&grid);
        // Stops before 180 because that meridian is the same line as -180, which leaves 24
        // meridians.
        for (int lon = -180; lon < 180; lon += 15) {
            gd::PathPainter path(dc, p);
            for (int lat = -90; lat <= 90; lat += 3)
                path.Add(lat * gd::kDegree, lon * gd::kDegree);
        }
        // The poles are left out, since a parallel there is a single point; 11 parallels remain.
        // Here the longitude does run to 180, to close the circle.
        for (int lat = -75; lat <= 75; lat += 15) {
            gd::PathPainter path(dc, p);
            for (int lon = -180; lon <= 180; lon += 3)
                path.Add(lat * gd::kDegree, lon * gd::kDegree);
        }
        // The graticule pen is destroyed at the end of this block, so another pen has to replace
        // it in the device context first.
        dc.SelectObject(&rim);
    }
    // The first paint loads the map even with both options off, because the initialiser runs
    // before the condition.
    if (const drummel::CWorldMap* map = gd::WorldMap(); map && (options_[0] || options_[1])) {
        CPen coast(PS_SOLID, 1, gd::kCoast), border(PS_SOLID, 1, gd::kBorder);
        for (const drummel::MapPolyline& line : map->Records()) {
            // Coastlines with islands and lakes; borders with states; rivers and the spare layers
            // are not shown.
            const int t = line.layerType;
            const bool coastal = t == 1 || t == 5 || t == 6;
            const bool political = t == 2 || t == 4;
            // A layer type in neither group fails both halves and is skipped, whatever the options
            // are.
            if (!((coastal && options_[0]) || (political && options_[1])))
                continue;
            dc.SelectObject(coastal ? &coast : &border);
            gd::PathPainter path(dc, p);
            // The points go in without the degree conversion used for the graticule, so the map
            // must hold radians.
            for (const drummel::MapPoint& point : line.points)
                path.Add(point.latitude, point.longitude);
        }
    }
    dc.SelectObject(oldPen);
}

void CGlobeViewCtrl::DrawOutline(CDC& dc, const globe::GlobeProjection& p, const Outline& o) const
{
    CPen pen(PS_SOLID, std::max(1, o.width), o.colour);
    CPen* old = dc.SelectObject(&pen);
    constexpr int kSteps = 48;
    gd::PathPainter path(dc, p);
    // The first corner is repeated at the end so that four sides, each from one entry to the next,
    // close the outline.
    const double corners[5][2] = {{o.lat1, o.lon1}, {o.lat1, o.lon2}, {o.lat2, o.lon2}, {o.lat2, o.lon1}, {o.lat1, o.lon1}};
    for (int side = 0; side < 4; ++side)
        for (int i = side == 0 ? 0 : 1; i <= kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps;
            path.Add(corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t,
                     corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t);
        }
    // Must come before the old pen is selected again, or the last run would be drawn with that
    // pen.
    path.Flush();
    dc.SelectObject(old);
}

void CGlobeViewCtrl::OnDraw(CDC* dc, const RECT& bounds, const RECT&)
{
    lastClient_ = bounds;
    // The same projection serves the globe and the outlines. If the host moves the centre during
    // the draw event, this paint stays consistent and the change shows in the next one.
    const globe::GlobeProjection p = ProjectionFor(bounds);
    DrawGlobe(*dc, p, bounds);
    // The host draws its outlines in answer to the draw event.
    outlines_.clear();
    // The flag covers only the event call, so the handler has to run to its end inside `FireEvent`
    // for its rectangles to be in the list drawn below.
    drawing_ = true;
    FireEvent(kDraw);
    drawing_ = false;
    for (const Outline& o : outlines_)
        DrawOutline(*dc, p, o);
}

void CGlobeViewCtrl::OnMouseInput(UINT message, UINT flags, POINT point, const RECT& client)
{
    lastClient_ = client;
    const globe::GlobeProjection p = ProjectionFor(client);
    double latitude = kOffGlobe, longitude = kOffGlobe;
    // Both values are set again on failure, so the host never gets half a position. In radians a
    // latitude is at most about 1.57, so 10.0 can't be mistaken for one.
    if (!p.Unproject(point.x, point.y, latitude, longitude))
        latitude = longitude = kOffGlobe;
    short button = 0;
    DISPID event = kMouseMove;
    switch (message) {
    case WM_LBUTTONDOWN: button = 1; event = kMouseDown; break;
    case WM_RBUTTONDOWN: button = 2; event = kMouseDown; break;
    case WM_MBUTTONDOWN: button = 4; event = kMouseDown; break;
    case WM_LBUTTONUP: button = 1; event = kMouseUp; break;
    case WM_RBUTTONUP: button = 2; event = kMouseUp; break;
    case WM_MBUTTONUP: button = 4; event = kMouseUp; break;
    case WM_MOUSEMOVE:
        // A press or release names the one button that changed, but a move reports all buttons
        // held: left and middle together give 1 + 4 = 5.
        button = static_cast<short>(((flags & MK_LBUTTON) ? 1 : 0) | ((flags & MK_RBUTTON) ? 2 : 0) |
                                    ((flags & MK_MBUTTON) ? 4 : 0));
        break;
    default: return;
    }
    const short shift = static_cast<short>(((flags & MK_SHIFT) ? 1 : 0) | ((flags & MK_CONTROL) ? 2 : 0));
    FireEvent(event, {_variant_t(button), _variant_t(shift), _variant_t(latitude), _variant_t(longitude)});
    // The click follows the mouse-up event on each left release, including one off the globe, with
    // no check that a press came before it.
    if (message == WM_LBUTTONUP)
        FireEvent(DISPID_CLICK);
}

} // namespace globeview
