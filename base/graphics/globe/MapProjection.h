#pragma once
// The map view's orthographic projection of the sphere onto the window: a centre (radians), the window
// pixel it falls on, a globe radius in pixels at zoom 1 and a zoom factor.
#include "platform/gdi/Geometry.h"

namespace drummel {

class CMapProjection {
public:
    // The window point of a position; visible when it lies on the hemisphere facing the viewer.
    POINT Project(double latitude, double longitude, bool& visible) const;
    // The point lies in the rectangle (left and top inclusive) and is visible.
    bool ProjectsInside(double latitude, double longitude, const RECT& rect) const;
    // The position under a window point, longitude in [0, 2π); false off the globe.
    bool Unproject(POINT point, double& latitude, double& longitude) const;

    void SetCentreLatitude(double latitude);
    void SetCentreLongitude(double longitude);
    void SetWindowCentreX(int x) { windowCentreX_ = x; }
    void SetWindowCentreY(int y) { windowCentreY_ = y; }
    void SetZoom(int zoom);
    void SetRadius(int radius);

    double centreLat() const { return centreLat_; }
    double centreLon() const { return centreLon_; }
    int windowCentreX() const { return windowCentreX_; }
    int windowCentreY() const { return windowCentreY_; }
    int zoom() const { return zoom_; }
    int radius() const { return radius_; }

    // A longitude brought into (−π, π].
    static double NormaliseLongitude(double longitude);

private:
    double centreLat_ = 0, centreLon_ = 0;
    int windowCentreX_ = 0, windowCentreY_ = 0;
    int zoom_ = 1, radius_ = 1;
    double sinCentreLat_ = 0, cosCentreLat_ = 1;
    double scale_ = 1;
};

} // namespace drummel
