#pragma once
// The line builder of a feature code procedure: the procedure's actions set its control flags on
// each coded point, and processing the point turns the short history of its feature line into
// Line, Curve and Arc rows, labels them with the procedure's annotation templates and puts them
// and the points into selection sets.
#include "cad/featurecode/tFCGeometryActions.h"
#include "cad/featurecode/tFCLineGeometry.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <functional>
#include <memory>

class tAnnotTemplate;
class tPacketBase;
class tSurveyPacket;

// Where emitted records go: id -1 nowhere, 0 the set of the name (resolved when first used).
struct tFCSelectionTarget {
    std::int32_t id = -1;
    tString name;
    std::int32_t toCurrent = 0;
};

class tFCLineBuilder {
public:
    enum : std::uint16_t {
        kLines = 0x0001,
        kCurves = 0x0002,
        kArcStart = 0x0004,
        kArcEnd = 0x0008,
        kClose = 0x0010,
        kStart = 0x0020,
        kEnd = 0x0040,
        kTangent = 0x0080,
        kJoin = 0x0100,
        kJoinLast = 0x0200,
        kAlternateSkipped = 0x0400,
        kInitialFlags = 0x0081,
    };
    // The kinds of records the annotation templates and the selection targets are for.
    static constexpr long kPointKind = 1;
    static constexpr long kLineWorkKind = -301;

    tFCLineBuilder();
    ~tFCLineBuilder();
    // Copies the geometry action object, the flags, the join-to point, the three slots and the
    // end-pending mark; the copy has no packets.
    tFCLineBuilder(const tFCLineBuilder& other) { *this = other; }
    tFCLineBuilder& operator=(const tFCLineBuilder& other);

    void SetGeometryActions(tFCGeometryActions* actions) { actions_ = actions; }
    tFCGeometryActions* GeometryActions() const { return actions_; }
    // On the point table makes the two packets (the run begins); other tables change nothing.
    void Prepare(long tableID);
    // False when the record is already the current point, before Prepare or on another table.
    bool BeginPoint(long tableID, long recordID, const tSurveyPacket* packet);
    bool TestFlags(std::uint16_t mask) const { return (flags_ & mask) == mask; }
    void SetFlags(std::uint16_t mask) { flags_ = static_cast<std::uint16_t>(flags_ | mask); }
    void ClearFlags(std::uint16_t mask) { flags_ = static_cast<std::uint16_t>(flags_ & ~mask); }
    std::uint16_t Flags() const { return flags_; }
    std::int32_t AlternateState() const { return alternate_; }
    void SetNextAlternateState(std::int32_t v) { nextAlternate_ = v; }
    // The AlternatingJoin action: joins every other point.
    void AlternatingJoin();
    void SetJoinToPoint(std::int32_t id) { joinTo_ = id; }
    std::int32_t JoinToPoint() const { return joinTo_; }
    std::int32_t PointIDByName(const tString& name) const;
    void SetAnnotationTemplate(long kind, const tAnnotTemplate* tmpl);
    void SetSelectionTarget(long kind, const tString& name, std::int32_t toCurrent);
    tPacketBase* LinePacket() { return linePacket_.get(); }
    tPacketBase* SecondPacket() { return secondPacket_.get(); }
    tFCPendingPoints& PendingPoints() { return pending_; }
    void ProcessPoint();
    void EndRun() {}
    void ReportEngineError();

    // The geometry action adapters.
    bool Distances(tFCCoordinationParameters* action);
    bool DistancesAndAdjust(tFCCoordinationParameters* action);
    bool DistancesAndOffsets(tFCCoordinationParameters* action);
    bool MakeRectangle(tFCCoordinationParameters* action);
    bool CloseRectangle(tFCCoordinationParameters* action);

    const tFCLinePoint& StartSlot() const { return start_; }
    const tFCLinePoint& CurrentSlot() const { return current_; }
    const tFCLinePoint& PreviousSlot() const { return previous_; }

    // A Line row from a to b with the line packet's layer and style; selected and labelled.
    long CreateLine(std::int32_t a, std::int32_t b);

    // The copy of a local line style a further row of one point takes (the application's line
    // style library fills it; empty: the row keeps the style).
    static std::function<std::int32_t(std::int32_t style)>& LocalLineStyleCopy();

private:
    void ShiftPoint(std::int32_t id, const tSurveyPacket* packet);
    void ResetPointFlags();
    void Segment();
    long CreateCurve();
    // The two halves of CreateCurve: the current slot's tangents, then its Curve row.
    void CurveTangents();
    long WriteCurve();
    long CreateArc();
    // An Arc row from the slot's tangents; 0 (and the missing centre logged) when none is found.
    long WriteArcFromTangents(tFCLinePoint& slot);
    bool CreateBestFitArc(long& id);
    void CloseLine();
    void AdjustPrevious(tFCLinePoint& p, const tFCLinePoint& n);
    void AdjustNext(const tFCLinePoint& c, tFCLinePoint& s);
    void AdjustArc(tFCLinePoint& slot);
    double TangentAt(const tFCLinePoint& p, const tFCLinePoint& c) const;
    void SegmentTangents(double& start, double& end) const;
    void ClosingTangents(const tFCLinePoint& closing, double& start, double& end) const;
    std::int32_t Layer() const;
    // The style of the next row written in this call (the local style rule).
    std::int32_t RowStyle();
    void Emit(const tAnnotTemplate* tmpl, tFCSelectionTarget& target, const tRecordHandle& handle);
    void EmitPoint(std::int32_t id);
    void EmitLineWork(long tableID, long id);
    bool Adapter(bool (tFCGeometryActions::*op)(std::int32_t, const tNEE&, std::int32_t, const tNEE&,
                                                 tFCCoordinationParameters*, tFCPendingPoints&),
                 tFCCoordinationParameters* action);

    tFCGeometryActions* actions_ = nullptr;
    tFCPendingPoints pending_;
    std::int32_t firstRecord_ = 1;
    std::uint16_t flags_ = kInitialFlags;
    std::int32_t joinTo_ = 0;
    std::unique_ptr<tPacketBase> linePacket_;
    std::unique_ptr<tPacketBase> secondPacket_;
    tFCLinePoint start_, current_, previous_;
    std::int32_t alternate_ = 0, nextAlternate_ = 0;
    std::uint16_t previousFlags_ = 0;
    std::int32_t endPending_ = 0;
    std::int32_t pointDone_ = 0;
    tFCArcFitter fitter_;
    const tAnnotTemplate* pointTemplate_ = nullptr;
    const tAnnotTemplate* lineTemplate_ = nullptr;
    tFCSelectionTarget pointTarget_, lineTarget_;
};
