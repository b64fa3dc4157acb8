#include "engine/settings/tRequester.h"

#include "SettingsTestProject.h"

#include "engine/base/tSubSystem.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tRequesterGeodesy.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets the tests use field types by number, including numbers such as 500 and -1 that lie outside
// the table.
tSurveyFieldTypes Sft(int type) { return static_cast<tSurveyFieldTypes>(type); }

// Records what the requester asks of its extension, and supplies the texts and reals it is given.
class RecordingExtension : public tRequesterExtension {
public:
    // The log is held by reference: several extensions write to one vector, which then shows the
    // order between them. It must outlive them, so the tests declare it first.
    RecordingExtension(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void ContextChanged(tRequester*) override { log_.push_back(name_ + ":context"); }
    void RequestInfo(tRequester* requester, tSurveyFieldTypes type) override
    {
        log_.push_back(name_ + ":" + std::to_string(type));
        // RequestInfo returns nothing; an extension answers by calling SetInfo on the requester
        // that is asking it.
        if (type == supplies) requester->SetInfo(type, supplyValue);
    }
    // With -1 the extension supplies nothing and only logs what it was asked.
    int supplies = -1;
    double supplyValue = 0;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Carries an extension into the store of subsystems. Constructing it is all the tests do to have
// the extension asked, and the order of construction is the order of asking.
class ExtensionSubSystem : public tSubSystem {
public:
    explicit ExtensionSubSystem(RecordingExtension* extension) : tSubSystem(nullptr, extension) {}
};

// A geodesy that counts its computations; the convergence can be made to fail.
class CountingGeodesy : public tRequesterGeodesy {
public:
    // Only this function counts, so `computations` tells how often a whole set of derived values
    // was worked out. The divisor 1000 here and 999 in WGS84LLH keep the two positions apart in
    // the checks.
    bool LocalLLH(std::int32_t, const tNEE& g, double, tLLH& out) override
    {
        ++computations;
        out = tLLH(g.North() / 1000, g.East() / 1000, g.Elevation());
        return true;
    }
    bool WGS84LLH(std::int32_t, const tNEE& g, double, tLLH& out) override
    {
        out = tLLH(g.North() / 999, g.East() / 999, 7);
        return true;
    }
    bool ECEF(std::int32_t, const tNEE&, double, t3DCoord& out) override
    {
        out = t3DCoord(1, 2, 3);
        return true;
    }
    bool ScaleFactor(std::int32_t, const tNEE&, double, double& out) override { out = 0.9996; return true; }
    // Always fails, which leaves type 126 unknown for the test that lets an extension supply it.
    bool ElevationFactor(std::int32_t, const tNEE&, double, double&) override { return false; }
    bool CombinedFactor(std::int32_t, const tNEE&, double, double& out) override { out = 0.9995; return true; }
    bool Convergence(std::int32_t, const tNEE&, double& out) override
    {
        if (!convergence) return false;
        out = 0.01;
        return true;
    }
    int computations = 0;
    bool convergence = true;
};

// Installs a geodesy and puts the previous one back at the end of the scope, also after a failed
// ASSERT. Declare it after the geodesy it installs: it is then destroyed first, and no destroyed
// object stays installed.
struct GeodesyScope {
    explicit GeodesyScope(tRequesterGeodesy* g) : previous(tRequesterGeodesy::Install(g)) {}
    ~GeodesyScope() { tRequesterGeodesy::Install(previous); }
    tRequesterGeodesy* previous;
};

}  // namespace

TEST(tRequester, FreshAndClearedRequestersKnowOnlyType12)
{
    tRequester r;
    long id = 5;
    // Type 12 is known from the start, with the value 0, and is still known after Clear. The
    // preset 5 shows that the 0 was really stored.
    ASSERT_EQ(r.GetInfo(Sft(12), id), 1);
    EXPECT_EQ(id, 0);
    double real = 42;
    EXPECT_EQ(r.GetInfo(sftEasting, real, 1), 0);
    EXPECT_EQ(real, 42);
    // The wrong storage kind gives nothing.
    r.SetInfo(sftName, tString("P1"));
    EXPECT_EQ(r.GetInfo(sftName, real, 1), 0);
    tString name;
    ASSERT_EQ(r.GetInfo(sftName, name), 1);
    EXPECT_STREQ(name, "P1");
    // Types outside the table are neither stored nor given.
    r.SetInfo(Sft(500), 1.0);
    r.SetInfo(Sft(-1), 1.0);
    EXPECT_EQ(r.GetInfo(Sft(500), real, 1), 0);

    r.SetInfo(t3DCoord(10, 20, 30));
    // Gives Clear a point and flags to reset; the context read below must be back to zeros and a
    // null packet.
    r.SetContext(nullptr, CPoint(3, 4), 9);
    r.Clear();
    EXPECT_EQ(r.GetInfo(sftName, name), 0);
    EXPECT_EQ(r.GetInfo(sftEasting, real, 1), 0);
    EXPECT_EQ(r.GetInfo(Sft(12), id), 1);
    const tRequesterContext c = r.Context();
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.point, CPoint(0, 0));
    EXPECT_EQ(c.packet, nullptr);

    // An unknown point-identifier type takes the point id once that is known.
    r.SetInfo(sftPointID, 77L);
    ASSERT_EQ(r.GetInfo(sftFromPointID, id), 1);
    EXPECT_EQ(id, 77);
}

TEST(tRequester, DerivedValuesComeTogetherOnceAndOnlyWhenComputed)
{
    CountingGeodesy geodesy;
    GeodesyScope scope(&geodesy);
    std::vector<std::string> log;
    auto* extension = new RecordingExtension(log, "x");
    ExtensionSubSystem subsystem(extension);

    tRequester r;
    r.SetInfo(t3DCoord(2000, 1000, 50)); // easting, northing, elevation
    double v = 0;
    ASSERT_EQ(r.GetInfo(Sft(118), v, 1), 1);
    EXPECT_DOUBLE_EQ(v, 1000.0 / 999);
    EXPECT_EQ(geodesy.computations, 1);
    struct Case { int type; double expected; };
    // The rest of the group, from the same computation: 121 and 122 are 1000 / 1000 and 2000 /
    // 1000, 123 is the elevation passed through, and 139 to 141 are the fixed ECEF numbers. 126 is
    // left out because its factor fails.
    const Case cases[] = {{119, 2000.0 / 999}, {120, 7}, {121, 1.0}, {122, 2.0}, {123, 50},
                          {125, 0.9996}, {127, 0.9995}, {128, 0.01}, {139, 1}, {140, 2}, {141, 3}};
    for (const Case& c : cases) {
        double got = 0;
        ASSERT_EQ(r.GetInfo(Sft(c.type), got, 1), 1) << c.type;
        EXPECT_DOUBLE_EQ(got, c.expected) << c.type;
    }
    // Still one computation after eleven more questions, and the extension was not asked about any
    // of them.
    EXPECT_EQ(geodesy.computations, 1);
    EXPECT_TRUE(log.empty());

    // The elevation factor could not be computed: it stays unknown and the extension is asked.
    extension->supplies = 126;
    extension->supplyValue = 1.5;
    ASSERT_EQ(r.GetInfo(Sft(126), v, 1), 1);
    EXPECT_EQ(v, 1.5);

    // A convergence that can't be computed is unknown, not 0.
    geodesy.convergence = false;
    // A new requester is needed: the first one already knows the convergence as 0.01 and would
    // answer from that.
    tRequester other;
    other.SetInfo(t3DCoord(2000, 1000, 50));
    v = 99;
    EXPECT_EQ(other.GetInfo(Sft(128), v, 1), 0);
    EXPECT_EQ(v, 99);

    // Without asking nothing is derived; without an elevation nothing can be.
    tRequester plain;
    plain.SetInfo(sftEasting, 1.0);
    plain.SetInfo(sftNorthing, 2.0);
    EXPECT_EQ(plain.GetInfo(Sft(121), v, 1), 0);
}

// An elevation can be unknown or known to be null, and the two differ. A packet without the field
// makes it known as kNullDouble, which is enough for the latitude to be derived; in the test above
// easting and northing alone were not.
TEST(tRequester, APacketWithoutElevationStillGivesDerivedValues)
{
    CountingGeodesy geodesy;
    GeodesyScope scope(&geodesy);
    tSurveyPacketDefn d;
    d.AddField("Easting", sftEasting, 0);
    d.AddField("Northing", sftNorthing, 0);
    d.AddField("Name", sftName, 20);
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(0, 2000.0);
    p->SetField(1, 1000.0);
    p->SetField(2, "CP1");

    tRequester r;
    // The context is given as a plain pointer, so the packet is declared before the requester and
    // outlives it.
    r.SetContext(p.get());
    double z = 0;
    ASSERT_EQ(r.GetInfo(sftElevation, z, 1), 1);
    EXPECT_EQ(z, kNullDouble);
    double lat = 0;
    ASSERT_EQ(r.GetInfo(Sft(121), lat, 1), 1);
    EXPECT_DOUBLE_EQ(lat, 1.0);
    t2DCoord xy;
    r.GetInfo(xy);
    EXPECT_EQ(xy, t2DCoord(2000, 1000));

    // Filling a packet writes only what is known.
    std::unique_ptr<tSurveyPacket> out(d.Generate());
    // A marker: the requester below knows only an easting, so the name already in the packet must
    // survive the filling.
    out->SetField(2, "keep");
    tRequester partial;
    partial.SetInfo(sftEasting, 5.0);
    partial.GetInfo(*out);
    double e = 0;
    out->GetField(0, e);
    EXPECT_EQ(e, 5.0);
    tString name;
    out->GetField(2, name);
    EXPECT_STREQ(name, "keep");
}

TEST(tRequester, ExtensionsAreToldAndAskedInStoreOrder)
{
    std::vector<std::string> log;
    auto* first = new RecordingExtension(log, "a");
    auto* second = new RecordingExtension(log, "b");
    ExtensionSubSystem one(first);
    ExtensionSubSystem two(second);
    first->supplies = 171;

    tRequester r;
    // The cast picks the overload that takes a packet. A null packet given this way is not
    // announced to the extensions, while the three-argument form below announces its context even
    // with a null packet.
    r.SetContext(static_cast<const tSurveyPacket*>(nullptr));
    EXPECT_TRUE(log.empty());
    r.SetContext(nullptr, CPoint(1, 2), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"a:context", "b:context"}));
    EXPECT_EQ(r.Context().flags, 5);

    // Asking a real: every extension is asked, even after the first supplied it.
    log.clear();
    first->supplies = 68;
    first->supplyValue = 3.5;
    double v = 0;
    // The first extension supplies 3.5, yet the second is asked too: an answer does not end the
    // round. The value is then kept, so the next question reaches nobody.
    ASSERT_EQ(r.GetInfo(Sft(68), v, 1), 1);
    EXPECT_EQ(v, 3.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a:68", "b:68"}));
    // Known now: nobody is asked again.
    log.clear();
    ASSERT_EQ(r.GetInfo(Sft(68), v, 1), 1);
    EXPECT_TRUE(log.empty());
}

TEST(tRequester, DistanceFollowsTheDisplayedDistanceType)
{
    tDisplaySettings settings;
    // Global installs the settings and returns the ones in force before. They are put back at the
    // end, since the local object goes away with the test.
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    tRequester r;
    r.SetInfo(Sft(114), 1.0);
    r.SetInfo(Sft(115), 2.0);
    r.SetInfo(Sft(116), 3.0);
    r.SetInfo(Sft(99), 9.0);
    const struct { tDistanceTypes type; double expected; } cases[] = {{dtEllipsoid, 1}, {dtGround, 2}, {dtGrid, 3}};
    for (const auto& c : cases) {
        // The type changes between reads of the same requester, so the distance is chosen at each
        // read and not remembered: 114 for ellipsoid, 115 for ground, 116 for grid.
        settings.DistanceType(c.type);
        double v = 0;
        ASSERT_EQ(r.GetInfo(sftDistance, v, 0), 1);
        EXPECT_EQ(v, c.expected);
    }
    double v = 0;
    // Type 89 was not set here; it answers with the value stored under 99.
    ASSERT_EQ(r.GetInfo(Sft(89), v, 0), 1);
    EXPECT_EQ(v, 9.0);
    tDisplaySettings::Global(before);
}


namespace {

class RequesterProject : public SettingsTestProject {};

}  // namespace

TEST_F(RequesterProject, APointRecordContextGivesItsIdAndPosition)
{
    // The arguments after the name are northing, easting and elevation: the checks below expect
    // easting 200 and northing 100.
    const long a = AddPoint("A", 100, 200, 5);
    const long b = AddPoint("B", 300, 400, 6);
    const long view = master_->TableQuery()->PointTableID();

    tRequester r;
    // With no context yet, the record given becomes the context. Its packet is read, and its id
    // answers both sftPointID and type 12.
    r.SetInfo(tRecordHandle(view, a));
    EXPECT_EQ(r.Context().record, tRecordHandle(view, a));
    ASSERT_NE(r.Context().packet, nullptr);
    long id = 0;
    ASSERT_EQ(r.GetInfo(sftPointID, id), 1);
    EXPECT_EQ(id, a);
    ASSERT_EQ(r.GetInfo(Sft(12), id), 1);
    EXPECT_EQ(id, a);
    double e = 0, n = 0, z = 0;
    ASSERT_EQ(r.GetInfo(sftEasting, e, 1), 1);
    ASSERT_EQ(r.GetInfo(sftNorthing, n, 1), 1);
    ASSERT_EQ(r.GetInfo(sftElevation, z, 1), 1);
    EXPECT_EQ(e, 200);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(z, 5);
    tString name;
    ASSERT_EQ(r.GetInfo(sftName, name), 1);
    EXPECT_STREQ(name, "A");

    // Reading another record through the table query leaves the context's packet intact.
    ASSERT_NE(master_->TableQuery()->RecordData(tRecordHandle(view, b)), nullptr);
    tString contextName;
    ASSERT_EQ(r.Context().packet->GetField(r.Context().packet->FieldIndex("Name"), contextName), 1);
    EXPECT_STREQ(contextName, "A");

    // A second record, given as a value, adds its values to the same context.
    r.SetInfo(tRecordHandle(view, b));
    // The two now differ on purpose: the context still names A, while the values, the point id
    // among them, are those of B.
    EXPECT_EQ(r.Context().record, tRecordHandle(view, a));
    ASSERT_EQ(r.GetInfo(sftPointID, id), 1);
    EXPECT_EQ(id, b);

    // Without a secondary coordinate system nothing converts.
    r.ConvertToPrimaryCoordinateSystem();
    ASSERT_EQ(r.GetInfo(sftEasting, e, 1), 1);
    EXPECT_EQ(e, 400);
}

TEST_F(RequesterProject, PointFactorsAreThoseOfThePointsOwnPositionAndHeight)
{
    // UTM zone 32 on the International 1924 ellipsoid, no geoid model: an elevation is taken as
    // the height above the ellipsoid. On the central meridian the grid scale is the zone's 0.9996;
    // a height h shrinks lengths by about R / (R + h).
    constexpr double kDeg = 0.017453292519943295, kRadius = 6371000.0;
    tTolvarGeoParameters p;
    p.ZoneName("32 North");
    p.EllipsoidSemiMajorAxis(6378388.0);
    p.EllipsoidSemiMinorAxis(6356911.946127947);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(-87.0);
    p.DatumTranslationY(-98.0);
    p.DatumTranslationZ(-121.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // The projection takes its angles in radians, hence the factor on the zone's central meridian
    // of 9 degrees.
    p.ProjectionCentralLongitude(9.0 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer utm;
    ASSERT_EQ(utm.Create(p), 1);
    tUndoManager* undo = master_->TheUndoManager();
    ASSERT_NE(undo, nullptr);
    // The projection of the project is changed within an action of the undo manager, which is
    // closed before any point is asked about.
    undo->BeginAction(ActionUndoable);
    master_->SetProjection(&utm, 0, false);
    undo->EndAction();

    const double none = kNullDouble;
    const struct {
        const char* what;
        double elevation, height;  // the height above the ellipsoid, 123, when known
        double factorHeight;       // the height the factors belong to; null: no height at all
    } cases[] = {
        {"an elevation alone", 500.0, none, 500.0},
        {"a known ellipsoid height beside the elevation", 0.0, 2000.0, 2000.0},
        {"neither height", none, none, none},
    };
    for (const auto& c : cases) {
        tRequester r;
        // This easting equals the false easting, which puts the point on the central meridian,
        // where the scale is exactly the zone's 0.9996.
        r.SetInfo(sftEasting, 500000.0);
        r.SetInfo(sftNorthing, 5300000.0);
        r.SetInfo(sftElevation, c.elevation);
        // A null height is not set at all, so that it stays unknown. The elevation above is set
        // even when null, which makes it known to be null.
        if (c.height != none) r.SetInfo(Sft(123), c.height);
        double scale = 0, elevation = 0, combined = 0;
        // The scale depends on the position alone and must be given in all three cases, including
        // the one without a height.
        ASSERT_EQ(r.GetInfo(Sft(125), scale, 1), 1) << c.what;
        EXPECT_NEAR(scale, 0.9996, 1e-9) << c.what;
        if (c.factorHeight == none) {
            // A factor that depends on a height the point does not have is none.
            EXPECT_EQ(r.GetInfo(Sft(126), elevation, 0), 0) << c.what;
            EXPECT_EQ(r.GetInfo(Sft(127), combined, 0), 0) << c.what;
            continue;
        }
        ASSERT_EQ(r.GetInfo(Sft(126), elevation, 1), 1) << c.what;
        ASSERT_EQ(r.GetInfo(Sft(127), combined, 1), 1) << c.what;
        // At 500 m the factor is 6371000 / 6371500, about 0.99992, and at 2000 m about 0.99969.
        // The tolerance allows for the ellipsoid's radius not being 6371 km, but is far smaller
        // than the gap between the two heights, so using the wrong one fails.
        EXPECT_NEAR(elevation, kRadius / (kRadius + c.factorHeight), 3e-6) << c.what;
        // The combined factor is the product of the two: at 500 m, 0.9996 times 0.99992 is about
        // 0.99952.
        EXPECT_NEAR(combined, scale * elevation, 1e-12) << c.what;
    }
}
