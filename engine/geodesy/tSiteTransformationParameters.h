#pragma once
// The seven parameters of a three-dimensional similarity transformation y = T + s·R·x (the model
// of tParametersCalculator): one direction and its opposite, and the parameter set of a site
// calibration with its origin and stream form.
#include "engine/base/tValueTypes.h"

class tInputStream;
class tOutputStream;

class tSevenParameterDirectionConverter {
public:
    tSevenParameterDirectionConverter();
    void ForwardParameters(double tx, double ty, double tz, double rx, double ry, double rz, double scale);
    // The parameters of x = T' + s'·R'·y. Nothing is written when a stored value is null. The
    // rotations come back through arc sines: each must lie strictly within ±π/2.
    void ReverseParameters(double& tx, double& ty, double& tz, double& rx, double& ry, double& rz, double& scale) const;

private:
    double p_[7];
};

class tSiteTransformationParameters {
public:
    tSiteTransformationParameters() = default;
    // Reads the stream form; a version other than 0, or a stream that ends early, marks the
    // stream failed (error 1) and the set is not to be relied on.
    explicit tSiteTransformationParameters(tInputStream& in);
    virtual ~tSiteTransformationParameters() = default;
    tSiteTransformationParameters(const tSiteTransformationParameters&) = default;
    tSiteTransformationParameters& operator=(const tSiteTransformationParameters&) = default;

    double TranslationX() const { return t_[0]; }
    double TranslationY() const { return t_[1]; }
    double TranslationZ() const { return t_[2]; }
    double RotationX() const { return r_[0]; }
    double RotationY() const { return r_[1]; }
    double RotationZ() const { return r_[2]; }
    double ScaleFactor() const { return scale_; }
    void TranslationX(double v) { t_[0] = v; }
    void TranslationY(double v) { t_[1] = v; }
    void TranslationZ(double v) { t_[2] = v; }
    void RotationX(double v) { r_[0] = v; }
    void RotationY(double v) { r_[1] = v; }
    void RotationZ(double v) { r_[2] = v; }
    void ScaleFactor(double v) { scale_ = v; }
    tNEE Origin() const { return origin_; }
    void SetOrigin(double north, double east, double elevation) { origin_ = tNEE(north, east, elevation); }

    // Version byte 0, the origin's north, east and elevation, three translations, three rotations
    // and the scale, each a little-endian double.
    void Write(tOutputStream& out) const;

    bool operator==(const tSiteTransformationParameters& o) const;
    bool operator!=(const tSiteTransformationParameters& o) const { return !(*this == o); }

private:
    tNEE origin_{kNullDouble, kNullDouble, kNullDouble};
    double t_[3] = {0, 0, 0};
    double r_[3] = {0, 0, 0};
    double scale_ = 1.0;
};
