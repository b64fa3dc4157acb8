#pragma once
// The globe view control. A globe in orthographic projection filling the control, with the world
// map's coastlines and borders and a 15° graticule. Positions are radians. Members by DISPID:
//   1, 2   view centre latitude, longitude (put/get)       3  zoom factor (put/get)
//   10     Rectangle(lat1, lon1, lat2, lon2): draws an outline in the fore colour and draw width;
//          made during the draw event, it is drawn over the globe in that paint
//   11     Redraw()                                         18, 19, 20  display options: borders,
//          coastlines, graticule (nonzero shows them)
// and the standard back colour, back style, draw width, fore colour, mouse pointer, mouse icon.
// Events: 1 mouse down, 2 mouse move, 3 mouse up (button, shift, latitude, longitude; both 10.0
// off the globe), 4 draw (once per paint, after the globe), and the standard click.
#include "base/graphics/globe/GlobeProjection.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/OleControlWnd.h"

#include <vector>

namespace globeview {

inline constexpr CLSID CLSID_GlobeView = MakeGuid("{6D1A4E2C-93B7-4F05-A8C1-2E7B54F0D913}");
inline constexpr char kProgID[] = "Corvane.GlobeView.1";

enum : DISPID {
    kCentreLatitude = 1,
    kCentreLongitude = 2,
    kZoom = 3,
    kRectangle = 10,
    kRedraw = 11,
    kShowBorders = 18,
    kShowCoastlines = 19,
    kShowGraticule = 20,
};
enum : DISPID { kMouseDown = 1, kMouseMove = 2, kMouseUp = 3, kDraw = 4 };
// The position the mouse events carry when the mouse is off the globe.
inline constexpr double kOffGlobe = 10.0;

// Enters the control's class in the class table (idempotent).
void RegisterGlobeView();

class CGlobeViewCtrl : public COleControl, public CControlEventSource {
public:
    CGlobeViewCtrl();

    CLSID GetClassID() const override { return CLSID_GlobeView; }
    std::string GetUserTypeName() const override { return "Globe View"; }
    void OnDraw(CDC* dc, const RECT& bounds, const RECT& invalid) override;
    void OnMouseInput(UINT message, UINT flags, POINT point, const RECT& client) override;

    // The projection of the last paint (or of the client rectangle given).
    globe::GlobeProjection ProjectionFor(const RECT& client) const;

    struct Outline {
        double lat1, lon1, lat2, lon2;
        COLORREF colour;
        int width;
    };
    const std::vector<Outline>& Outlines() const { return outlines_; }
    int MousePointer() const { return mousePointer_; }
    long MouseIconID() const;
    bool Option(int which) const { return options_[which - 1]; }

private:
    void DrawGlobe(CDC& dc, const globe::GlobeProjection& p, const RECT& client) const;
    void DrawOutline(CDC& dc, const globe::GlobeProjection& p, const Outline& o) const;
    void Invalidate();

    double centreLat_ = 0, centreLon_ = 0, zoom_ = 1;
    COLORREF backColour_ = 0xFFFFFF, foreColour_ = 0;
    long backStyle_ = 1, drawWidth_ = 1, mousePointer_ = 0;
    _variant_t mouseIcon_;
    bool options_[3] = {true, true, true};  // coastlines, borders, graticule
    std::vector<Outline> outlines_;  // made during the last draw event
    bool drawing_ = false;
    RECT lastClient_{0, 0, 0, 0};
};

} // namespace globeview
