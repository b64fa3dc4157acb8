/*
 * Fetches the datum transformation solved by a network adjustment, stores it in a table row, and
 * removes an adjustment's results again. SetParameters obtains two raw blocks through replaceable,
 * process-wide function pointers and saves them with a check value; GetParameters accepts the row
 * only if sizes and check value agree, and TransformationParameters converts the values to radians
 * and scales. DeleteAdjustment clears the stored blocks, parameter groups, ellipses, point flags,
 * geoid heights, start positions and the coordinates that carry the adjustment's source reference.
 */
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tCogoError.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tdserver.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/ado/Ado.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

tKeltorCalls g_keltorCalls;

constexpr std::uint32_t kInfoSize = sizeof(KT_ParameterGroupInfo);
constexpr std::uint32_t kDefinitionSize = sizeof(KT_DatumDefinition);
static_assert(kInfoSize == 208 && kDefinitionSize == 592, "the adjustment engine's block sizes");

// Offsets inside the parameter group info.
constexpr unsigned kGroupBits = 40, kFixedBits = 44, kOtherBits = 48, kValues = 80;

std::uint32_t NaBits(const KT_ParameterGroupInfo& info, unsigned offset)
{
    std::uint32_t v;
    std::memcpy(&v, info.bytes + offset, sizeof v);
    return v;
}

double NaValue(const KT_ParameterGroupInfo& info, int k)
{
    double v;
    // The values are consecutive doubles, so k = 4 is read at 80 + 32 = 112; memcpy avoids any
    // demand on the alignment of the bytes.
    std::memcpy(&v, info.bytes + kValues + 8 * k, sizeof v);
    return v;
}

double* NaParameter(tTransformationParameterGroupTbl& row, int k)
{
    double* const values[7] = {&row.Parameter1, &row.Parameter2, &row.Parameter3, &row.Parameter4,
                               &row.Parameter5, &row.Parameter6, &row.Parameter7};
    return values[k];
}

// Every row of the table, read first so that the visitor may write or delete.
template <class Row>
std::vector<Row> NaRows(tAccessTable& table)
{
    std::vector<Row> rows;
    Row row{};
    table.ForEachRow(&row, [&] {
        rows.push_back(row);
        return true;
    });
    return rows;
}

// Deletes every row of a table, moving to the first row again after each deletion.
void NaDeleteAll(tTableType type)
{
    std::unique_ptr<tTableRS> rs(CreateTableRS(type));
    if (!rs) return;
    rs->OpenTable(ado::adLockOptimistic);
    // A failed deletion leaves the first row in place, so without the break the loop would not
    // end.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveFirst())
        if (FAILED(rs->Delete())) break;
}

}  // namespace

// Hands back the replaced pointers so that a caller can restore them later. With either pointer
// empty, SetParameters stores nothing and clears the old result.
tKeltorCalls tNetworkTransformation::SetKeltorCalls(const tKeltorCalls& calls)
{
    tKeltorCalls previous = g_keltorCalls;
    g_keltorCalls = calls;
    return previous;
}

int tNetworkTransformation::GetParameters(tNAGroupCategory category, KT_DatumDefinition& definition,
                                          KT_ParameterGroupInfo& info)
{
    if (category != nagDatumTransformation) return 0;
    tNetworkAdjustmentParamsRS rs;
    rs.OpenTable(ado::adLockOptimistic);
    rs.MoveFirst();
    if (rs.IsEOF()) return 0;
    const tNetworkAdjustmentParamsTbl& row = rs.RowData();
    // A row written by anything else than SetParameters (or damaged) is not taken.
    std::int32_t check = 0;
    // The sizes are compared before the copies below, which read a fixed number of bytes from the
    // row's blocks. When 0 is returned both outputs are untouched.
    if (row.ParameterBlock1.Length() != kInfoSize || row.ParameterBlock2.Length() != kDefinitionSize ||
        row.ParameterBlock3.Length() != sizeof check || !row.ParameterBlock3.Read(0, &check, sizeof check) ||
        check != kCheckValue)
        return 0;
    std::memcpy(info.bytes, row.ParameterBlock1.Data(), kInfoSize);
    std::memcpy(definition.bytes, row.ParameterBlock2.Data(), kDefinitionSize);
    return 1;
}

int tNetworkTransformation::SetParameters(unsigned long network)
{
    KT_DatumDefinition definition{};
    KT_ParameterGroupInfo info{};
    // The two calls are judged differently: GetDatumDefinition succeeds with 0,
    // GetParameterGroupInfo with a non-zero value.
    bool store = g_keltorCalls.GetDatumDefinition && g_keltorCalls.GetDatumDefinition(network, &definition) == 0 &&
                 g_keltorCalls.GetParameterGroupInfo && g_keltorCalls.GetParameterGroupInfo(network, 1, &info) != 0;
    if (store) {
        // Solved are the parameters in the group that are not fixed: group bits 0x7F with fixed
        // bits 0x70 leave 0x0F, parameters 1 to 4.
        const std::uint32_t solved = NaBits(info, kGroupBits) & ~NaBits(info, kFixedBits);
        // A result is null if the word at kOtherBits is 0 and each solved value is neutral: 0, or
        // for k = 3 and 4 also 1. With solved bits 0x0F the values 0, 0, 0, 1 are null and not
        // stored, while 0, 0, 2.5, 1 are stored.
        bool null = NaBits(info, kOtherBits) == 0;
        for (int k = 0; k < 7 && null; ++k) {
            if (!(solved & (1u << k))) continue;
            const double v = NaValue(info, k);
            null = (k == 3 || k == 4) ? (v == 0.0 || v == 1.0) : v == 0.0;
        }
        store = solved != 0 && !null;
    }
    if (!store) {
        // Drops an earlier result, so that GetParameters does not return the parameters of a
        // previous adjustment; the parameter groups stay as they are.
        ClearParameters(0);
        return 0;
    }
    tNetworkAdjustmentParamsRS rs;
    rs.OpenTable(ado::adLockOptimistic);
    rs.MoveFirst();
    // An existing first row is overwritten instead of adding another, because GetParameters reads
    // the first row only.
    if (rs.IsEOF())
        rs.AddNew(1);
    else
        rs.Edit();
    tNetworkAdjustmentParamsTbl& row = rs.RowData();
    // Emptied first because an edited row still holds its old block: appending to it would give
    // 416 bytes instead of 208, and GetParameters would refuse the row.
    row.ParameterBlock1.SetLength(0);
    row.ParameterBlock1.Append(info.bytes, kInfoSize);
    row.ParameterBlock2.SetLength(0);
    row.ParameterBlock2.Append(definition.bytes, kDefinitionSize);
    row.ParameterBlock3.SetLength(0);
    const std::int32_t check = kCheckValue;
    row.ParameterBlock3.Append(&check, sizeof check);
    return SUCCEEDED(rs.Update()) ? 1 : 0;
}

void tNetworkTransformation::ClearParameters(int resetGroups)
{
    NaDeleteAll(ttNetworkAdjustmentParams);
    if (!resetGroups) return;
    tTransformationParameterGroupRS groups;
    groups.OpenTable(ado::adLockOptimistic);
    for (groups.MoveFirst(); !groups.IsEOF(); groups.MoveNext()) {
        groups.Edit();
        ParameterGroupDefaults(groups.RowData());
        groups.Update();
    }
}

void tNetworkTransformation::ParameterGroupDefaults(tTransformationParameterGroupTbl& row)
{
    row.Parameter1 = row.Parameter2 = row.Parameter3 = 0.0;
    // Parameters 4 and 5 are scales, as FillInParameterGroup treats them, so their neutral value
    // is 1 instead of 0.
    row.Parameter4 = row.Parameter5 = 1.0;
    row.Parameter6 = row.Parameter7 = 0.0;
    std::int32_t* const states[7] = {&row.Parameter1State, &row.Parameter2State, &row.Parameter3State,
                                     &row.Parameter4State, &row.Parameter5State, &row.Parameter6State,
                                     &row.Parameter7State};
    for (int k = 0; k < 7; ++k) *states[k] = 0;
    if (row.GroupType == nagDatumTransformation) {
        for (int k = 0; k < 4; ++k) *states[k] = 2;
    } else if (row.GroupType == nagOther) {
        *states[2] = 2;
    }
}

void tNetworkTransformation::FillInParameterGroup(tTransformationParameterGroupTbl& row, const KT_ParameterGroupInfo& info)
{
    const std::uint32_t fixed = NaBits(info, kFixedBits);
    for (int k = 0; k < 7; ++k) {
        // A fixed parameter stays null. The others are converted by position: k 0 to 2 are angles,
        // normalised from -pi, 3 and 4 are scales, 5 and 6 are taken unchanged.
        double v = 1e308;
        if (!(fixed & (1u << k))) {
            v = NaValue(info, k);
            if (k < 3)
                v = NormaliseAngleFrom(tConvert::DLLResidualToRadians(v), -M_PI);
            else if (k < 5)
                v = tConvert::DLLToScale(v);
        }
        *NaParameter(row, k) = v;
    }
}

tTransformationParameters tTolvarWorldTransformer::TransformationParameters() const
{
    return tNetworkTransformation::TransformationParameters();
}

tTransformationParameters tNetworkTransformation::TransformationParameters()
{
    tTransformationParameters result;
    KT_DatumDefinition definition;
    KT_ParameterGroupInfo info;
    // Without a stored result the default object is returned. Validity becomes 1 only after all
    // seven values are set, which may include nulls for fixed parameters.
    if (!GetParameters(nagDatumTransformation, definition, info)) return result;
    tTransformationParameterGroupTbl group{};
    FillInParameterGroup(group, info);
    for (int k = 0; k < 7; ++k) result.Values[k] = *NaParameter(group, k);
    result.Validity = 1;
    return result;
}

long tNetworkTransformation::AdjustmentSource()
{
    return tSourceReference::NewSourceReference("Network Adjustment", stNetworkAdjustment, 1);
}

// Only the ellipsoid height and its quality are reset. The source reference stays, so
// DeleteAdjustedCoordinates still recognises the height as the adjustment's.
void tNetworkTransformation::RemoveAdjustedHeights()
{
    const long source = AdjustmentSource();
    tAccessTable table(ttNECoordinate);
    for (tNECoordinateTbl row : NaRows<tNECoordinateTbl>(table)) {
        if (row.EllipsoidHeightSourceRefID != source) continue;
        row.EllipsoidHeight = 1e308;
        row.EllipsoidHeightQuality = 4;
        table.Update(&row);
    }
}

int tNetworkTransformation::DeleteAdjustedCoordinates(long s)
{
    tAccessTable grid(ttNECoordinate);
    tAccessTable geodetic(ttLLCoordinate);
    const std::vector<tNECoordinateTbl> gridRows = NaRows<tNECoordinateTbl>(grid);
    const std::vector<tLLCoordinateTbl> geodeticRows = NaRows<tLLCoordinateTbl>(geodetic);
    const long total = static_cast<long>(gridRows.size() + geodeticRows.size());
    Kodrin::ProgressBarStart("Removing adjusted coordinates");
    // Cleared components take their quality and source reference from these two rows, which the
    // writer initialises.
    tNECoordinateTbl gridDefault{};
    tLLCoordinateTbl geodeticDefault{};
    {
        tRecordWriter writer(0);
        writer.Initialise(gridDefault);
        writer.Initialise(geodeticDefault);
    }
    int changed = 0;
    long count = 0;
    for (tNECoordinateTbl row : gridRows) {
        const bool h = row.HorizSourceRefID == s, e = row.ElevationSourceRefID == s, t = row.EllipsoidHeightSourceRefID == s;
        // A row is deleted only if all three components come from s. With s = 7 and sources 7, 7,
        // 3 the position and elevation become null, and the ellipsoid height with source 3
        // survives.
        if (h && e && t) {
            changed |= grid.Delete(row.NECoordinateID);
        } else if (h || e || t) {
            if (h) {
                row.Northing = row.Easting = 1e308;
                row.HorizontalQuality = gridDefault.HorizontalQuality;
                row.HorizSourceRefID = gridDefault.HorizSourceRefID;
            }
            if (e) {
                row.Elevation = 1e308;
                row.ElevationQuality = gridDefault.ElevationQuality;
                row.ElevationSourceRefID = gridDefault.ElevationSourceRefID;
            }
            if (t) {
                row.EllipsoidHeight = 1e308;
                row.EllipsoidHeightQuality = gridDefault.EllipsoidHeightQuality;
                row.EllipsoidHeightSourceRefID = gridDefault.EllipsoidHeightSourceRefID;
            }
            changed |= grid.Update(&row);
        }
        // total cannot be 0 here, since the loop body runs only when a row exists. Multiplying
        // before dividing keeps the percentage: 3 of 8 gives 37.
        Kodrin::ProgressBarPercentComplete(++count * 100 / total);
    }
    for (tLLCoordinateTbl row : geodeticRows) {
        const bool h = row.HorizSourceRefID == s, t = row.EllipsoidHeightSourceRefID == s;
        if (h && t) {
            changed |= geodetic.Delete(row.LLCoordinateID);
        } else if (h || t) {
            if (h) {
                row.Latitude = row.Longitude = 1e308;
                row.HorizontalQuality = geodeticDefault.HorizontalQuality;
                row.HorizSourceRefID = geodeticDefault.HorizSourceRefID;
            }
            if (t) {
                row.EllipsoidHeight = 1e308;
                row.EllipsoidHeightQuality = geodeticDefault.EllipsoidHeightQuality;
                row.EllipsoidHeightSourceRefID = geodeticDefault.EllipsoidHeightSourceRefID;
            }
            changed |= geodetic.Update(&row);
        }
        Kodrin::ProgressBarPercentComplete(++count * 100 / total);
    }
    Kodrin::ProgressBarStop();
    return changed ? 1 : 0;
}

void tNetworkTransformation::DeleteAllEllipses() { NaDeleteAll(ttPointAdjustmentInfo); }

int tNetworkTransformation::DeleteAdjustment()
{
    KodrinServer* server = KodrinServer::Server();
    std::unique_ptr<tUndoAction> action;
    // Held in a variable of the function's scope so that the undo action lives until the return,
    // through all steps below; without a server or undo manager the deletion goes ahead without
    // one.
    if (server && server->TheUndoManager())
        action.reset(new tUndoAction(*server->TheUndoManager(), "Delete Network Adjustment", ActionUndoable));
    ClearParameters(1);
    // The observations' enabled flags are the surveyor's choice and stay as they are.
    DeleteAllEllipses();
    tAccessTable points(ttPoint);
    for (tZorPointTbl p : NaRows<tZorPointTbl>(points)) {
        if (p.NetworkFlowOut == 0 && p.FlowOut2 == 0 && p.FlowOut3 == 0) continue;
        p.NetworkFlowOut = p.FlowOut2 = p.FlowOut3 = 0;
        points.Update(&p);
    }
    NaDeleteAll(ttObservedGeoidHeight);
    tNAStartCoord().ClearTable();
    // The result tells only whether coordinates changed; the other steps do not enter into it.
    return DeleteAdjustedCoordinates(AdjustmentSource());
}

