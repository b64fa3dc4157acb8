// Values of the open project: the summary of the record being expanded and the next automatic
// point name.
#include "../../access/tests/ServerAccessProject.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tProjCfg.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace macros_macro_project_test {

namespace {

tString Keyword(int code) { return tMacros::GetFieldCodeText(code); }

// Makes the open project's system UTM zone 32 on the International 1924 ellipsoid, with a
// three-parameter datum shift to WGS-84 and, when asked, a site calibration.
void UseUtm32OnInternational1924(bool calibrated = false)
{
    constexpr double kDeg = 0.017453292519943295;
    tTolvarGeoParameters p;
    p.CoordinateSystemName("UTM");
    p.ZoneName("32 North");
    p.DatumName("European 1950");
    p.EllipsoidName("International 1924");
    p.EllipsoidSemiMajorAxis(6378388.0);
    p.EllipsoidSemiMinorAxis(6356911.946127947);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(-87.0);
    p.DatumTranslationY(-98.0);
    p.DatumTranslationZ(-121.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9.0 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    if (calibrated) {
        tTolvarSiteAdjustmentParameters site;
        site.PlaneTranslationNorth(0.25);
        p.SiteAdjustmentParameters(site);
    }
    tTolvarWorldTransformer utm;
    ASSERT_EQ(utm.Create(p), 1);
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tUndoManager* undo = client->TheUndoManager();
    undo->BeginAction(ActionUndoable);
    client->SetProjection(&utm, 0, false);
    undo->EndAction();
}

// The network engine's answers for storing adjustment parameters: a datum definition and one
// datum transformation group solving the first parameter.
int FakeDatumDefinition(unsigned long, KT_DatumDefinition* d)
{
    for (unsigned i = 0; i < sizeof d->bytes; ++i) d->bytes[i] = static_cast<unsigned char>(i);
    return 0;
}
int FakeParameterGroup(unsigned long, int group, KT_ParameterGroupInfo* info)
{
    *info = KT_ParameterGroupInfo{};
    const std::uint32_t solved = 1;
    std::memcpy(info->bytes + 40, &solved, 4);
    const double rotation = 4.8e-6;
    std::memcpy(info->bytes + 80, &rotation, 8);
    return group == 1;
}

TEST(MacroProject, RecordSummaryAndNextPointName)
{
    ServerAccessProject project;
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (2, 'B')");
    project.Connection()->Execute("INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID) VALUES (4, 1, 2)");

    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tTableQuery* tables = client->TableQuery();
    const tSurveyPacketDefn* levelRun = tables->Definition(tTableQuery::ViewIDFromTableType(ttLevelRun));
    ASSERT_NE(levelRun, nullptr);
    std::unique_ptr<tSurveyPacket> packet(levelRun->Generate());
    int idField = -1;
    ASSERT_TRUE(tPacketUtility::FindFieldOfType(levelRun, sftRecordID, idField));
    packet->SetField(idField, std::int32_t(4));

    tMacros macros;
    const tString summary = "[" + Keyword(18) + "]";
    EXPECT_EQ(macros.Substitute(summary, packet.get()), tString("A ~ B"));
    // Without a record, or inside a second expansion, the macro is not answered.
    EXPECT_EQ(macros.Substitute(summary, nullptr), summary);
    tMacroCustomization values;
    values.Value("Inner", sftString, summary);
    EXPECT_EQ(macros.Substitute("[Inner:" + Keyword(178) + "]", packet.get(), 0, nullptr, &values), summary);

    tables->AutoPointName("PT99");
    const tString next = "[" + Keyword(43) + "]";
    EXPECT_EQ(macros.Substitute(next, nullptr), tString("PT99"));
    const tString pointCaption = tables->TableCaption(tables->PointTableID());
    EXPECT_EQ(macros.Substitute("[" + Keyword(43) + ":" + pointCaption + ":]", nullptr), tString("PT99"));
    // Only the point table has automatic names.
    const tString otherCaption = tables->TableCaption(tTableQuery::ViewIDFromTableType(ttLevelRun));
    const tString other = "[" + Keyword(43) + ":" + otherCaption + ":]";
    EXPECT_EQ(macros.Substitute(other, nullptr), other);
}

TEST(MacroProject, ArcCentreIsItsCentrePointOrItsCoordinates)
{
    ServerAccessProject project;
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (7, 'C7')");
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tTableQuery* tables = client->TableQuery();
    const tSurveyPacketDefn* arcs = tables->Definition(tables->ArcTableID());
    ASSERT_NE(arcs, nullptr);
    std::unique_ptr<tSurveyPacket> arc(arcs->Generate());
    int centre = -1, north = -1, east = -1;
    ASSERT_TRUE(tPacketUtility::FindFieldOfType(arcs, static_cast<tSurveyFieldTypes>(15), centre));
    ASSERT_TRUE(tPacketUtility::FindFieldOfType(arcs, sftNorthing, north));
    ASSERT_TRUE(tPacketUtility::FindFieldOfType(arcs, sftEasting, east));
    arc->SetField(centre, std::int32_t(0));
    arc->SetField(north, 5200.125);
    arc->SetField(east, 1300.5);
    // The coordinates in display order, as the coordinate codes give them.
    const bool eastFirst = tDisplaySettings::Global() && tDisplaySettings::Global()->PutEastBeforeNorth() != 0;
    const tString n = tConvert::PacketField(*arc, eastFirst ? east : north);
    const tString e = tConvert::PacketField(*arc, eastFirst ? north : east);
    ASSERT_FALSE(n.IsEmpty());

    tMacros macros;
    const tString keyword = LoadStr(791);
    ASSERT_FALSE(keyword.IsEmpty());
    struct Case {
        tString text;
        tString expected;
    };
    const Case withoutPoint[] = {
        {"[" + keyword + "<;>]", n + ";" + e},
        {"[" + keyword + "< / >]", n + " / " + e},
        {"[" + keyword + "]", n + "," + e},              // no separator: the user's list separator (C locale)
        {"[" + keyword + "<;]", "[" + keyword + "<;]"},  // an unclosed separator is no centre
    };
    for (const Case& c : withoutPoint) EXPECT_EQ(macros.Substitute(c.text, arc.get()), c.expected) << c.text;

    // With a centre point the point's id is given as the record formats it.
    arc->SetField(centre, std::int32_t(7));
    const tString asFormatted = tConvert::PacketField(*arc, centre);
    EXPECT_EQ(macros.Substitute("[" + keyword + "<;>]", arc.get()), asFormatted);
}

TEST(MacroProject, ReportHeadersAreTheProjectConfigurationsHeaders)
{
    ServerAccessProject project;
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tProjCfg* config = client->ProjectConfig();
    ASSERT_NE(config, nullptr);
    tArrayOfStrings names, values;
    names.Add("Client");
    names.Add("Job");
    values.Add("ACME");
    values.Add("Bridge");
    config->PutHeaderLists(names, values);

    tMacros macros;
    const tString header = Keyword(2);
    ASSERT_FALSE(header.IsEmpty());
    EXPECT_EQ(macros.Substitute("[" + header + ".Job]/[" + header + ".client]", nullptr), tString("Bridge/ACME"));
    // A header the project does not have is no macro: the text stays.
    EXPECT_EQ(macros.Substitute("[" + header + ".Surveyor]", nullptr), "[" + header + ".Surveyor]");
}

TEST(MacroProject, SummaryTemplatesOfTheProjectExpandWithoutDisturbingAReport)
{
    ServerAccessProject project;
    std::ofstream(project.Folder() + "/options.ini") << "[Summary]\nPoint=[Name] of point\n";
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (2, 'B')");
    project.Connection()->Execute("INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID) VALUES (4, 1, 2)");

    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    client->PacketUtility()->ClearSummaryTemplates();
    const tRecordHandle run(tTableQuery::ViewIDFromTableType(ttLevelRun), 4);
    EXPECT_EQ(client->PacketUtility()->Summary(run, nullptr), tString("A of point ~ B of point"));

    // Inside a report the summaries' own expansions leave its counter alone.
    tMacros* report = client->Macro();
    report->InitialiseSubstitutionCount(1);
    const tString counter = "[" + Keyword(16) + "]";
    EXPECT_EQ(report->Substitute(counter + "/[" + Keyword(18) + "]/" + counter, run),
              tString("1/A of point ~ B of point/1"));
    EXPECT_EQ(report->Substitute(counter, nullptr), tString("2"));
}

// A value of a coordinate system section, read back as a number through the converter that wrote it.
double SectionNumber(tMacros& macros, int section, int name, int (*parse)(const tString&, double&))
{
    const tString text = macros.Substitute("[" + Keyword(section) + "." + Keyword(name) + "]", nullptr);
    double v = kNullReal;
    EXPECT_EQ(parse(text, v), 1) << section << "." << name << " gave " << text.str();
    return v;
}

TEST(MacroProject, EllipsoidAndProjectionOfAUTMProjectAgreeWithPROJ)
{
    ServerAccessProject project;
    UseUtm32OnInternational1924();

    // The oracles: the ellipsoid list of PROJ (as "proj -le" prints it) and the projection that
    // PROJ's database defines for the same system (as "projinfo EPSG:23032" shows it).
    double a = 0, rf = 0;
    for (const PJ_ELLPS* e = proj_list_ellps(); e->id; ++e)
        if (std::string(e->id) == "intl") {
            a = std::strtod(std::string(e->major).substr(2).c_str(), nullptr);
            rf = std::strtod(std::string(e->ell).substr(3).c_str(), nullptr);
        }
    ASSERT_GT(a, 0);
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* crs = proj_create(ctx, "EPSG:23032");
    ASSERT_NE(crs, nullptr);
    PJ* conversion = proj_crs_get_coordoperation(ctx, crs);
    ASSERT_NE(conversion, nullptr);
    auto parameter = [&](const char* name) {
        const int index = proj_coordoperation_get_param_index(ctx, conversion, name);
        double value = kNullReal, toSI = 1;
        EXPECT_GE(index, 0) << name;
        proj_coordoperation_get_param(ctx, conversion, index, nullptr, nullptr, nullptr, &value, nullptr, &toSI,
                                      nullptr, nullptr, nullptr, nullptr);
        return value * toSI;
    };
    const double lat0 = parameter("Latitude of natural origin"), lon0 = parameter("Longitude of natural origin");
    const double k0 = parameter("Scale factor at natural origin"), fe = parameter("False easting");
    const double fn = parameter("False northing");
    proj_destroy(conversion);
    proj_destroy(crs);
    proj_context_destroy(ctx);

    tMacros macros;
    EXPECT_NEAR(SectionNumber(macros, 6, 151, &tConvert::Length), a, 1e-3);
    EXPECT_NEAR(SectionNumber(macros, 6, 150, &tConvert::Real), rf, 1e-6);
    EXPECT_EQ(macros.Substitute("[" + Keyword(6) + "." + Keyword(149) + "]", nullptr), tString("International 1924"));
    EXPECT_EQ(macros.Substitute("[" + Keyword(6) + "." + Keyword(141) + "]", nullptr), tString("Molodensky"));
    // The translations are written in the direction back from WGS-84; rotations need seven parameters.
    EXPECT_NEAR(SectionNumber(macros, 6, 142, &tConvert::Length), 87.0, 1e-3);
    EXPECT_EQ(macros.Substitute("[" + Keyword(6) + "." + Keyword(145) + "]", nullptr), tString(LoadStr(306)));

    EXPECT_NEAR(SectionNumber(macros, 4, 123, &tConvert::Latitude), lat0, 1e-12);
    EXPECT_NEAR(SectionNumber(macros, 4, 124, &tConvert::Longitude), lon0, 1e-9);
    // The scale factor is shown with the display's decimals of precise reals.
    EXPECT_EQ(macros.Substitute("[" + Keyword(4) + "." + Keyword(118) + "]", nullptr), tConvert::PreciseReal(k0));
    EXPECT_NEAR(SectionNumber(macros, 4, 117, &tConvert::Length), fe, 1e-3);
    EXPECT_NEAR(SectionNumber(macros, 4, 116, &tConvert::Length), fn, 1e-3);
    // Parallels belong to conic projections only.
    EXPECT_EQ(macros.Substitute("[" + Keyword(4) + "." + Keyword(127) + "]", nullptr), tString(LoadStr(306)));

    EXPECT_EQ(macros.Substitute("[" + Keyword(3) + "." + Keyword(113) + "]", nullptr), tString("European 1950"));
    EXPECT_EQ(macros.Substitute("[" + Keyword(3) + "." + Keyword(110) + "]", nullptr), tString(LoadStr(307)));
    // No site calibration: its values are not available.
    EXPECT_EQ(macros.Substitute("[" + Keyword(7) + "." + Keyword(157) + "]", nullptr), tString(LoadStr(306)));
    // The projection's name, under its section and as a setting value.
    const tString projection = macros.Substitute("[" + Keyword(4) + "." + Keyword(115) + "]", nullptr);
    EXPECT_EQ(macros.Substitute("[" + Keyword(46) + "]", nullptr), projection);
    EXPECT_NE(projection, tString(LoadStr(306)));
    EXPECT_FALSE(projection.IsEmpty());
    const tString unknown = "[" + Keyword(4) + ".nothing]";
    EXPECT_EQ(macros.Substitute(unknown, nullptr), unknown);
}

}  // namespace

TEST(MacroProject, TransformationParametersOfTheNetworkAdjustment)
{
    for (bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated ? "with a site calibration" : "without a site calibration");
        ServerAccessProject project;
        UseUtm32OnInternational1924(calibrated);
        tMacros macros;
        const tString unavailable = LoadStr(306);
        auto value = [&](int name) { return macros.Substitute("[" + Keyword(8) + "." + Keyword(name) + "]", nullptr); };
        // Nothing stored: every name, even a meaningless one, is not available.
        EXPECT_EQ(value(163), unavailable);
        EXPECT_EQ(macros.Substitute("[" + Keyword(8) + ".nothing]", nullptr), unavailable);

        const tKeltorCalls previous = tNetworkTransformation::SetKeltorCalls({FakeDatumDefinition, FakeParameterGroup});
        ASSERT_EQ(tNetworkTransformation::SetParameters(7), 1);
        tNetworkTransformation::SetKeltorCalls(previous);
        const tTransformationParameters stored = tNetworkTransformation::TransformationParameters();
        ASSERT_TRUE(stored.IsValid());
        if (calibrated) {
            // A site calibration makes the stored parameters not apply.
            EXPECT_EQ(value(163), unavailable);
            EXPECT_EQ(value(169), unavailable);
        } else {
            EXPECT_EQ(value(163), tConvert::PreciseAngle(stored.Values[0]));
            EXPECT_EQ(value(165), tConvert::PreciseAngle(stored.Values[2]));
            EXPECT_NE(value(163), unavailable);
            EXPECT_NE(value(166), unavailable);
            // A name the section does not know is not recognised: its text stays.
            const tString unknown = "[" + Keyword(8) + ".nothing]";
            EXPECT_EQ(macros.Substitute(unknown, nullptr), unknown);
        }
    }
}

}  // namespace macros_macro_project_test
