#include "survey/rawgps/tReverseVector.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"
#include "survey/shell/tSurveySubSystem.h"

namespace {

constexpr double kNull = 1e308;

tTableQuery* Query()
{
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : tDesktop::Client();
    return client ? client->TableQuery() : nullptr;
}

bool IsValue(double component) { return component < kNull && component > -kNull; }

// A null component stays null: negating it would make a value of it.
void Negate(double& component)
{
    if (IsValue(component)) component = -component;
}

// The start moves to the former end along the delta; a null start or delta leaves it as it is.
void MoveStart(double& start, double delta)
{
    if (IsValue(start) && IsValue(delta)) start += delta;
}

} // namespace

void ReverseVector(tRecordHandle record)
{
    tTableType type = record.TableType();
    long pairID = record.recordID;
    if (type == ttVector) {
        tTableQuery* query = Query();
        tVectorTbl vector{};
        if (!query || !query->RowData(ttVector, record.recordID, &vector)) return;
        pairID = vector.PointObsPairID;
        type = ttPointObsPair;
    }
    if (type != ttPointObsPair) return;

    // The vector rows of the pair: each keeps its start's earth-centred position beside its deltas
    // (DeltaNorth, DeltaEast, DeltaUp hold X, Y, Z of the from end, as the baseline results and
    // the vector importers store it), so the start moves to the former end before the deltas turn.
    {
        tVectorRS vectors;
        const tString sql = vectors.QueryByParentSQL(pairID, static_cast<tTableType>(-1), 1);
        vectors.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (vectors.MoveFirst(); !vectors.IsEOF(); vectors.MoveNext()) {
            vectors.Edit();
            tVectorTbl& row = vectors.RowData();
            MoveStart(row.DeltaNorth, row.DeltaX);
            MoveStart(row.DeltaEast, row.DeltaY);
            MoveStart(row.DeltaUp, row.DeltaZ);
            Negate(row.DeltaX);
            Negate(row.DeltaY);
            Negate(row.DeltaZ);
            vectors.Update();
        }
        vectors.Close();
    }
    tPointObsPairRS pairs;
    pairs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (pairs.SeekByHandle(pairID)) {
        pairs.Edit();
        tPointObsPairTbl& pair = pairs.RowData();
        std::swap(pair.PtObsID1, pair.PtObsID2);
        pair.fUserReversed = 1;
        pairs.Update();
    }
    pairs.Close();
}
