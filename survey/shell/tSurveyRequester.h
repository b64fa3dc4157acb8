#pragma once
// The survey library's extension of the field requester: it supplies survey field values that no
// column holds.
//
//   69, 70     grid east and north of the geodetic or earth-centred values the requester holds
//   79, 80     start and end of the observations of a point or of a point observation pair
//   157-162    stake-out deltas north and east, staked position, design position (all six)
//   163-167    a-priori standard errors: horizontal and vertical angle, distance, level run height
//              difference, azimuth (packet field, else adjustment style, else general setting,
//              else the built-in default)
//   180-184    names of the design element a point was staked against
//
// The stake-out column PolarDeltaAzimuth holds, as every azimuth field, the direction of the delta
// from the staked position to the design position counted from grid east towards grid north: with
// its bearing b = π/2 − a the delta is (ΔN, ΔE) = L·(cos b, sin b).
#include "engine/base/tSubSystem.h"

class tSurveyPacket;

class tSurveyRequester : public tRequesterExtension {
public:
    ~tSurveyRequester() override = default;

    void RequestInfo(tRequester* requester, tSurveyFieldTypes type) override;

    // The conversion factor of the settings' angle standard errors (seconds of arc to radians).
    static constexpr double kRadiansPerSecond = 4.84813681109536e-6;

    // Takes one observation's span into the running span of a point: a null running time takes
    // the observation's (null or not); otherwise a null observation time is passed over, an
    // earlier start and a later end replace the running ones.
    static void FoldTimeSpan(double& first, double& last, double start, double end);

private:
    static void GridPosition(tRequester* requester);
    static void TimeSpan(tRequester* requester);
    static void StakeOut(tRequester* requester, const tSurveyPacket& packet);
    static void StandardError(tRequester* requester, int type, const tSurveyPacket& packet);
    static void DesignName(tRequester* requester, int type);
};
