#pragma once
// tErrorEllipseArtist: standard error ellipses of adjusted points: the ellipse from the two
// standard errors and their covariance, the population values (scale in pixels per metre, tick
// size, references) the plan view and reports size ellipses by, and the drawing of one point's
// ellipse with its vertical error bars into a device context.
#include "platform/gdi/CDC.h"

// What is drawn of one point: the ellipse's semi-axes (metres) and the orientation of its major
// axis (radians from east towards north: CalcEllipse's angle with the east error first), and the standard errors of elevation and ellipsoidal
// height (metres; null or 0 draws no bar).
struct tErrorEllipseInfo {
    double semiMajor = 0;
    double semiMinor = 0;
    double orientation = 0;
    double elevationError = 0;
    double heightError = 0;
};

class tErrorEllipseArtist {
public:
    // Paint flags of PaintIndividual.
    enum : int {
        kFrame = 0x02,          // a frame around the square of the largest ellipse
        kEllipse = 0x04,        // the ellipse
        kAxes = 0x08,           // its major and minor axes
        kHeightBar = 0x10,      // the ellipsoidal height error bar right of the square
        kElevationBar = 0x20,   // the elevation error bar right of the height bar
        kScaleMark = 0x40,      // a mark of the tick size under the square
    };

    // The colours: outline (of the bars), axes, ellipse, height bar, elevation bar, frame, text.
    void ColourScheme(COLORREF outline, COLORREF axes, COLORREF ellipse, COLORREF heightBar, COLORREF elevationBar,
                      COLORREF frame, COLORREF text);
    // One point's drawing centred on the point (device pixels), at the population's scale.
    void PaintIndividual(CDC* dc, POINT point, const tErrorEllipseInfo& info, int flags);
    // The ellipse with its axes.
    void Paint(CDC* dc, POINT point, const tErrorEllipseInfo& info);
    // The tick size as a bar starting at the point, with its end marks.
    void PaintScale(CDC* dc, POINT point);

    // s1, s0: the standard errors of the first and second horizontal components; c: their
    // covariance. Gives the semi-major axis a1, the semi-minor axis a2 and the angle a3 (radians)
    // of the major axis from the first component's axis towards the second. A non-positive
    // variance sum gives zeros; rounding never makes a2 negative.
    static void CalcEllipse(double s1, double s0, double c, double& a1, double& a2, double& a3);

    static void SetPopulationCharacteristics(double scale, double tickSize, double ellipseReference,
                                             double heightReference, double elevationReference);
    static double Scale();
    static double GetTickSize();
    static double EllipseReference();
    static double HeightReference();
    static double ElevationReference();

private:
    COLORREF colours_[7] = {0, 0, RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 0, 0), RGB(192, 192, 192), 0};
};
