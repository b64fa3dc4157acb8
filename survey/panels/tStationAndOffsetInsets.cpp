/*
 * Shows the StationAndOffset rows of a point, one inset for each row. The sheet asks the database
 * twice with the same statement: Serves to learn whether there is a row at all, and AddInsets to
 * create the insets. An inset gets only the row's handle; ReloadData fetches the row into a
 * member, and DoDataExchange formats the controls from it, so a reload has to come before the
 * exchange for current values to show.
 */
#include "survey/panels/tStationAndOffsetInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ResourceStrings.h"

namespace station_offset_insets {

constexpr long kStaticCursor = 3, kOptimisticLock = 3, kTableDirect = 512;
constexpr UINT kSheetCaption = 309, kGotoTip = 330, kGotoBitmap = 3039;

// Shared by Serves and AddInsets, so a point that Serves accepts and whose rows stay unchanged
// yields at least one inset.
tString Query(long pointID)
{
    tString sql;
    sql.Format("SELECT * FROM [StationAndOffset] WHERE PointID = %ld", pointID);
    return sql;
}

} // namespace station_offset_insets

IMPLEMENT_DYNAMIC(tStationAndOffsetInset, tSurveyInset)

tStationAndOffsetInset::tStationAndOffsetInset(const tRecordHandle& row)
    : tSurveyInset(IDD_STATION_AND_OFFSET_INSET, row)
{
}

tStationAndOffsetInset::~tStationAndOffsetInset() = default;

int tStationAndOffsetInset::ReloadData()
{
    KodrinClient* client = tDesktop::Client();
    // Without a desktop client the internal one is used, but it is asked for only after IsValid
    // agrees.
    if (!client && KodrinClient::IsValid()) client = KodrinClient::InternalClient();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    // With no client or query the member keeps its previous contents, all zero before the first
    // load, and the method still returns 1.
    if (query) query->RowData(ttStationAndOffset, RecordHandle().recordID, &m_row);
    return 1;
}

void tStationAndOffsetInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyInset::DoDataExchange(pDX);
    // Display only: nothing is read back from the controls when the dialog saves.
    if (pDX->m_bSaveAndValidate) return;
    // The exchange functions work on a copy, so the loaded row stays as ReloadData left it.
    tStationAndOffsetTbl row = m_row;
    DDX_CharArray(pDX, 1006, row.LineName, 256, 0x80);
    DDX_Stationing(pDX, 7575, row.Station, 0);
    DDX_CoordinateDelta(pDX, 7584, row.Offset, 0);
    DDX_ElevationDelta(pDX, 1298, row.DeltaElevation, 0);
}

IMPLEMENT_DYNAMIC(tStationAndOffsetInsetSheet, tSurveyInsetSheet)

tStationAndOffsetInsetSheet::tStationAndOffsetInsetSheet(const tRecordHandle& point) : tSurveyInsetSheet(point, 6)
{
    Caption(tString(LoadStr(station_offset_insets::kSheetCaption)));
}

tStationAndOffsetInsetSheet::~tStationAndOffsetInsetSheet() = default;

bool tStationAndOffsetInsetSheet::Serves(long pointID)
{
    using namespace station_offset_insets;
    tStationAndOffsetRS rs;
    rs.Open(Query(pointID).GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    rs.MoveFirst();
    // End of file straight after moving to the first row means that the query found none.
    const bool any = !rs.IsEOF();
    rs.Close();
    return any;
}

void tStationAndOffsetInsetSheet::AddInsets()
{
    using namespace station_offset_insets;
    tStationAndOffsetRS rs;
    rs.Open(Query(RecordHandle().recordID).GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        AddInset(new tStationAndOffsetInset(tRecordHandle(ttStationAndOffset, rs.RowData().StationAndOffsetID)));
    rs.Close();
}

void tStationAndOffsetInsetSheet::AddGotoButtons()
{
    GotoPanel().AddButton(ttPoint, station_offset_insets::kGotoTip, station_offset_insets::kGotoBitmap,
                          tString("tStationAndOffsetInset"), false);
}
