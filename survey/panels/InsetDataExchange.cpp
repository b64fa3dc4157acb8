/*
 * Moves survey record values between dialog controls and variables, and answers two questions
 * about where coordinates came from. The text functions turn a coded value into a string and pass
 * it to Show, which writes while loading and does nothing while saving. DDX_PositiveLong and
 * DDX_ObservationStatus also carry input back into the caller's variables. SolutionText reads the
 * Solution table through Query, and HasUnadjustedCoordinates walks the point's coordinate rows and
 * judges each with SourcesAreAdjusted.
 */
#include "survey/panels/InsetDataExchange.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tTime.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ToolTip.h"

#include <cstdlib>
#include <string>

namespace inset_ddx {

// The marker for a missing time; it is compared for exact equality, so callers must pass this very
// value and not just a large one.
constexpr double kNullTime = 1e308;

// Writes the text into the control while loading.
void Show(CDataExchange* pDX, int id, const tString& text)
{
    if (!pDX || pDX->m_bSaveAndValidate) return;
    if (HWND hwnd = pDX->PrepareCtrl(id)) DDX_SetWindowText(hwnd, text);
}

tString Text(UINT number) { return tString(LoadStr(number)); }

tString NullText()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->NullString() : tString();
}

// Prefers the desktop's client and falls back to the internal one; the result is null when there
// is neither, which callers must check.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

tString ConfiguredTime(double seconds)
{
    tString text;
    DDX_ConvertConfiguredTime(tGPSTime(seconds), text);
    return text;
}

} // namespace inset_ddx

void DDX_SolutionText(CDataExchange* pDX, int id, long solutionID)
{
    // Returning here keeps the text the control already has, unlike an id without a row, which
    // writes an empty text.
    if (solutionID == 0) return;
    inset_ddx::Show(pDX, id, SolutionText(solutionID));
}

void DDX_SolutionTypeText(CDataExchange* pDX, int id, int type, int frequency)
{
    if (type == 0 || frequency == 0) return;
    inset_ddx::Show(pDX, id, tSolutionConverter::Description(static_cast<tSolutionType>(type), static_cast<tSolutionFrequency>(frequency)));
}

void DDX_LongText(CDataExchange* pDX, int id, long value)
{
    using inset_ddx::Text;
    // Negative values below -2 have no text of their own and go through the converter like
    // positive ones.
    inset_ddx::Show(pDX, id, value == -2 ? Text(61344) : value == -1 ? Text(61345) : value == 0 ? Text(320)
                                                                                               : tConvert::Long(static_cast<tSurveyFieldTypes>(9), value));
}

void DDX_ModeText(CDataExchange* pDX, int id, int mode)
{
    // Indexed by mode, so the order matters: mode 3 gives string 2262. A mode outside 0 to 5,
    // other than -2, writes an empty text and so clears the control.
    static const UINT texts[] = {50430, 50423, 50424, 2262, 2263, 2264};
    tString text;
    if (mode == -2) text = inset_ddx::Text(50425);
    else if (mode >= 0 && mode <= 5) text = inset_ddx::Text(texts[mode]);
    inset_ddx::Show(pDX, id, text);
}

void DDX_FieldMethodText(CDataExchange* pDX, int id, int method)
{
    // The strings are numbered in the order of the methods: method 0 loads 50426 and method 6
    // loads 50432.
    inset_ddx::Show(pDX, id, method >= 0 && method <= 6 ? inset_ddx::Text(50426 + static_cast<UINT>(method)) : tString());
}

void DDX_TwoStateText(CDataExchange* pDX, int id, int value)
{
    inset_ddx::Show(pDX, id, value == 0 ? inset_ddx::Text(59463) : value == 1 ? inset_ddx::Text(76) : tString());
}

void DDX_OneTwoText(CDataExchange* pDX, int id, int value)
{
    inset_ddx::Show(pDX, id, value == 1 ? inset_ddx::Text(61310) : value == 2 ? inset_ddx::Text(61311) : tString());
}

void DDX_LongOrNull(CDataExchange* pDX, int id, long value)
{
    if (value == 0) {
        inset_ddx::Show(pDX, id, inset_ddx::NullText());
        return;
    }
    // The exchange works on a local copy, so a saving pass leaves the caller's value as it was.
    long shown = value;
    DDX_Text(pDX, id, shown);
}

void DDX_TimeSpan(CDataExchange* pDX, int id, CToolTipCtrl* tips, double start, double end)
{
    using namespace inset_ddx;
    if (!pDX || pDX->m_bSaveAndValidate) return;
    // Both times are needed for a span; the text joins the span with the start time.
    if (start != kNullTime && end != kNullTime)
        Show(pDX, id, tString(Format(LoadStr(50433), tConvert::GPSTimeSpan(start, end).GetString(), ConfiguredTime(start).GetString())));
    else
        Show(pDX, id, NullText());
    CWnd* control = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!tips || !tips->GetSafeHwnd() || !control) return;
    // Removing the old tool first keeps repeated loading from adding the control twice, and drops
    // a stale tip when the end is now missing. The tip depends on the end alone.
    tips->DelTool(control);
    if (end != kNullTime) tips->AddTool(control, Format(LoadStr(50434), ConfiguredTime(end).GetString()));
}

void DDX_PositiveLong(CDataExchange* pDX, int id, long& value)
{
    DDX_LongOfType(pDX, id, 9, value, 0);
    // The sign is dropped after the exchange has stored the number, so an entry of -3 is saved as
    // 3.
    if (pDX && pDX->m_bSaveAndValidate && value < 0) value = std::labs(value);
}

void DDX_ObservationStatus(CDataExchange* pDX, int id, long& status, long& observationClass)
{
    if (!pDX) return;
    HWND hwnd = pDX->PrepareCtrl(id);
    auto* combo = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(id) : nullptr);
    if (!hwnd || !combo) return;
    if (!pDX->m_bSaveAndValidate) {
        // Status 1 goes before the class: status 1 with class 1 selects entry 2.
        combo->SetCurSel(status == 1 ? 2 : observationClass == 1 ? 1 : 0);
        return;
    }
    switch (combo->GetCurSel()) {
    case 0:
    case 1:
        observationClass = combo->GetCurSel();
        // Just the disabled status is lifted. A status such as 3 survives the choice of entry 0 or
        // 1, because this box has no entry for it.
        if (status == 1) status = 0;
        break;
    case 2:
        status = 1;
        observationClass = 0;
        break;
    // Without a selection GetCurSel returns -1, and both values stay untouched.
    default:
        break;
    }
}

tString SolutionText(long solutionID)
{
    tTableQuery* query = inset_ddx::Query();
    const auto* row = query && solutionID ? static_cast<const tSolutionTbl*>(query->RowData(ttSolution, solutionID)) : nullptr;
    if (!row) return tString();
    return tSolutionConverter::Description(static_cast<tSolutionType>(row->SolutionType), static_cast<tSolutionFrequency>(row->SolutionFrequency));
}

bool SourcesAreAdjusted(long source1, long source2, long source3, bool ignoreThird)
{
    const tSourceReference first(source1), second(source2), third(source3);
    // One test has to hold for every source that counts. A mix, say one adjustment source and two
    // adjusted for calibration, fails all three tests and gives false.
    const auto all = [&](auto test) { return test(first) && test(second) && (ignoreThird || test(third)); };
    return all([](const tSourceReference& s) { return s.SourceIsAdjustment(); }) ||
           all([](const tSourceReference& s) { return s.SourceIsAdjustedForCalibration(); }) ||
           all([](const tSourceReference& s) { return static_cast<int>(s.SourceType()) == 57; });
}

void HasUnadjustedCoordinates(long pointID, bool& gridOrLocal, bool& global)
{
    gridOrLocal = false;
    global = false;
    // A database error ends the search quietly; the flags then keep what was found up to that
    // point.
    try {
        tNECoordinateRS grid;
        grid.Open(grid.QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1).GetString(), ado::adOpenStatic, ado::adLockOptimistic,
                  ado::adCmdText);
        for (grid.MoveFirst(); !grid.IsEOF(); grid.MoveNext()) {
            const tNECoordinateTbl& row = grid.RowData();
            if (row.ObservationStatus == 3) continue;
            if (!SourcesAreAdjusted(row.HorizSourceRefID, row.ElevationSourceRefID, row.EllipsoidHeightSourceRefID, false)) {
                // Further grid rows could not change the result, so the first hit ends the loop.
                gridOrLocal = true;
                break;
            }
        }
        grid.Close();
        tLLCoordinateRS geodetic;
        geodetic.Open(geodetic.QueryByParentSQL(pointID, static_cast<tTableType>(-1), 1).GetString(), ado::adOpenStatic,
                      ado::adLockOptimistic, ado::adCmdText);
        // This table can set either flag, so the loop runs until both are true or the rows end.
        for (geodetic.MoveFirst(); !geodetic.IsEOF() && !(gridOrLocal && global); geodetic.MoveNext()) {
            const tLLCoordinateTbl& row = geodetic.RowData();
            if (row.ObservationStatus == 3) continue;
            // A row without a coordinate system reference counts as global, and its ellipsoid
            // height source is left out of the test. With a reference it counts as grid or local,
            // and all three sources are tested.
            const bool noSystem = row.CSIBReference == 0;
            if (!SourcesAreAdjusted(row.HorizSourceRefID, row.ElevationSourceRefID, row.EllipsoidHeightSourceRefID, noSystem))
                (noSystem ? global : gridOrLocal) = true;
        }
        geodetic.Close();
    } catch (const _com_error&) {
    }
}
