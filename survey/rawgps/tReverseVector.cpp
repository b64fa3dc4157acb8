#include "survey/rawgps/tReverseVector.h"

#include "components/desktopfw/app/tDesktop.h"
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

// A null component stays null: negating it would make a value of it.
void Negate(double& component)
{
    if (component < kNull && component > -kNull) component = -component;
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

    // The vector rows of the pair. Their start is the pair's first point observation, so only
    // the deltas change; the rows hold no start position of their own.
    {
        tVectorRS vectors;
        const tString sql = vectors.QueryByParentSQL(pairID, static_cast<tTableType>(-1), 1);
        vectors.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (vectors.MoveFirst(); !vectors.IsEOF(); vectors.MoveNext()) {
            vectors.Edit();
            tVectorTbl& row = vectors.RowData();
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
