/*
 * Adds points keyed in by the user, each as a point row and a coordinate row of the kind chosen
 * for saving. The coordinate group holds the position and its qualities, and DoDataExchange reads
 * its fields only while they show the kind to be saved. OnAddPoint settles the questions about a
 * duplicate name and a plane's origin before it opens the undo step, writes the rows, and then
 * clears the fields for the next point. DoFFI fills fields from picks in the drawing, and a
 * double-click there leads to the same OnAddPoint.
 */
#include "survey/shell/tKeyinSurveyPoint.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tRecordWriter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/shell/tKeyedInSource.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace keyin_point {

// Control ids of the point's own fields; the coordinate group's follow further down.
constexpr int kName = 1795;
constexpr int kFeatureCode = 1448;
constexpr int kDescription = 1069;
constexpr int kLayer = 1063;
constexpr int kPointStyle = 1064;
constexpr int kSeparators[] = {1890, 1891};
constexpr int kAdd = 7540;
// The coordinate group's save-as list, display list and display buttons.
constexpr int kSaveAsList = 1512;
constexpr int kDisplayList = 1513;
constexpr int kDisplayLocal = 1413;
constexpr int kDisplayGrid = 1691;
constexpr int kDisplayGlobal = 1692;

constexpr unsigned kUndoText = 84;
constexpr unsigned kDuplicateName = 1275;

constexpr int kPointTable = 27;

// Null while the survey subsystem has no client; the constructor and OnInitDialog then keep their
// defaults.
tTableQuery* Query()
{
    KodrinClient* client = tSurveySubSystem::Client();
    return client ? client->TableQuery() : nullptr;
}

// A text into a row's 256-byte field: at most 255 bytes, ending on a whole UTF-8 character.
void CopyText(char (&field)[256], const tString& text)
{
    std::memset(field, 0, sizeof field);
    const std::string& s = text.str();
    size_t length = std::min<size_t>(s.size(), sizeof field - 1);
    // For 300 bytes, length starts at 255 and steps back while the first byte left out is a
    // continuation byte, so a character that straddles the limit is dropped whole.
    while (length > 0 && length < s.size() && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, s.data(), length);
}

} // namespace keyin_point

IMPLEMENT_DYNAMIC(tKeyinSurveyPoint, tDialog)

BEGIN_MESSAGE_MAP(tKeyinSurveyPoint, tDialog)
    ON_BN_CLICKED(keyin_point::kAdd, OnAddPoint)
    ON_CBN_SELCHANGE(keyin_point::kDisplayList, OnDisplayTypeChanged)
    ON_BN_CLICKED(keyin_point::kDisplayGrid, OnDisplayTypeChanged)
    ON_BN_CLICKED(keyin_point::kDisplayLocal, OnDisplayTypeChanged)
    ON_BN_CLICKED(keyin_point::kDisplayGlobal, OnDisplayTypeChanged)
    ON_CBN_SELCHANGE(keyin_point::kSaveAsList, OnSaveAsTypeChanged)
END_MESSAGE_MAP()

tKeyinSurveyPoint::tKeyinSurveyPoint(CWnd* parent) : tDialog(IDD, parent)
{
    // The group works on this dialog's controls, so it is given its parent before any exchange can
    // run.
    m_coordGroup.SetParent(this);
    if (tLayerNameLib* layers = tDesktop::TheLayerNames())
        if (tMapLayer* layer = layers->QuastelLayer(-1))
            m_layerID = layer->LayerID();
    // The default name length stays in force when there is no project or the point table gives
    // none.
    if (tTableQuery* query = keyin_point::Query()) {
        unsigned length = 0;
        if (tNameUtility().AutoNameLength(static_cast<int>(query->PointTableID()), length) && length > 0)
            m_nameLength = length;
    }
}

tKeyinSurveyPoint::~tKeyinSurveyPoint() = default;

BOOL tKeyinSurveyPoint::OnInitDialog()
{
    tDialog::OnInitDialog();
    m_toolTips.Create(this);
    // The group starts from a null position, so a point that has not been typed is not taken for
    // one at zero.
    m_coordGroup.InitCoordGroupDisplay(tNEE(kNullDouble, kNullDouble, kNullDouble), kNullDouble);
    m_coordGroup.SetHorizontalQuality(0);
    m_coordGroup.SetElevationQuality(0);
    m_coordGroup.SetHeightQuality(0);
    m_coordGroup.SetToolTip(&m_toolTips);
    m_coordGroup.SetNoWGSElevation(true);
    // The layer and point style lists are filled by their exchange.
    if (tTableQuery* query = keyin_point::Query())
        m_pointName = query->AutoPointName();
    UpdateData(FALSE);
    return TRUE;
}

void tKeyinSurveyPoint::DoDataExchange(CDataExchange* pDX)
{
    using namespace keyin_point;
    tDialog::DoDataExchange(pDX);
    tDesktop::SetLimitText(pDX, kName, kPointTable, 170, 0);
    tDesktop::SetLimitText(pDX, kFeatureCode, kPointTable, 172, 0);
    tDesktop::SetLimitText(pDX, kDescription, kPointTable, 171, 0);
    // Each separator is bound once; MFC does not allow a window that is already attached to be
    // subclassed again.
    if (!m_separator1.GetSafeHwnd() && GetDlgItem(kSeparators[0]))
        DDX_Control(pDX, kSeparators[0], m_separator1);
    if (!m_separator2.GetSafeHwnd() && GetDlgItem(kSeparators[1]))
        DDX_Control(pDX, kSeparators[1], m_separator2);
    DDX_Name(pDX, kName, m_pointName, static_cast<int>(m_nameLength));
    DDX_String(pDX, kFeatureCode, m_featureCode);
    DDX_String(pDX, kDescription, m_description);
    tDesktop::DDX(19, pDX, kLayer, m_layerID, 0);
    tDesktop::DDX(20, pDX, kPointStyle, m_pointStyleID, 0);
    // Loading is unconditional, but saving needs the displayed kind to equal the kind to be saved.
    // With grid as the save-as kind and a global display, the fields hold converted figures, and
    // reading them back would replace the entered position.
    if (!pDX->m_bSaveAndValidate || m_coordGroup.Display() == m_coordGroup.SaveAs())
        m_coordGroup.DDX(pDX, false);
}

void tKeyinSurveyPoint::OnDisplayTypeChanged()
{
    // If the entries cannot be read, the choice just made is put back to the previous display and
    // the fields are not reloaded.
    if (!UpdateData(TRUE)) {
        m_coordGroup.SetCoordGroupDisplay(m_coordGroup.PreviousDisplay());
        return;
    }
    m_coordGroup.SetCoordGroupDisplay(-1);
    UpdateData(FALSE);
}

void tKeyinSurveyPoint::OnSaveAsTypeChanged()
{
    UpdateData(TRUE);
    m_coordGroup.SetSaveAsDisplay(-1);
    // The display follows the new save-as kind, because DoDataExchange accepts typed coordinates
    // only while the two are equal.
    m_coordGroup.SetCoordGroupDisplay(m_coordGroup.SaveAs());
    UpdateData(FALSE);
}

void tKeyinSurveyPoint::OnAddPoint()
{
    using namespace keyin_point;
    if (!UpdateData(TRUE))
        return;
    KodrinClient* client = tSurveySubSystem::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    if (!query || !undo)
        return;
    // An empty name is not checked for duplicates. Yes goes on with the name as it is, and No
    // returns to the name field with nothing written.
    if (!m_pointName.IsEmpty()) {
        long existing = 0;
        if (query->RecordHandle(static_cast<int>(query->PointTableID()), m_pointName, existing) && existing != 0 &&
            AfxMessageBox(tString(LoadStr(kDuplicateName)).Replace("%1", m_pointName).GetString(),
                          MB_YESNO | MB_ICONQUESTION) != IDYES) {
            GotoDlgCtrl(GetDlgItem(kName));
            return;
        }
    }
    m_coordGroup.UpdateQualities();
    // This comes before the undo step opens, so a zero result leaves without having written a
    // point.
    if (!OfferAsPlaneOrigin())
        return;
    {
        // The block limits the life of the undo action: it ends once the rows are written, before
        // the dialog prepares the next point.
        tUndoAction action(*undo, tString(LoadStr(kUndoText)), ActionUndoable);
        const auto source = static_cast<std::int32_t>(KeyedInSourceReference());
        tRecordWriter writer(1);
        tZorPointTbl point{};
        writer.Initialise(point);
        CopyText(point.Name, m_pointName);
        CopyText(point.Description, m_description);
        CopyText(point.FeatureCode, m_featureCode);
        point.PointStyleID = static_cast<std::int32_t>(m_pointStyleID);
        point.LayerID = static_cast<std::int32_t>(m_layerID);
        point.SourceReferenceID = source;
        const int kind = m_coordGroup.SaveAs();
        if (kind == tCoordGroup::kGrid) {
            tNECoordinateTbl row{};
            writer.Initialise(row);
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = source;
            // The call returns north, east and elevation together and fills in the ellipsoid
            // height through the pointer.
            const tNEE nee = m_coordGroup.NEE(&row.EllipsoidHeight);
            row.Northing = nee.North();
            row.Easting = nee.East();
            row.Elevation = nee.Elevation();
            row.HorizontalQuality = m_coordGroup.HorizontalQuality();
            row.ElevationQuality = m_coordGroup.ElevationQuality();
            row.EllipsoidHeightQuality = m_coordGroup.HeightQuality();
            // The order matters: Compute works on both rows before either is created, and the
            // point is created first because its new id must be in the point row when the
            // coordinate row is created for it. The branch below keeps the same order.
            writer.Compute(point, row);
            writer.Create(point);
            point.PointID = static_cast<std::int32_t>(writer.fPointID);
            writer.Create(row, point);
        } else if (kind == tCoordGroup::kLocal || kind == tCoordGroup::kGlobal) {
            tLLCoordinateTbl row{};
            writer.Initialise(row);
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = source;
            row.HorizontalQuality = m_coordGroup.HorizontalQuality();
            row.ElevationQuality = m_coordGroup.ElevationQuality();
            row.EllipsoidHeightQuality = m_coordGroup.HeightQuality();
            tLLH llh;
            // A local position brings its elevation through the pointer. A global one has an
            // ellipsoid height but no elevation, so the elevation is set to null. The reference,
            // -1 or 0, tells the two kinds of row apart.
            if (kind == tCoordGroup::kLocal) {
                llh = m_coordGroup.Local(&row.Elevation);
                row.CSIBReference = -1;
            } else {
                llh = m_coordGroup.WGS();
                row.Elevation = kNullDouble;
                row.CSIBReference = 0;
                row.ElevationQuality = 4;
            }
            row.Latitude = llh.Latitude();
            row.Longitude = llh.Longitude();
            row.EllipsoidHeight = llh.Height();
            writer.Compute(point, row);
            writer.Create(point);
            point.PointID = static_cast<std::int32_t>(writer.fPointID);
            writer.Create(row, point);
        }
    }
    m_coordGroup.RefreshWorldCoord();
    // The name just used is stepped on and handed to the query, whose answer becomes the next
    // proposal. A name that cannot be stepped is replaced by an empty one.
    tString next = m_pointName;
    if (!tNameUtility::Next(next))
        next = tString();
    query->AutoPointName(next);
    m_pointName = query->AutoPointName();
    // The coordinate is emptied in the kind just saved, and the display is set to that kind again,
    // so a series of points can be typed without touching the lists. The code and description are
    // cleared; the layer and the style stay for the next point.
    const int kind = m_coordGroup.SaveAs();
    if (kind == tCoordGroup::kLocal || kind == tCoordGroup::kGlobal)
        m_coordGroup.InitCoordGroupDisplay(tLLH(kNullDouble, kNullDouble, kNullDouble), kind == tCoordGroup::kLocal,
                                           kNullDouble);
    else
        m_coordGroup.InitCoordGroupDisplay(tNEE(kNullDouble, kNullDouble, kNullDouble), kNullDouble);
    m_coordGroup.SetCoordGroupDisplay(kind);
    m_featureCode = tString();
    m_description = tString();
    GotoDlgCtrl(GetDlgItem(kName));
    UpdateData(FALSE);
}

// Returns nonzero when the add may go on, which is at once unless the projection is a plane that
// still lacks its origin. Otherwise the point is offered as that origin, as a grid position or as
// latitude and longitude, with the other left null.
int tKeyinSurveyPoint::OfferAsPlaneOrigin()
{
    if (!tProjectionModifier::PlaneWithoutOrigin())
        return 1;
    const double null = kNullDouble;
    tLLH position(null, null, null);
    tNEE grid(null, null, null);
    const int kind = m_coordGroup.SaveAs();
    if (kind == tCoordGroup::kGrid) {
        grid = m_coordGroup.NEE();
    } else if (kind == tCoordGroup::kLocal) {
        position = m_coordGroup.Local();
    } else if (kind == tCoordGroup::kGlobal) {
        // The plane's origin is on the project's own datum.
        const tLLH wgs = m_coordGroup.WGS();
        tTolvarWorldCoord coordinate(-1);
        coordinate.AsWGS(wgs, null);
        position = coordinate.AsLocalLLH();
        // If the conversion to the project's datum gives no latitude or longitude, the global
        // position is offered as it was entered.
        if (IsNullDouble(position.Latitude()) || IsNullDouble(position.Longitude()))
            position = wgs;
    }
    return tProjectionModifier::CheckForPlaneInitialisation(position, grid, 0, m_pointName, 1.0, 0, 0, 0, 0, 1);
}

// Passed to _FFI_DoubleClick as a plain function taking the window, hence the cast back; another
// kind of window is ignored.
void tKeyinSurveyPoint::DoubleClickAdd(CWnd* dialog)
{
    if (auto* self = dynamic_cast<tKeyinSurveyPoint*>(dialog))
        self->OnAddPoint();
}

int tKeyinSurveyPoint::DoFFI(tFFI* ffi)
{
    using namespace keyin_point;
    if (!ffi)
        return 0;
    _FFI_DoubleClick(ffi, this, &tKeyinSurveyPoint::DoubleClickAdd);
    // A click on a point, with the focus in any of the point's fields, fills the field that has
    // the focus and, of the others, those still empty: the code, the description and the
    // coordinate with its elevation and height. What the user typed stays; the name, the layer
    // and the style are taken only into their own fields.
    const int focused = ffi->Field();
    // The edits of the coordinate group; a pick made from one of them goes to the group directly
    // at the end.
    const int coordinateFields[] = {1445, 1446, 1447, 1450};
    const bool coordinateFocused = std::find(std::begin(coordinateFields), std::end(coordinateFields), focused) !=
                                   std::end(coordinateFields);
    const bool whole = ffi->EventKind() == tFFI::kClick && ffi->HasPoint() &&
                       (coordinateFocused || focused == kName || focused == kDescription || focused == kFeatureCode ||
                        focused == kLayer || focused == kPointStyle);
    // An edit holding just spaces counts as empty. A missing control does not, so no pick is
    // directed to it.
    const auto empty = [&](int field) {
        CWnd* edit = GetDlgItem(field);
        return edit && edit->GetWindowTextString().Trim().IsEmpty();
    };
    // Redirects the pick as if the given field had the focus. With the focus in the name and a
    // blank description, the description is asked for through ForField; if it already holds
    // "Wall", the pick goes on unchanged with the focus still on the name.
    const auto asked = [&](int field) { return whole && field != focused && empty(field) ? ffi->ForField(field) : *ffi; };
    // Only the fields the pick filled show it again: what the user typed in the others stays.
    int filled = 0;
    // A load exchange is built by hand and used field by field. UpdateData(FALSE) would reload
    // every control from the members and wipe out text that has been typed but not yet saved into
    // them.
    CDataExchange load(this, FALSE);
    if (FFI_Name(ffi, kName, m_pointName)) {
        DDX_Name(&load, kName, m_pointName, static_cast<int>(m_nameLength));
        filled = 1;
    }
    tFFI request = asked(kDescription);
    if (FFI_Description(&request, kDescription, m_description)) {
        DDX_String(&load, kDescription, m_description);
        filled = 1;
    }
    request = asked(kFeatureCode);
    if (FFI_FeatureCode(&request, kFeatureCode, m_featureCode)) {
        DDX_String(&load, kFeatureCode, m_featureCode);
        filled = 1;
    }
    if (FFI_LayerID(ffi, kLayer, m_layerID)) {
        tDesktop::DDX(19, &load, kLayer, m_layerID, 0);
        filled = 1;
    }
    if (FFI_PointStyleID(ffi, kPointStyle, m_pointStyleID)) {
        tDesktop::DDX(20, &load, kPointStyle, m_pointStyleID, 0);
        filled = 1;
    }
    if (whole && !coordinateFocused) {
        // Only a coordinate not given yet (the edits show no value).
        const tNEE given = m_coordGroup.NEE();
        // Either a north or an east is enough to count the coordinate as given, and the pick then
        // leaves the whole group alone.
        if (!IsNullDouble(given.North()) || !IsNullDouble(given.East())) return filled;
        request = ffi->ForField(1445);
        // The results are joined with a bitwise or, so the group takes its part of the pick even
        // when another field has already been filled.
        return m_coordGroup.FFI(&request) | filled;
    }
    return m_coordGroup.FFI(ffi) | filled;
}
