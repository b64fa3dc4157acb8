/*
 * Runs the entry of azimuths between two points: typed names become point ids, the azimuth is
 * worked out from the two grid positions when both have one, and an insert writes it to the
 * database. The members hold the state between messages and DoDataExchange moves it to and from
 * the controls, so the display and type handlers save the controls first, change members next and
 * reload last. The azimuth member stays in the stored type, and a view in the other type is
 * converted on loading. An insert passes through ValidateEntries and WriteAzimuth, whose changes
 * form one undo step, and then prepares the fields for the next azimuth.
 */
#include "survey/shell/tInsertAzimuthDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tRecordWriter.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/shell/tKeyedInSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace insert_azimuth {

// Control ids in the dialog's template, shared by the message map, the exchange and the handlers.
constexpr int kFromPoint = 9022;
constexpr int kToPoint = 1559;
constexpr int kAzimuth = 9023;
constexpr int kTypeList = 7627;
constexpr int kDisplayGrid = 9026;
constexpr int kDisplayGeodetic = 9027;
constexpr int kQuality = 9030;
constexpr int kInsert = 9028;
constexpr int kClose = 3;

// Texts.
constexpr unsigned kGridText = 76;
constexpr unsigned kAzimuthTypeNames = 22;  // "|Grid|Geodetic"
constexpr unsigned kNameMissing = 329;
constexpr unsigned kFromUnknown = 61362;
constexpr unsigned kFromNotPositioned = 1759;
constexpr unsigned kAzimuthMissing = 760;
constexpr unsigned kCreateToPoint = 59459;
constexpr unsigned kReplaceAzimuth = 59462;
constexpr unsigned kWriteFailed = 59464;

tString Text(unsigned number) { return tString(LoadStr(number)); }

// The azimuth member holds the value as the Azimuth row holds it, the data engine's convention
// (counter-clockwise from east), which the azimuth converter shows and the database stores as a
// bearing. The coordinate geometry answers and converts bearings (clockwise from north); the two
// meet through AzimuthFromBearing and BearingFromAzimuth.

// The geodetic entry of the type list: the second name of the azimuth type names (the desktop's
// table holds its grid text under 59463 for the converters).
tString GeodeticText()
{
    // The first character of the list is its separator. For "|Grid|Geodetic" the search from
    // position 1 finds the second bar at 5, no third bar follows, and the text from position 6 to
    // the end, "Geodetic", is returned. A list too short or without a second name gives the
    // English word.
    const std::string names = LoadStr(kAzimuthTypeNames);
    if (names.size() < 2)
        return "Geodetic";
    const char separator = names[0];
    const size_t second = names.find(separator, 1);
    if (second == std::string::npos)
        return "Geodetic";
    const size_t end = names.find(separator, second + 1);
    return tString(names.substr(second + 1, end == std::string::npos ? std::string::npos : end - second - 1).c_str());
}

// Null while the desktop has no client, so callers test the result before any lookup.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client->TableQuery() : nullptr;
}

// The point's grid position; false when it has no north or east.
bool GridPosition(long pointID, tNEE& position)
{
    // Point id 0 means no point is known for the typed name, and it counts as having no position.
    tTableQuery* query = Query();
    if (!query || pointID == 0)
        return false;
    const t3DCoord location = query->Location(pointID);
    if (IsNullDouble(location.X()) || IsNullDouble(location.Y()))
        return false;
    // The location has east in X and north in Y, whereas tNEE takes north first, so the two change
    // places here.
    position = tNEE(location.Y(), location.X(), location.Z());
    return true;
}

// Copies a name into a row's character field: at most 255 bytes, cut on a whole UTF-8 character.
void CopyName(char (&field)[256], const tString& name)
{
    std::memset(field, 0, sizeof field);
    // A name of 300 bytes starts with length 255. If a two-byte character occupies bytes 254 and
    // 255, byte 255 is a continuation byte, so length drops to 254 and the character is left out
    // whole. A name that fits skips the loop, and the cleared field provides the terminating zero.
    size_t length = std::min<size_t>(name.str().size(), sizeof field - 1);
    while (length > 0 && length < name.str().size() && (static_cast<unsigned char>(name.str()[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, name.str().data(), length);
}

tString Insert(unsigned number, const tString& first, const tString& second = tString())
{
    return Text(number).Replace("%1", first).Replace("%2", second);
}

// The azimuth row in the given direction, opened on the record set; false when there is none.
bool OpenAzimuth(tAzimuthRS& rs, long fromID, long toID)
{
    // The direction matters: swapping the two ids asks for the reverse row. The record set is left
    // open on the row found, with optimistic locking, so that WriteAzimuth can edit or delete it
    // in place.
    char sql[256];
    std::snprintf(sql, sizeof sql,
                  "SELECT * FROM [Azimuth] WHERE [Azimuth].FromPointID = %ld AND [Azimuth].ToPointID = %ld", fromID, toID);
    rs.Open(sql, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
    return !rs.IsEOF();
}

} // namespace insert_azimuth

void DDX_ModifiedPointID(CDataExchange* pDX, int id, long& pointID, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    // The text is read before DDX_PointID runs, so that it can be put back whatever that exchange
    // does to the edit. An edit the user has not changed leaves pointID as it is, which keeps an
    // id set by other means.
    tString typed;
    if (!DDX_GetModifiedText(hwnd, typed))
        return;
    DDX_PointID(pDX, id, pointID, flags);
    // The typed text stays as typed, marked changed so that the id follows it again on the next
    // exchange, and selected.
    DDX_SetModifiedText(hwnd, typed);
    if (auto* edit = dynamic_cast<CEdit*>(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(id) : nullptr))
        edit->SetSel(0, -1);
}

IMPLEMENT_DYNAMIC(tInsertAzimuthDlg, tDialog)

BEGIN_MESSAGE_MAP(tInsertAzimuthDlg, tDialog)
    ON_BN_CLICKED(insert_azimuth::kInsert, OnInsert)
    ON_BN_CLICKED(insert_azimuth::kClose, OnClose)
    ON_BN_CLICKED(insert_azimuth::kDisplayGrid, OnDisplayGrid)
    ON_BN_CLICKED(insert_azimuth::kDisplayGeodetic, OnDisplayGeodetic)
    ON_EN_KILLFOCUS(insert_azimuth::kToPoint, OnPointKillFocus)
    ON_EN_KILLFOCUS(insert_azimuth::kFromPoint, OnPointKillFocus)
    ON_EN_KILLFOCUS(insert_azimuth::kAzimuth, OnAzimuthKillFocus)
    ON_CBN_SELCHANGE(insert_azimuth::kTypeList, OnAzimuthTypeChanged)
END_MESSAGE_MAP()

tInsertAzimuthDlg::tInsertAzimuthDlg(CWnd* parent) : tDialog(IDD, parent)
{
    // The name length comes from the project's point table. Without a project, or when the length
    // cannot be found or is zero, the member keeps its default of 256.
    if (tTableQuery* query = insert_azimuth::Query()) {
        unsigned length = 0;
        if (tNameUtility().AutoNameLength(static_cast<int>(query->PointTableID()), length) && length > 0)
            m_nameLength = length;
    }
}

tInsertAzimuthDlg::~tInsertAzimuthDlg() = default;

void tInsertAzimuthDlg::FocusAndSelect(int id)
{
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    GotoDlgCtrl(control);
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
}

BOOL tInsertAzimuthDlg::OnInitDialog()
{
    using namespace insert_azimuth;
    tDialog::OnInitDialog();
    // The tool tip window is created before its address goes to the quality selector, which shares
    // it.
    m_toolTips.Create(this);
    m_qualitySelector.SetToolTips(&m_toolTips);
    m_qualitySelector.SetQuality(m_quality);
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kTypeList))) {
        list->ResetContent();
        // The list order differs from the type values: entry 0 is grid, whose type is 1, and entry
        // 1 is geodetic, whose type is 0. OnAzimuthTypeChanged therefore translates the index and
        // does not use it as a type.
        list->AddString(Text(kGridText).GetString());
        list->AddString(GeodeticText().GetString());
        list->SetCurSel(0);
    }
    m_storedType = kGrid;
    // One place of the name length is held back from typing: a length of 256 admits 255
    // characters.
    for (int id : {kToPoint, kFromPoint})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->SetLimitText(m_nameLength > 1 ? m_nameLength - 1 : 0);
    UpdateData(FALSE);
    m_displayType = kGrid;
    if (auto* grid = dynamic_cast<CButton*>(GetDlgItem(kDisplayGrid)))
        grid->SetCheck(1);
    if (auto* geodetic = dynamic_cast<CButton*>(GetDlgItem(kDisplayGeodetic)))
        geodetic->SetCheck(0);
    GotoDlgCtrl(GetDlgItem(kFromPoint));
    // FALSE tells the framework that the focus has been set here; TRUE would let it move the focus
    // to the first control.
    return FALSE;
}

void tInsertAzimuthDlg::DoDataExchange(CDataExchange* pDX)
{
    using namespace insert_azimuth;
    tDialog::DoDataExchange(pDX);
    DDX_Name(pDX, kToPoint, m_toPointName, static_cast<int>(m_nameLength));
    DDX_Name(pDX, kFromPoint, m_fromPointName, static_cast<int>(m_nameLength));
    DDX_ModifiedPointID(pDX, kFromPoint, m_fromPointID, 0x48);
    DDX_ModifiedPointID(pDX, kToPoint, m_toPointID, 0x48);
    // The azimuth edit is read back only while it shows the stored type. In the other view it
    // holds a converted figure, which is computed afresh on each load and skipped on each save;
    // reading it would put a geodetic value into a grid azimuth or the reverse.
    if (m_displayType == m_storedType) {
        DDX_Azimuth(pDX, kAzimuth, m_azimuth, 0);
    } else if (!pDX->m_bSaveAndValidate) {
        double shown = m_displayType == kGrid ? AzimuthAsGrid() : AzimuthAsGeodetic();
        DDX_Azimuth(pDX, kAzimuth, shown, 0);
    }
    // The selector is bound to its control once, on the first exchange that finds the control.
    // Later exchanges see its window handle and go straight to moving the quality value.
    if (!m_qualitySelector.GetSafeHwnd() && GetDlgItem(kQuality)) {
        DDX_Control(pDX, kQuality, m_qualitySelector);
        m_qualitySelector.SetToolTips(&m_toolTips);
    }
    if (m_qualitySelector.GetSafeHwnd()) {
        if (pDX->m_bSaveAndValidate)
            m_quality = m_qualitySelector.GetQuality();
        else
            m_qualitySelector.SetQuality(m_quality);
    }
}

// Called while the stored type is geodetic. The conversion depends on where the line lies, so both
// points need grid positions; without them, or without an azimuth, the result is null. The value
// is turned into a bearing for the conversion and back afterwards: a line due east has bearing 90
// degrees and azimuth 0.
double tInsertAzimuthDlg::AzimuthAsGrid()
{
    tNEE from, to;
    if (IsNullDouble(m_azimuth) || !insert_azimuth::GridPosition(m_toPointID, to) ||
        !insert_azimuth::GridPosition(m_fromPointID, from))
        return kNullDouble;
    tTolvarWorldCoord fromCoord(-1L), toCoord(-1L);
    fromCoord.AsNEE(from, kNullDouble);
    toCoord.AsNEE(to, kNullDouble);
    return AzimuthFromBearing(fromCoord.GeodeticToGridAzimuth(BearingFromAzimuth(m_azimuth), toCoord));
}

// The counterpart of AzimuthAsGrid, called while the stored type is grid, with the same need for
// two positions and the same null result.
double tInsertAzimuthDlg::AzimuthAsGeodetic()
{
    tNEE from, to;
    if (IsNullDouble(m_azimuth) || !insert_azimuth::GridPosition(m_toPointID, to) ||
        !insert_azimuth::GridPosition(m_fromPointID, from))
        return kNullDouble;
    tTolvarWorldCoord fromCoord(-1L), toCoord(-1L);
    fromCoord.AsNEE(from, kNullDouble);
    toCoord.AsNEE(to, kNullDouble);
    return AzimuthFromBearing(fromCoord.GridToGeodeticAzimuth(BearingFromAzimuth(m_azimuth), toCoord));
}

void tInsertAzimuthDlg::OnPointKillFocus()
{
    // The save resolves the typed names into ids, which the position lookups below depend on.
    UpdateData(TRUE);
    tNEE from, to;
    if (!insert_azimuth::GridPosition(m_fromPointID, from) || !insert_azimuth::GridPosition(m_toPointID, to))
        return;
    // The azimuth is worked out once for a pair of points. If the pair 5 to 7 has been filled in
    // and the user overtypes the azimuth, passing through a point field again finds the same pair
    // and leaves the typed value alone. The pair is remembered only when both points have
    // positions, so an incomplete pair is tried again.
    if (m_fromPointID == m_lastFromID && m_toPointID == m_lastToID)
        return;
    m_lastFromID = m_fromPointID;
    m_lastToID = m_toPointID;
    const double before = m_azimuth;
    // Only the bearing of the separation is used here. It is asked for in the stored type, since
    // the result goes straight into the azimuth member.
    const tDistanceTypes distanceType = tDisplaySettings::Global() ? tDisplaySettings::Global()->DistanceType() : dtGrid;
    double distance = kNullDouble, bearing = kNullDouble;
    tCoordinateGeometry::Separation(distanceType, static_cast<tAzimuthTypes>(m_storedType), from, to, distance, bearing, 0,
                                    kNullDouble, kNullDouble);
    m_azimuth = AzimuthFromBearing(bearing);
    UpdateData(FALSE);
    // The focus moves to a newly computed azimuth so that the user can accept it or type over it
    // at once; an unchanged value leaves the focus where the user put it.
    if (m_azimuth != before)
        FocusAndSelect(insert_azimuth::kAzimuth);
}

void tInsertAzimuthDlg::OnAzimuthKillFocus()
{
    // Saving and reloading at once shows the typed azimuth in the display format. In the converted
    // view the save skips the azimuth and the reload converts the stored one again.
    UpdateData(TRUE);
    UpdateData(FALSE);
}

void tInsertAzimuthDlg::DisplayAs(int type)
{
    using namespace insert_azimuth;
    // The save must come while m_displayType still describes what the edit shows. With grid stored
    // and geodetic displayed, switching the member to grid first would make DoDataExchange read
    // the geodetic figure as the stored grid azimuth.
    UpdateData(TRUE);
    m_displayType = type;
    if (auto* grid = dynamic_cast<CButton*>(GetDlgItem(kDisplayGrid)))
        grid->SetCheck(type == kGrid ? 1 : 0);
    if (auto* geodetic = dynamic_cast<CButton*>(GetDlgItem(kDisplayGeodetic)))
        geodetic->SetCheck(type == kGrid ? 0 : 1);
    // The converted view is read-only because nothing typed into it would be saved.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kAzimuth)))
        edit->SetReadOnly(m_displayType != m_storedType);
    UpdateData(FALSE);
}

void tInsertAzimuthDlg::OnDisplayGrid() { DisplayAs(kGrid); }

void tInsertAzimuthDlg::OnDisplayGeodetic() { DisplayAs(kGeodetic); }

void tInsertAzimuthDlg::OnAzimuthTypeChanged()
{
    using namespace insert_azimuth;
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kTypeList));
    const int type = list && list->GetCurSel() == 0 ? kGrid : kGeodetic;
    if (type == m_storedType)
        return;
    // An azimuth typed in the old type is taken in first, because the conversion below starts from
    // the member.
    UpdateData(TRUE);
    // Unlike a change of display, a change of type converts the stored value itself. Since the
    // type differs from the stored one, the function chosen is the one that converts out of the
    // old type. Both type members then agree, so the edit can be typed into again.
    m_azimuth = type == kGrid ? AzimuthAsGrid() : AzimuthAsGeodetic();
    m_storedType = m_displayType = type;
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kAzimuth)))
        edit->SetReadOnly(FALSE);
    if (auto* grid = dynamic_cast<CButton*>(GetDlgItem(kDisplayGrid)))
        grid->SetCheck(type == kGrid ? 1 : 0);
    if (auto* geodetic = dynamic_cast<CButton*>(GetDlgItem(kDisplayGeodetic)))
        geodetic->SetCheck(type == kGrid ? 0 : 1);
    UpdateData(FALSE);
}

// Stops at the first entry that fails, tells the user and moves the focus to its field. An unknown
// to point passes, because WriteAzimuth offers to create it; an unknown from point is refused, as
// is one without a grid position.
bool tInsertAzimuthDlg::ValidateEntries()
{
    using namespace insert_azimuth;
    if (m_fromPointName.IsEmpty()) {
        AfxMessageBox(Text(kNameMissing).GetString(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kFromPoint));
        return false;
    }
    if (m_toPointName.IsEmpty()) {
        AfxMessageBox(Text(kNameMissing).GetString(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kToPoint));
        return false;
    }
    if (m_fromPointID == 0) {
        AfxMessageBox(Insert(kFromUnknown, m_fromPointName).GetString(), MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(kFromPoint);
        return false;
    }
    tNEE from;
    if (!GridPosition(m_fromPointID, from)) {
        AfxMessageBox(Insert(kFromNotPositioned, m_fromPointName, m_fromPointName).GetString(), MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(kFromPoint);
        return false;
    }
    if (IsNullDouble(m_azimuth)) {
        AfxMessageBox(Text(kAzimuthMissing).GetString(), MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(kAzimuth);
        return false;
    }
    return true;
}

void tInsertAzimuthDlg::OnInsert()
{
    using namespace insert_azimuth;
    if (!UpdateData(TRUE) || !ValidateEntries())
        return;
    if (!WriteAzimuth(m_fromPointID, m_toPointID, m_azimuth, m_qualitySelector.GetSafeHwnd() ? m_qualitySelector.GetQuality() : m_quality)) {
        // Nothing is cleared after a refusal or a failed write, so the user can correct the
        // entries and insert again.
        FocusAndSelect(kToPoint);
        return;
    }
    m_azimuth = kNullDouble;
    tNEE to;
    // The to point carries on as the next from point only if it has a grid position, since
    // ValidateEntries would refuse it otherwise. WriteAzimuth may just have set m_toPointID to a
    // new point. After inserting A to B, B moves to the from field and the focus waits in the
    // empty to field; without a position both fields are empty and the focus goes to the from
    // field.
    if (GridPosition(m_toPointID, to)) {
        m_fromPointName = m_toPointName;
        m_fromPointID = m_toPointID;
    } else {
        m_fromPointName = tString();
        m_fromPointID = 0;
    }
    m_toPointName = tString();
    m_toPointID = 0;
    m_quality = 0;
    UpdateData(FALSE);
    GotoDlgCtrl(GetDlgItem(m_fromPointName.IsEmpty() ? kFromPoint : kToPoint));
}

// Writes one azimuth and returns false when the user declines a question or a write fails. The to
// point is looked up by its name in m_toPointName, and its id is returned through toID, including
// the id of a point created here.
bool tInsertAzimuthDlg::WriteAzimuth(long fromID, long& toID, double azimuth, int quality)
{
    using namespace insert_azimuth;
    KodrinClient* client = tDesktop::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    if (!query || !undo)
        return false;
    CString title;
    GetWindowText(title);
    // Everything below is one undoable step; a refusal or a failed write takes back what was
    // written so far in it.
    tUndoAction action(*undo, tString(title.GetString()), ActionUndoable);
    // Each exit after this point that gives up goes through here, so a to point created earlier in
    // the step does not remain without its azimuth.
    auto fail = [&action] {
        action.Unwind();
        return false;
    };
    const long source = KeyedInSourceReference();

    long found = 0;
    if (!query->RecordHandle(static_cast<int>(query->PointTableID()), m_toPointName, found) || found == 0) {
        if (AfxMessageBox(Insert(kCreateToPoint, m_toPointName).GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            FocusAndSelect(kToPoint);
            return fail();
        }
        tRecordWriter writer(1);
        tZorPointTbl point{};
        writer.Initialise(point);
        CopyName(point.Name, m_toPointName);
        point.SourceReferenceID = static_cast<std::int32_t>(source);
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        if (tMapLayer* layer = layers ? layers->QuastelLayer(-1) : nullptr)
            point.LayerID = layer->LayerID();
        // The new point gets a coordinate row in which just the sources are filled in here; the
        // user has given no position for it.
        tNECoordinateTbl coordinate{};
        writer.Initialise(coordinate);
        coordinate.HorizSourceRefID = coordinate.ElevationSourceRefID = coordinate.EllipsoidHeightSourceRefID =
            static_cast<std::int32_t>(source);
        if (!writer.FindOrCreate(coordinate, point) || writer.fPointID == 0) {
            AfxMessageBox(Text(kWriteFailed).GetString(), MB_OK | MB_ICONSTOP);
            return fail();
        }
        found = writer.fPointID;
    }
    // The queries and setValues below read toID, so it must hold the final id before they run.
    toID = found;

    // The rows already stored between the two points. One row is kept: the forward one when there
    // is one, else the reverse one turned round; a reverse row beside a forward one goes.
    bool written = false;
    // Used alike for a replaced, a turned round and a new row. Both ids are written each time,
    // which is what turns a reverse row round: a row from B to A becomes A to B with the azimuth
    // as entered.
    const auto setValues = [&](tAzimuthTbl& row) {
        row.FromPointID = static_cast<std::int32_t>(fromID);
        row.ToPointID = static_cast<std::int32_t>(toID);
        row.Azimuth = azimuth;
        row.AzimuthType = m_storedType;
        row.Quality = quality;
        row.AzimuthStandardError = kNullDouble;
        row.SourceReferenceID = static_cast<std::int32_t>(source);
    };
    {
        tAzimuthRS rs;
        if (OpenAzimuth(rs, fromID, toID)) {
            // Declining takes back the whole step, and with it a to point created above.
            if (AfxMessageBox(Text(kReplaceAzimuth).GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return fail();
            rs.Edit();
            setValues(rs.RowData());
            if (FAILED(rs.Update())) {
                AfxMessageBox(Text(kWriteFailed).GetString(), MB_OK | MB_ICONSTOP);
                return fail();
            }
            written = true;
        }
        rs.Close();
    }
    {
        tAzimuthRS rs;
        // The arguments are swapped to find the row from the to point back to the from point. It
        // has its own question, so a pair stored in both directions asks twice, and a No here also
        // undoes the forward row's update.
        if (OpenAzimuth(rs, toID, fromID)) {
            if (AfxMessageBox(Text(kReplaceAzimuth).GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return fail();
            HRESULT result = S_OK;
            // With A to B already updated, the row B to A is deleted so that one row remains. With
            // B to A alone, that row is rewritten instead and counts as the written one.
            if (written) {
                result = rs.Delete();
            } else {
                rs.Edit();
                setValues(rs.RowData());
                result = rs.Update();
            }
            if (FAILED(result)) {
                AfxMessageBox(Text(kWriteFailed).GetString(), MB_OK | MB_ICONSTOP);
                return fail();
            }
            written = true;
        }
        rs.Close();
    }
    if (!written) {
        // A new row with the record finder's defaults (state and class 0, used in adjustments);
        // the two point rows as stored.
        tRecordWriter writer(1);
        tAzimuthTbl row{};
        writer.Initialise(row);
        setValues(row);
        tZorPointTbl from{}, to{};
        writer.Initialise(from);
        writer.Initialise(to);
        // If a stored point row cannot be read, the name from the dialog identifies the point to
        // the writer.
        if (!query->RowData(static_cast<tTableType>(27), fromID, &from))
            CopyName(from.Name, m_fromPointName);
        if (!query->RowData(static_cast<tTableType>(27), toID, &to))
            CopyName(to.Name, m_toPointName);
        if (!writer.FindOrCreate(row, from, to)) {
            AfxMessageBox(Text(kWriteFailed).GetString(), MB_OK | MB_ICONSTOP);
            return fail();
        }
    }
    return true;
}

void tInsertAzimuthDlg::OnClose()
{
    // The inserts are already in the database, so closing as a cancel loses none of them. The
    // settings are saved while the window still exists.
    if (CWnd* grid = GetDlgItem(insert_azimuth::kDisplayGrid))
        SaveSetting(*grid, static_cast<tSettingType>(2));
    tDialog::OnCancel();
}

int tInsertAzimuthDlg::DoFFI(tFFI* ffi)
{
    using namespace insert_azimuth;
    if (!ffi)
        return 0;
    int filled = 0;
    tTableQuery* query = Query();
    // Takes a pick for one point field. The id comes from the pick and the name is looked up from
    // it, so the two agree without the user typing; without a query the old name stays.
    const auto take = [&](int control, long& id, tString& name) {
        if (FFI_PointID(ffi, control, id)) {
            if (query)
                name = query->RecordName(tRecordHandle(query->PointTableID(), id), 0);
            filled = 1;
        }
    };
    take(kFromPoint, m_fromPointID, m_fromPointName);
    // Read before the to point is tried, since both picks set the same flag.
    const bool fromPicked = filled != 0;
    take(kToPoint, m_toPointID, m_toPointName);
    if (filled)
        UpdateData(FALSE);
    // The azimuth runs from the first point picked to the next: the to point's field takes the
    // focus, so that the next pick fills it.
    if (fromPicked)
        if (CWnd* to = GetDlgItem(kToPoint))
            GotoDlgCtrl(to);
    return filled;
}
