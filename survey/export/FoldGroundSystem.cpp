#include "survey/export/FoldGroundSystem.h"

#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/export/tExportSeams.h"
#include "survey/shell/MorphLambertTwoParallelToOne.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace export_fold {

constexpr unsigned kGroundSuffix = 59471;
constexpr int kFirstGroundVersion = 1000;
constexpr int kAlbers = 1;
constexpr int kLambertTwoParallel = 5;

// The decimal number at the start of the text (after blanks and a sign), 0 when there is none.
int LeadingNumber(const std::string& text, std::size_t from)
{
    if (from >= text.size()) return 0;
    return static_cast<int>(std::strtol(text.c_str() + from, nullptr, 10));
}

} // namespace export_fold

int ProducerVersionNumber(tString producer)
{
    const std::string text = producer.str();
    const std::size_t tag = text.find("OV");
    if (tag == std::string::npos) return 0;
    const std::size_t letter = text.find('V', tag + 2);
    const int major = letter == std::string::npos ? 0 : export_fold::LeadingNumber(text, letter + 1);
    const std::size_t hyphen = text.find('-', letter == std::string::npos ? tag + 2 : letter + 1);
    const int minor = hyphen == std::string::npos ? 0 : export_fold::LeadingNumber(text, hyphen + 1);
    return 100 * major + minor;
}

int FoldGroundSystem(tString producer, tTolvarGeoParameters* parameters, int quiet)
{
    if (!parameters || ProducerVersionNumber(producer) >= export_fold::kFirstGroundVersion) return 0;
    if (!parameters->IsUsingGroundCoordinates() || parameters->ProjectionID() == export_fold::kAlbers) return 0;
    const auto known = [](double v) { return !IsNullDouble(v) && std::isfinite(v); };
    // A system without a scale factor or false origin, or with no usable ground scale, has nothing
    // to fold into: it stays as it is rather than lose its ground scale.
    if (!known(parameters->GroundCoordinatesScaleFactor()) || parameters->GroundCoordinatesScaleFactor() <= 0 ||
        !known(parameters->GroundCoordinatesFalseNorthingOffset()) ||
        !known(parameters->GroundCoordinatesFalseEastingOffset()))
        return 0;
    if (!known(parameters->ProjectionFalseNorthing()) || !known(parameters->ProjectionFalseEasting())) return 0;
    tTolvarGeoParameters folded = *parameters;
    // The false origin the ground scale works about; the one-parallel form moves the origin.
    const double originNorth = folded.ProjectionFalseNorthing();
    const double originEast = folded.ProjectionFalseEasting();
    if (folded.ProjectionID() == export_fold::kLambertTwoParallel) {
        // Without a one-parallel form there is no scale factor to fold into.
        if (!MorphLambertTwoParallelToOne(folded)) return 0;
        if (!quiet && tExportSeams::Get().showMorphProjectionMessage) tExportSeams::Get().showMorphProjectionMessage();
    }
    if (!known(folded.ProjectionScaleFactor())) return 0;
    // Ground coordinates scale the projection's grid about its false origin and shift it:
    // ground = origin + (grid - origin) / ground scale + offset. The same coordinates come from the
    // projection with its scale factor divided by the ground scale and its false origin moved.
    const double ground = folded.GroundCoordinatesScaleFactor();
    folded.ProjectionScaleFactor(folded.ProjectionScaleFactor() / ground);
    folded.ProjectionFalseNorthing(originNorth + (folded.ProjectionFalseNorthing() - originNorth) / ground +
                                   folded.GroundCoordinatesFalseNorthingOffset());
    folded.ProjectionFalseEasting(originEast + (folded.ProjectionFalseEasting() - originEast) / ground +
                                  folded.GroundCoordinatesFalseEastingOffset());
    folded.CoordinateSystemName(folded.CoordinateSystemName() + tString(LoadStr(export_fold::kGroundSuffix)));
    folded.GroundCoordinatesScaleFactor(1.0);
    folded.GroundCoordinatesFalseNorthingOffset(0.0);
    folded.GroundCoordinatesFalseEastingOffset(0.0);
    *parameters = folded;
    return 1;
}
