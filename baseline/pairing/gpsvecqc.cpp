// GPS vector covariance through the network adjustment engine.
#include "baseline/pairing/gpsvecqc.h"

#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cstring>

namespace vector_model {

// Fields of the network definition besides the ellipsoid's axes.
constexpr std::size_t kStationKind = 240;
constexpr std::size_t kScale = 272;
constexpr std::size_t kWeight = 312;

int Progress(void*, void*, void*, void*) { return 0; }

}  // namespace vector_model

// The handle starts at 0 and is returned as the engine leaves it, so a caller tests for 0 before
// using it. A nonzero handle belongs to the caller, who must close the network, as
// ModelVectorCovariance does.
int OpenModelNetwork()
{
    using namespace keltor_layout;
    double a = 0.0, b = 0.0;
    {
        const tTolvarWorldCoord project(-1);
        if (const tTolvarWorldTransformer* transformer = project.Transformer()) {
            const tEllipsoid ellipsoid = transformer->Ellipsoid();
            a = ellipsoid.SemiMajorAxis();
            b = ellipsoid.SemiMinorAxis();
        }
    }
    KT_DatumDefinition definition;
    // Clearing the whole block first gives every field not written below a defined zero.
    std::memset(definition.bytes, 0, sizeof definition.bytes);
    WriteDouble(definition.bytes, kSemiMajorAxis, a);
    WriteDouble(definition.bytes, kSemiMinorAxis, b);
    WriteInt(definition.bytes, vector_model::kStationKind, 1);
    WriteDouble(definition.bytes, vector_model::kScale, 1.0);
    WriteDouble(definition.bytes, vector_model::kWeight, 1.0);
    SetReportFolder(definition, "");
    int handle = 0;
    KeltorNetworkCalls().OpenEmptyNetwork(0, nullptr, vector_model::Progress, &definition, &handle, nullptr);
    return handle;
}

void ModelVectorCovariance(const double position[3], const double components[3], const double covariance[6],
                           double modelled[6])
{
    // The nulls are written before anything can fail, so the early return below already leaves the
    // documented result.
    for (int k = 0; k < 6; ++k) modelled[k] = kNullDouble;
    const int handle = OpenModelNetwork();
    if (handle == 0) return;
    KT_GPSModel model;
    std::memset(&model, 0, sizeof model);
    // One solution between the first and second station of the pair.
    model.fromStation = 1;
    model.toStation = 2;
    for (int k = 0; k < 3; ++k) {
        model.delta[k] = components[k];
        model.fromXYZ[k] = position[k];
    }
    for (int k = 0; k < 6; ++k) {
        model.covariance[k] = covariance[k];
        modelled[k] = covariance[k];
    }
    // The engine gets the caller's own array as its output, and the loop above has filled that
    // array with the input covariance.
    model.output = modelled;
    // A nonzero return means the model was refused. The nulls then replace the copied input, which
    // could otherwise pass for a modelled result. The network is closed on both outcomes.
    if (KeltorNetworkCalls().ModelGPSSolution(handle, &model) != 0)
        for (int k = 0; k < 6; ++k) modelled[k] = kNullDouble;
    KeltorNetworkCalls().CloseNetwork(handle, 0);
}
