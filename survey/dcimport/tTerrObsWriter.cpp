#include "survey/dcimport/tTerrObsWriter.h"

#include "engine/geodesy/tSDRCorrections.h"
#include "engine/settings/tAppConfig.h"

#include <cmath>

namespace terrobs_writer {

constexpr double kPi = 3.14159265358979323846;
// Ten minutes of arc.
constexpr double kOffOrientation = 0.002908882086657216;

} // namespace terrobs_writer

tTerrObsWriter::tTerrObsWriter(tRecordFinder* writer, tImportReporter* reporter)
    : writer_(writer), reporter_(reporter)
{
    held_.SetWriter(writer_, reporter_);
    tTerrObsWriter::Reset();
    held_.pairingEnabled = 1;
    int pairing = 1;
    if (tAppConfig::Get("Debug", "EnableMatchedPairs", pairing)) held_.pairingEnabled = pairing;
}

void tTerrObsWriter::Reset()
{
    EndThisStation();
    targetHeight_ = kNullDouble;
    prismConstant_ = 0.0;
    targetFlag_ = 0;
    edmPpm_ = edmConstant_ = horizontalStdError_ = verticalStdError_ = kNullDouble;
    ClearCorrections();
}

void tTerrObsWriter::EndStation() { EndThisStation(); }

void tTerrObsWriter::EndThisStation()
{
    held_.WriteStation();
    backsightName_ = tString();
    faceOneGiven_ = faceTwoGiven_ = 0;
    faceOneOrientation_ = faceTwoOrientation_ = kNullDouble;
    pendingFaceOne_.clear();
    pendingFaceTwo_.clear();
    held_.stationName = tString();
    held_.stationCode = tString();
    held_.backsightName = tString();
    held_.backsightCode = tString();
    held_.instrumentHeight = kNullDouble;
    held_.backsightAzimuth = kNullDouble;
}

void tTerrObsWriter::Flush()
{
    held_.WriteStation();
    pendingFaceOne_.clear();
    pendingFaceTwo_.clear();
}

void tTerrObsWriter::SetStation(tString name, tString code, double instrumentHeight)
{
    held_.stationName = name;
    held_.stationCode = code;
    held_.instrumentHeight = instrumentHeight;
    held_.backsightName = tString();
    held_.backsightCode = tString();
    held_.backsightAzimuth = kNullDouble;
}

void tTerrObsWriter::SetBacksight(tString name, tString code, double azimuth, double faceOneOrientation,
                                  double faceTwoOrientation)
{
    backsightName_ = name;
    held_.backsightName = name;
    held_.backsightCode = code;
    held_.backsightAzimuth = azimuth;
    faceOneOrientation_ = faceOneOrientation;
    faceTwoOrientation_ = faceTwoOrientation;
    faceOneGiven_ = IsNullDouble(faceOneOrientation) ? 0 : 1;
    faceTwoGiven_ = IsNullDouble(faceTwoOrientation) ? 0 : 1;
}

void tTerrObsWriter::SetBacksightReading(tString name, tString code, double azimuth, double reading,
                                         std::int32_t face)
{
    backsightName_ = name;
    held_.backsightName = name;
    held_.backsightCode = code;
    held_.backsightAzimuth = azimuth;
    SetOrientation(1, reading, face);
}

void tTerrObsWriter::SetOrientation(std::int32_t apply, double orientation, std::int32_t face)
{
    if ((faceOneGiven_ && face == 0) || (faceTwoGiven_ && face == 1)) return;
    double& selected = face == 1 ? faceTwoOrientation_ : faceOneOrientation_;
    std::vector<std::int32_t>& pending = face == 1 ? pendingFaceTwo_ : pendingFaceOne_;
    if (!apply) return;
    selected = orientation;
    for (std::int32_t index : pending) {
        tHoldObsData& obs = held_[static_cast<std::size_t>(index)];
        tSDRCorrections::NormaliseHorizontalObservation(obs.horizontalAngle, selected);
        obs.oriented = 1;
    }
    pending.clear();
}

void tTerrObsWriter::AddObservation(tTerrObservation o)
{
    const double orientation = o.face == 1 ? faceTwoOrientation_ : faceOneOrientation_;
    std::vector<std::int32_t>& pending = o.face == 1 ? pendingFaceTwo_ : pendingFaceOne_;
    if (!IsNullDouble(orientation) && o.face != 3)
        tSDRCorrections::NormaliseHorizontalObservation(o.horizontalAngle, orientation);

    const bool hasH = !IsNullDouble(o.horizontalAngle), hasV = !IsNullDouble(o.verticalAngle),
               hasD = !IsNullDouble(o.slopeDistance);
    const bool own = (!hasH || !IsNullDouble(o.horizontalStdError)) && (!hasV || !IsNullDouble(o.verticalStdError)) &&
                     (!hasD || !IsNullDouble(o.distanceStdError));
    double hSE = kNullDouble, vSE = kNullDouble, dSE = kNullDouble;
    if (own) {
        if (hasH) hSE = o.horizontalStdError;
        if (hasV) vSE = o.verticalStdError;
        if (hasD) dSE = o.distanceStdError;
    } else {
        if (hasH) hSE = horizontalStdError_;
        if (hasV) vSE = verticalStdError_;
        if (hasD && !IsNullDouble(edmPpm_) && !IsNullDouble(edmConstant_)) {
            const double proportional = o.slopeDistance * edmPpm_ * 1e-6;
            dSE = std::sqrt(proportional * proportional + edmConstant_ * edmConstant_);
        }
    }

    tHoldObsData h;
    h.targetName = o.targetName;
    h.targetCode = o.targetCode;
    h.targetHeight = targetHeight_;
    h.prismConstant = prismConstant_;
    h.targetSetupType = 1;
    h.targetFlag = targetFlag_;
    h.horizontalAngle = o.horizontalAngle;
    h.horizontalStdError = hSE;
    h.verticalAngle = o.verticalAngle;
    h.verticalStdError = vSE;
    h.slopeDistance = o.slopeDistance;
    h.distanceStdError = dSE;
    h.stdErrorSource = IsNullDouble(hSE) && IsNullDouble(vSE) && IsNullDouble(dSE) ? 0 : (own ? 2 : 1);
    h.categoryValue = o.categoryValue;
    h.reservedValue = 0;
    h.observationClass = o.observationClass;
    h.face = o.face;
    h.temperature = temperature_;
    h.pressure = pressure_;
    h.curvatureRefraction = curvatureRefraction_;
    h.refractionCoefficient = refractionCoefficient_;
    h.earthRadius = earthRadius_;
    h.oriented = (o.face == 3 || !IsNullDouble(orientation)) ? 1 : 0;
    h.constructionPoint = o.constructionPoint;
    h.partner = -1;
    h.written = 0;
    held_.push_back(h);

    if (IsNullDouble(orientation) && o.face != 3) pending.push_back(static_cast<std::int32_t>(held_.size() - 1));

    if (o.backsightCandidate && backsightName_.IsEmpty() && o.face != 3) {
        held_.backsightName = o.targetName;
        held_.backsightCode = o.targetCode;
        backsightName_ = o.targetName;
    }
}

std::int32_t tTerrObsWriter::IsOffOrientation(double angle, std::int32_t face)
{
    using terrobs_writer::kPi;
    const double orientation = face == 0 ? faceOneOrientation_ : faceTwoOrientation_;
    if (IsNullDouble(orientation) || IsNullDouble(angle)) return 0;
    double d = std::fmod(angle - orientation + kPi, 2.0 * kPi);
    if (d < 0.0) d += 2.0 * kPi;
    d -= kPi;
    return d * d > terrobs_writer::kOffOrientation * terrobs_writer::kOffOrientation ? 1 : 0;
}

void tTerrObsWriter::SetTarget(double height, double prismConstant, double, std::uint8_t flag)
{
    targetHeight_ = height;
    prismConstant_ = prismConstant;
    targetFlag_ = flag;
}

void tTerrObsWriter::SetDefaultPrecisions(double edmPpm, double edmConstant, double horizontal, double vertical)
{
    edmPpm_ = edmPpm;
    edmConstant_ = edmConstant;
    horizontalStdError_ = horizontal;
    verticalStdError_ = vertical;
}

void tTerrObsWriter::SetAtmosphere(double temperature, double pressure)
{
    temperature_ = temperature;
    pressure_ = pressure;
}

void tTerrObsWriter::SetCurvatureRefraction(std::int32_t flag, double coefficient, double earthRadius)
{
    curvatureRefraction_ = flag;
    refractionCoefficient_ = coefficient;
    earthRadius_ = earthRadius;
}

void tTerrObsWriter::ClearCorrections()
{
    temperature_ = pressure_ = refractionCoefficient_ = earthRadius_ = kNullDouble;
    curvatureRefraction_ = 0;
}
