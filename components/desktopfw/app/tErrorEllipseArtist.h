#pragma once
// tErrorEllipseArtist: standard error ellipses of adjusted points. Here: the ellipse from the two
// standard errors and their covariance, and the population values (scale, tick size, references)
// the plan view and reports size ellipses by. Drawing them (colour scheme, individual and scale
// painting) comes with the network adjustment's plan display.
class tErrorEllipseArtist {
public:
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
};
