// What the network passes to the engine before it adjusts: the weighting strategies, the set-up
// errors, the adjustment controls, the observation and terrestrial defaults and the relative
// precision definition.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tValueTypes.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace adjust_controls {

// The engine records are raw bytes with fixed offsets. Copying with memcpy avoids alignment and
// aliasing trouble that a cast pointer would bring; the caller must keep offset plus size within
// the record.
void PutInt(unsigned char* bytes, std::size_t offset, std::int32_t v) { std::memcpy(bytes + offset, &v, sizeof v); }
void PutShort(unsigned char* bytes, std::size_t offset, std::int32_t v)
{
    // Keeps the low 16 bits, so values must lie within -32768 to 32767; 70000 would be stored as
    // 4464.
    const std::int16_t s = static_cast<std::int16_t>(v);
    std::memcpy(bytes + offset, &s, sizeof s);
}
void PutReal(unsigned char* bytes, std::size_t offset, double v) { std::memcpy(bytes + offset, &v, sizeof v); }

} // namespace adjust_controls

double tAdjustNetwork::DrawingDiagonal()
{
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (!model) return 0.0;
    // The extent is copied between lock and unlock, so the calculation below no longer needs the
    // drawing. An extent 3 wide and 4 high gives 5.
    model->LockForDrawing();
    const CoreQuastel::CRectExtent extent = model->BoundingBox();
    model->UnlockForDrawing();
    if (extent.IsEmpty()) return 0.0;
    return std::hypot(extent.x2 - extent.x1, extent.y2 - extent.y1);
}

int tAdjustNetwork::SetControls()
{
    using namespace adjust_controls;
    // An unopened network is left as it is: this method does not build one, and 0 is also what a
    // successful last call gives.
    if (!opened_) return 0;
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    tTarkelSeams& seams = tTarkelSeams::Get();

    for (int kind = 0; kind < 3; ++kind) {
        unsigned char record[104];
        // Starts from the engine's own record, so bytes not set below go back as they were read.
        GetWeightingStrategy(1, kind, record);
        PutInt(record, 36, 1);
        for (std::size_t offset : {40u, 48u, 56u, 64u}) PutReal(record, offset, 1.0);
        PutInt(record, 72, 0);
        std::memset(record + 80, 0, 16);
        if (seams.setGlobalScalar)
            seams.setGlobalScalar(*this, kind, record);
        else
            PutReal(record, 16, 1.0);
        // Strategy and kind are written after the hook has had the record, so the project's
        // settings win over anything it put there. Kind 4 goes out as 2, since the repetition is
        // done by Adjust and not by the engine.
        PutInt(record, 0, weighting_.entries[kind].strategy);
        PutInt(record, 4, EffectiveKind(weighting_.entries[kind]));
        engine.SetWeightingStrategy(handle_, kind, record);
        if (seams.pushUserScalars) seams.pushUserScalars(*this, kind);
    }

    for (int category = 0; category < 3; ++category) {
        const tAdjustStationError& error = style_.stationErrors[category];
        // Null errors in the style are passed as 0, because the engine call takes plain numbers.
        engine.SetStationErrors(handle_, category, NullAsZero(error.heightError), NullAsZero(error.centeringError));
    }

    const tAdjustControls& c = style_.controls;
    const tAdjustObservationDefaults& d = style_.observationDefaults;
    KT_AdjustmentControls controls{};
    // Points without a position that no observation gives one are left out of the run rather
    // than stopping it; the adjust command names them once.
    controls.flags = 0x188 | KT_ControlLeaveOutUnplaced;
    if (!observations_.HasGPSObservations()) {
        // Without GPS observations the style may take out 0x100 and 0x80 separately: with
        // one-dimensional adjustment off and two-dimensional on, 0x188 becomes 0x88. With GPS
        // observations both bits stay set whatever the style says.
        if (!d.performOneDAdjustment) controls.flags &= ~0x100;
        if (!d.performTwoDAdjustment) controls.flags &= ~0x80;
        engine.SetAdjustmentControls(handle_, &controls);
    }
    // Needs both conditions: no terrestrial observations and no geoid in the settings.
    if (!observations_.HasTerrestrialObservations() && !settings_.HasGeoid()) controls.flags |= 0x800;
    if (c.reducedColumnProfile) controls.flags |= 0x200;
    if (c.restrictCovariantTerms) controls.flags |= 0x1000;
    controls.univariateScalar = c.univariateScalar;
    controls.bivariateScalar = c.bivariateScalar;
    controls.maximumIterations = c.maximumIterations;
    controls.endTolerance = NullAsZero(c.endIterationsResidualTolerance);
    controls.lastDitchTolerance = NullAsZero(c.lastDitchResidualTolerance);
    engine.SetAdjustmentControls(handle_, &controls);

    engine.SetObservationDefaults(handle_, 2, 1);

    if (c.computeGeoidCorrelations) {
        unsigned char terrestrial[232] = {};
        // Reads the current defaults, changes two fields and writes the record back, so the other
        // terrestrial defaults survive. The diagonal is 0 when there is no drawing or it is empty.
        engine.GetTerrestrialObsDefaults(handle_, terrestrial);
        PutInt(terrestrial, 220, c.computeGeoidCorrelations);
        PutReal(terrestrial, 224, DrawingDiagonal());
        engine.SetTerrestrialObsDefaults(handle_, terrestrial);
    }

    const tAdjustRelativePrecision& p = style_.precision;
    // Zeroed first because the fields written below leave gaps, for example bytes 8 and 9 and
    // bytes 32 to 39, which are then passed as 0.
    unsigned char precision[64] = {};
    PutInt(precision, 0, p.useOrthometricHeightErrors3D ? 1 : 0);
    PutShort(precision, 4, p.hzPrecisionDisplay);
    PutShort(precision, 6, p.precisionDisplay3D);
    PutShort(precision, 10, p.hzErrorPropagation);
    PutShort(precision, 12, p.errorPropagation3D);
    PutReal(precision, 16, p.hzConstant);
    PutReal(precision, 24, p.constant3D);
    PutReal(precision, 40, p.hzScalar);
    PutReal(precision, 48, p.scalar3D);
    return engine.SetRelativePrecisionDefinition(handle_, precision);
}
