/*
 * Shows one stored coordinate record of a point in a panel, lets the user edit it or convert it
 * between grid, local and global form, and writes the result back. ReloadData copies the row from
 * either coordinate table into the common Row m_row, LoadGroup passes it to m_coordGroup, and
 * UpdateUI with DoDataExchange carries it to the controls. In the other direction SaveData
 * compares the group with m_row to find the changed components, and Store writes them inside an
 * undo step and reads the record back. Since m_row is the reference for that comparison, it has to
 * match the stored record after each load and store.
 */
#include "survey/panels/tCoordinateInset.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Messages.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/shell/tKeyedInSource.h"

#include <cmath>
#include <string>

namespace coordinate_inset {

// These control IDs are repeated as literals in the message map, so a change here needs the same
// change there.
constexpr int kStatus = 1654;
constexpr int kQualities[3] = {1810, 1808, 1809};
constexpr int kValues[3] = {1445, 1446, 1447};
// The second vertical value of the coordinate group (the height in grid form, the elevation in
// the geographic forms).
constexpr int kSecondValue = 1450;
// The order is that of the combo's selection index, which UpdateUI sets from status and usage and
// OnStatusChanged checks against 0 to 2.
constexpr UINT kStatusTexts[3] = {65, 50163, 67};
constexpr UINT kMixedSources = 2219;
// In the order grid, local, global, as UpdateUI indexes it for the caption.
constexpr UINT kKindTexts[3] = {2227, 2228, 2229};
constexpr UINT kHorizontalLine = 2230, kElevationLine = 2231, kHeightLine = 2232;
constexpr UINT kStoreUndo = 50066;
constexpr UINT kDeleteUndo = 50450;
constexpr UINT kImportFilePrefix = 50358;
// The number of leading characters of a source description that SetupToolbar compares with the
// whole prefix text. A prefix of another length would never match a longer description, so this
// must follow the resource text.
constexpr std::size_t kImportFilePrefixLength = 20;

// Prefers the desktop's client and falls back to the internal one. The result can still be null,
// which Query and UpdateUI test for.
KodrinClient* Client()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client : KodrinClient::InternalClient();
}

tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

// Copies the columns both tables share. It fixes the index order used for quality, source and
// changed throughout: 0 horizontal, 1 elevation, 2 ellipsoid height. The two horizontal values
// have different column names in each table, so FromNE and FromLL add them.
template <class Table>
tCoordinateInset::Row FromTable(const Table& t, long id)
{
    tCoordinateInset::Row r;
    r.id = id;
    r.pointID = t.PointID;
    r.elevation = t.Elevation;
    r.height = t.EllipsoidHeight;
    r.quality[0] = t.HorizontalQuality;
    r.quality[1] = t.ElevationQuality;
    r.quality[2] = t.EllipsoidHeightQuality;
    r.source[0] = t.HorizSourceRefID;
    r.source[1] = t.ElevationSourceRefID;
    r.source[2] = t.EllipsoidHeightSourceRefID;
    r.csib = t.CSIBReference;
    r.status = t.ObservationStatus;
    r.usage = t.CoordinateUsage;
    return r;
}

tCoordinateInset::Row FromNE(const tNECoordinateTbl& t)
{
    tCoordinateInset::Row r = FromTable(t, t.NECoordinateID);
    r.first = t.Northing;
    r.second = t.Easting;
    return r;
}

tCoordinateInset::Row FromLL(const tLLCoordinateTbl& t)
{
    tCoordinateInset::Row r = FromTable(t, t.LLCoordinateID);
    r.first = t.Latitude;
    r.second = t.Longitude;
    return r;
}

// The reverse of FromTable. The record ID and the two horizontal values are left to ToNE and ToLL;
// IDs and flags are narrowed to the 32-bit columns.
template <class Table>
void ToTable(const tCoordinateInset::Row& r, Table& t)
{
    t.PointID = static_cast<std::int32_t>(r.pointID);
    t.Elevation = r.elevation;
    t.EllipsoidHeight = r.height;
    t.HorizontalQuality = r.quality[0];
    t.ElevationQuality = r.quality[1];
    t.EllipsoidHeightQuality = r.quality[2];
    t.HorizSourceRefID = static_cast<std::int32_t>(r.source[0]);
    t.ElevationSourceRefID = static_cast<std::int32_t>(r.source[1]);
    t.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(r.source[2]);
    t.CSIBReference = static_cast<std::int32_t>(r.csib);
    t.ObservationStatus = static_cast<std::int32_t>(r.status);
    t.CoordinateUsage = static_cast<std::int32_t>(r.usage);
}

tNECoordinateTbl ToNE(const tCoordinateInset::Row& r)
{
    tNECoordinateTbl t{};
    ToTable(r, t);
    t.NECoordinateID = static_cast<std::int32_t>(r.id);
    t.Northing = r.first;
    t.Easting = r.second;
    return t;
}

tLLCoordinateTbl ToLL(const tCoordinateInset::Row& r)
{
    tLLCoordinateTbl t{};
    ToTable(r, t);
    t.LLCoordinateID = static_cast<std::int32_t>(r.id);
    t.Latitude = r.first;
    t.Longitude = r.second;
    return t;
}

// The stored row of a coordinate record; false when there is none.
bool ReadRow(tTableType type, long id, tCoordinateInset::Row& row)
{
    tTableQuery* query = Query();
    // An ID of 0 counts as no record. On failure row stays untouched, so a caller can keep what it
    // had.
    const void* data = query && id ? query->RowData(type, id) : nullptr;
    if (!data) return false;
    // Any type other than ttNECoordinate is read as a latitude/longitude row, so the handle must
    // be of one of these two tables.
    row = type == ttNECoordinate ? FromNE(*static_cast<const tNECoordinateTbl*>(data))
                                 : FromLL(*static_cast<const tLLCoordinateTbl*>(data));
    return true;
}

// The row as the database holds it now (past any cache of the table query).
bool StoredRow(tTableType type, long id, tCoordinateInset::Row& row)
{
    if (id == 0) return false;
    if (type == ttNECoordinate) {
        // Reads into a local table row first, so a failed read leaves the caller's row as it was.
        tNECoordinateTbl t{};
        if (!tAccessTable(ttNECoordinate).Read(id, &t)) return false;
        row = FromNE(t);
    } else {
        tLLCoordinateTbl t{};
        if (!tAccessTable(ttLLCoordinate).Read(id, &t)) return false;
        row = FromLL(t);
    }
    return true;
}

// The tolerance is absolute below a magnitude of 1 and relative to a above it: 1e-12 for an angle
// of 0.8, but 5e-6 for a northing of 5000000. The test for equality comes first, so identical
// values pass whatever their size.
bool Near(double a, double b) { return a == b || std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(a)); }

// Whether the stored row holds what was written (angles go through the database's units).
bool Holds(const tCoordinateInset::Row& stored, const tCoordinateInset::Row& written)
{
    // Qualities, sources, IDs and flags must match exactly; the four measured values go through
    // Near. The record ID is not compared, because a new record gets its ID only on writing.
    for (int i = 0; i < 3; ++i)
        if (stored.quality[i] != written.quality[i] || stored.source[i] != written.source[i]) return false;
    return stored.pointID == written.pointID && stored.csib == written.csib && stored.status == written.status &&
           stored.usage == written.usage && Near(stored.first, written.first) && Near(stored.second, written.second) &&
           Near(stored.elevation, written.elevation) && Near(stored.height, written.height);
}

tString Description(long source) { return tSourceReference(source).Description(); }

tString Line(UINT label, long source)
{
    return tString(LoadStr(label)) + tString(": ") + Description(source);
}

// The group of a row: the position as the record holds it.
void Seed(tCoordGroup& group, const tCoordinateInset::Row& r, bool grid)
{
    // The third value of the position differs by form: a grid position carries the elevation and
    // takes the height separately, a geographic one carries the height and takes the elevation
    // separately. A csib other than 0 marks the geographic position as local.
    if (grid)
        group.InitCoordGroupDisplay(tNEE(r.first, r.second, r.elevation), r.height);
    else
        group.InitCoordGroupDisplay(tLLH(r.first, r.second, r.height), r.csib != 0, r.elevation);
}

// Exists for its side effect: its initialiser registers the creator during static initialisation,
// before any panel can ask for the inset by name.
const bool registered = (tCoordinateInset::Register(), true);

} // namespace coordinate_inset

IMPLEMENT_DYNAMIC(tCoordinateInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tCoordinateInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(1513, OnDisplayTypeChanged)
    ON_BN_CLICKED(1691, OnDisplayTypeChanged)
    ON_BN_CLICKED(1413, OnDisplayTypeChanged)
    ON_BN_CLICKED(1692, OnDisplayTypeChanged)
    ON_CBN_SELCHANGE(1512, OnSaveAsChanged)
    ON_BN_CLICKED(1810, OnQualityClicked)
    ON_BN_CLICKED(1808, OnQualityClicked)
    ON_BN_CLICKED(1809, OnQualityClicked)
    ON_CBN_SELCHANGE(1654, OnStatusChanged)
END_MESSAGE_MAP()

void tCoordinateInset::Register()
{
    tSurveyInsetCreators::Register("tCoordinateInset",
                                   [](const tSurveyInsetArgs& args) -> tSurveyInset* { return new tCoordinateInset(args.handle); });
}

tCoordinateInset::tCoordinateInset(const tRecordHandle& handle) : tSurveyDataInset(IDD_COORDINATE_INSET, handle)
{
    m_coordGroup.SetParent(this);
}

tCoordinateInset::~tCoordinateInset() = default;

// The table decides first, and csib separates the two geographic kinds: 0 is global, anything else
// local. A kind is one more than the matching form of the coordinate group, hence the Kind() - 1
// elsewhere.
int tCoordinateInset::Kind() const
{
    if (IsGrid()) return kGridKind;
    return m_row.csib == 0 ? kGlobalKind : kLocalKind;
}

// Returns 0 and leaves the members as they were when the record can't be read. m_row is set before
// the rest because Kind() and the point lookup depend on it.
int tCoordinateInset::ReloadData()
{
    using namespace coordinate_inset;
    Row row;
    if (!ReadRow(RecordHandle().TableType(), RecordHandle().recordID, row)) return 0;
    m_row = row;
    tTableQuery* query = Query();
    const void* point = query ? query->RowData(ttPoint, m_row.pointID) : nullptr;
    m_point = point ? *static_cast<const tZorPointTbl*>(point) : tZorPointTbl{};
    // The edited copies start equal to the row, so SaveData sees a status change only after the
    // combo has altered them.
    m_editedStatus = m_row.status;
    m_editedClass = m_row.usage;
    // The sources are passed as horizontal, height, elevation, which is not the array order.
    m_readOnly = SourcesAreAdjusted(m_row.source[0], m_row.source[2], m_row.source[1], Kind() == kGlobalKind);
    HasUnadjustedCoordinates(m_row.pointID, m_gridOrLocalExists, m_globalExists);
    m_loaded = true;
    return 1;
}

void tCoordinateInset::InitialiseUI()
{
    using namespace coordinate_inset;
    // A window made before the framework loaded the record reads it now.
    if (!m_loaded) ReloadData();
    if (!m_toolTips.GetSafeHwnd()) m_toolTips.Create(this);
    m_coordGroup.SetReadOnly(m_readOnly);
    m_coordGroup.SetToolTip(&m_toolTips);
    // Filled only while empty, so a second initialisation does not double the entries.
    // DoDataExchange leaves the status alone until the list has been filled.
    if (m_statusCombo.GetSafeHwnd() && m_statusCombo.GetCount() == 0)
        for (UINT text : kStatusTexts) m_statusCombo.AddString(LoadStr(text));
    LoadGroup();
    // The record is first stored in its own form and shown in the form of the other panels.
    m_coordGroup.SetSaveAsDisplay(Kind() - 1);
    const tDisplaySettings* settings = tDisplaySettings::Global();
    // Without display settings the record is shown in its own form.
    m_coordGroup.SetCoordGroupDisplay(settings ? static_cast<int>(settings->CoordinateDisplay()) : Kind() - 1);
    tSurveyDataInset::InitialiseUI();
}

// When the record can't be read, the group keeps its present content, but the base class still
// refreshes.
void tCoordinateInset::ReloadUI()
{
    if (ReloadData()) LoadGroup();
    tSurveyDataInset::ReloadUI();
}

// Fills the group from m_row and m_point, so both must be current before the call. A component is
// marked fixed only when the point's field for it names this record's kind and its quality here is
// 0; a grid record with quality 0 is not fixed if the point takes that component from the global
// kind.
void tCoordinateInset::LoadGroup()
{
    m_coordGroup.SetHorizontalQuality(m_row.quality[0]);
    m_coordGroup.SetElevationQuality(m_row.quality[1]);
    m_coordGroup.SetHeightQuality(m_row.quality[2]);
    m_coordGroup.SetNoWGSElevation(!tSourceReference(m_row.source[0]).SourceIsAdjustment());
    coordinate_inset::Seed(m_coordGroup, m_row, IsGrid());
    const int kind = Kind();
    m_coordGroup.SetHorizFixed(m_point.NetworkFlowOut == kind && m_row.quality[0] == 0);
    m_coordGroup.SetElevationFixed(m_point.FlowOut2 == kind && m_row.quality[1] == 0);
    m_coordGroup.SetHeightFixed(m_point.FlowOut3 == kind && m_row.quality[2] == 0);
}

// Elevation is left out for a global record, because Store writes source 0 for it. Sources 7, 0, 7
// therefore count as equal for a global record but as different for a grid one.
bool tCoordinateInset::SourcesDiffer() const
{
    if (m_row.source[0] != m_row.source[2]) return true;
    return Kind() != kGlobalKind && m_row.source[1] != m_row.source[0];
}

void tCoordinateInset::UpdateUI()
{
    using namespace coordinate_inset;
    // Status 1 takes precedence over usage: status 1 with usage 1 selects entry 2, status 0 with
    // usage 1 selects entry 1.
    if (m_statusCombo.GetSafeHwnd()) m_statusCombo.SetCurSel(m_row.status == 1 ? 2 : m_row.usage == 1 ? 1 : 0);

    const int kind = Kind();
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
    // The three flags stand for grid, local and global. When the point has unadjusted records on
    // both sides, a global record can't be saved as grid or local, nor a grid or local one as
    // global; changing between grid and local stays possible.
    if (m_gridOrLocalExists && m_globalExists) {
        if (kind == kGlobalKind)
            m_coordGroup.DisableSaveAs(true, true, false);
        else
            m_coordGroup.DisableSaveAs(false, false, true);
    } else if (projection && projection->DefaultProjectionWithUninitialisedLatLongOrigin()) {
        // With such a projection each form but the record's own is disabled, so no conversion can
        // be started.
        m_coordGroup.DisableSaveAs(kind != kGridKind, kind != kLocalKind, kind != kGlobalKind);
    } else {
        m_coordGroup.DisableSaveAs(false, false, false);
    }

    const bool differ = SourcesDiffer();
    const UINT kindText = IsGrid() ? kKindTexts[0] : kind == kGlobalKind ? kKindTexts[2] : kKindTexts[1];
    Caption(tString(LoadStr(kindText)) + tString(": ") + (differ ? tString(LoadStr(kMixedSources)) : Description(m_row.source[0])));
    // Cleared first, so that no old tip remains once the sources agree again.
    m_titleTip = tString();
    if (differ) {
        // The lines follow the order of the values in each form: horizontal, elevation, height for
        // grid; horizontal, height, elevation for local; a global record gets no elevation line.
        tString tip = Line(kHorizontalLine, m_row.source[0]);
        if (IsGrid()) tip += tString("\r\n") + Line(kElevationLine, m_row.source[1]);
        tip += tString("\r\n") + Line(kHeightLine, m_row.source[2]);
        if (kind == kLocalKind) tip += tString("\r\n") + Line(kElevationLine, m_row.source[1]);
        m_titleTip = tip;
    }
    tSurveyDataInset::UpdateUI();
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void tCoordinateInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace coordinate_inset;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStatus);
    for (int id : kQualities) DDX_AutoDisable(pDX, id);
    // Attached once, on the first exchange that finds the control; DDX_Control must not subclass
    // the same window twice.
    if (!m_statusCombo.GetSafeHwnd() && GetDlgItem(kStatus)) DDX_Control(pDX, kStatus, m_statusCombo);
    if (m_statusCombo.GetSafeHwnd() && m_statusCombo.GetCount() > 0) DDX_ObservationStatus(pDX, kStatus, m_editedStatus, m_editedClass);
    // Values always go out to the controls, but are read back only when the shown form is also the
    // one to be stored. During a conversion the edits still hold text of the old form, and the
    // group's own values are used instead.
    if (!pDX->m_bSaveAndValidate || m_coordGroup.SaveAs() == m_coordGroup.Display()) m_coordGroup.DDX(pDX, false);
}

// Marks what differs from the stored record and has Store write it. It returns 1 even after a
// failed store, having first put the controls back to the stored record.
int tCoordinateInset::SaveData()
{
    // A conversion leaves all three set, since every component is then written anew in another
    // form.
    bool changed[3] = {true, true, true};  // horizontal, elevation, height
    if (!m_converting) {
        // The record's position in the shown form, reached the same way as the group's.
        tCoordGroup stored;
        // Seeding a second group from m_row sends the stored values through the same conversions
        // as the shown ones, so exact comparison works. In grid form, an elevation edited from 100
        // to 101 gives false, true, false, and only the elevation gets a new source.
        coordinate_inset::Seed(stored, m_row, IsGrid());
        const tCoordGroup& g = m_coordGroup;
        const bool q[3] = {g.HorizontalQuality() != m_row.quality[0], g.ElevationQuality() != m_row.quality[1],
                           g.HeightQuality() != m_row.quality[2]};
        switch (g.Display()) {
        case tCoordGroup::kGrid: {
            double h = 0, rh = 0;
            const tNEE a = g.NEE(&h), r = stored.NEE(&rh);
            changed[0] = a.North() != r.North() || a.East() != r.East() || q[0];
            changed[1] = a.Elevation() != r.Elevation() || q[1];
            changed[2] = h != rh || q[2];
            break;
        }
        case tCoordGroup::kLocal: {
            double e = 0, re = 0;
            const tLLH a = g.Local(&e), r = stored.Local(&re);
            changed[0] = a.Latitude() != r.Latitude() || a.Longitude() != r.Longitude() || q[0];
            changed[1] = e != re || q[1];
            changed[2] = a.Height() != r.Height() || q[2];
            break;
        }
        default: {
            const tLLH a = g.WGS(), r = stored.WGS();
            changed[0] = a.Latitude() != r.Latitude() || a.Longitude() != r.Longitude() || q[0];
            // The global form has no elevation to edit.
            changed[1] = false;
            changed[2] = a.Height() != r.Height() || q[2];
            break;
        }
        }
    }
    const bool statusChanged = m_editedStatus != m_row.status || m_editedClass != m_row.usage;
    // A change of status alone also goes on to Store, which then keeps the three sources.
    if (!changed[0] && !changed[1] && !changed[2] && !statusChanged) return 1;

    bool stored = false;
    {
        // The block ends the update action before the controls are restored below.
        tPWUpdateAction update(2);
        stored = Store(m_coordGroup.SaveAs(), changed);
    }
    if (!stored) {
        // Nothing was written: the inset shows the record as it is stored.
        m_editedStatus = m_row.status;
        m_editedClass = m_row.usage;
        LoadGroup();
        m_coordGroup.SetSaveAsDisplay(Kind() - 1);
        if (GetSafeHwnd()) UpdateUI();
    }
    return 1;
}

// Writes the group in the given form and adopts the written record. Any failure unwinds the undo
// step and returns false with m_row and the record handle unchanged, which SaveData relies on when
// it restores the controls.
bool tCoordinateInset::Store(int form, const bool changed[3])
{
    using namespace coordinate_inset;
    tPanelUndoAction undo(this, kStoreUndo, 1);
    tRecordWriter2 writer;
    // The keyed-in source inside the step: a store that fails leaves no new source behind.
    long keyedIn = 0;
    try {
        if (changed[0] || changed[1] || changed[2]) keyedIn = KeyedInSourceReference();
    } catch (const _com_error&) {
        keyedIn = 0;
    }
    // Changed values are not written without a source to attribute them to.
    if ((changed[0] || changed[1] || changed[2]) && keyedIn == 0) {
        undo.Unwind();
        return false;
    }
    long sources[3];
    // Unchanged components keep their source: with only the height changed, sources 7, 7, 7 become
    // 7, 7 and the keyed-in one.
    for (int i = 0; i < 3; ++i) sources[i] = changed[i] ? keyedIn : m_row.source[i];
    // Starts from the stored row, so the record and point IDs, and the elevation in global form,
    // carry over.
    Row row = m_row;
    const tCoordGroup& g = m_coordGroup;
    if (form == tCoordGroup::kGrid) {
        double height = kNullDouble;
        const tNEE nee = g.NEE(&height);
        row.first = nee.North();
        row.second = nee.East();
        row.elevation = nee.Elevation();
        row.height = height;
        row.csib = -1;
    } else if (form == tCoordGroup::kLocal) {
        double elevation = kNullDouble;
        const tLLH llh = g.Local(&elevation);
        row.first = llh.Latitude();
        row.second = llh.Longitude();
        row.height = llh.Height();
        row.elevation = elevation;
        row.csib = -1;
    } else {
        const tLLH llh = g.WGS();
        row.first = llh.Latitude();
        row.second = llh.Longitude();
        row.height = llh.Height();
        // This 0 is what makes Kind() report global; the other two forms store -1.
        row.csib = 0;
    }
    row.quality[0] = g.HorizontalQuality();
    row.quality[1] = form == tCoordGroup::kGlobal ? 4 : g.ElevationQuality();
    row.quality[2] = g.HeightQuality();
    for (int i = 0; i < 3; ++i) row.source[i] = sources[i];
    if (form == tCoordGroup::kGlobal) row.source[1] = 0;
    row.status = m_editedStatus;
    row.usage = m_editedClass;

    const bool toGrid = form == tCoordGroup::kGrid;
    const tTableType target = toGrid ? ttNECoordinate : ttLLCoordinate;
    // Only a change between grid and geographic moves the record to the other table. Local to
    // global stays in ttLLCoordinate and updates the record in place, while grid to local needs a
    // new record, so the ID is cleared.
    const bool changesTable = toGrid != IsGrid();
    if (changesTable) row.id = 0;

    bool ok = false;
    tRecordHandle written;
    try {
        // The new record first: when it cannot be written the old one is still there.
        const int updated = toGrid ? writer.Update(ToNE(row)) : writer.Update(ToLL(row));
        written = writer.LastCoordinateModified();
        Row back;
        // The order matters: StoredRow fills back only if the writer reports success and names a
        // record of the expected table, and the comparison below needs back.
        ok = updated && written.recordID != 0 && written.TableType() == target && StoredRow(target, written.recordID, back);
        if (ok) {
            Row expected = row;
            expected.id = written.recordID;
            // The point is taken out of Holds here and checked on its own below: the written
            // record must still belong to the point of the old one.
            expected.pointID = back.pointID;
            // A WGS-84 record has no elevation: the writer keeps none.
            if (form == tCoordGroup::kGlobal) expected.elevation = back.elevation;
            ok = Holds(back, expected) && back.pointID == m_row.pointID;
        }
        if (ok && changesTable) {
            auto* sheet = dynamic_cast<tSurveyDataInsetSheet*>(GetParent());
            if (sheet) sheet->IgnoreCRUDEvents = true;
            // IsGrid(), m_row and the handle still describe the old record here, because they are
            // replaced only after success. That is why the old row is deleted, and looked up
            // again, in its own table.
            if (IsGrid())
                writer.Delete(ToNE(m_row));
            else
                writer.Delete(ToLL(m_row));
            if (sheet) sheet->IgnoreCRUDEvents = false;
            Row gone;
            ok = !StoredRow(RecordHandle().TableType(), m_row.id, gone);
            if (ok) writer.UpdatePoint(m_row.pointID);
        }
    } catch (const _com_error&) {
        ok = false;
    }
    if (!ok) {
        undo.Unwind();
        return false;
    }
    // The handle changes before LoadGroup runs, because Kind() takes the table from it.
    RecordHandle(written);
    StoredRow(target, written.recordID, row);
    m_row = row;
    // The point was recomputed: its best values and the records it has now.
    tAccessTable(ttPoint).Read(m_row.pointID, &m_point);
    HasUnadjustedCoordinates(m_row.pointID, m_gridOrLocalExists, m_globalExists);
    // The group holds the record as stored now (angles as the database gives them back).
    LoadGroup();
    return true;
}

void tCoordinateInset::OnDisplayTypeChanged()
{
    // Takes over typed text while the group is still in the old form; after the switch it would be
    // read as values of the new one.
    UpdateData(TRUE);
    m_coordGroup.SetCoordGroupDisplay(-1);
    UpdateUI();
}

void tCoordinateInset::OnSaveAsChanged()
{
    const int before = m_coordGroup.SaveAs();
    m_coordGroup.SetSaveAsDisplay(-1);
    const int after = m_coordGroup.SaveAs();
    // Choosing the form already in use stores nothing.
    if (!GetSafeHwnd() || after == before) return;
    // SaveData reads this flag and then treats each component as changed; without it, a conversion
    // with no edits would be seen as nothing to save.
    m_converting = true;
    Save(false);
    m_converting = false;
    // Shows the form just saved. After a failed store SaveData has already set the save form back,
    // so the display returns to the record's own form.
    m_coordGroup.SetCoordGroupDisplay(m_coordGroup.SaveAs());
    UpdateUI();
}

void tCoordinateInset::OnQualityClicked()
{
    m_coordGroup.UpdateQualities();
    // A new quality alone counts as a change in SaveData, so its component also gets the keyed-in
    // source.
    Save(false);
    UpdateUI();
}

void tCoordinateInset::OnStatusChanged()
{
    // The selection is only checked here; it reaches m_editedStatus and m_editedClass through
    // DoDataExchange. No selection gives -1 and ends the handler.
    const int selected = m_statusCombo.GetSafeHwnd() ? m_statusCombo.GetCurSel() : -1;
    if (selected < 0 || selected > 2) return;
    Save(false);
    UpdateUI();
}

// Gives the index of the component being edited, in the order of the quality and source arrays, or
// -1 unless the focus is in a visible, enabled and writable edit directly on this inset.
int tCoordinateInset::FocusedComponent() const
{
    using namespace coordinate_inset;
    CWnd* focus = CWnd::GetFocus();
    auto* edit = dynamic_cast<CEdit*>(focus);
    if (!edit || edit->GetParent() != this || !edit->IsWindowEnabled() || !edit->IsWindowVisible() || edit->IsReadOnly())
        return -1;
    const int id = edit->GetDlgCtrlID();
    // The edits hold the components of the form shown: the third the elevation in grid form and
    // the height in the geographic forms, the second vertical value the other one.
    const bool grid = m_coordGroup.Display() == tCoordGroup::kGrid;
    if (id == kValues[0] || id == kValues[1]) return 0;
    if (id == kValues[2]) return grid ? 1 : 2;
    if (id == kSecondValue) return grid ? 2 : 1;
    return -1;
}

// Replaces the focused component with the point's best value and its quality, then saves. In
// global form the whole position is replaced.
void tCoordinateInset::OnRevert()
{
    const int component = FocusedComponent();
    if (component < 0) return;
    tCoordGroup& g = m_coordGroup;
    int q[3] = {g.HorizontalQuality(), g.ElevationQuality(), g.HeightQuality()};
    const int best[3] = {m_point.HorizontalQuality, m_point.ElevationQuality, m_point.EllipsoidHeightQuality};
    q[component] = best[component];
    // Applies to all three qualities, not just the reverted one: 1, 3, 1 with a best elevation
    // quality of 2 becomes 0, 2, 0.
    for (int& quality : q)
        if (quality == 1) quality = 0;
    g.SetHorizontalQuality(q[0]);
    g.SetElevationQuality(q[1]);
    g.SetHeightQuality(q[2]);
    switch (g.Display()) {
    case tCoordGroup::kGrid: {
        double height = kNullDouble;
        tNEE nee = g.NEE(&height);
        if (component == 0) {
            nee.SetNorth(m_point.Northing);
            nee.SetEast(m_point.Easting);
        } else if (component == 1) {
            nee.SetElevation(m_point.Elevation);
        } else {
            height = m_point.EllipsoidHeight;
        }
        g.InitCoordGroupDisplay(nee, height);
        break;
    }
    case tCoordGroup::kLocal: {
        double elevation = kNullDouble;
        tLLH llh = g.Local(&elevation);
        if (component == 0) {
            llh.SetLatitude(m_point.Latitude);
            llh.SetLongitude(m_point.Longitude);
        } else if (component == 1) {
            elevation = m_point.Elevation;
        } else {
            llh.SetHeight(m_point.EllipsoidHeight);
        }
        g.InitCoordGroupDisplay(llh, true, elevation);
        break;
    }
    default: {
        // The whole best position of the point, as WGS-84.
        tTolvarWorldCoord world(-1L);
        world.AsNEE(tNEE(m_point.Northing, m_point.Easting, m_point.Elevation), m_point.EllipsoidHeight);
        g.InitCoordGroupDisplay(world.AsWGS(), false, kNullDouble);
        break;
    }
    }
    // Writes the reverted values to the edits before saving; otherwise the exchange could read the
    // old text back into the group.
    UpdateUI();
    Save(false);
    UpdateUI();
}

// Removes the record through a recordset and returns false when it isn't found, the delete fails
// or a COM error is thrown. Whether the point still uses the record is decided in
// EnableToolbarCommand, not here.
bool tCoordinateInset::Delete()
{
    using namespace coordinate_inset;
    tPanelUndoAction undo(this, kDeleteUndo, 1);
    bool deleted = false;
    try {
        tPacketRS rs(static_cast<int>(tTableQuery::TableIDFromTableType(RecordHandle().TableType())));
        rs.OpenTable(3);
        if (rs.SeekByHandle(RecordHandle().recordID)) deleted = SUCCEEDED(rs.Delete());
        rs.Close();
    } catch (const _com_error&) {
        deleted = false;
    }
    return deleted;
}

void tCoordinateInset::SetupToolbar(tCompactToolBar& toolbar)
{
    using namespace coordinate_inset;
    const std::string description = Description(m_row.source[0]).GetString();
    const std::string prefix = LoadStr(kImportFilePrefix);
    // The last test keeps an empty prefix from matching an empty description.
    const bool file = description.compare(0, kImportFilePrefixLength, prefix) == 0 && !prefix.empty();
    // The button count must agree with the indexes below: index 2 exists only for a source with
    // the import prefix.
    toolbar.SetButtons(nullptr, file ? 3 : 2);
    toolbar.SetButtonInfo(0, ID_REVERT_COMPONENT, 0, 7);
    toolbar.SetButtonInfo(1, ID_INSET_DELETE, 0, 1);
    if (file) toolbar.SetButtonInfo(2, ID_OPEN_SOURCE_FILE, 0, 8);
}

int tCoordinateInset::EnableToolbarCommand(UINT command)
{
    if (command == ID_REVERT_COMPONENT) return FocusedComponent() >= 0 ? 1 : 0;
    if (command == ID_INSET_DELETE) {
        const int kind = Kind();
        // Deleting is disabled as long as the point names this kind for at least one of its three
        // components.
        return m_point.NetworkFlowOut == kind || m_point.FlowOut2 == kind || m_point.FlowOut3 == kind ? 0 : 1;
    }
    return 1;
}

int tCoordinateInset::DoToolbarCommand(tCompactToolBar&, UINT command)
{
    switch (command) {
    case ID_INSET_DELETE:
        Delete();
        return 1;
    case ID_REVERT_COMPONENT:
        OnRevert();
        return 1;
    case ID_OPEN_SOURCE_FILE: {
        const tString path = tSourceReference(m_row.source[0]).FullPath();
        std::string failure;
        // An empty path does nothing; a document that can't be opened shows the text returned in
        // failure. The command counts as handled in both cases.
        if (!path.IsEmpty() && !win::openDocument(path.GetString(), failure))
            AfxMessageBox(failure.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    default:
        return 0;
    }
}
