#include "engine/access/tAccessTable.h"

#include "engine/access/tAccessContext.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableColumns.h"
#include "engine/schema/tTableRows.h"
#include "platform/ado/Ado.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

constexpr double kAccessNullReal = 1e308;
unsigned long gAccessGenerations[128];

template <class Row>
struct LayoutBuilder {
    tRowLayout layout{ttNone, sizeof(Row), {}};
    explicit LayoutBuilder(tTableType t) { layout.type = t; }
    LayoutBuilder& L(std::size_t o) { return add(o, tRowColumnKind::Long); }
    LayoutBuilder& D(std::size_t o) { return add(o, tRowColumnKind::Double); }
    LayoutBuilder& B(std::size_t o) { return add(o, tRowColumnKind::Byte); }
    LayoutBuilder& T(std::size_t o) { return add(o, tRowColumnKind::Text); }
    LayoutBuilder& S(std::size_t o) { return add(o, tRowColumnKind::Short); }
    LayoutBuilder& add(std::size_t o, tRowColumnKind k)
    {
        layout.columns.push_back({static_cast<unsigned>(o), k});
        return *this;
    }
};

#define ACCESS_AT(S, m) offsetof(S, m)

// The columns that follow the plan position in both the local and the geographic coordinate rows.
template <class S>
void AccessCoordinateColumns(LayoutBuilder<S>& b)
{
    b.D(ACCESS_AT(S, Elevation)).D(ACCESS_AT(S, EllipsoidHeight)).L(ACCESS_AT(S, HorizontalQuality))
        .L(ACCESS_AT(S, ElevationQuality)).L(ACCESS_AT(S, EllipsoidHeightQuality)).L(ACCESS_AT(S, HorizSourceRefID))
        .L(ACCESS_AT(S, ElevationSourceRefID)).L(ACCESS_AT(S, EllipsoidHeightSourceRefID))
        .L(ACCESS_AT(S, CSIBReference)).L(ACCESS_AT(S, ObservationStatus)).L(ACCESS_AT(S, CoordinateUsage));
}

std::map<int, tRowLayout> BuildAccessLayouts()
{
    std::map<int, tRowLayout> m;
    {
        using S = tZorPointTbl;
        LayoutBuilder<S> b(ttPoint);
        b.L(ACCESS_AT(S, PointID)).T(ACCESS_AT(S, Name)).T(ACCESS_AT(S, Description)).T(ACCESS_AT(S, FeatureCode))
            .D(ACCESS_AT(S, Latitude)).D(ACCESS_AT(S, Longitude)).D(ACCESS_AT(S, Northing)).D(ACCESS_AT(S, Easting))
            .D(ACCESS_AT(S, Elevation)).D(ACCESS_AT(S, EllipsoidHeight)).L(ACCESS_AT(S, HorizontalQuality))
            .L(ACCESS_AT(S, ElevationQuality)).L(ACCESS_AT(S, EllipsoidHeightQuality)).L(ACCESS_AT(S, PointStyleID))
            .L(ACCESS_AT(S, LayerID)).L(ACCESS_AT(S, SourceReferenceID)).L(ACCESS_AT(S, GeoidDerived))
            .L(ACCESS_AT(S, NetworkFlowOut)).L(ACCESS_AT(S, FlowOut2)).L(ACCESS_AT(S, FlowOut3))
            .B(ACCESS_AT(S, fHorizontalFixed)).L(ACCESS_AT(S, VerticalFixed)).L(ACCESS_AT(S, PointClass));
        m.emplace(ttPoint, b.layout);
    }
    {
        using S = tNECoordinateTbl;
        LayoutBuilder<S> b(ttNECoordinate);
        b.L(ACCESS_AT(S, NECoordinateID)).L(ACCESS_AT(S, PointID)).D(ACCESS_AT(S, Northing)).D(ACCESS_AT(S, Easting));
        AccessCoordinateColumns(b);
        m.emplace(ttNECoordinate, b.layout);
    }
    {
        using S = tLLCoordinateTbl;
        LayoutBuilder<S> b(ttLLCoordinate);
        b.L(ACCESS_AT(S, LLCoordinateID)).L(ACCESS_AT(S, PointID)).D(ACCESS_AT(S, Latitude)).D(ACCESS_AT(S, Longitude));
        AccessCoordinateColumns(b);
        m.emplace(ttLLCoordinate, b.layout);
    }
    {
        using S = tLevelRunTbl;
        LayoutBuilder<S> b(ttLevelRun);
        b.L(ACCESS_AT(S, LevelRunID)).L(ACCESS_AT(S, FromPointID)).L(ACCESS_AT(S, ToPointID))
            .D(ACCESS_AT(S, DeltaElevation)).D(ACCESS_AT(S, DeltaHeightStdError)).L(ACCESS_AT(S, NumberOfTurns))
            .D(ACCESS_AT(S, Distance)).D(ACCESS_AT(S, BacksightDistance)).D(ACCESS_AT(S, ForesightDistance))
            .L(ACCESS_AT(S, SourceReferenceID)).L(ACCESS_AT(S, VarianceComponentGroupID))
            .L(ACCESS_AT(S, TransformationParameterGroupID)).L(ACCESS_AT(S, ObservationStatus))
            .L(ACCESS_AT(S, ObservationUsage)).B(ACCESS_AT(S, fAdjustmentEnabled)).B(ACCESS_AT(S, fUserReversed));
        m.emplace(ttLevelRun, b.layout);
    }
    {
        using S = tReducedObservationTbl;
        LayoutBuilder<S> b(ttReducedObservation);
        b.L(ACCESS_AT(S, ReducedObservationID)).L(ACCESS_AT(S, FromPointID)).L(ACCESS_AT(S, ToPointID))
            .L(ACCESS_AT(S, SourceReferenceID)).D(ACCESS_AT(S, Azimuth)).D(ACCESS_AT(S, ReducedDistance1))
            .D(ACCESS_AT(S, ReducedDistance2)).L(ACCESS_AT(S, Quality)).L(ACCESS_AT(S, ObservationStatus))
            .L(ACCESS_AT(S, ObservationUsage));
        m.emplace(ttReducedObservation, b.layout);
    }
    {
        using S = tAzimuthTbl;
        LayoutBuilder<S> b(ttAzimuth);
        b.L(ACCESS_AT(S, AzimuthID)).L(ACCESS_AT(S, FromPointID)).L(ACCESS_AT(S, ToPointID)).D(ACCESS_AT(S, Azimuth))
            .L(ACCESS_AT(S, AzimuthType)).L(ACCESS_AT(S, Quality)).D(ACCESS_AT(S, AzimuthStandardError))
            .L(ACCESS_AT(S, SourceReferenceID)).L(ACCESS_AT(S, VarianceComponentGroupID))
            .L(ACCESS_AT(S, TransformationParameterGroupID)).L(ACCESS_AT(S, ObservationStatus))
            .L(ACCESS_AT(S, ObservationUsage)).B(ACCESS_AT(S, fAdjustmentEnabled)).B(ACCESS_AT(S, fUserReversed));
        m.emplace(ttAzimuth, b.layout);
    }
    {
        using S = tPointObsTbl;
        LayoutBuilder<S> b(ttPointObs);
        b.L(ACCESS_AT(S, PointObservationID)).L(ACCESS_AT(S, PointID)).D(ACCESS_AT(S, Time))
            .L(ACCESS_AT(S, ObservationStatus)).L(ACCESS_AT(S, AntennaSetupID)).L(ACCESS_AT(S, Type))
            .L(ACCESS_AT(S, CDBID)).L(ACCESS_AT(S, SegmentID)).L(ACCESS_AT(S, SourceReferenceID));
        m.emplace(ttPointObs, b.layout);
    }
    {
        using S = tAntennaSetupTbl;
        LayoutBuilder<S> b(ttAntennaSetup);
        b.L(ACCESS_AT(S, AntennaSetupID)).L(ACCESS_AT(S, AntennaMethodID))
            .L(ACCESS_AT(S, AntennaINIMethodID)).D(ACCESS_AT(S, StartTime)).D(ACCESS_AT(S, StopTime))
            .L(ACCESS_AT(S, AntennaType)).D(ACCESS_AT(S, AntennaHeight));
        m.emplace(ttAntennaSetup, b.layout);
    }
    {
        using S = tPointObsPairTbl;
        LayoutBuilder<S> b(ttPointObsPair);
        b.L(ACCESS_AT(S, PointObsPairID)).L(ACCESS_AT(S, PtObsID1)).L(ACCESS_AT(S, PtObsID2))
            .L(ACCESS_AT(S, VectorID)).L(ACCESS_AT(S, ObservationStatus)).L(ACCESS_AT(S, ObservationUsage))
            .B(ACCESS_AT(S, fIsTrivial)).B(ACCESS_AT(S, fAdjustmentEnabled)).B(ACCESS_AT(S, fUserReversed));
        m.emplace(ttPointObsPair, b.layout);
    }
    {
        using S = tPositionSolutionTbl;
        LayoutBuilder<S> b(ttPositionSolution);
        b.L(ACCESS_AT(S, PositionSolutionID)).L(ACCESS_AT(S, PointObsID)).D(ACCESS_AT(S, StartTime))
            .D(ACCESS_AT(S, StopTime)).L(ACCESS_AT(S, ProcessorType)).L(ACCESS_AT(S, SolutionQuality))
            .L(ACCESS_AT(S, ProcessingRunID)).L(ACCESS_AT(S, SourceReferenceID)).D(ACCESS_AT(S, Latitude))
            .D(ACCESS_AT(S, Longitude)).D(ACCESS_AT(S, EllipsoidHeight)).L(ACCESS_AT(S, Quality))
            .L(ACCESS_AT(S, SolutionType)).L(ACCESS_AT(S, SolutionFrequency)).D(ACCESS_AT(S, RMS))
            .D(ACCESS_AT(S, SolutionValue1)).D(ACCESS_AT(S, SolutionValue2)).D(ACCESS_AT(S, CovarianceXX))
            .D(ACCESS_AT(S, CovarianceXY)).D(ACCESS_AT(S, CovarianceXZ)).D(ACCESS_AT(S, CovarianceYY))
            .D(ACCESS_AT(S, CovarianceYZ)).D(ACCESS_AT(S, CovarianceZZ)).D(ACCESS_AT(S, ReferenceVariance))
            .D(ACCESS_AT(S, HorizontalPrecision)).D(ACCESS_AT(S, VerticalPrecision))
            .L(ACCESS_AT(S, ObservationStatus)).L(ACCESS_AT(S, ObservationUsage))
            .B(ACCESS_AT(S, fSolutionFlag1)).B(ACCESS_AT(S, fSolutionFlag2)).L(ACCESS_AT(S, SolutionCount1))
            .L(ACCESS_AT(S, SolutionCount2));
        m.emplace(ttPositionSolution, b.layout);
    }
    {
        using S = tSolutionTbl;
        LayoutBuilder<S> b(ttSolution);
        b.L(ACCESS_AT(S, SolutionID)).L(ACCESS_AT(S, SolutionType)).L(ACCESS_AT(S, SolutionFrequency))
            .D(ACCESS_AT(S, RMS)).D(ACCESS_AT(S, Ratio)).D(ACCESS_AT(S, ReferenceVariance))
            .D(ACCESS_AT(S, StartTime)).D(ACCESS_AT(S, StopTime)).B(ACCESS_AT(S, fSolutionFlag));
        m.emplace(ttSolution, b.layout);
    }
    {
        using S = tStakeOutPointTbl;
        LayoutBuilder<S> b(ttStakeOutPoint);
        b.L(ACCESS_AT(S, StakeOutPointID)).L(ACCESS_AT(S, ZorPointID)).L(ACCESS_AT(S, SourceReferenceID))
            .D(ACCESS_AT(S, PolarDeltaAzimuth)).D(ACCESS_AT(S, PolarDeltaLength))
            .D(ACCESS_AT(S, DeltaElevation)).D(ACCESS_AT(S, StakeOutDeltaElevation2)).L(ACCESS_AT(S, LinkType))
            .L(ACCESS_AT(S, LinkID)).L(ACCESS_AT(S, StakeOutCode));
        m.emplace(ttStakeOutPoint, b.layout);
    }
    {
        using S = tStationAndOffsetTbl;
        LayoutBuilder<S> b(ttStationAndOffset);
        b.L(ACCESS_AT(S, StationAndOffsetID)).L(ACCESS_AT(S, PointID)).L(ACCESS_AT(S, SourceReferenceID))
            .T(ACCESS_AT(S, LineName)).D(ACCESS_AT(S, Station)).D(ACCESS_AT(S, Offset))
            .D(ACCESS_AT(S, DeltaElevation));
        m.emplace(ttStationAndOffset, b.layout);
    }
    {
        using S = tTerrestrialObservationTbl;
        LayoutBuilder<S> b(ttTerrestrialObservation);
        b.L(ACCESS_AT(S, TerrestrialObservationID)).L(ACCESS_AT(S, TerrestrialSetupID))
            .L(ACCESS_AT(S, TargetSetupID)).L(ACCESS_AT(S, SourceReferenceID))
            .L(ACCESS_AT(S, VarianceComponentGroupID)).L(ACCESS_AT(S, TransformationParameterGroupID))
            .D(ACCESS_AT(S, Time)).D(ACCESS_AT(S, HorizontalAngle)).D(ACCESS_AT(S, HorizontalAngleStdError))
            .D(ACCESS_AT(S, VerticalAngle)).D(ACCESS_AT(S, VerticalAngleStdError)).D(ACCESS_AT(S, Distance))
            .D(ACCESS_AT(S, DistanceStdError)).L(ACCESS_AT(S, ObservationCode1)).L(ACCESS_AT(S, Quality))
            .L(ACCESS_AT(S, ObservationStatus)).L(ACCESS_AT(S, ObservationUsage))
            .L(ACCESS_AT(S, ObservationCode2)).D(ACCESS_AT(S, ObservationValue1))
            .D(ACCESS_AT(S, ObservationValue2)).B(ACCESS_AT(S, fAdjustmentEnabled))
            .B(ACCESS_AT(S, fUserReversed)).B(ACCESS_AT(S, fObservationFlag)).D(ACCESS_AT(S, ObservationValue3))
            .L(ACCESS_AT(S, SequenceNumber)).D(ACCESS_AT(S, ObservationDistance));
        m.emplace(ttTerrestrialObservation, b.layout);
    }
    {
        using S = tTerrestrialSetupTbl;
        LayoutBuilder<S> b(ttTerrestrialSetup);
        b.L(ACCESS_AT(S, TerrestrialSetupID)).L(ACCESS_AT(S, PointID)).D(ACCESS_AT(S, StartTime))
            .D(ACCESS_AT(S, StopTime)).D(ACCESS_AT(S, InstrumentHeight)).B(ACCESS_AT(S, fSetupFlag))
            .D(ACCESS_AT(S, SetupDistance1)).D(ACCESS_AT(S, SetupDistance2)).L(ACCESS_AT(S, BacksightPointID))
            .D(ACCESS_AT(S, BacksightBearing)).D(ACCESS_AT(S, SetupAngle)).L(ACCESS_AT(S, SourceReferenceID))
            .D(ACCESS_AT(S, SetupValue)).L(ACCESS_AT(S, SetupType));
        m.emplace(ttTerrestrialSetup, b.layout);
    }
    {
        using S = tVectorTbl;
        LayoutBuilder<S> b(ttVector);
        b.L(ACCESS_AT(S, VectorID)).L(ACCESS_AT(S, PointObsPairID)).L(ACCESS_AT(S, ProcessingRunID))
            .L(ACCESS_AT(S, SolutionID)).L(ACCESS_AT(S, SourceReferenceID))
            .L(ACCESS_AT(S, VarianceComponentGroupID)).L(ACCESS_AT(S, TransformationParameterGroupID))
            .D(ACCESS_AT(S, StartTime)).D(ACCESS_AT(S, StopTime)).L(ACCESS_AT(S, ProcessorType))
            .L(ACCESS_AT(S, SolutionQuality)).D(ACCESS_AT(S, DeltaX)).D(ACCESS_AT(S, DeltaY))
            .D(ACCESS_AT(S, DeltaZ)).D(ACCESS_AT(S, DeltaNorth)).D(ACCESS_AT(S, DeltaEast))
            .D(ACCESS_AT(S, DeltaUp)).D(ACCESS_AT(S, HorizontalPrecision)).D(ACCESS_AT(S, VerticalPrecision))
            .L(ACCESS_AT(S, Quality)).L(ACCESS_AT(S, SatelliteCount)).B(ACCESS_AT(S, fVectorFlag1))
            .B(ACCESS_AT(S, fVectorFlag2));
        m.emplace(ttVector, b.layout);
    }
    {
        using S = tVectorQualityTbl;
        LayoutBuilder<S> b(ttVectorQuality);
        b.L(ACCESS_AT(S, VectorQualityID)).L(ACCESS_AT(S, VectorID)).D(ACCESS_AT(S, CovarianceXX))
            .D(ACCESS_AT(S, CovarianceXY)).D(ACCESS_AT(S, CovarianceXZ)).D(ACCESS_AT(S, CovarianceYY))
            .D(ACCESS_AT(S, CovarianceYZ)).D(ACCESS_AT(S, CovarianceZZ)).D(ACCESS_AT(S, RMS))
            .D(ACCESS_AT(S, QualityValue1)).D(ACCESS_AT(S, QualityValue2)).D(ACCESS_AT(S, QualityValue3))
            .D(ACCESS_AT(S, QualityValue4)).L(ACCESS_AT(S, QualityCount1)).L(ACCESS_AT(S, QualityCount2))
            .D(ACCESS_AT(S, QualityValue5)).D(ACCESS_AT(S, QualityValue6)).D(ACCESS_AT(S, QualityValue7))
            .D(ACCESS_AT(S, QualityValue8)).D(ACCESS_AT(S, SemiMajorAxis)).D(ACCESS_AT(S, SemiMinorAxis))
            .D(ACCESS_AT(S, ErrorEllipseOrientation)).D(ACCESS_AT(S, QualityValue9));
        m.emplace(ttVectorQuality, b.layout);
    }
    {
        using S = tLaserObservationTbl;
        LayoutBuilder<S> b(ttLaserObservation);
        b.L(ACCESS_AT(S, LaserObservationID)).L(ACCESS_AT(S, InstrumentSetupID))
            .L(ACCESS_AT(S, TargetSetupID)).L(ACCESS_AT(S, SourceReferenceID)).D(ACCESS_AT(S, Azimuth))
            .D(ACCESS_AT(S, LaserAngle1)).D(ACCESS_AT(S, LaserAngle2)).D(ACCESS_AT(S, SlopeDistance))
            .D(ACCESS_AT(S, Time)).L(ACCESS_AT(S, Quality)).L(ACCESS_AT(S, ObservationStatus))
            .L(ACCESS_AT(S, ObservationUsage));
        m.emplace(ttLaserObservation, b.layout);
    }
    {
        using S = tSourceReferenceTbl;
        LayoutBuilder<S> b(ttSourceReference);
        b.L(ACCESS_AT(S, ExternalFileReferenceID)).T(ACCESS_AT(S, Url)).T(ACCESS_AT(S, Description))
            .L(ACCESS_AT(S, Type)).B(ACCESS_AT(S, fFileIsAvailable));
        m.emplace(ttSourceReference, b.layout);
    }
    {
        using S = tNoteTbl;
        LayoutBuilder<S> b(ttNote);
        b.L(ACCESS_AT(S, NoteID)).T(ACCESS_AT(S, Text));
        m.emplace(ttNote, b.layout);
    }
    {
        using S = tDatabaseSettingTbl;
        LayoutBuilder<S> b(ttDatabaseSetting);
        b.L(ACCESS_AT(S, DatabaseSettingID)).T(ACCESS_AT(S, Name)).T(ACCESS_AT(S, Value));
        m.emplace(ttDatabaseSetting, b.layout);
    }
    {
        using S = tSelectionSetNameTbl;
        LayoutBuilder<S> b(ttSelectionSetName);
        b.L(ACCESS_AT(S, SelectionsetnameID)).T(ACCESS_AT(S, Selectionsetname));
        m.emplace(ttSelectionSetName, b.layout);
    }
    {
        using S = tSelectionSetDataTbl;
        LayoutBuilder<S> b(ttSelectionSetData);
        b.L(ACCESS_AT(S, SelectionsetdataID)).T(ACCESS_AT(S, Tablename)).L(ACCESS_AT(S, RecordID))
            .L(ACCESS_AT(S, SelectionsetnameID));
        m.emplace(ttSelectionSetData, b.layout);
    }
    {
        using S = tLineTbl;
        LayoutBuilder<S> b(ttLine);
        b.L(ACCESS_AT(S, LineID)).L(ACCESS_AT(S, StartPointID)).L(ACCESS_AT(S, EndPointID)).L(ACCESS_AT(S, LayerID))
            .L(ACCESS_AT(S, LineStyleID));
        m.emplace(ttLine, b.layout);
    }
    return m;
}

#undef ACCESS_AT

void AccessStoreCell(const tRowColumn& c, const _variant_t& v, unsigned char* row)
{
    unsigned char* p = row + c.offset;
    bool null = v.vt == VT_NULL || v.vt == VT_EMPTY;
    switch (c.kind) {
    case tRowColumnKind::Long: {
        std::int32_t x = null ? 0 : static_cast<std::int32_t>(static_cast<long>(v));
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case tRowColumnKind::Double: {
        double x = null ? kAccessNullReal : static_cast<double>(v);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case tRowColumnKind::Byte: *p = null ? 0 : (static_cast<long>(v) != 0 ? 1 : 0); break;
    case tRowColumnKind::Short: {
        std::int16_t x = null ? 0 : static_cast<short>(v);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case tRowColumnKind::Text: {
        std::memset(p, 0, 256);
        if (!null) {
            _variant_t s(v);
            s.ChangeType(VT_BSTR);
            std::string text = static_cast<std::string>(static_cast<_bstr_t>(s));
            // At most 255 bytes, cut before a character rather than inside one.
            size_t n = text.size();
            if (n > 255) {
                n = 255;
                while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
            }
            std::memcpy(p, text.data(), n);
        }
        break;
    }
    }
}

// Rows read through a statement are kept packed, column after column in the layout's order: a
// long in 4 bytes, a real in 8, a flag in 1, a short in 2, a text as its length (at most 255) in
// one byte and its bytes.
void AccessPackBytes(std::string& out, const void* p, size_t n)
{
    if (n) out.append(static_cast<const char*>(p), n);
}

// Whether the column is a whole number (long, short, flag) that the row holds as 0.
bool AccessWholeNumberIsZero(const tRowColumn& c, const unsigned char* row)
{
    const unsigned char* p = row + c.offset;
    switch (c.kind) {
    case tRowColumnKind::Long: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v == 0;
    }
    case tRowColumnKind::Short: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v == 0;
    }
    case tRowColumnKind::Byte: return *p == 0;
    default: return false;
    }
}

// Packs the column as the row structure holds it.
void AccessPackStored(const tRowColumn& c, const unsigned char* row, std::string& out)
{
    const unsigned char* p = row + c.offset;
    switch (c.kind) {
    case tRowColumnKind::Long: AccessPackBytes(out, p, 4); break;
    case tRowColumnKind::Double: AccessPackBytes(out, p, 8); break;
    case tRowColumnKind::Byte: AccessPackBytes(out, p, 1); break;
    case tRowColumnKind::Short: AccessPackBytes(out, p, 2); break;
    case tRowColumnKind::Text:
        // Every byte before the closing zero, as a record set's text may hold a zero byte.
        out.push_back(static_cast<char>(255));
        AccessPackBytes(out, p, 255);
        break;
    }
}

// The value of a column of the statement's current row as AccessStoreCell stores the value a
// record set over the same statement gives, for the values whose variant is plain: nulls, integers
// and reals in columns declared for them, and UTF-8 text in text columns. False for any other
// value: read the row through a record set.
struct tAccessStatementCell {
    std::int32_t l = 0;
    std::int16_t s = 0;
    unsigned char b = 0;
    double d = 0;
    std::string_view text;   // at most 255 bytes; empty for a null
};

bool AccessStatementCell(const tRowColumn& c, const ado::Statement::Value& value, tAccessStatementCell& cell)
{
    const ado::Statement::Kind kind = value.kind;
    if (kind == ado::Statement::kNull) {
        // As AccessStoreCell stores a null.
        if (c.kind == tRowColumnKind::Double) cell.d = kAccessNullReal;
        return true;
    }
    const ado::DataTypeEnum type = value.type;
    switch (c.kind) {
    case tRowColumnKind::Long:
    case tRowColumnKind::Short:
    case tRowColumnKind::Byte: {
        if (kind != ado::Statement::kInt) return false;
        const std::int64_t i = value.i;
        std::int32_t v;
        if (type == ado::adInteger && i >= INT32_MIN && i <= INT32_MAX) v = static_cast<std::int32_t>(i);
        else if (type == ado::adSmallInt && i >= INT16_MIN && i <= INT16_MAX) v = static_cast<std::int32_t>(i);
        else if (type == ado::adBoolean) v = i != 0 ? -1 : 0;   // read as the dialect's true
        else return false;
        if (c.kind == tRowColumnKind::Long) {
            cell.l = v;
        } else if (c.kind == tRowColumnKind::Byte) {
            cell.b = v != 0 ? 1 : 0;
        } else {
            if (v < INT16_MIN || v > INT16_MAX) return false;
            cell.s = static_cast<std::int16_t>(v);
        }
        return true;
    }
    case tRowColumnKind::Double: {
        if (type == ado::adDouble && (kind == ado::Statement::kReal || kind == ado::Statement::kInt)) {
            cell.d = kind == ado::Statement::kReal ? value.d : static_cast<double>(value.i);
        } else if (type == ado::adInteger && kind == ado::Statement::kInt) {
            const std::int64_t i = value.i;
            if (i < INT32_MIN || i > INT32_MAX) return false;
            cell.d = static_cast<double>(i);
        } else {
            return false;
        }
        return true;
    }
    case tRowColumnKind::Text: {
        if (kind != ado::Statement::kText) return false;
        if (type != ado::adVarWChar && type != ado::adLongVarWChar && type != ado::adWChar && type != ado::adChar &&
            type != ado::adBSTR)
            return false;
        const std::string_view text = value.text;
        // Bytes that are not UTF-8 read converted through the variant, and a zero byte ends the
        // text there.
        if (!win::isValidUtf8(text) || text.find('\0') != std::string_view::npos) return false;
        // At most 255 bytes, cut before a character rather than inside one.
        size_t n = text.size();
        if (n > 255) {
            n = 255;
            while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        }
        cell.text = text.substr(0, n);
        return true;
    }
    }
    return false;
}

// Packs the value of a column of the statement's current row (AccessStatementCell) as
// AccessPackCell packs a row structure's member.
bool AccessPackStatementCell(const tRowColumn& c, const ado::Statement::Value& value, std::string& out)
{
    tAccessStatementCell cell;
    if (!AccessStatementCell(c, value, cell)) return false;
    switch (c.kind) {
    case tRowColumnKind::Long: AccessPackBytes(out, &cell.l, 4); break;
    case tRowColumnKind::Double: AccessPackBytes(out, &cell.d, 8); break;
    case tRowColumnKind::Byte: out.push_back(static_cast<char>(cell.b)); break;
    case tRowColumnKind::Short: AccessPackBytes(out, &cell.s, 2); break;
    case tRowColumnKind::Text:
        out.push_back(static_cast<char>(cell.text.size()));
        AccessPackBytes(out, cell.text.data(), cell.text.size());
        break;
    }
    return true;
}

// Stores the value of a column of the statement's current row (AccessStatementCell) into its
// member of the row structure, as AccessUnpackRow puts the packed value there; false (the member
// as it was) for the values it does not pack.
bool AccessStoreStatementCell(const tRowColumn& c, const ado::Statement::Value& value, unsigned char* row)
{
    tAccessStatementCell cell;
    if (!AccessStatementCell(c, value, cell)) return false;
    unsigned char* p = row + c.offset;
    switch (c.kind) {
    case tRowColumnKind::Long: std::memcpy(p, &cell.l, 4); break;
    case tRowColumnKind::Double: std::memcpy(p, &cell.d, 8); break;
    case tRowColumnKind::Byte: *p = cell.b; break;
    case tRowColumnKind::Short: std::memcpy(p, &cell.s, 2); break;
    case tRowColumnKind::Text:
        if (!cell.text.empty()) std::memcpy(p, cell.text.data(), cell.text.size());
        std::memset(p + cell.text.size(), 0, 256 - cell.text.size());
        break;
    }
    return true;
}

// The bytes of the row structure its columns take, as runs of neighbouring columns: what
// AccessUnpackRow writes of a row (the members of no column and the padding between are left).
std::vector<std::pair<unsigned, unsigned>> AccessColumnSpans(const tRowLayout& layout)
{
    std::vector<std::pair<unsigned, unsigned>> cells;
    for (const tRowColumn& c : layout.columns) {
        unsigned size = 0;
        switch (c.kind) {
        case tRowColumnKind::Long: size = 4; break;
        case tRowColumnKind::Double: size = 8; break;
        case tRowColumnKind::Byte: size = 1; break;
        case tRowColumnKind::Short: size = 2; break;
        case tRowColumnKind::Text: size = 256; break;
        }
        cells.emplace_back(c.offset, c.offset + size);
    }
    std::sort(cells.begin(), cells.end());
    std::vector<std::pair<unsigned, unsigned>> spans;
    for (const auto& cell : cells) {
        if (!spans.empty() && cell.first <= spans.back().second) spans.back().second = std::max(spans.back().second, cell.second);
        else spans.push_back(cell);
    }
    return spans;
}

bool AccessPackStatementCell(const tRowColumn& c, const ado::Statement& st, int column, std::string& out)
{
    ado::Statement::Value value;
    st.Columns(column, 1, &value);
    return AccessPackStatementCell(c, value, out);
}

// Puts a packed row into the row structure; answers the end of the packed row.
const char* AccessUnpackRow(const tRowLayout& layout, const char* at, void* row)
{
    unsigned char* base = static_cast<unsigned char*>(row);
    for (const tRowColumn& c : layout.columns) {
        unsigned char* p = base + c.offset;
        switch (c.kind) {
        case tRowColumnKind::Long: std::memcpy(p, at, 4); at += 4; break;
        case tRowColumnKind::Double: std::memcpy(p, at, 8); at += 8; break;
        case tRowColumnKind::Byte: *p = static_cast<unsigned char>(*at++); break;
        case tRowColumnKind::Short: std::memcpy(p, at, 2); at += 2; break;
        case tRowColumnKind::Text: {
            const size_t n = static_cast<unsigned char>(*at++);
            std::memset(p, 0, 256);
            if (n) std::memcpy(p, at, n);
            at += n;
            break;
        }
        }
    }
    return at;
}

// Binds a text as a text column stores it: bytes that are not UTF-8 converted from the Windows
// code page. A search by a row's text binds it so too, or it would not meet the row it wrote.
void AccessBindStoredText(ado::Statement& st, int index, std::string_view bytes)
{
    if (win::isValidUtf8(bytes)) st.BindText(index, bytes);
    else st.BindText(index, win::AnsiFileToUtf8(bytes));
}

// Binds a column of the row structure as the engine's value: a null real as Null, a flag as -1 or
// 0 (the dialect's true), text that is not UTF-8 converted from the Windows code page.
void AccessBindCell(ado::Statement& st, int index, const tRowColumn& c, const unsigned char* row)
{
    const unsigned char* p = row + c.offset;
    switch (c.kind) {
    case tRowColumnKind::Long: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        st.BindInt(index, v);
        break;
    }
    case tRowColumnKind::Double: {
        double v;
        std::memcpy(&v, p, sizeof v);
        if (v >= kAccessNullReal) st.BindNull(index);
        else st.BindReal(index, v);
        break;
    }
    case tRowColumnKind::Byte: st.BindInt(index, *p != 0 ? -1 : 0); break;
    case tRowColumnKind::Short: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        st.BindInt(index, v);
        break;
    }
    case tRowColumnKind::Text: {
        const char* s = reinterpret_cast<const char*>(p);
        AccessBindStoredText(st, index, std::string_view(s, strnlen(s, 255)));
        break;
    }
    }
}

ado::CommandPtr AccessCommand(const std::shared_ptr<ado::Connection>& c, const std::string& sql, int parameters)
{
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutActiveConnection(c);
    cmd->PutCommandText(sql);
    for (int i = 0; i < parameters; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'p');
        cmd->GetParameters().Append(ado::Command::CreateParameter(name, ado::adVariant));
    }
    return cmd;
}

}   // namespace

int AccessPointClassColumn()
{
    static const int column = [] {
        const tRowLayout* layout = RowLayoutOf(ttPoint);
        for (size_t i = 0; layout && i < layout->columns.size(); ++i)
            if (layout->columns[i].offset == offsetof(tZorPointTbl, PointClass)) return static_cast<int>(i);
        return -1;
    }();
    return column;
}

const tRowLayout* RowLayoutOf(tTableType type)
{
    static const std::map<int, tRowLayout> layouts = BuildAccessLayouts();
    auto it = layouts.find(type);
    return it == layouts.end() ? nullptr : &it->second;
}

struct tAccessTable::Statements {
    // Rows are read through statements; a row holding a value that only a record set reads as it
    // should (a value stored with another kind than its column's) is read again through `read`.
    ado::CommandPtr read;
    std::unique_ptr<ado::Statement> readOne, all;
    std::map<int, std::unique_ptr<ado::Statement>> where, namedRows, oneColumn;
    // The rows a walk packs, kept for the next walk unless one is under way (a visitor walking
    // the same table again packs into a buffer of its own).
    std::string walked;
    bool walking = false;
    // Statements of many runs: the writes and the look-ups by name.
    std::unique_ptr<ado::Statement> insert, update, remove;
    std::map<int, std::unique_ptr<ado::Statement>> named, deleteWhere;
    // The id column is the table's row id (its autonumber key): an added row's id is the row id
    // the engine gave it, read without reading the row back. Learned with the insert statement.
    bool idIsRowid = false;
    // The real columns stored in a database unit (lengths in the project's units, angles in its
    // angle unit, azimuths as bearings, latitudes and longitudes in degrees), with their survey
    // field types: rows are SI in memory, as the record sets hold them, and in the database's
    // units on disk. Learned once per table object, with each column's place in the row and its
    // unit class (UnitClassOf), so that a write looks up neither for each value.
    struct UnitColumn {
        size_t offset;
        tSurveyFieldTypes type;
        std::uint32_t unitClass;
    };
    std::vector<UnitColumn> unitColumns;
    bool unitsKnown = false;
    std::unique_ptr<tADO> units;
    std::vector<unsigned char> converted;  // the row a write binds
    std::vector<double> unitFactors;        // LearnUnitFactors, by unit column
    // The row last bound to each write statement: a statement keeps its values from run to run,
    // so a column that holds the same bytes is not bound again.
    struct BoundRow {
        const ado::Statement* statement = nullptr;
        std::vector<unsigned char> bytes;
    };
    BoundRow insertBound, updateBound;
    // The updates of some columns, by the columns they write ('1' for a column written).
    std::map<std::string, std::unique_ptr<ado::Statement>> updateSome;
    // Whether the row's columns hold nulls, by the columns asked about ('1' for a column asked).
    std::map<std::string, std::unique_ptr<ado::Statement>> nullsOf;
    // The row Read read last, until this table object writes: its columns stored as nulls ('1').
    long lastRead = 0;
    std::string lastReadNulls;
    // The same of the rows ReadTogether read last, each until this table object writes it: the
    // rows' ids and where their marks begin in togetherNullMarks (one mark a column, each row's in
    // turn), in the order read (a row's last read found last); a row written since has
    // tAccessNullMarks::kGone.
    struct tAccessNullMarks {
        static constexpr std::size_t kGone = static_cast<std::size_t>(-1);
        std::vector<std::pair<long, std::size_t>> at;
        bool sorted = true;
        // Where the last look-up found its id: a writer asks for its rows in id order, each row
        // a few times (its image, its before-edit and after-edit events), so the next id asked
        // for is most often there or just after it.
        std::size_t hint = 0;
        bool empty() const { return at.empty(); }
        void clear()
        {
            at.clear();
            sorted = true;
            hint = 0;
        }
        void reserve(std::size_t n) { at.reserve(n); }
        void add(long id, std::size_t marks)
        {
            if (!at.empty() && at.back().first > id) sorted = false;
            at.emplace_back(id, marks);
        }
        // The last entry of the id; null when there is none.
        std::pair<long, std::size_t>* last(long id)
        {
            if (!sorted) {
                std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                sorted = true;
                hint = 0;
            }
            // The entry at the hint or the one after it, when it is the id's last.
            for (std::size_t k = hint; k < at.size() && k <= hint + 1; ++k)
                if (at[k].first == id && (k + 1 == at.size() || at[k + 1].first != id)) {
                    hint = k;
                    return &at[k];
                }
            auto it = std::upper_bound(at.begin(), at.end(), id, [](long key, const auto& e) { return key < e.first; });
            if (it == at.begin() || (--it)->first != id) return nullptr;
            hint = static_cast<std::size_t>(it - at.begin());
            return &*it;
        }
        const std::size_t* find(long id)
        {
            const auto* e = last(id);
            return e && e->second != kGone ? &e->second : nullptr;
        }
        void erase(long id)
        {
            if (auto* e = last(id)) e->second = kGone;
        }
    };
    tAccessNullMarks togetherNulls;
    std::string togetherNullMarks;
    std::unique_ptr<ado::Statement> together, togetherRange;
    // ForEachWhereAny's selections by column: of a list of values, of a range of them.
    std::map<int, std::unique_ptr<ado::Statement>> whereAny, whereAnyRange;
    // AppendTogether's inserts by their number of rows; UpdateTogether's updates by the columns
    // they write and their number of rows.
    std::map<size_t, std::unique_ptr<ado::Statement>> appendTogether;
    // Whether AppendTogether reads its rows' ids back from the statement (1: the table has
    // triggers) or takes them from the last row id given (-1); 0 until learned.
    int appendReturns = 0;
    // AppendHeld: the rows held (each layout size bytes) and the id of the first; statements of
    // so many rows, with their ids given; whether the table can hold rows (learned once: 1 yes,
    // -1 no) and whether its row ids are never used again (AUTOINCREMENT).
    std::vector<unsigned char> held;
    size_t heldCount = 0;
    long heldFirstId = 0;
    // The connection's held rows these are among (gone when a close dropped them).
    std::weak_ptr<HeldRows> heldIn;
    HeldRows* heldRows = nullptr;
    std::map<size_t, std::unique_ptr<ado::Statement>> appendHeld;
    std::unique_ptr<ado::Statement> nextId;
    int holds = 0;
    // The id after the rows last written, while the table's writes stand where they stood then.
    long nextFree = 0;
    tTableWrites writesAfter;
    std::map<std::pair<std::string, size_t>, std::unique_ptr<ado::Statement>> updateTogether;
    std::vector<ado::RunValue> runValues;   // the values of a run WriteRunInOrder writes
    // For each field of the table's definition, the row column that gives it in a before-edit
    // image; empty when some field has none (learned once).
    std::vector<size_t> imageColumns;
    std::vector<int> imageFieldOfColumn;
    bool imageKnown = false;
    // For each field of the image, where its value lies in the row, where the field lies in the
    // packet's record after the first field, and how it is put there (learned with imageColumns).
    struct ImageField {
        unsigned row = 0;
        std::ptrdiff_t record = 0;
        unsigned size = 0;
        tRowColumnKind kind = tRowColumnKind::Long;
        bool fixedText = false;
    };
    std::vector<ImageField> imageFields;
    const tSurveyPacketDefn* imageDefinition = nullptr;
    // PackRow's values of a row, UpdateTogether's changed columns of a row and the before-edit
    // image's columns that may hold stored nulls, their room kept.
    std::vector<ado::Statement::Value> values;
    std::string changed, zeros;
    // ReadTogether's rows of a turn as read, each in a row structure of its own, and the bytes of
    // a row structure its columns take (AccessColumnSpans).
    std::vector<unsigned char> turnRows, readRow;
    std::vector<std::pair<unsigned, unsigned>> spans;
    // UpdateTogether's changed columns of a run, by index, their room kept.
    std::vector<size_t> givenColumns;
    // The image's numbers as runs of bytes that lie one after another both in the row and in the
    // packet's record (each run one copy), and the other fields (flags and texts), in field order
    // (learned with imageFields).
    struct ImageRun {
        unsigned row = 0;
        std::ptrdiff_t record = 0;
        std::size_t bytes = 0;
    };
    std::vector<ImageRun> imageRuns;
    std::vector<int> imageOthers;
    // The columns of the last written list PublishBeforeEditFrom was given that may hold a stored
    // null or a stored empty text (whole numbers and texts it writes), learned again when the
    // list differs.
    std::string zeroCandidatesOf;
    std::vector<size_t> zeroCandidates;
    // ReadTurns' statements that take each row in one call (ado_take_row), of a list of ids and of
    // a range; the declared types and names of the table's columns as `together` gives them,
    // found anew for each read through a statement of no rows (`columns`); for each row of a turn,
    // where its null marks begin and whether it is to be read again through a record set.
    std::unique_ptr<ado::Statement> taken, takenRange, columns;
    std::vector<ado::DataTypeEnum> takenTypes;
    std::vector<std::string> takenNames;
    std::vector<std::pair<std::size_t, bool>> takenMarks;
};

tAccessTable::tAccessTable(tTableType type)
    : type_(type), layout_(RowLayoutOf(type)), context_(nullptr), statements_(new Statements)
{
    const char* const* names = TableColumnNames(type);
    if (layout_ && names)
        for (size_t i = 0; i < layout_->columns.size(); ++i) names_.push_back(names[i]);
    if (layout_) statements_->spans = AccessColumnSpans(*layout_);
    Bind();
}

// The rows held on one connection: the tables in the order in which each began to hold rows, and
// the append event of every row in the order of the AppendHeld calls. Rows join while it is open:
// until the connection runs its held work (or a close drops it).
struct tAccessTable::HeldRows {
    ado::Connection* connection = nullptr;
    bool open = true;
    std::vector<tAccessTable*> tables;
    std::vector<std::pair<tAccessTable*, long>> events;
};

std::weak_ptr<tAccessTable::HeldRows>& tAccessTable::OpenHeldRows()
{
    // A thread's own: a connection is used by one thread at a time.
    static thread_local std::weak_ptr<HeldRows> rows;
    return rows;
}

void tAccessTable::WriteHeldRows(HeldRows& rows)
{
    rows.open = false;
    size_t i = 0;
    try {
        for (; i < rows.tables.size(); ++i) rows.tables[i]->WriteHeld();
    } catch (...) {
        // The tables after the one whose statement failed lose their rows with the transaction
        // the failure ends; no event is told of rows not all written.
        for (size_t k = i + 1; k < rows.tables.size(); ++k) {
            rows.tables[k]->statements_->heldCount = 0;
            rows.tables[k]->statements_->nextFree = 0;
        }
        throw;
    }
    for (const auto& [table, id] : rows.events)
        if (table->context_) table->context_->Publish(4, table->tableID_, id);
}

tAccessTable::~tAccessTable()
{
    if (statements_ && statements_->heldCount != 0 && !statements_->heldIn.expired() && context_ &&
        context_->Connection()) {
        // The connection holds this table's rows still.
        try {
            context_->Connection()->RunHeld();
        } catch (_com_error& e) {
            // Logged: a destructor cannot report it.
            KodrinDatabase::ImportErrorEx(e, "tAccessTable", __LINE__);
        }
    }
}

int tAccessTable::ColumnIndex(const std::string& name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {

std::string AccessTableName(tTableType type)
{
    // The database name of the table is the caption-free table name of the schema; the column list
    // gives the order.
    tAccessContext* c = tAccessContext::Current();
    return c ? c->TableName(c->TableIDFromTableType(type)).str() : std::string();
}

void AccessReadRow(const tRowLayout& layout, ado::Recordset& rs, void* row)
{
    unsigned char* p = static_cast<unsigned char*>(row);
    for (size_t i = 0; i < layout.columns.size(); ++i)
        AccessStoreCell(layout.columns[i], rs.GetField(static_cast<long>(i)).Value(), p);
}

// Counts what a row write of an access table moves the connection's write stamp by as the
// access tables' own (see tAccessContext::OtherWrites).
class AccessOwnWrite {
public:
    // Rows held for appending are written first, as writes of their own.
    explicit AccessOwnWrite(tAccessContext* c) : context_(c), before_((c->Connection()->RunHeld(), c->Connection()->WriteStamp())) {}
    ~AccessOwnWrite() { context_->CountOwnWrites(context_->Connection()->WriteStamp() - before_); }
    AccessOwnWrite(const AccessOwnWrite&) = delete;
    AccessOwnWrite& operator=(const AccessOwnWrite&) = delete;

private:
    tAccessContext* context_;
    std::uint64_t before_;
};

// The bracketed names of the columns first to n - 1 and as many ? markers, for an INSERT.
void AccessInsertLists(const std::vector<std::string>& names, size_t first, size_t n, std::string& cols,
                       std::string& vals)
{
    for (size_t i = first; i < n; ++i) {
        cols += (i > first ? ", [" : "[") + names[i] + "]";
        vals += i > first ? ", ?" : "?";
    }
}

// The prepared statement in the slot, made on first use: the selection of the table's rows whose
// column equals the one parameter, in key order.
ado::Statement& AccessWhereStatement(std::unique_ptr<ado::Statement>& slot, const std::shared_ptr<ado::Connection>& c,
                                     const std::string& selection, tTableType type, const std::vector<std::string>& names,
                                     int column)
{
    if (!slot)
        slot = std::make_unique<ado::Statement>(c, "SELECT " + selection + " FROM [" + AccessTableName(type) + "] WHERE [" +
                                                       names[static_cast<size_t>(column)] + "] = ? ORDER BY [" + names[0] + "]");
    return *slot;
}

// Binds the row's columns from first on to the statement's values 0, 1, ...
void AccessBindColumns(ado::Statement& st, const tRowLayout& layout, size_t first, const unsigned char* row)
{
    for (size_t i = first; i < layout.columns.size(); ++i)
        AccessBindCell(st, static_cast<int>(i - first), layout.columns[i], row);
}

// Whether the column holds the same value in both rows (a text up to its end or 255 bytes). Put
// in place where it is called: it runs for every column of every row written.
[[gnu::always_inline]] inline bool AccessSameCell(const tRowColumn& c, const unsigned char* a, const unsigned char* b)
{
    a += c.offset;
    b += c.offset;
    switch (c.kind) {
    case tRowColumnKind::Long: return std::memcmp(a, b, sizeof(std::int32_t)) == 0;
    case tRowColumnKind::Double: return std::memcmp(a, b, sizeof(double)) == 0;
    case tRowColumnKind::Byte: return *a == *b;
    case tRowColumnKind::Short: return std::memcmp(a, b, sizeof(std::int16_t)) == 0;
    case tRowColumnKind::Text:
        return std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), 255) == 0;
    }
    return false;
}

// As AccessBindColumns, binding only the columns whose bytes differ from the row the statement
// was last given through `last` (the statement keeps its values between runs); `last` becomes the
// row.
template <class BoundRow>
void AccessBindChangedColumns(ado::Statement& st, const tRowLayout& layout, size_t first, const unsigned char* row,
                              BoundRow& last)
{
    if (last.statement != &st || last.bytes.size() != layout.size) {
        AccessBindColumns(st, layout, first, row);
        last.statement = &st;
        last.bytes.assign(row, row + layout.size);
        return;
    }
    const unsigned char* before = last.bytes.data();
    last.statement = nullptr;   // a bind that raises leaves the values unknown
    for (size_t i = first; i < layout.columns.size(); ++i)
        if (!AccessSameCell(layout.columns[i], row, before))
            AccessBindCell(st, static_cast<int>(i - first), layout.columns[i], row);
    std::memcpy(last.bytes.data(), row, layout.size);
    last.statement = &st;
}

// Whether the column is the table's autonumber key, which is the row id of its rows.
bool AccessKeyIsRowid(const std::shared_ptr<ado::Connection>& c, const std::string& table, const std::string& column)
{
    ado::Statement keys(c, "SELECT COUNT(*), SUM(name = ? COLLATE NOCASE AND type = 'INTEGER' COLLATE NOCASE) "
                           "FROM pragma_table_info(?) WHERE pk > 0");
    keys.BindText(0, column);
    keys.BindText(1, table);
    if (!keys.Step() || keys.ColumnInt(0) != 1 || keys.ColumnInt(1) != 1) return false;
    keys.Reset();
    ado::Statement list(c, "SELECT wr FROM pragma_table_list(?)");
    list.BindText(0, table);
    return list.Step() && list.ColumnInt(0) == 0;
}

}   // namespace

int tAccessTable::ReadThroughRecordset(long id, void* row)
{
    if (!statements_->read)
        statements_->read = AccessCommand(context_->Connection(),
                                          "SELECT * FROM [" + AccessTableName(type_) + "] WHERE [" + names_[0] + "] = ?", 1);
    statements_->read->GetParameters().Item(0L)->Value = _variant_t(id);
    ado::RecordsetPtr rs = statements_->read->Execute();
    if (rs->EndOfFile()) return 0;
    AccessReadRow(*layout_, *rs, row);
    return 1;
}


bool tAccessTable::PackRow(ado::Statement& st, std::string& out, std::string* nulls)
{
    const size_t start = out.size();
    const size_t n = layout_->columns.size();
    if (nulls) nulls->assign(n, '0');
    // The row's values taken in one call.
    std::vector<ado::Statement::Value>& values = statements_->values;
    if (values.size() < n) values.resize(n);
    st.Columns(0, static_cast<int>(n), values.data());
    for (size_t i = 0; i < n; ++i) {
        const ado::Statement::Value& value = values[i];
        if (nulls && value.kind == ado::Statement::kNull) (*nulls)[i] = '1';
        if (AccessPackStatementCell(layout_->columns[i], value, out)) continue;
        // Read again through a record set, by the row's id.
        out.resize(start);
        std::vector<unsigned char> row(layout_->size);
        if (!ReadThroughRecordset(static_cast<long>(st.ColumnInt(0)), row.data())) return false;
        for (const tRowColumn& c : layout_->columns) AccessPackStored(c, row.data(), out);
        return true;
    }
    return true;
}

namespace {

// Stores a row's values (ado::Statement::Columns) into the row structure and its null marks ('1'
// for a stored null); false when a value is one only a record set reads as it should, the marks
// set all the same.
bool AccessStoreValues(const tRowLayout& layout, const ado::Statement::Value* values, unsigned char* row, char* nulls)
{
    const size_t n = layout.columns.size();
    bool plain = true;
    const tRowColumn* columns = layout.columns.data();
    for (size_t i = 0; i < n; ++i) {
        const ado::Statement::Value& value = values[i];
        const bool null = value.kind == ado::Statement::kNull;
        if (nulls) nulls[i] = null ? '1' : '0';
        if (!plain) continue;
        const tRowColumn& c = columns[i];
        unsigned char* p = row + c.offset;
        // The commonest cells, a real or a whole number in a column declared for it or a null
        // number, stored here as AccessStoreStatementCell stores them.
        if (c.kind == tRowColumnKind::Double) {
            if (value.kind == ado::Statement::kReal && value.type == ado::adDouble) {
                std::memcpy(p, &value.d, sizeof value.d);
                continue;
            }
            if (null) {
                const double x = kAccessNullReal;
                std::memcpy(p, &x, sizeof x);
                continue;
            }
        } else if (c.kind == tRowColumnKind::Long) {
            if (value.kind == ado::Statement::kInt && value.type == ado::adInteger && value.i >= INT32_MIN &&
                value.i <= INT32_MAX) {
                const std::int32_t x = static_cast<std::int32_t>(value.i);
                std::memcpy(p, &x, sizeof x);
                continue;
            }
            if (null) {
                const std::int32_t x = 0;
                std::memcpy(p, &x, sizeof x);
                continue;
            }
        }
        if (!AccessStoreStatementCell(c, value, row)) plain = false;
    }
    return plain;
}

}   // namespace

bool tAccessTable::StoreRow(ado::Statement& st, unsigned char* row, char* nulls)
{
    const size_t n = layout_->columns.size();
    std::vector<ado::Statement::Value>& values = statements_->values;
    if (values.size() < n) values.resize(n);
    st.Columns(0, static_cast<int>(n), values.data());
    if (AccessStoreValues(*layout_, values.data(), row, nulls)) return true;
    // Read again through a record set, by the row's id.
    std::memset(row, 0, layout_->size);
    return ReadThroughRecordset(static_cast<long>(st.ColumnInt(0)), row) != 0;
}

void tAccessTable::VisitRows(ado::Statement& st, void* row, const std::function<bool()>& visit)
{
    // Every row is read before the first is visited, so that a visitor may write.
    Statements& s = *statements_;
    std::string own;
    const bool kept = !s.walking;
    std::string& rows = kept ? s.walked : own;
    rows.clear();
    while (st.Step()) PackRow(st, rows);
    struct Walk {
        Statements& s;
        bool kept;
        ~Walk()
        {
            if (!kept) return;
            s.walking = false;
            // A long walk's buffer is not kept.
            if (s.walked.capacity() > (1u << 20)) std::string().swap(s.walked);
        }
    } walk{s, kept};
    if (kept) s.walking = true;
    for (const char *at = rows.data(), *end = at + rows.size(); at < end;) {
        at = AccessUnpackRow(*layout_, at, row);
        ToSI(row);
        if (!visit()) break;
    }
}

int tAccessTable::Read(long id, void* row)
{
    if (!Bind()) return 0;
    std::unique_ptr<ado::Statement>& st = statements_->readOne;
    if (!st)
        st = std::make_unique<ado::Statement>(context_->Connection(),
                                              "SELECT * FROM [" + AccessTableName(type_) + "] WHERE [" + names_[0] + "] = ?");
    st->BindInt(0, id);
    if (!st->Step()) return 0;
    Statements& s = *statements_;
    s.readRow.resize(layout_->size);
    // Its nulls, for the before-edit image of a write from this row (UpdateFrom).
    s.lastReadNulls.assign(layout_->columns.size(), '0');
    const bool read = StoreRow(*st, s.readRow.data(), s.lastReadNulls.data());
    if (!read) s.lastReadNulls.assign(layout_->columns.size(), '0');
    s.lastRead = read ? id : 0;
    st->Reset();
    if (!read) return 0;
    unsigned char* to = static_cast<unsigned char*>(row);
    for (const auto& [begin, end] : s.spans) std::memcpy(to + begin, s.readRow.data() + begin, end - begin);
    ToSI(row);
    return 1;
}

int tAccessTable::ReadWholeNumber(long id, int column, void* row)
{
    if (!Bind() || column < 0 || static_cast<size_t>(column) >= layout_->columns.size()) return 0;
    const tRowColumn& c = layout_->columns[static_cast<size_t>(column)];
    size_t size = 0;
    switch (c.kind) {
    case tRowColumnKind::Long: size = 4; break;
    case tRowColumnKind::Short: size = 2; break;
    case tRowColumnKind::Byte: size = 1; break;
    default: return 0;
    }
    std::unique_ptr<ado::Statement>& st = statements_->oneColumn[column];
    if (!st)
        st = std::make_unique<ado::Statement>(context_->Connection(), "SELECT [" + names_[static_cast<size_t>(column)] +
                                                                          "] FROM [" + AccessTableName(type_) +
                                                                          "] WHERE [" + names_[0] + "] = ?");
    st->BindInt(0, id);
    if (!st->Step()) return 0;
    std::string packed;
    const bool read = AccessPackStatementCell(c, *st, 0, packed);
    st->Reset();
    unsigned char* member = static_cast<unsigned char*>(row) + c.offset;
    if (read) {
        std::memcpy(member, packed.data(), size);
        return 1;
    }
    // A value only a record set reads as it should: the whole row as Read reads it.
    std::vector<unsigned char> whole(layout_->size);
    if (!Read(id, whole.data())) return 0;
    std::memcpy(member, whole.data() + c.offset, size);
    return 1;
}

void tAccessTable::ForEachWhere(int column, long value, void* row, const std::function<bool()>& visit)
{
    if (!Bind()) return;
    ado::Statement& st = AccessWhereStatement(statements_->where[column], context_->Connection(), "*", type_, names_, column);
    st.BindInt(0, value);
    VisitRows(st, row, visit);
}

void tAccessTable::ForEachWhereAny(int column, const std::vector<long>& values, void* row,
                                   const std::function<bool()>& visit)
{
    if (!Bind() || values.empty() || column < 0 || static_cast<size_t>(column) >= names_.size()) return;
    Statements& s = *statements_;
    const std::string table = "[" + AccessTableName(type_) + "]", key = "[" + names_[0] + "]",
                      value = "[" + names_[static_cast<size_t>(column)] + "]";
    std::unique_ptr<ado::Statement>& list = s.whereAny[column];
    if (!list) {
        std::string markers;
        for (size_t i = 0; i < kReadTogether; ++i) markers += i ? ", ?" : "?";
        list = std::make_unique<ado::Statement>(context_->Connection(), "SELECT * FROM " + table + " WHERE " + value +
                                                                            " IN (" + markers + ") ORDER BY " + value +
                                                                            ", " + key);
    }
    std::unique_ptr<ado::Statement>& span = s.whereAnyRange[column];
    if (!span)
        span = std::make_unique<ado::Statement>(context_->Connection(), "SELECT * FROM " + table + " WHERE " + value +
                                                                            " BETWEEN ? AND ? ORDER BY " + value + ", " + key);
    std::vector<long> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const size_t valueColumn = static_cast<size_t>(column);
    std::string packed;
    for (size_t first = 0; first < sorted.size(); first += kReadTogether) {
        const size_t last = std::min(sorted.size(), first + kReadTogether);
        const long low = sorted[first], high = sorted[last - 1];
        // Values close together are read as the range they span, the rows of the values between
        // them passed over; others by the list, whose markers past the last value repeat it.
        const bool range = high - low < 2 * static_cast<long>(last - first);
        ado::Statement& st = range ? *span : *list;
        if (range) {
            st.BindInt(0, low);
            st.BindInt(1, high);
        } else {
            for (size_t i = 0; i < kReadTogether; ++i) st.BindInt(static_cast<int>(i), sorted[std::min(first + i, last - 1)]);
        }
        packed.clear();
        size_t count = 0;
        while (st.Step()) {
            if (range) {
                const long v = static_cast<long>(st.ColumnInt(static_cast<int>(valueColumn)));
                if (!std::binary_search(sorted.begin() + static_cast<std::ptrdiff_t>(first),
                                        sorted.begin() + static_cast<std::ptrdiff_t>(last), v))
                    continue;
            }
            if (PackRow(st, packed)) ++count;
        }
        st.Reset();
        const char* at = packed.data();
        for (size_t k = 0; k < count; ++k) {
            at = AccessUnpackRow(*layout_, at, row);
            ToSI(row);
            if (!visit()) return;
        }
    }
}

std::vector<long> tAccessTable::IDsNamed(int column, const std::string& name)
{
    std::vector<long> ids;
    if (!Bind()) return ids;
    ado::Statement& st =
        AccessWhereStatement(statements_->named[column], context_->Connection(), "[" + names_[0] + "]", type_, names_, column);
    AccessBindStoredText(st, 0, name);
    while (st.Step()) ids.push_back(static_cast<long>(st.ColumnInt(0)));
    return ids;
}

void tAccessTable::ForEachNamed(int column, const std::string& name, void* row, const std::function<bool()>& visit)
{
    if (!Bind()) return;
    ado::Statement& st = AccessWhereStatement(statements_->namedRows[column], context_->Connection(), "*", type_, names_, column);
    AccessBindStoredText(st, 0, name);
    VisitRows(st, row, visit);
}

unsigned long tAccessTable::Generation(tTableType type)
{
    return type >= 0 && type < 128 ? gAccessGenerations[type] : 0;
}

tTableWrites tTableWrites::Now(tTableType type)
{
    const tAccessContext* context = tAccessContext::Current();
    return {tAccessTable::Generation(type), context ? context->OtherWrites() : 0};
}

void tAccessTable::ForEachRow(void* row, const std::function<bool()>& visit)
{
    if (!Bind()) return;
    if (!statements_->all)
        statements_->all = std::make_unique<ado::Statement>(
            context_->Connection(), "SELECT * FROM [" + AccessTableName(type_) + "] ORDER BY [" + names_[0] + "]");
    VisitRows(*statements_->all, row, visit);
}

bool tAccessTable::ReadTurns(const std::vector<long>& ids, const std::function<unsigned char*(size_t)>& room,
                             const std::function<bool(unsigned char*, const std::vector<long>&)>& took)
{
    if (!Bind()) return false;
    Statements& s = *statements_;
    s.togetherNulls.clear();
    s.togetherNullMarks.clear();
    if (ids.empty()) return true;
    s.togetherNulls.reserve(ids.size());
    const std::string table = "[" + AccessTableName(type_) + "]", key = "[" + names_[0] + "]";
    std::string markers;
    const auto listed = [&]() -> const std::string& {
        if (markers.empty())
            for (size_t i = 0; i < kReadTogether; ++i) markers += i ? ", ?" : "?";
        return markers;
    };
    if (!s.together)
        s.together = std::make_unique<ado::Statement>(context_->Connection(), "SELECT * FROM " + table + " WHERE " + key +
                                                                                  " IN (" + listed() + ") ORDER BY " + key);
    if (!s.togetherRange)
        s.togetherRange = std::make_unique<ado::Statement>(
            context_->Connection(), "SELECT * FROM " + table + " WHERE " + key + " BETWEEN ? AND ? ORDER BY " + key);
    const size_t n = layout_->columns.size(), size = layout_->size;
    // The rows are taken as the engine makes them, every column's value in one call a row
    // (ado_take_row), where the table's columns begin with the row structure's in its order;
    // otherwise a row's columns are asked for one by one.
    if (!s.columns)
        s.columns = std::make_unique<ado::Statement>(context_->Connection(), "SELECT * FROM " + table + " WHERE 0 = 1");
    s.columns->DescribeColumns(s.takenTypes, s.takenNames);
    bool taking = s.takenNames.size() >= n;
    for (size_t i = 0; taking && i < n; ++i) taking = s.takenNames[i] == names_[i];
    if (taking && !s.taken) {
        std::string values;
        for (size_t i = 0; i < n; ++i) values += (i ? ", [" : "[") + names_[i] + "]";
        s.taken = std::make_unique<ado::Statement>(context_->Connection(), "SELECT ado_take_row(" + values + ") FROM " +
                                                                               table + " WHERE " + key + " IN (" +
                                                                               listed() + ") ORDER BY " + key);
        s.takenRange = std::make_unique<ado::Statement>(context_->Connection(), "SELECT ado_take_row(" + values +
                                                                                    ") FROM " + table + " WHERE " + key +
                                                                                    " BETWEEN ? AND ? ORDER BY " + key);
    }
    // A turn's reading: each row stored into the next room, its null marks kept; a row with a
    // value only a record set reads as it should is read again through one, after the statement
    // (`again`, the row left out when that read fails).
    struct Turn {
        tAccessTable& table;
        Statements& s;
        const std::vector<long>& ids;
        bool range;
        unsigned char* rows;
        std::vector<long>& read;
        size_t n, size;
        bool oddKey = false;
        // A row of the statement: false when it is none of the turn's or the turn is full.
        bool Wanted(long id) const
        {
            if (range && !std::binary_search(ids.begin(), ids.end(), id)) return false;
            return read.size() < ids.size();
        }
        static void Take(void* context, const ado::Statement::Value* values, int count)
        {
            Turn& t = *static_cast<Turn*>(context);
            if (t.oddKey) return;
            // The table's key is a whole number; a turn meeting a row whose key is not is read
            // again as the columns one by one read it.
            if (count < static_cast<int>(t.n) || values[0].kind != ado::Statement::kInt) {
                t.oddKey = true;
                return;
            }
            const long id = static_cast<long>(values[0].i);
            if (!t.Wanted(id)) return;
            // The stored nulls as the columns hold them, also of a row read again through a
            // record set.
            Statements& s = t.s;
            const size_t marks = s.togetherNullMarks.size();
            s.togetherNullMarks.resize(marks + t.n);
            const bool plain = AccessStoreValues(*t.table.layout_, values, t.rows + t.read.size() * t.size,
                                                 s.togetherNullMarks.data() + marks);
            s.takenMarks.emplace_back(marks, !plain);
            t.read.push_back(id);
        }
    };
    std::vector<long> turn;
    std::vector<long> read;
    for (size_t first = 0; first < ids.size(); first += kReadTogether) {
        // Each turn's rows are read before the first is handed over, so that a visitor may write.
        const size_t last = std::min(ids.size(), first + kReadTogether);
        turn.assign(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.begin() + static_cast<std::ptrdiff_t>(last));
        std::sort(turn.begin(), turn.end());
        turn.erase(std::unique(turn.begin(), turn.end()), turn.end());
        // Ids close together (a selection in the table's order) are read as the range they span,
        // the rows between them passed over; others by the list of ids, whose markers past the
        // last id repeat it.
        const bool range = turn.back() - turn.front() < 2 * static_cast<long>(turn.size());
        const auto bind = [&](ado::Statement& st) {
            if (range) {
                st.BindInt(0, turn.front());
                st.BindInt(1, turn.back());
            } else {
                for (size_t i = 0; i < kReadTogether; ++i)
                    st.BindInt(static_cast<int>(i), ids[std::min(first + i, last - 1)]);
            }
        };
        read.clear();
        // Room for each id of the turn once: a row is read once.
        unsigned char* rows = room(turn.size());
        Turn t{*this, s, turn, range, rows, read, n, size};
        const size_t turnMarks = s.togetherNullMarks.size();
        bool plain = !taking;
        if (taking) {
            ado::Statement& st = range ? *s.takenRange : *s.taken;
            bind(st);
            s.takenMarks.clear();
            {
                ado::RowTakerScope scope(s.takenTypes.data(), static_cast<int>(s.takenTypes.size()), &Turn::Take, &t);
                try {
                    while (st.Step()) {}
                } catch (...) {
                    if (scope.failure) std::rethrow_exception(scope.failure);
                    throw;
                }
            }
            if (t.oddKey) {
                // Read again as a row's columns one by one.
                s.togetherNullMarks.resize(turnMarks);
                read.clear();
                plain = true;
            } else {
                size_t kept = 0;
                for (size_t k = 0; k < read.size(); ++k) {
                    const auto [marks, again] = s.takenMarks[k];
                    unsigned char* row = rows + k * size;
                    if (again) {
                        // Read again through a record set, by the row's id.
                        std::memset(row, 0, size);
                        if (!ReadThroughRecordset(read[k], row)) continue;
                    }
                    const long id = read[k];
                    if (kept != k) {
                        std::memmove(rows + kept * size, row, size);
                        read[kept] = id;
                    }
                    ++kept;
                    s.togetherNulls.add(id, marks);
                }
                read.resize(kept);
            }
        }
        if (plain) {
            ado::Statement& st = range ? *s.togetherRange : *s.together;
            bind(st);
            while (st.Step()) {
                const long id = static_cast<long>(st.ColumnInt(0));
                if (!t.Wanted(id)) continue;
                const size_t marks = s.togetherNullMarks.size();
                s.togetherNullMarks.resize(marks + n);
                if (!StoreRow(st, rows + read.size() * size, s.togetherNullMarks.data() + marks)) {
                    s.togetherNullMarks.resize(marks);
                    continue;
                }
                s.togetherNulls.add(id, marks);
                read.push_back(id);
            }
            st.Reset();
        }
        // The turn's rows in SI, the units worked out once for them.
        if (!s.unitColumns.empty()) {
            LearnUnitFactors(false);
            ToSIRows(rows, read.size());
        }
        if (!took(rows, read)) return false;
    }
    return true;
}

void tAccessTable::ReadTogether(const std::vector<long>& ids, void* row, const std::function<bool()>& visit)
{
    if (!Bind()) return;
    Statements& s = *statements_;
    // The rows of a turn, their room kept from turn to turn and from call to call (a visitor that
    // reads together again reads into room of its own).
    const size_t size = layout_->size;
    struct Room {
        std::vector<unsigned char>& kept;
        std::vector<unsigned char> rows;
        explicit Room(std::vector<unsigned char>& k) : kept(k), rows(std::move(k)) {}
        ~Room()
        {
            if (rows.capacity() <= (1u << 20)) kept = std::move(rows);
        }
    } room(s.turnRows);
    const auto& spans = s.spans;
    ReadTurns(
        ids,
        [&](size_t count) {
            if (room.rows.size() < count * size) room.rows.resize(count * size);
            return room.rows.data();
        },
        [&](unsigned char* rows, const std::vector<long>& read) {
            unsigned char* to = static_cast<unsigned char*>(row);
            for (size_t k = 0; k < read.size(); ++k) {
                const unsigned char* from = rows + k * size;
                for (const auto& [begin, end] : spans) std::memcpy(to + begin, from + begin, end - begin);
                if (!visit()) return false;
            }
            return true;
        });
}

size_t tAccessTable::ReadTogetherInto(const std::vector<long>& ids, void* rows, std::vector<long>& read)
{
    unsigned char* base = static_cast<unsigned char*>(rows);
    const size_t size = layout_ ? layout_->size : 0;
    size_t stored = 0;
    ReadTurns(
        ids, [&](size_t) { return base + stored * size; },
        [&](unsigned char*, const std::vector<long>& turn) {
            read.insert(read.end(), turn.begin(), turn.end());
            stored += turn.size();
            return true;
        });
    return stored;
}

std::vector<long> tAccessTable::IDs()
{
    std::vector<long> ids;
    if (!Bind()) return ids;
    ado::Statement st(context_->Connection(),
                      "SELECT [" + names_[0] + "] FROM [" + AccessTableName(type_) + "] ORDER BY [" + names_[0] + "]");
    while (st.Step()) ids.push_back(static_cast<long>(st.ColumnInt(0)));
    return ids;
}

bool tAccessTable::HasRows()
{
    if (!Bind()) return false;
    ado::Statement st(context_->Connection(), "SELECT 1 FROM [" + AccessTableName(type_) + "] LIMIT 1");
    const bool any = st.Step();
    st.Reset();
    return any;
}

void tAccessTable::PrepareInsert()
{
    if (statements_->insert) return;
    const size_t n = layout_->columns.size();
    std::string table = AccessTableName(type_);
    std::string cols, vals;
    AccessInsertLists(names_, 1, n, cols, vals);
    std::string sql = "INSERT INTO [" + table + "] (" + cols + ") VALUES (" + vals + ")";
    statements_->idIsRowid = AccessKeyIsRowid(context_->Connection(), table, names_[0]);
    if (!statements_->idIsRowid) sql += " RETURNING [" + names_[0] + "]";
    statements_->insert = std::make_unique<ado::Statement>(context_->Connection(), sql);
}

long tAccessTable::Append(const void* row)
{
    if (!Bind()) return 0;
    PrepareInsert();
    ado::Statement& st = *statements_->insert;
    AccessBindChangedColumns(st, *layout_, 1, ToDatabase(row), statements_->insertBound);
    long id = 0;
    {
        AccessOwnWrite own(context_);
        if (statements_->idIsRowid) {
            // A trigger may have dropped the row.
            if (st.Execute() != 1) return 0;
            id = static_cast<long>(st.LastInsertRowid());
        } else {
            if (!st.Step()) return 0;
            id = static_cast<long>(st.ColumnInt(0));
            st.Reset();
        }
    }
    Publish(4, id);
    return id;
}

int tAccessTable::Update(const void* row)
{
    if (!Bind()) return 0;
    size_t n = layout_->columns.size();
    if (!statements_->update) {
        // An empty text written over a text the row holds as a null leaves the null: the row
        // structure has no null text, and an unchanged column is not to change its kind.
        std::string sets;
        for (size_t i = 1; i < n; ++i) {
            const std::string column = "[" + names_[i] + "]", mark = "?" + std::to_string(i);
            sets += (i > 1 ? ", " : "") + column + " = ";
            if (layout_->columns[i].kind == tRowColumnKind::Text)
                sets += "CASE WHEN " + mark + " = '' AND " + column + " IS NULL THEN NULL ELSE " + mark + " END";
            else
                sets += mark;
        }
        statements_->update = std::make_unique<ado::Statement>(
            context_->Connection(), "UPDATE [" + AccessTableName(type_) + "] SET " + sets + " WHERE [" + names_[0] +
                                        "] = ?" + std::to_string(n));
    }
    const unsigned char* p = static_cast<const unsigned char*>(row);
    std::int32_t id;
    std::memcpy(&id, p + layout_->columns[0].offset, sizeof id);
    Publish(2, id);
    AccessBindChangedColumns(*statements_->update, *layout_, 1, ToDatabase(row), statements_->updateBound);
    statements_->update->BindInt(static_cast<int>(n - 1), id);
    long affected;
    {
        AccessOwnWrite own(context_);
        affected = statements_->update->Execute();
    }
    if (affected > 0) Publish(3, id);
    return affected > 0 ? 1 : 0;
}

int tAccessTable::UpdateFrom(const void* stored, const void* row)
{
    if (!Bind() || !stored) return stored ? 0 : Update(row);
    const unsigned char* p = static_cast<const unsigned char*>(row);
    const unsigned char* before = static_cast<const unsigned char*>(stored);
    std::int32_t id, storedID;
    std::memcpy(&id, p + layout_->columns[0].offset, sizeof id);
    std::memcpy(&storedID, before + layout_->columns[0].offset, sizeof storedID);
    if (id != storedID) return Update(row);
    const size_t n = layout_->columns.size();
    const std::string written = ChangedColumns(stored, row);
    std::unique_ptr<ado::Statement>& st = statements_->updateSome[written];
    if (!st) {
        std::string sets;
        int mark = 0;
        for (size_t i = 1; i < n; ++i) {
            if (written[i] != '1') continue;
            const std::string column = "[" + names_[i] + "]", value = "?" + std::to_string(++mark);
            sets += (mark > 1 ? ", " : "") + column + " = ";
            // As Update writes a text (an empty text over a null leaves the null).
            if (layout_->columns[i].kind == tRowColumnKind::Text)
                sets += "CASE WHEN " + value + " = '' AND " + column + " IS NULL THEN NULL ELSE " + value + " END";
            else
                sets += value;
        }
        // Nothing changed: the statement still finds the row, as Update's does.
        const std::string key = "[" + names_[0] + "]";
        if (sets.empty()) sets = key + " = " + key;
        st = std::make_unique<ado::Statement>(context_->Connection(), "UPDATE [" + AccessTableName(type_) + "] SET " + sets +
                                                                          " WHERE " + key + " = ?" + std::to_string(mark + 1));
    }
    PublishBeforeEditFrom(stored, id, written);
    const unsigned char* values = ToDatabase(row);
    int mark = 0;
    for (size_t i = 1; i < n; ++i)
        if (written[i] == '1') AccessBindCell(*st, mark++, layout_->columns[i], values);
    st->BindInt(mark, id);
    long affected;
    {
        AccessOwnWrite own(context_);
        affected = st->Execute();
    }
    if (affected > 0) Publish(3, id);
    return affected > 0 ? 1 : 0;
}

// ChangedColumns into `written`, whose room is kept.
static void AccessChangedColumns(const tRowLayout& layout, const void* stored, const void* row, std::string& written)
{
    const unsigned char* p = static_cast<const unsigned char*>(row);
    const unsigned char* before = static_cast<const unsigned char*>(stored);
    const size_t n = layout.columns.size();
    written.assign(n, '0');
    for (size_t i = 1; i < n; ++i)
        if (!AccessSameCell(layout.columns[i], p, before)) written[i] = '1';
}

std::string tAccessTable::ChangedColumns(const void* stored, const void* row) const
{
    std::string written;
    AccessChangedColumns(*layout_, stored, row, written);
    return written;
}

void tAccessTable::PublishBeforeEditFrom(const void* stored, long id, const std::string& written)
{
    if (!suppressEvents_ && context_->Publishing()) {
        // A whole number the row reads as 0 may be a stored null, and an empty text a null or an
        // empty text, which an image made from the row cannot tell: where the write changes such
        // a column, the database is asked, and the image marks the null (or the empty text) so
        // that an undo writes the column back as stored.
        const unsigned char* before = static_cast<const unsigned char*>(stored);
        const size_t n = layout_->columns.size();
        Statements& s = *statements_;
        // A run's rows write the same columns: those that can hold a null are listed once.
        if (s.zeroCandidatesOf != written) {
            s.zeroCandidatesOf = written;
            s.zeroCandidates.clear();
            for (size_t i = 1; i < n && i < written.size(); ++i)
                if (written[i] == '1' && layout_->columns[i].kind != tRowColumnKind::Double)
                    s.zeroCandidates.push_back(i);
        }
        std::string& zeros = s.zeros;
        bool anyZero = false;
        for (const size_t i : s.zeroCandidates) {
            const tRowColumn& c = layout_->columns[i];
            if (AccessWholeNumberIsZero(c, before) || (c.kind == tRowColumnKind::Text && before[c.offset] == 0)) {
                if (!anyZero) zeros.assign(n, '0');
                zeros[i] = '1';
                anyZero = true;
            }
        }
        tSurveyPacket* image = ImageOf(stored);
        if (image && anyZero && !MarkStoredNulls(*image, id, zeros)) {
            delete image;
            image = nullptr;   // read back whole
        }
        context_->OfferImage(tableID_, id, image);
    }
    Publish(2, id);
    context_->DropImage();
}

std::vector<long> tAccessTable::AppendTogether(const std::vector<const void*>& rows)
{
    std::vector<long> ids(rows.size(), 0);
    if (rows.empty() || !Bind()) return ids;
    PrepareInsert();
    if (!statements_->idIsRowid) {
        for (size_t r = 0; r < rows.size(); ++r) ids[r] = Append(rows[r]);
        return ids;
    }
    const size_t n = layout_->columns.size();
    // The units are worked out once for the rows (nothing between their statements changes them).
    if (!statements_->unitColumns.empty()) LearnUnitFactors(true);
    for (size_t first = 0; first < rows.size(); first += kWriteTogether) {
        const size_t count = std::min(kWriteTogether, rows.size() - first);
        std::unique_ptr<ado::Statement>& st = statements_->appendTogether[count];
        if (!st) {
            std::string cols, vals;
            AccessInsertLists(names_, 1, n, cols, vals);
            std::string sql = "INSERT INTO [" + AccessTableName(type_) + "] (" + cols + ") VALUES ";
            for (size_t r = 0; r < count; ++r) sql += (r ? ", (" : "(") + vals + ")";
            // The ids are read back where a trigger may touch the rows: a table's new row ids grow
            // in the order of the rows. (RETURNING keeps every row of the statement until it ends,
            // which costs as much again as the INSERT itself.)
            if (AppendTogetherReturns()) sql += " RETURNING [" + names_[0] + "]";
            st = std::make_unique<ado::Statement>(context_->Connection(), sql);
        }
        for (size_t r = 0; r < count; ++r) {
            const unsigned char* values = ToDatabaseWithFactors(rows[first + r]);
            for (size_t i = 1; i < n; ++i)
                AccessBindCell(*st, static_cast<int>(r * (n - 1) + i - 1), layout_->columns[i], values);
        }
        std::vector<long> added;
        {
            AccessOwnWrite own(context_);
            if (!AppendTogetherReturns()) {
                // No trigger: every row is written, the engine giving each the row id after the
                // one before (the table's greatest id plus one), so the statement's rows hold the
                // ids that end at the last one given.
                const long affected = st->Execute();
                const long last = static_cast<long>(st->LastInsertRowid());
                if (affected == static_cast<long>(count))
                    for (size_t r = 0; r < count; ++r) added.push_back(last - static_cast<long>(count - 1 - r));
            } else {
                while (st->Step()) added.push_back(static_cast<long>(st->ColumnInt(0)));
            }
        }
        std::sort(added.begin(), added.end());
        // Every row of the statement is told; a statement a trigger changed the rows of gives its
        // rows no ids, as Append gives a dropped row none.
        if (added.size() == count)
            for (size_t r = 0; r < count; ++r) ids[first + r] = added[r];
        for (long id : added) Publish(4, id);
    }
    return ids;
}

bool tAccessTable::AppendTogetherReturns()
{
    Statements& s = *statements_;
    if (s.appendReturns == 0) {
        ado::Statement about(context_->Connection(),
                             "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                             "COLLATE NOCASE) + (SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' AND "
                             "tbl_name = ?1 COLLATE NOCASE)");
        about.BindText(0, AccessTableName(type_));
        s.appendReturns = about.Step() && about.ColumnInt(0) == 0 ? -1 : 1;
        about.Reset();
    }
    return s.appendReturns > 0;
}

long tAccessTable::AppendHeld(const void* row)
{
    if (!Bind()) return 0;
    PrepareInsert();
    Statements& s = *statements_;
    const ado::ConnectionPtr& connection = context_->Connection();
    if (s.holds == 0) {
        s.holds = -1;
        if (s.idIsRowid && type_ >= 0 && type_ < 128) {
            ado::Statement about(connection, "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                             "tbl_name = ?1 COLLATE NOCASE), (SELECT sql FROM sqlite_master WHERE "
                                             "type = 'table' AND name = ?1 COLLATE NOCASE)");
            about.BindText(0, AccessTableName(type_));
            if (about.Step() && about.ColumnInt(0) == 0 && !about.IsNull(1)) {
                std::string sql(about.ColumnText(1));
                for (char& c : sql) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const bool autoincrement = sql.find("AUTOINCREMENT") != std::string::npos;
                const std::string table = "[" + AccessTableName(type_) + "]", key = "[" + names_[0] + "]";
                // The id the engine would give the next row.
                s.nextId = std::make_unique<ado::Statement>(
                    connection, autoincrement ? "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = ?1 "
                                                "COLLATE NOCASE), 0), COALESCE((SELECT MAX(" + key + ") FROM " + table +
                                                    "), 0)) + 1"
                                              : "SELECT COALESCE(MAX(" + key + "), 0) + 1 FROM " + table);
                if (autoincrement) s.nextId->BindText(0, AccessTableName(type_));
                s.holds = 1;
            }
            about.Reset();
        }
    }
    if (s.holds < 0 || suppressEvents_ || connection->TransactionLevel() == 0) return Append(row);
    // Rows a close of the connection dropped (their transaction rolled back) are not held.
    if (s.heldCount != 0 && s.heldIn.expired()) s.heldCount = 0;
    if (s.heldCount == 0) {
        std::int64_t next = s.nextFree;
        if (next == 0 || !(tTableWrites::Now(type_) == s.writesAfter)) {
            // The statement writes whatever the connection holds first.
            if (!s.nextId->Step()) return Append(row);
            next = s.nextId->ColumnInt(0);
            s.nextId->Reset();
        }
        if (next <= 0 || next > 0x7fffffff - static_cast<std::int64_t>(kWriteTogether)) return Append(row);
        s.heldFirstId = static_cast<long>(next);
        // With the rows the connection holds of other tables, or held anew.
        std::shared_ptr<HeldRows> rows = OpenHeldRows().lock();
        if (!rows || !rows->open || rows->connection != connection.get() || !connection->Holds()) {
            rows = std::make_shared<HeldRows>();
            rows->connection = connection.get();
            connection->Hold([rows] { WriteHeldRows(*rows); });
            OpenHeldRows() = rows;
        }
        rows->tables.push_back(this);
        s.heldIn = rows;
        s.heldRows = rows.get();
    }
    const size_t size = layout_->size;
    s.held.resize((s.heldCount + 1) * size);
    std::memcpy(s.held.data() + s.heldCount * size, row, size);
    const long id = s.heldFirstId + static_cast<long>(s.heldCount);
    const std::int32_t id32 = static_cast<std::int32_t>(id);
    std::memcpy(s.held.data() + s.heldCount * size + layout_->columns[0].offset, &id32, sizeof id32);
    ++s.heldCount;
    s.heldRows->events.emplace_back(this, id);
    // As Publish moves them for an append; the event follows the row's statement.
    s.lastRead = 0;
    if (!s.togetherNulls.empty()) s.togetherNulls.erase(id);
    ++gAccessGenerations[type_];
    ++ownWrites_;
    if (s.heldCount == kWriteTogether) connection->RunHeld();
    return id;
}

void tAccessTable::WriteHeld()
{
    Statements& s = *statements_;
    const size_t count = s.heldCount;
    if (count == 0) return;
    s.heldCount = 0;
    const size_t n = layout_->columns.size(), size = layout_->size;
    std::unique_ptr<ado::Statement>& st = s.appendHeld[count];
    if (!st) {
        std::string cols, vals;
        AccessInsertLists(names_, 0, n, cols, vals);
        std::string sql = "INSERT INTO [" + AccessTableName(type_) + "] (" + cols + ") VALUES ";
        for (size_t r = 0; r < count; ++r) sql += (r ? ", (" : "(") + vals + ")";
        st = std::make_unique<ado::Statement>(context_->Connection(), sql);
    }
    if (!s.unitColumns.empty()) LearnUnitFactors(true);
    for (size_t r = 0; r < count; ++r) {
        st->BindInt(static_cast<int>(r * n), s.heldFirstId + static_cast<long>(r));
        const unsigned char* values = ToDatabaseWithFactors(s.held.data() + r * size);
        for (size_t i = 1; i < n; ++i) AccessBindCell(*st, static_cast<int>(r * n + i), layout_->columns[i], values);
    }
    long affected;
    {
        AccessOwnWrite own(context_);
        affected = st->Execute();
    }
    // The ids given were the table's next ones and no trigger changes its rows: a row refused
    // raises (a key taken meanwhile, a constraint).
    if (affected != static_cast<long>(count)) {
        s.nextFree = 0;
        _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed), "The rows held for appending were not all written", "ado");
    }
    s.nextFree = s.heldFirstId + static_cast<long>(count);
    s.writesAfter = tTableWrites::Now(type_);
    s.heldRows = nullptr;
}

void tAccessTable::UpdateTogether(const std::vector<std::pair<const void*, const void*>>& rows)
{
    if (rows.empty()) return;
    if (!Bind()) return;
    const size_t n = layout_->columns.size();
    const size_t idOffset = layout_->columns[0].offset;
    const auto idOf = [&](const void* row) {
        std::int32_t id;
        std::memcpy(&id, static_cast<const unsigned char*>(row) + idOffset, sizeof id);
        return static_cast<long>(id);
    };
    // A run of rows that change the same columns, each id once.
    std::vector<size_t> run;
    std::string runColumns;
    long runHigh = 0;
    const auto write = [&] {
        if (run.empty()) return;
        const size_t count = run.size();
        size_t changed = 0;
        for (size_t i = 1; i < n; ++i) changed += runColumns[i] == '1';
        // A run whose rows all give the changed columns the same values (a bulk edit's) sets them
        // once for the run's ids: the range of them where they are one whole range, else the list
        // of them. Otherwise each row's values come from a list of values.
        bool same = true;
        const unsigned char* firstRow = static_cast<const unsigned char*>(rows[run[0]].second);
        std::vector<size_t>& given = statements_->givenColumns;
        given.clear();
        for (size_t i = 1; i < n; ++i)
            if (runColumns[i] == '1') given.push_back(i);
        for (size_t k = 1; k < count && same; ++k)
            for (size_t i : given)
                if (!AccessSameCell(layout_->columns[i], static_cast<const unsigned char*>(rows[run[k]].second), firstRow)) {
                    same = false;
                    break;
                }
        long low = 0, high = 0;
        if (same) {
            low = high = idOf(rows[run[0]].second);
            for (size_t r : run) {
                low = std::min(low, idOf(rows[r].second));
                high = std::max(high, idOf(rows[r].second));
            }
        }
        if (!same && WriteRunInOrder(rows, run, runColumns)) {
            run.clear();
            return;
        }
        // The run's ids are distinct: as many as the range holds fill it.
        const bool range = same && high - low + 1 == static_cast<long>(count);
        const char form = !same ? 'v' : range ? 'r' : 'l';
        std::unique_ptr<ado::Statement>& st =
            statements_->updateTogether[{runColumns + form, range ? 0 : count}];
        if (!st) {
            const std::string table = "[" + AccessTableName(type_) + "]", key = "[" + names_[0] + "]";
            std::string sets;
            int value = 1;
            for (size_t i = 1; i < n; ++i) {
                if (runColumns[i] != '1') continue;
                ++value;
                const std::string column = "[" + names_[i] + "]",
                                  given = same ? "?" + std::to_string(value - 1) : "v.column" + std::to_string(value);
                sets += (sets.empty() ? "" : ", ") + column + " = ";
                // As Update writes a text (an empty text over a null leaves the null).
                if (layout_->columns[i].kind == tRowColumnKind::Text)
                    sets += "CASE WHEN " + given + " = '' AND " + table + "." + column + " IS NULL THEN NULL ELSE " +
                            given + " END";
                else
                    sets += given;
            }
            std::string sql = "UPDATE " + table + " SET " + sets;
            if (range) {
                sql += " WHERE " + key + " BETWEEN ?" + std::to_string(changed + 1) + " AND ?" + std::to_string(changed + 2);
            } else if (same) {
                std::string list;
                for (size_t r = 0; r < count; ++r) list += (r ? ", ?" : "?") + std::to_string(changed + 1 + r);
                sql += " WHERE " + key + " IN (" + list + ")";
            } else {
                std::string marks = "(?";
                for (size_t c = 0; c < changed; ++c) marks += ", ?";
                marks += ")";
                std::string list;
                for (size_t r = 0; r < count; ++r) list += (r ? ", " : "") + marks;
                sql += " FROM (VALUES " + list + ") AS v WHERE " + table + "." + key + " = v.column1";
            }
            st = std::make_unique<ado::Statement>(context_->Connection(), sql);
        }
        // Every row's before-edit event (with its image) before the statement runs.
        for (size_t r : run) PublishBeforeEditFrom(rows[r].first, idOf(rows[r].second), runColumns);
        if (same) {
            const unsigned char* values = ToDatabase(rows[run[0]].second);
            int mark = 0;
            for (size_t i = 1; i < n; ++i)
                if (runColumns[i] == '1') AccessBindCell(*st, mark++, layout_->columns[i], values);
            if (range) {
                st->BindInt(mark, low);
                st->BindInt(mark + 1, high);
            } else {
                for (size_t k = 0; k < count; ++k) st->BindInt(mark + static_cast<int>(k), idOf(rows[run[k]].second));
            }
        } else {
            for (size_t k = 0; k < count; ++k) {
                const void* row = rows[run[k]].second;
                const int base = static_cast<int>(k * (changed + 1));
                st->BindInt(base, idOf(row));
                const unsigned char* values = ToDatabase(row);
                int mark = base + 1;
                for (size_t i = 1; i < n; ++i)
                    if (runColumns[i] == '1') AccessBindCell(*st, mark++, layout_->columns[i], values);
            }
        }
        long affected;
        {
            AccessOwnWrite own(context_);
            affected = st->Execute();
        }
        std::vector<unsigned char> found;
        for (size_t r : run) {
            const long id = idOf(rows[r].second);
            // Rows read just before are there; should one have gone, the rows still there are told.
            if (affected != static_cast<long>(count)) found.assign(layout_->size, 0);
            if (affected == static_cast<long>(count) || ReadWholeNumber(id, 0, found.data())) Publish(3, id);
        }
        run.clear();
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const void* stored = rows[r].first;
        const void* row = rows[r].second;
        const long id = idOf(row);
        std::string& columns = statements_->changed;
        if (stored && idOf(stored) == id) AccessChangedColumns(*layout_, stored, row, columns);
        else columns.clear();
        if (columns.find('1') == std::string::npos) {
            // Another row than the one read, or nothing changed: written alone, in its turn.
            write();
            UpdateFrom(stored, row);
            continue;
        }
        // A row past the run's highest id (rows in id order) is not in the run already.
        bool again = false;
        if (!run.empty() && id <= runHigh)
            for (size_t k : run) again = again || idOf(rows[k].second) == id;
        if (!run.empty() && (columns != runColumns || run.size() == kWriteTogether || again)) write();
        if (run.empty()) {
            runColumns = columns;
            runHigh = id;
        }
        runHigh = std::max(runHigh, id);
        run.push_back(r);
    }
    write();
}

bool tAccessTable::WriteRunInOrder(const std::vector<std::pair<const void*, const void*>>& rows,
                                   const std::vector<size_t>& run, const std::string& columns)
{
    const size_t n = layout_->columns.size();
    const size_t idOffset = layout_->columns[0].offset;
    const auto idOf = [&](const void* row) {
        std::int32_t id;
        std::memcpy(&id, static_cast<const unsigned char*>(row) + idOffset, sizeof id);
        return static_cast<long>(id);
    };
    // Only numbers (a text is written as Update writes it, which a value of the run cannot say),
    // and ids that fill the range they span: the statement walks the range and meets no other row.
    std::vector<size_t> written;
    for (size_t i = 1; i < n; ++i) {
        if (columns[i] != '1') continue;
        if (layout_->columns[i].kind == tRowColumnKind::Text) return false;
        written.push_back(i);
    }
    if (written.empty() || run.size() < 2) return false;
    long low = idOf(rows[run[0]].second), high = low;
    for (size_t r : run) {
        low = std::min(low, idOf(rows[r].second));
        high = std::max(high, idOf(rows[r].second));
    }
    const size_t count = run.size();
    if (high - low + 1 != static_cast<long>(count)) return false;

    Statements& s = *statements_;
    std::unique_ptr<ado::Statement>& st = s.updateTogether[{columns + 'o', 0}];
    if (!st) {
        const std::string key = "[" + names_[0] + "]";
        std::string sets;
        for (size_t k = 0; k < written.size(); ++k)
            sets += (k ? ", [" : "[") + names_[written[k]] + "] = ado_run_value(" + key + " - ?1, " + std::to_string(k) + ")";
        st = std::make_unique<ado::Statement>(context_->Connection(), "UPDATE [" + AccessTableName(type_) + "] SET " +
                                                                          sets + " WHERE " + key + " BETWEEN ?1 AND ?2");
    }
    // The run's values by id, as AccessBindCell binds them.
    std::vector<ado::RunValue>& values = s.runValues;
    values.assign(count * written.size(), ado::RunValue{});
    // The units' factors once for the run: nothing below changes the units before its values
    // are taken.
    if (!s.unitColumns.empty()) LearnUnitFactors(true);
    for (size_t r : run) {
        const unsigned char* row = ToDatabaseWithFactors(rows[r].second);
        ado::RunValue* to = values.data() + static_cast<size_t>(idOf(rows[r].second) - low) * written.size();
        for (size_t k = 0; k < written.size(); ++k) {
            const tRowColumn& c = layout_->columns[written[k]];
            const unsigned char* p = row + c.offset;
            ado::RunValue& v = to[k];
            switch (c.kind) {
            case tRowColumnKind::Long: {
                std::int32_t x;
                std::memcpy(&x, p, sizeof x);
                v.kind = ado::RunValue::Int;
                v.i = x;
                break;
            }
            case tRowColumnKind::Double: {
                double x;
                std::memcpy(&x, p, sizeof x);
                if (x < kAccessNullReal) {
                    v.kind = ado::RunValue::Real;
                    v.d = x;
                }
                break;
            }
            case tRowColumnKind::Byte:
                v.kind = ado::RunValue::Int;
                v.i = *p != 0 ? -1 : 0;
                break;
            case tRowColumnKind::Short: {
                std::int16_t x;
                std::memcpy(&x, p, sizeof x);
                v.kind = ado::RunValue::Int;
                v.i = x;
                break;
            }
            case tRowColumnKind::Text: break;
            }
        }
    }
    // Every row's before-edit event (with its image) before the statement runs, the after-edit
    // events after it.
    for (size_t r : run) PublishBeforeEditFrom(rows[r].first, idOf(rows[r].second), columns);
    st->BindInt(0, low);
    st->BindInt(1, high);
    long affected;
    {
        AccessOwnWrite own(context_);
        ado::RunValuesScope scope(values.data(), count, written.size());
        affected = st->Execute();
    }
    std::vector<unsigned char> found;
    for (size_t r : run) {
        const long id = idOf(rows[r].second);
        // Rows read just before are there; should one have gone, the rows still there are told.
        if (affected != static_cast<long>(count)) found.assign(layout_->size, 0);
        if (affected == static_cast<long>(count) || ReadWholeNumber(id, 0, found.data())) Publish(3, id);
    }
    return true;
}

bool tAccessTable::MarkStoredNulls(tSurveyPacket& image, long id, const std::string& columns)
{
    Statements& s = *statements_;
    // A whole-number column stored as a null is marked null; an empty text column not stored as a
    // null holds an empty text.
    const auto mark = [&](size_t column, bool null) {
        const bool text = layout_->columns[column].kind == tRowColumnKind::Text;
        if (text == null) return;
        const auto markField = [&](size_t f) {
            if (text) image.MarkFieldEmptyText(static_cast<int>(f));
            else image.MarkFieldNull(static_cast<int>(f));
        };
        // The image's one field of the column where ImageOf found one; otherwise every field of it.
        if (column < s.imageFieldOfColumn.size() && s.imageFieldOfColumn[column] >= 0) {
            markField(static_cast<size_t>(s.imageFieldOfColumn[column]));
            return;
        }
        for (size_t f = 0; f < s.imageColumns.size(); ++f)
            if (s.imageColumns[f] == column) markField(f);
    };
    // The few columns asked for, found among the many that are not.
    const auto each = [&](auto&& f) {
        for (size_t i = columns.find('1'); i != std::string::npos; i = columns.find('1', i + 1)) f(i);
    };
    if (id == s.lastRead && s.lastReadNulls.size() == columns.size()) {
        // The row as Read last read it, with no write through this table since.
        each([&](size_t i) { mark(i, s.lastReadNulls[i] == '1'); });
        return true;
    }
    if (const std::size_t* together = s.togetherNulls.find(id); together && columns.size() == layout_->columns.size() &&
                                                                 *together + columns.size() <= s.togetherNullMarks.size()) {
        // As ReadTogether read it, with no write of the row through this table since.
        const char* marks = s.togetherNullMarks.data() + *together;
        each([&](size_t i) { mark(i, marks[i] == '1'); });
        return true;
    }
    std::unique_ptr<ado::Statement>& st = s.nullsOf[columns];
    if (!st) {
        std::string list;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == '1') list += (list.empty() ? "[" : ", [") + names_[i] + "] IS NULL";
        st = std::make_unique<ado::Statement>(context_->Connection(), "SELECT " + list + " FROM [" +
                                                                          AccessTableName(type_) + "] WHERE [" +
                                                                          names_[0] + "] = ?");
    }
    st->BindInt(0, id);
    if (!st->Step()) return false;
    int k = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] != '1') continue;
        mark(i, st->ColumnInt(k++) != 0);
    }
    st->Reset();
    return true;
}

tSurveyPacket* tAccessTable::ImageOf(const void* stored)
{
    const tSurveyPacketDefn* d = context_->Definition(tableID_);
    if (!d || d->FieldCount() == 0) return nullptr;
    Statements& s = *statements_;
    // Every field is set below (or no image is made): the defaults are not written first.
    std::unique_ptr<tSurveyPacket> packet(tSurveyPacket::NewUnset(d));
    if (!s.imageKnown || s.imageDefinition != d) {
        s.imageKnown = true;
        s.imageDefinition = d;
        s.imageColumns.clear();
        s.imageFieldOfColumn.clear();
        s.imageFields.clear();
        std::vector<size_t> columns;
        for (int f = 0; f < d->FieldCount(); ++f) {
            size_t i = 0;
            while (i < names_.size() && d->FieldName(f).str() != names_[i]) ++i;
            if (i >= layout_->columns.size()) return nullptr;
            // The packet's storage of the field as the row's kind of the column gives it.
            const tPacketBase::tFieldType t = packet->FieldType(f);
            bool fits = false;
            switch (layout_->columns[i].kind) {
            case tRowColumnKind::Long: fits = t == tPacketBase::ftLong; break;
            case tRowColumnKind::Short: fits = t == tPacketBase::ftShort; break;
            case tRowColumnKind::Double: fits = t == tPacketBase::ftDouble; break;
            case tRowColumnKind::Byte:
                fits = t == tPacketBase::ftChar || t == tPacketBase::ftBoolean || t == tPacketBase::ftByte;
                break;
            case tRowColumnKind::Text: fits = t == tPacketBase::ftString || t == tPacketBase::ftFixedText; break;
            }
            if (!fits) return nullptr;
            columns.push_back(i);
        }
        s.imageColumns = std::move(columns);
        // Each column's one field (-1: none or more than one).
        s.imageFieldOfColumn.assign(layout_->columns.size(), -1);
        std::vector<int> fields(layout_->columns.size(), 0);
        for (size_t f = 0; f < s.imageColumns.size(); ++f) ++fields[s.imageColumns[f]];
        for (size_t f = 0; f < s.imageColumns.size(); ++f)
            if (fields[s.imageColumns[f]] == 1) s.imageFieldOfColumn[s.imageColumns[f]] = static_cast<int>(f);
        for (int f = 0; f < d->FieldCount(); ++f) {
            const tRowColumn& c = layout_->columns[s.imageColumns[static_cast<size_t>(f)]];
            Statements::ImageField field;
            field.row = c.offset;
            field.record = static_cast<std::ptrdiff_t>(d->FieldOffset(f)) - static_cast<std::ptrdiff_t>(d->FieldOffset(0));
            field.size = packet->FieldSize(f);
            field.kind = c.kind;
            field.fixedText = packet->FieldType(f) == tPacketBase::ftFixedText;
            s.imageFields.push_back(field);
        }
        s.imageRuns.clear();
        s.imageOthers.clear();
        for (int f = 0; f < d->FieldCount(); ++f) {
            const Statements::ImageField& field = s.imageFields[static_cast<size_t>(f)];
            // A number's bytes as the switch below put them: 4, 2 or 8 of them.
            const std::size_t bytes = field.kind == tRowColumnKind::Long     ? 4
                                      : field.kind == tRowColumnKind::Short  ? 2
                                      : field.kind == tRowColumnKind::Double ? 8
                                                                             : 0;
            if (bytes == 0) {
                s.imageOthers.push_back(f);
                continue;
            }
            if (!s.imageRuns.empty()) {
                Statements::ImageRun& last = s.imageRuns.back();
                if (last.row + last.bytes == field.row &&
                    last.record + static_cast<std::ptrdiff_t>(last.bytes) == field.record) {
                    last.bytes += bytes;
                    continue;
                }
            }
            s.imageRuns.push_back({field.row, field.record, bytes});
        }
    }
    if (s.imageColumns.size() != static_cast<size_t>(d->FieldCount()) || s.imageFields.size() != s.imageColumns.size())
        return nullptr;
    const unsigned char* base = static_cast<const unsigned char*>(stored);
    // A number goes into a field of its own kind and size as SetField puts it there (its bytes,
    // its tag set), without the call's look-up of the conversion; the fields' places in the
    // record are the definition's, the same for every packet of it.
    unsigned char* const record = packet->FieldAddress(0);
    // The fields of the numbers' kinds are ftLong, ftShort and ftDouble (checked above); reals are
    // SI in the row as in the packet.
    for (const Statements::ImageRun& run : s.imageRuns) std::memcpy(record + run.record, base + run.row, run.bytes);
    for (const int f : s.imageOthers) {
        const Statements::ImageField& field = s.imageFields[static_cast<size_t>(f)];
        const unsigned char* p = base + field.row;
        unsigned char* to = record + field.record;
        switch (field.kind) {
        case tRowColumnKind::Long:
        case tRowColumnKind::Short:
        case tRowColumnKind::Double: break;   // copied in their runs
        case tRowColumnKind::Byte:
            // A flag field of one byte (char, boolean or byte) holds the 0 or 1 as SetField puts it.
            if (field.size == 1) *to = *p != 0 ? 1 : 0;
            else packet->SetField(f, static_cast<signed char>(*p != 0 ? 1 : 0));
            continue;
        case tRowColumnKind::Text: {
            // A row holds at most 255 bytes of a text: one that long may have been cut.
            const size_t length = *p == 0 ? 0 : strnlen(reinterpret_cast<const char*>(p), 255);
            if (length >= 255) return nullptr;
            if (field.fixedText && field.size > 0) {
                // As SetField writes a text into a fixed field (cut to the field, ended by a zero,
                // its tag set), without the text objects made for the call; the rest of the
                // field is zero already.
                const size_t n = std::min<size_t>(length, field.size - 1);
                std::memcpy(to, p, n);
                to[n] = 0;
            } else {
                packet->SetField(f, tString(std::string(reinterpret_cast<const char*>(p), length)));
                continue;
            }
            break;
        }
        }
    }
    // Every field set, as SetField tags it.
    packet->TagEveryField(1);
    return packet.release();
}

int tAccessTable::Delete(long id)
{
    if (!Bind()) return 0;
    if (!statements_->remove)
        statements_->remove = std::make_unique<ado::Statement>(
            context_->Connection(), "DELETE FROM [" + AccessTableName(type_) + "] WHERE [" + names_[0] + "] = ?");
    Publish(5, id);
    statements_->remove->BindInt(0, id);
    long affected;
    {
        AccessOwnWrite own(context_);
        affected = statements_->remove->Execute();
    }
    if (affected > 0) Publish(6, id);
    return affected > 0 ? 1 : 0;
}

long tAccessTable::DeleteWhere(int column, long value)
{
    if (!Bind()) return 0;
    std::unique_ptr<ado::Statement>& st = statements_->deleteWhere[column];
    if (!st)
        st = std::make_unique<ado::Statement>(context_->Connection(), "DELETE FROM [" + AccessTableName(type_) + "] WHERE [" +
                                                                          names_[static_cast<size_t>(column)] + "] = ?");
    st->BindInt(0, value);
    long affected;
    {
        AccessOwnWrite own(context_);
        affected = st->Execute();
    }
    statements_->lastRead = 0;
    statements_->togetherNulls.clear();
    statements_->togetherNullMarks.clear();
    if (affected > 0 && type_ >= 0 && type_ < 128) {
        ++gAccessGenerations[type_];
        ++ownWrites_;
    }
    return affected;
}

bool tAccessTable::Bind()
{
    if (!context_) {
        context_ = tAccessContext::Current();
        if (context_) tableID_ = context_->TableIDFromTableType(type_);
    }
    if (context_ && layout_ && !statements_->unitsKnown) LearnUnits();
    return context_ != nullptr && layout_ != nullptr;
}

void tAccessTable::LearnUnits()
{
    Statements& s = *statements_;
    if (s.unitsKnown || !context_ || !layout_) return;
    s.unitsKnown = true;
    const tSurveyPacketDefn* d = context_->Definition(tableID_);
    if (!d) return;
    for (size_t i = 0; i < layout_->columns.size() && i < names_.size(); ++i) {
        if (layout_->columns[i].kind != tRowColumnKind::Double) continue;
        for (int f = 0; f < d->FieldCount(); ++f)
            if (d->FieldName(f).str() == names_[i]) {
                const tSurveyFieldTypes type = d->SurveyFieldType(f);
                if (const std::uint32_t unitClass = UnitClassOf(type))
                    s.unitColumns.push_back({layout_->columns[i].offset, type, unitClass});
                break;
            }
    }
    if (!s.unitColumns.empty()) s.units = std::make_unique<tADO>();
}

void tAccessTable::ToSI(void* row)
{
    if (statements_->unitColumns.empty()) return;
    LearnUnitFactors(false);
    ToSIRows(static_cast<unsigned char*>(row), 1);
}

const unsigned char* tAccessTable::ToDatabase(const void* row)
{
    if (statements_->unitColumns.empty()) return static_cast<const unsigned char*>(row);
    LearnUnitFactors(true);
    return ToDatabaseWithFactors(row);
}

void tAccessTable::LearnUnitFactors(bool toDatabase)
{
    Statements& s = *statements_;
    s.unitFactors.resize(s.unitColumns.size());
    for (size_t k = 0; k < s.unitColumns.size(); ++k) {
        double factor = 1.0;
        s.unitFactors[k] = s.units->UnitFactor(s.unitColumns[k].unitClass, toDatabase, factor) ? factor : 0.0;
    }
}

namespace {

// A value turned by its unit column's factor (tADO::UnitFactor).
double AccessTurned(double factor, double v) { return factor == -1.0 ? -v : v * factor; }

}   // namespace

void tAccessTable::ToSIRows(unsigned char* rows, size_t count)
{
    Statements& s = *statements_;
    const size_t size = layout_->size;
    for (size_t k = 0; k < s.unitColumns.size(); ++k) {
        const Statements::UnitColumn& c = s.unitColumns[k];
        const double factor = s.unitFactors[k];
        if (factor == 1.0) continue;
        for (size_t r = 0; r < count; ++r) {
            unsigned char* at = rows + r * size + c.offset;
            double v;
            std::memcpy(&v, at, sizeof v);
            if (v >= kAccessNullReal) continue;
            if (factor == 0.0) s.units->DBToSI(c.type, v);
            else v = AccessTurned(factor, v);
            std::memcpy(at, &v, sizeof v);
        }
    }
}

const unsigned char* tAccessTable::ToDatabaseWithFactors(const void* row)
{
    Statements& s = *statements_;
    const unsigned char* p = static_cast<const unsigned char*>(row);
    // The row is copied only when a value changes (a project in SI units with no rotated grid
    // changes none).
    bool copied = false;
    for (size_t k = 0; k < s.unitColumns.size(); ++k) {
        const double factor = s.unitFactors[k];
        if (factor == 1.0) continue;
        const Statements::UnitColumn& c = s.unitColumns[k];
        double v;
        std::memcpy(&v, p + c.offset, sizeof v);
        if (v >= kAccessNullReal) continue;
        double stored = v;
        if (factor == 0.0) s.units->SIToDB(c.type, c.unitClass, stored);
        else stored = AccessTurned(factor, v);
        if (std::memcmp(&stored, &v, sizeof v) == 0) continue;
        if (!copied) {
            s.converted.assign(p, p + layout_->size);
            copied = true;
        }
        std::memcpy(s.converted.data() + c.offset, &stored, sizeof stored);
    }
    return copied ? s.converted.data() : p;
}

void tAccessTable::Publish(int kind, long id)
{
    statements_->lastRead = 0;
    if (!statements_->togetherNulls.empty()) statements_->togetherNulls.erase(id);
    if (type_ >= 0 && type_ < 128) {
        ++gAccessGenerations[type_];
        ++ownWrites_;
    }
    if (!suppressEvents_ && context_) context_->Publish(kind, tableID_, id);
}

void StoreValueInPacket(tSurveyPacket& packet, int field, const _variant_t& value)
{
    bool null = value.vt == VT_NULL || value.vt == VT_EMPTY;
    switch (packet.FieldType(field)) {
    case tPacketBase::ftDouble:
    case tPacketBase::ftTime: packet.SetField(field, null ? 1e308 : static_cast<double>(value)); break;
    // A whole number reads 0 for a null, and the packet marks it so that it is written back null.
    case tPacketBase::ftLong:
        packet.SetField(field, static_cast<std::int32_t>(null ? 0 : static_cast<long>(value)));
        if (null) packet.MarkFieldNull(field);
        break;
    case tPacketBase::ftShort:
        packet.SetField(field, static_cast<short>(null ? 0 : static_cast<long>(value)));
        if (null) packet.MarkFieldNull(field);
        break;
    case tPacketBase::ftChar:
    case tPacketBase::ftBoolean:
    case tPacketBase::ftByte:
        packet.SetField(field, static_cast<signed char>(null ? 0 : (static_cast<long>(value) != 0 ? 1 : 0)));
        if (null) packet.MarkFieldNull(field);
        break;
    case tPacketBase::ftString:
    case tPacketBase::ftFixedText: {
        if (null) {
            packet.SetField(field, tString());
            break;
        }
        _variant_t text(value);
        text.ChangeType(VT_BSTR);
        packet.SetField(field, tString(static_cast<std::string>(static_cast<_bstr_t>(text))));
        break;
    }
    default: break;
    }
}


namespace {

// StoreValueInPacket of the column's value as a record set gives it, for the common columns
// without the variant: nulls, reals of real columns, whole numbers of long columns (and of
// boolean columns into flag fields), and ASCII texts of text columns. False for any other, which
// goes through the variant.
bool StoreStatementCell(tSurveyPacket& packet, int field, const ado::Statement& st, int column)
{
    const ado::Statement::Kind kind = st.ColumnKind(column);
    const tPacketBase::tFieldType fieldType = packet.FieldType(field);
    if (kind == ado::Statement::kNull) {
        _variant_t null;
        null.vt = VT_NULL;
        StoreValueInPacket(packet, field, null);
        return true;
    }
    const ado::DataTypeEnum type = st.ColumnType(column);
    switch (fieldType) {
    case tPacketBase::ftDouble:
        if (type != ado::adDouble) return false;
        if (kind == ado::Statement::kReal) packet.SetField(field, st.ColumnReal(column));
        else if (kind == ado::Statement::kInt) packet.SetField(field, static_cast<double>(st.ColumnInt(column)));
        else return false;
        return true;
    case tPacketBase::ftLong:
    case tPacketBase::ftShort:
    case tPacketBase::ftChar:
    case tPacketBase::ftBoolean:
    case tPacketBase::ftByte: {
        if (kind != ado::Statement::kInt) return false;
        const std::int64_t i = st.ColumnInt(column);
        if (type == ado::adBoolean) {
            if (fieldType == tPacketBase::ftLong || fieldType == tPacketBase::ftShort) return false;
            packet.SetField(field, static_cast<signed char>(i != 0 ? 1 : 0));
            return true;
        }
        if (type != ado::adInteger || i < INT32_MIN || i > INT32_MAX) return false;
        const long v = static_cast<long>(i);
        if (fieldType == tPacketBase::ftLong) packet.SetField(field, static_cast<std::int32_t>(v));
        else if (fieldType == tPacketBase::ftShort) packet.SetField(field, static_cast<short>(v));
        else packet.SetField(field, static_cast<signed char>(v != 0 ? 1 : 0));
        return true;
    }
    case tPacketBase::ftString:
    case tPacketBase::ftFixedText: {
        if (kind != ado::Statement::kText ||
            (type != ado::adVarWChar && type != ado::adLongVarWChar && type != ado::adWChar))
            return false;
        const std::string_view text = st.ColumnText(column);
        for (const char ch : text)
            if (ch <= 0 || ch > 0x7F) return false;
        packet.SetField(field, tString(std::string(text)));
        return true;
    }
    default: return false;
    }
}

}   // namespace

tSurveyPacket* ReadRecordPacket(long viewID, long recordID)
{
    tAccessContext* c = tAccessContext::Current();
    const long table = c ? c->TableID(viewID) : 0;
    const tSurveyPacketDefn* d = c ? c->Definition(table) : nullptr;
    if (!d || d->FieldCount() == 0 || recordID == 0 || !c->Connection()) return nullptr;
    ado::Statement* reader = c->RowReader(table);
    if (!reader) return nullptr;
    reader->BindInt(0, recordID);
    if (!reader->Step()) return nullptr;
    struct EndRun {
        ado::Statement& st;
        ~EndRun() { st.Reset(); }
    } end{*reader};
    std::unique_ptr<tSurveyPacket> packet(d->Generate());
    const int fields = reader->ColumnCount();
    // A packet holds its reals in SI units, as the record sets' packets do: the old row of an
    // edit is written back through them when the edit is undone.
    std::unique_ptr<tADO> units;
    for (int f = 0; f < d->FieldCount() && f < fields; ++f) {
        if (!StoreStatementCell(*packet, f, *reader, f)) StoreValueInPacket(*packet, f, reader->ColumnValue(f));
        // A stored empty text, which the packet holds as it holds a null, is marked as one.
        if (reader->ColumnKind(f) == ado::Statement::kText && reader->ColumnText(f).empty())
            packet->MarkFieldEmptyText(f);
        const tSurveyFieldTypes type = d->SurveyFieldType(f);
        if (packet->FieldType(f) != tPacketBase::ftDouble || !tADO::HasDatabaseUnit(type)) continue;
        double v = kNullDouble;
        packet->GetField(f, v);
        if (v == kNullDouble) continue;
        if (!units) units = std::make_unique<tADO>();
        units->DBToSI(type, v);
        packet->SetField(f, v);
    }
    return packet.release();
}
