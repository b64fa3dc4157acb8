#pragma once
// The CAD library's extension of the field requester. It answers two contexts:
//
//   a click in a plan view window: the clicked position (69, 70, 71, elevation null); unless the
//   flags ask for the position only (2), the selectable entity under the cursor: its record, its
//   layer (19), the nearer end of a line, arc or curve (its position and point style, 20), the
//   line or arc record (17, 18), its line style (21) and the measures of the line or arc; flag 1
//   measures the picked line work from its second end to its first; flags 8, 0x10 and 0x20 take
//   only points, only GPS points or only other points (the first of them set wins);
//   a record of the Line or Arc table: the measures of that line or arc from its end points.
//
// Line measures: distances 114-116 of the three distance types, grid azimuths 99 and 100,
// geodetic azimuths 101 (forward) and 102 (back) and their mean 103, grade 104, height and
// elevation differences 76 and 75, the Earth-centred deltas 142-144 and their length 117, 129
// (geodetic azimuth plus convergence less grid azimuth) and the ratios 130-132. Arc measures:
// arc length 110, radius 111, tangent length 112, chord 113, grade 104, central angle 72 and the
// chord's azimuth 99. Azimuths are bearings clockwise from north in radians; a value that cannot
// be worked out is given as the null real.
#include "engine/base/tSubSystem.h"
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>

class CWnd;
class tSurveyPacket;
class tSurveyPlanView;
struct tQuastelEntity;

class tCADRequester : public tRequesterExtension {
public:
    // Request flags of a click.
    enum : int { kReverse = 1, kPositionOnly = 2, kPoints = 8, kGPSPoints = 0x10, kNonGPSPoints = 0x20 };
    // What a grade is when the ends have no horizontal distance between them.
    static constexpr double kVerticalGrade = 9.999999e300;
    // How near a central angle must be to a half or a full turn to count as one.
    static constexpr double kAngleTolerance = 0.0001;

    void ContextChanged(tRequester* requester) override;
    void RequestInfo(tRequester* requester, tSurveyFieldTypes type) override;

    void PickInPlanView(tRequester* requester, CWnd* window, CPoint pixel, int flags);
    void MeasureEntity(const tSurveyPlanView& view, int reverse, const tQuastelEntity& entity, const tNEE& click);
    // 1 when the click is nearer the first end (or cannot tell), 0 when strictly nearer the second.
    static int NearerEnd(const tNEE& click, const tNEE& first, const tNEE& second);
    void MeasureLine(int reverse, const tNEE& first, const tNEE& second, double h1, double h2);
    void MeasureArc(int reverse, const tNEE& start, const tNEE& end, const tNEE& centre, int small);
    void MeasureRecord(tRequester* requester, tRecordHandle handle);

    // The Point row named by a point id field: its position and, when asked, its ellipsoid height.
    static bool PointOfField(const tSurveyPacket& packet, int index, tNEE& position, double* height = nullptr);
    // A position typed into the packet's own easting, northing and elevation fields (and the
    // height field when asked); true when easting and northing are there.
    static bool CentreOfPacket(const tSurveyPacket& packet, tNEE& position, double* height = nullptr);

    // The central angle of an arc from the bearings of its ends seen from the centre: small
    // chooses the sweep of half a turn or less.
    static double CentralAngle(double startBearing, double endBearing, int small);
    // The tangent length of an arc of the central angle and radius; null for a half or full turn.
    static double TangentLength(double angle, double radius);
    // The grade from an elevation difference over a distance.
    static double Grade(double rise, double distance);

private:
    void Set(int type, double value);
    void SetLong(int type, long value);
    tRequester* requester_ = nullptr;
    bool answering_ = false;
};
