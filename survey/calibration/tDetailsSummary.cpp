#include "survey/calibration/tDetailsSummary.h"

#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace details_summary {

using Geo = tTolvarGeoParameters;

// Text of a token list item; empty past the end of the list.
tString TokenText(unsigned id, int index)
{
    const tString list = tDetailsSummary::Text(id);
    const char* item = Token(list.GetString(), index);
    return tString(item ? item : "");
}

// The presence rule: both values when the condition holds for both, one value and an empty text
// when it holds for one, no row when it holds for neither.
void PresenceRow(int firstHas, int secondHas, const tString& label, const tString& firstText, const tString& secondText,
                 tReportFormatter* formatter)
{
    if (!firstHas && !secondHas) return;
    formatter->Data(label, firstHas ? firstText : tString(""), secondHas ? secondText : tString(""));
}

using tBuilder = void (*)(const Geo*, tString&, tString&);

void BuilderRow(int (*condition)(const Geo*), tBuilder builder, const Geo* first, const Geo* second,
                tReportFormatter* formatter)
{
    const int a = condition(first), b = condition(second);
    if (!a && !b) return;
    tString label, firstText, secondText, secondLabel;
    // The label is the same resource text for every system; take it from whichever system has the row.
    if (a) builder(first, label, firstText);
    if (b) builder(second, secondLabel, secondText);
    PresenceRow(a, b, a ? label : secondLabel, firstText, secondText, formatter);
}

void BlankRow(tReportFormatter* formatter) { formatter->Data(tString(""), tString(""), tString("")); }

void HeadingRow(unsigned id, tReportFormatter* formatter)
{
    formatter->Data(tDetailsSummary::Text(id), tString(""), tString(""));
}

bool KindIs(const Geo* p, Geo::tProjectionID kind) { return p->ProjectionID() == kind; }

bool KindIn(const Geo* p, std::initializer_list<Geo::tProjectionID> kinds)
{
    for (Geo::tProjectionID kind : kinds)
        if (p->ProjectionID() == kind) return true;
    return false;
}

// The seven values of the datum transformation as the summary shows them.
struct tDatumValues {
    double t[3] = {kNullDouble, kNullDouble, kNullDouble};
    double r[3] = {kNullDouble, kNullDouble, kNullDouble};
    double scale = kNullDouble;
};

tDatumValues DatumValues(const Geo* p)
{
    tDatumValues v;
    if (p->DatumMethodID() == Geo::dmSevenParameter) {
        // The reverse direction of the stored transformation; nothing when a stored value is null.
        tSevenParameterDirectionConverter converter;
        converter.ForwardParameters(p->DatumTranslationX(), p->DatumTranslationY(), p->DatumTranslationZ(),
                                    p->DatumRotationX(), p->DatumRotationY(), p->DatumRotationZ(),
                                    p->DatumScaleFactor());
        converter.ReverseParameters(v.t[0], v.t[1], v.t[2], v.r[0], v.r[1], v.r[2], v.scale);
    } else if (p->DatumMethodID() == Geo::dmMolodensky) {
        const double stored[3] = {p->DatumTranslationX(), p->DatumTranslationY(), p->DatumTranslationZ()};
        for (int k = 0; k < 3; ++k) v.t[k] = stored[k] == kNullDouble ? kNullDouble : -stored[k];
    }
    if (v.scale != kNullDouble) v.scale = (v.scale - 1.0) * 1000000.0;
    return v;
}

struct tPlaneValues {
    double north = kNullDouble, east = kNullDouble, rotation = kNullDouble, scale = kNullDouble;
    double originNorth = kNullDouble, originEast = kNullDouble;
};

tPlaneValues PlaneValues(const Geo* p)
{
    tPlaneValues v;
    const tTolvarSiteAdjustmentParameters site = p->SiteAdjustmentParameters();
    if (site.IsNullPlaneAdjustment()) return v;
    tNEE translation(site.PlaneTranslationNorth(), site.PlaneTranslationEast(), kNullDouble);
    tTolvarWorldTransformer::OrientateDeltaNEE(*p, translation);
    v.north = translation.North();
    v.east = translation.East();
    v.scale = site.PlaneScaleFactor();
    v.rotation = site.PlaneRotationAboutOrigin();
    tNEE origin(site.PlaneOriginNorthing(), site.PlaneOriginEasting(), kNullDouble);
    tTolvarWorldTransformer::OrientateNEE(*p, origin);
    v.originNorth = origin.North();
    v.originEast = origin.East();
    return v;
}

struct tHeightValues {
    double constant = kNullDouble, slopeNorth = kNullDouble, slopeEast = kNullDouble;
    double originNorth = kNullDouble, originEast = kNullDouble;
};

tHeightValues HeightValues(const Geo* p)
{
    tHeightValues v;
    const tTolvarSiteAdjustmentParameters site = p->SiteAdjustmentParameters();
    if (site.IsNullHeightAdjustment()) return v;
    tNEE origin(site.HeightOriginNorthing(), site.HeightOriginEasting(), kNullDouble);
    tTolvarWorldTransformer::OrientateNEE(*p, origin);
    v.originNorth = origin.North();
    v.originEast = origin.East();
    v.constant = site.HeightHeightAboveOrigin();
    tNEE slopes(site.HeightUnitSlopeNorth(), site.HeightUnitSlopeEast(), kNullDouble);
    tTolvarWorldTransformer::OrientateDeltaNEE(*p, slopes);
    v.slopeNorth = slopes.North();
    v.slopeEast = slopes.East();
    return v;
}

// The display text of a real of a survey field type through the client's real converter; the
// conversion facade where the type has a converter of another class.
tString RealText(tTypeConversionLibrary* library, int type, double value)
{
    const auto fieldType = static_cast<tSurveyFieldTypes>(type);
    if (library)
        if (const auto* converter = library->DoubleCvtr(fieldType)) {
            tString text;
            converter->ToString(value, text);
            return text;
        }
    return tConvert::Double(fieldType, value);
}

KodrinClient* SurveyClient()
{
    if (tSurveySubSystem::Instance()) return tSurveySubSystem::Client();
    return KodrinClient::InternalClient();
}

}  // namespace details_summary

using namespace details_summary;

tString tDetailsSummary::Text(unsigned id)
{
    CString text;
    if (const tStringTable* own = tResourceModules::LoadLibrary("mossel/MosselRes"))
        if (LoadStringFromDll(own, id, text)) return tString(text);
    return tString(LoadStr(id));
}

tString tDetailsSummary::ChooseText(int flag, tString ifTrue, tString ifFalse) { return flag ? ifTrue : ifFalse; }

tString tDetailsSummary::DatumMethodName(tTolvarGeoParameters::tDatumMethodID method)
{
    int index = 4;
    switch (method) {
    case Geo::dmGrid: index = 0; break;
    case Geo::dmMolodensky: index = 1; break;
    case Geo::dmMultipleRegression: index = 2; break;
    case Geo::dmSevenParameter: index = 3; break;
    case Geo::dmWGS84: index = 5; break;
    default: break;
    }
    return TokenText(553, index);
}

// ---- predicates ----------------------------------------------------------------------------------

int tDetailsSummary::HasProjectionParameters(const tTolvarGeoParameters* p) { return !KindIn(p, {7, 20, 22, 24}); }

int tDetailsSummary::ShowsCentralLatitude(const tTolvarGeoParameters* p)
{
    return HasProjectionParameters(p) && !KindIn(p, {3, 14, 15, 23, 26});
}

int tDetailsSummary::ShowsCentralLongitude(const tTolvarGeoParameters* p)
{
    return HasProjectionParameters(p) && !KindIn(p, {3, 11, 14, 15, 17, 23, 26});
}

int tDetailsSummary::ShowsFalseOrigin(const tTolvarGeoParameters* p)
{
    return HasProjectionParameters(p) && !KindIn(p, {3, 11, 17, 23, 26});
}

int tDetailsSummary::ShowsScaleFactor(const tTolvarGeoParameters* p)
{
    return HasProjectionParameters(p) && !KindIn(p, {1, 3, 5, 23, 26});
}

int tDetailsSummary::ShowsParallels(const tTolvarGeoParameters* p) { return KindIn(p, {1, 5}); }

int tDetailsSummary::ShowsTwoPoints(const tTolvarGeoParameters* p) { return KindIn(p, {11, 17}); }

// ---- parameter texts and rows ---------------------------------------------------------------------

void tDetailsSummary::CentralLatitudeText(const tTolvarGeoParameters* p, tString& label, tString& value)
{
    label = Text(444);
    value = tConvert::Latitude(p->ProjectionCentralLatitude());
}

void tDetailsSummary::CentralLongitudeText(const tTolvarGeoParameters* p, tString& label, tString& value)
{
    label = Text(445);
    value = tConvert::Longitude(p->ProjectionCentralLongitude());
}

void tDetailsSummary::FalseNorthingText(const tTolvarGeoParameters* p, tString& label, tString& value)
{
    label = Text(438);
    value = tConvert::CoordinateDelta(p->ProjectionFalseNorthing());
}

void tDetailsSummary::FalseEastingText(const tTolvarGeoParameters* p, tString& label, tString& value)
{
    label = Text(439);
    value = tConvert::CoordinateDelta(p->ProjectionFalseEasting());
}

void tDetailsSummary::ScaleFactorText(const tTolvarGeoParameters* p, tString& label, tString& value)
{
    label = Text(440);
    value = tConvert::PreciseReal(p->ProjectionScaleFactor());
}

void tDetailsSummary::WriteCoordinateDeltaRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::CoordinateDelta(first), tConvert::CoordinateDelta(second));
}

void tDetailsSummary::WritePreciseRealRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::PreciseReal(first), tConvert::PreciseReal(second));
}

void tDetailsSummary::WritePPMRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::PPM(first, 0), tConvert::PPM(second, 0));
}

void tDetailsSummary::WritePreciseAngleRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::PreciseAngle(first), tConvert::PreciseAngle(second));
}

void tDetailsSummary::WriteLatitudeRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::Latitude(first), tConvert::Latitude(second));
}

void tDetailsSummary::WriteLongitudeRow(tString label, double first, double second, tReportFormatter* formatter)
{
    formatter->Data(label, tConvert::Longitude(first), tConvert::Longitude(second));
}

// ---- the report ------------------------------------------------------------------------------------

void tDetailsSummary::ShowComparison(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second)
{
    if (!first || !second) return;
    auto reporter = std::make_unique<tReporter>(Text(1727), Text(1728), 5, 0, 1);
    reporter->WriteLine(1);
    auto formatter = std::make_unique<tReportFormatter>(reporter.get(), 0, 0, 0, 10);
    for (int column = 0; column < 3; ++column) formatter->ColumnWidth(column, 25);
    formatter->TransferAfter(-1);
    formatter->Data(tString(""), Text(1729), Text(1730));
    WriteComparison(*first, *second, reporter.get(), formatter.get());
    formatter->Transfer(1);
    reporter->WriteLine(1);
    reporter->Show();
    formatter.reset();
    reporter.reset();
}

void tDetailsSummary::WriteComparison(tTolvarGeoParameters first, tTolvarGeoParameters second, tReporter* reporter,
                                      tReportFormatter* formatter)
{
    reporter->WriteLine(1);
    const auto name = [](const Geo& p) { return KindIs(&p, 13) ? TokenText(556, 0) : p.ProjectionName(); };
    formatter->Data(Text(432), name(first), name(second));
    WriteProjection(&first, &second, formatter);
    WriteAzimuthConventions(&first, &second, formatter);
    WriteDatum(&first, &second, formatter);
    WriteHorizontalAdjustment(&first, &second, formatter);
    WriteVerticalAdjustment(&first, &second, formatter);
    WriteTransformationParameters(&first, &second, formatter);
    WriteGroundCoordinates(&first, &second, formatter);
    WriteGeoid(&first, &second, formatter);
    WriteDatumGrid(&first, &second, formatter);
}

void tDetailsSummary::WriteProjection(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                      tReportFormatter* formatter)
{
    BuilderRow(&ShowsCentralLatitude, &CentralLatitudeText, first, second, formatter);
    BuilderRow(&ShowsCentralLongitude, &CentralLongitudeText, first, second, formatter);
    const tDisplaySettings* display = tDisplaySettings::Global();
    if (display && display->PutEastBeforeNorth()) {
        BuilderRow(&ShowsFalseOrigin, &FalseEastingText, first, second, formatter);
        BuilderRow(&ShowsFalseOrigin, &FalseNorthingText, first, second, formatter);
    } else {
        BuilderRow(&ShowsFalseOrigin, &FalseNorthingText, first, second, formatter);
        BuilderRow(&ShowsFalseOrigin, &FalseEastingText, first, second, formatter);
    }
    BuilderRow(&ShowsScaleFactor, &ScaleFactorText, first, second, formatter);

    {
        const int a = ShowsParallels(first), b = ShowsParallels(second);
        PresenceRow(a, b, Text(448), tConvert::Latitude(first->ProjectionParallel1()),
                    tConvert::Latitude(second->ProjectionParallel1()), formatter);
        PresenceRow(a, b, Text(449), tConvert::Latitude(first->ProjectionParallel2()),
                    tConvert::Latitude(second->ProjectionParallel2()), formatter);
    }

    {
        const bool a = first->ObliqueMercatorAngle(), b = second->ObliqueMercatorAngle();
        const tString firstToken = a ? first->OMAAzimuthToken() : tString();
        const tString secondToken = b ? second->OMAAzimuthToken() : tString();
        const tString firstAzimuth = a ? tConvert::PreciseAngle(first->ObliqueMercatorAngleAzimuth()) : tString();
        const tString secondAzimuth = b ? tConvert::PreciseAngle(second->ObliqueMercatorAngleAzimuth()) : tString();
        if (a && b && std::strcmp(firstToken.GetString(), secondToken.GetString()) == 0) {
            formatter->Data(firstToken, firstAzimuth, secondAzimuth);
        } else {
            if (a) formatter->Data(firstToken, firstAzimuth, tString(""));
            if (b) formatter->Data(secondToken, tString(""), secondAzimuth);
        }
    }

    PresenceRow(KindIs(first, 3), KindIs(second, 3), Text(379), tConvert::Longitude(first->ProjectionFerroConstant()),
                tConvert::Longitude(second->ProjectionFerroConstant()), formatter);

    {
        const int a = ShowsTwoPoints(first), b = ShowsTwoPoints(second);
        PresenceRow(a, b, Text(450), tConvert::Latitude(first->ProjectionPoint1Latitude()),
                    tConvert::Latitude(second->ProjectionPoint1Latitude()), formatter);
        PresenceRow(a, b, Text(451), tConvert::Longitude(first->ProjectionPoint1Longitude()),
                    tConvert::Longitude(second->ProjectionPoint1Longitude()), formatter);
        PresenceRow(a, b, Text(452), tConvert::Latitude(first->ProjectionPoint2Latitude()),
                    tConvert::Latitude(second->ProjectionPoint2Latitude()), formatter);
        PresenceRow(a, b, Text(453), tConvert::Longitude(first->ProjectionPoint2Longitude()),
                    tConvert::Longitude(second->ProjectionPoint2Longitude()), formatter);
    }

    {
        const int a = KindIs(first, 13), b = KindIs(second, 13);
        PresenceRow(a, b, Text(442), tConvert::Height(first->ProjectionCentralHeightAboveEllipsoid()),
                    tConvert::Height(second->ProjectionCentralHeightAboveEllipsoid()), formatter);
        PresenceRow(a, b, Text(443), tConvert::Height(first->ProjectionCentralHeightAboveGeoid()),
                    tConvert::Height(second->ProjectionCentralHeightAboveGeoid()), formatter);
        PresenceRow(a, b, Text(446), tConvert::Angle(first->ProjectionRotationAboutOrigin()),
                    tConvert::Angle(second->ProjectionRotationAboutOrigin()), formatter);
    }

    PresenceRow(KindIs(first, 26), KindIs(second, 26), Text(8951), first->ProjectionProjectionGridDesc(),
                second->ProjectionProjectionGridDesc(), formatter);

    const auto shift = [](const Geo* p) {
        const tString desc = p->ProjectionShiftGridDesc();
        return desc.IsEmpty() ? Text(1012) : desc;
    };
    formatter->Data(Text(8952), shift(first), shift(second));
}

void tDetailsSummary::WriteAzimuthConventions(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                              tReportFormatter* formatter)
{
    BlankRow(formatter);
    const auto azimuth = [](const Geo* p) { return ChooseText(p->AziParameters().SouthAzimuth(), Text(61404), Text(61403)); };
    const auto axes = [](const Geo* p) {
        const tTolvarAziParameters azi = p->AziParameters();
        return ChooseText(azi.IncreasesSouth(), Text(61404), Text(61403)) + tString("-") +
               ChooseText(azi.IncreasesWest(), Text(61405), Text(61406));
    };
    formatter->Data(Text(291), azimuth(first), azimuth(second));
    formatter->Data(Text(292), axes(first), axes(second));
}

void tDetailsSummary::WriteDatum(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                 tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(1731, formatter);
    formatter->Data(Text(1732), DatumMethodName(first->DatumMethodID()), DatumMethodName(second->DatumMethodID()));
    const tDatumValues a = DatumValues(first), b = DatumValues(second);
    for (int k = 0; k < 3; ++k) WriteCoordinateDeltaRow(Text(1733 + k), a.t[k], b.t[k], formatter);
    for (int k = 0; k < 3; ++k) WritePreciseAngleRow(Text(1736 + k), a.r[k], b.r[k], formatter);
    WritePreciseRealRow(Text(352), a.scale, b.scale, formatter);
    formatter->Data(Text(1739), first->EllipsoidName(), second->EllipsoidName());
    const tEllipsoid ea(first->EllipsoidSemiMajorAxis(), first->EllipsoidSemiMinorAxis(), eptSemiMinorAxis);
    const tEllipsoid eb(second->EllipsoidSemiMajorAxis(), second->EllipsoidSemiMinorAxis(), eptSemiMinorAxis);
    WriteCoordinateDeltaRow(Text(1740), first->EllipsoidSemiMajorAxis(), second->EllipsoidSemiMajorAxis(), formatter);
    WritePreciseRealRow(Text(1741), ea.InverseFlattening(), eb.InverseFlattening(), formatter);
}

void tDetailsSummary::WriteHorizontalAdjustment(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                                tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(1742, formatter);
    const tPlaneValues a = PlaneValues(first), b = PlaneValues(second);
    WriteCoordinateDeltaRow(Text(1743), a.north, b.north, formatter);
    WriteCoordinateDeltaRow(Text(1744), a.east, b.east, formatter);
    WritePreciseAngleRow(Text(1755), a.rotation, b.rotation, formatter);
    WritePreciseRealRow(Text(352), a.scale, b.scale, formatter);
    WriteCoordinateDeltaRow(Text(1318), a.originNorth, b.originNorth, formatter);
    WriteCoordinateDeltaRow(Text(1317), a.originEast, b.originEast, formatter);
}

void tDetailsSummary::WriteVerticalAdjustment(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                              tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(1745, formatter);
    const tHeightValues a = HeightValues(first), b = HeightValues(second);
    WriteCoordinateDeltaRow(Text(1746), a.constant, b.constant, formatter);
    WritePPMRow(Text(1747), a.slopeNorth, b.slopeNorth, formatter);
    WritePPMRow(Text(1748), a.slopeEast, b.slopeEast, formatter);
    WriteCoordinateDeltaRow(Text(1318), a.originNorth, b.originNorth, formatter);
    WriteCoordinateDeltaRow(Text(1317), a.originEast, b.originEast, formatter);
}

void tDetailsSummary::WriteTransformationParameters(const tTolvarGeoParameters*, const tTolvarGeoParameters*,
                                                    tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(69, formatter);
    tTransformationParameters parameters;
    KodrinClient* client = SurveyClient();
    if (client)
        if (const tTolvarWorldTransformer* transformer = client->Projection(-1))
            parameters = transformer->TransformationParameters();
    const tString other = Text(1764);
    if (!parameters.IsValid()) {
        formatter->Data(tString(""), other, other);
        return;
    }
    KodrinClient* internal = KodrinClient::InternalClient();
    tTypeConversionLibrary* library = internal ? internal->TypeCvtLib() : nullptr;
    const double* v = parameters.Values;
    formatter->Data(Text(1770), tConvert::Longitude(v[0]), other);
    formatter->Data(Text(1769), tConvert::Latitude(v[1]), other);
    formatter->Data(Text(1771), RealText(library, 101, v[2]), other);
    formatter->Data(Text(1765), RealText(library, 151, v[3]), other);
    formatter->Data(Text(1766), RealText(library, 151, v[4]), other);
    formatter->Data(Text(1767), RealText(library, 73, v[5]), other);
    formatter->Data(Text(1768), RealText(library, 71, v[6]), other);
}

void tDetailsSummary::WriteGroundCoordinates(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                             tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(83, formatter);
    struct tGround {
        double scale = kNullDouble, north = kNullDouble, east = kNullDouble;
    };
    const auto ground = [](const Geo* p) {
        tGround g;
        if (p->IsUsingGroundCoordinates()) {
            g.scale = p->GroundCoordinatesScaleFactor();
            g.north = p->GroundCoordinatesFalseNorthingOffset();
            g.east = p->GroundCoordinatesFalseEastingOffset();
        }
        return g;
    };
    const tGround a = ground(first), b = ground(second);
    WriteLatitudeRow(Text(59473), first->SiteLocationLatitude(), second->SiteLocationLatitude(), formatter);
    WriteLongitudeRow(Text(59474), first->SiteLocationLongitude(), second->SiteLocationLongitude(), formatter);
    WriteCoordinateDeltaRow(Text(59475), first->SiteLocationHeight(), second->SiteLocationHeight(), formatter);
    WritePreciseRealRow(Text(59476), a.scale, b.scale, formatter);
    WriteCoordinateDeltaRow(Text(59478), a.north, b.north, formatter);
    WriteCoordinateDeltaRow(Text(59477), a.east, b.east, formatter);
}

void tDetailsSummary::WriteGeoid(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                 tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(1749, formatter);
    const auto name = [](const Geo* p) { return p->GeoidName().IsEmpty() ? Text(1012) : p->GeoidName(); };
    const auto file = [](const Geo* p) { return p->GeoidName().IsEmpty() ? tString("") : p->GeoidGridFileName(); };
    formatter->Data(Text(1750), name(first), name(second));
    formatter->Data(Text(1751), file(first), file(second));
}

void tDetailsSummary::WriteDatumGrid(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                     tReportFormatter* formatter)
{
    BlankRow(formatter);
    HeadingRow(1752, formatter);
    const auto name = [](const Geo* p) { return p->DatumMethodID() == Geo::dmGrid ? p->DatumName() : Text(1012); };
    const auto files = [](const Geo* p) {
        tString text;
        if (!p->DatumLatGridFileName().IsEmpty())
            text = p->DatumLatGridFileName() + tString("/") + p->DatumLongGridFileName();
        if (p->IsHeightShiftDefined()) text = text + tString("/") + p->DatumHeightGridFileName();
        return text;
    };
    formatter->Data(Text(1753), name(first), name(second));
    formatter->Data(Text(1754), files(first), files(second));
}

void InstallDetailsSummarySeam() { tCalibrationSeams::Get().showComparison = &tDetailsSummary::ShowComparison; }

namespace details_summary {
// The choice dialog's comparison is filled when the library loads.
const int g_installed = (InstallDetailsSummarySeam(), 1);
}  // namespace details_summary
