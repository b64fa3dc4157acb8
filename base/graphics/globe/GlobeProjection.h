#pragma once
// The orthographic projection of the sphere seen from far away, in real window coordinates: a view
// centre (radians), the window point it falls on, the globe's radius in pixels at zoom 1 and a real
// zoom factor. y grows downwards, as in a window.
namespace globe {

class GlobeProjection {
public:
    void SetCentre(double latitude, double longitude);
    void SetWindowCentre(double x, double y)
    {
        windowX_ = x;
        windowY_ = y;
    }
    void SetRadius(double pixels) { radius_ = pixels; }
    void SetZoom(double zoom) { zoom_ = zoom; }

    double CentreLatitude() const { return centreLat_; }
    double CentreLongitude() const { return centreLon_; }
    double Zoom() const { return zoom_; }
    // The radius of the drawn globe, pixels.
    double ScaledRadius() const { return radius_ * zoom_; }
    double WindowX() const { return windowX_; }
    double WindowY() const { return windowY_; }

    // The window point of a position; false when it lies on the far side of the globe.
    bool Project(double latitude, double longitude, double& x, double& y) const;
    // The position under a window point, longitude in (−π, π]; false off the globe.
    bool Unproject(double x, double y, double& latitude, double& longitude) const;

private:
    double centreLat_ = 0, centreLon_ = 0;
    double sinLat0_ = 0, cosLat0_ = 1;
    double windowX_ = 0, windowY_ = 0;
    double radius_ = 1, zoom_ = 1;
};

} // namespace globe
