/*
 * Shows a single CAD record in a property page and writes the user's changes back to its table
 * under one undo action. ReloadData copies the row into edited_ and loaded_, DoDataExchange moves
 * edited_ to and from the controls, and SaveData writes when the two copies differ. The found_
 * flag joins these paths: while it is false the controls are emptied and disabled and nothing is
 * saved, until a reload finds the record again. A class template carries loading and saving for
 * whole rows, and the pages built on it supply their controls, exchange and comparison. Notes
 * follow the same course with a plain string in place of a row.
 */
#include "cad/editing/tCADPropertyPages.h"

#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tStyleDDX.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tRSBase.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <memory>

namespace cad_pages {

// Survey field types of the exchanges.
constexpr int kTextExpression = 176, kEasting = 69, kNorthing = 70, kOrientation = 89, kLayer = 19, kPointStyle = 20,
              kLineStyle = 21, kTextStyle = 22, kBillow = 96, kDescription = 171, kFeatureCode = 172, kString = 168;
// Controls.
constexpr int kTextControl = 1444, kXControl = 1458, kYControl = 1459, kRotationControl = 1123, kAnnotated = 1460,
              kTextStyleList = 1077, kLineStyleList = 1076, kPointStyleList = 1559, kFromControl = 1339,
              kToControl = 1647, kAzimuthControl = 8500, kLengthControl = 8501, kCentreControl = 1812,
              kMinorControl = 1813, kStartControl = 1811, kEndControl = 1812, kBillowControl = 1813,
              kDescriptionControl = 1069, kFeatureCodeControl = 1448, kNoteControl = 1889;
constexpr int kPointTable = 27, kLineTable = 25, kArcTable = 15, kNoteTable = 30, kTextTable = 36,
              kPointAnnotationTable = 31, kLineAnnotationTable = 26, kArcAnnotationTable = 16, kCurveTable = 20;

// Null when there is no subsystem or no client. ReloadData treats that like a missing row, so a
// page opened without a project shows disabled controls.
tTableQuery* PageQuery()
{
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr;
    return client ? client->TableQuery() : nullptr;
}

// Reals count as changed unless they compare equal or unordered (two nulls are unchanged).
bool Differs(double a, double b) { return a < b || a > b; }

// Taking the arrays by reference gives the field width as N and refuses fields of unequal width.
// The comparison ends at the first zero byte, so leftovers behind the terminator don't count as a
// change, and a field filled to its last byte is not read past its end.
template <size_t N>
bool Differs(const char (&a)[N], const char (&b)[N])
{
    return std::strncmp(a, b, N) != 0;
}

// Clears the field and copies in the text, cut to the field's width.
template <size_t N>
void CopyText(char (&field)[N], const tString& text)
{
    // At most N - 1 bytes are copied, so the last byte stays zero and the field is terminated
    // whatever the text's length: a field of 8 given "ABCDEFGHI" holds "ABCDEFG" and the zero.
    std::memset(field, 0, N);
    std::strncpy(field, text.GetString(), N - 1);
}

// A long row field through an exchange of longs.
template <class Exchange>
void ExchangeLong(std::int32_t& field, Exchange&& exchange)
{
    // The exchanges take a long by reference, which cannot bind to a 32-bit row field of another
    // type, so the value passes through a local and is stored back in both directions.
    long value = field;
    exchange(value);
    field = static_cast<std::int32_t>(value);
}

// The azimuth field's converter reads angles as the project keeps them, counter-clockwise from
// east, and shows them as bearings; a line's bearing is clockwise from north. One turns into the
// other (both ways) by a quarter turn less the angle; the null value stays.
double Turned(double angle)
{
    // Tested first because arithmetic on the null value would turn it into an ordinary angle.
    if (IsNullDouble(angle))
        return angle;
    // The remainder lies between -pi and pi, and a negative one is lifted by a full turn. West, at
    // angle pi, gives pi/2 - pi = -pi/2 and so 3pi/2, a bearing of 270 degrees; turning 3pi/2
    // gives -pi and then pi again.
    double turned = std::remainder(std::numbers::pi / 2 - angle, 2 * std::numbers::pi);
    return turned < 0 ? turned + 2 * std::numbers::pi : turned;
}

// A curve row's tangent through the azimuth field, whose converter reads angles as the row holds
// them, counter-clockwise from east, and shows them as bearings: written back only when the user
// changed it.
void ExchangeRowBearing(CDataExchange* pDX, int id, double& direction)
{
    // The exchange works on a copy, so filling the control cannot alter the row's angle and make
    // an untouched page count as changed.
    double shown = direction;
    DDX_Azimuth(pDX, id, shown, 0);
    if (pDX->m_bSaveAndValidate && Differs(shown, direction))
        direction = shown;
}

void PointID(CDataExchange* pDX, int id, std::int32_t& field, long flags)
{
    ExchangeLong(field, [&](long& v) { DDX_PointID(pDX, id, v, flags); });
}

// The text, position and orientation of a placed text (annotation and Text rows alike): their
// exchange with the page's controls, and whether any of them, the layer or the style changed.
template <class Row>
void ExchangeTextPlacement(CDataExchange* pDX, Row& row)
{
    // Layer and style are left out here: the pages pass them to ExchangeLists, which guards
    // against a list with no selection.
    tDesktop::DDX(kTextExpression, pDX, kTextControl, row.TextExpression, 0);
    tDesktop::DDX(kEasting, pDX, kXControl, row.Easting, 0);
    tDesktop::DDX(kNorthing, pDX, kYControl, row.Northing, 0);
    tDesktop::DDX(kOrientation, pDX, kRotationControl, row.Orientation, 0);
}

// Works for any row with these member names, which annotation and Text rows share. The ids are
// compared exactly, the reals through Differs so that nulls count as equal.
template <class Row>
bool TextPlacementDiffers(const Row& a, const Row& b)
{
    return Differs(a.TextExpression, b.TextExpression) || a.LayerID != b.LayerID || a.TextStyleID != b.TextStyleID ||
           Differs(a.Northing, b.Northing) || Differs(a.Easting, b.Easting) || Differs(a.Orientation, b.Orientation);
}

} // namespace cad_pages

using namespace cad_pages;

// ---- the page base

IMPLEMENT_DYNAMIC(tCADPanel, tPanelSheet)

BEGIN_MESSAGE_MAP(tCADPanel, tPanelSheet)
    ON_CBN_SELCHANGE(tCADPanel::kLayerList, OnListChosen)
    ON_CBN_SELCHANGE(kTextStyleList, OnListChosen)
    ON_CBN_SELCHANGE(kLineStyleList, OnListChosen)
    ON_CBN_SELCHANGE(kPointStyleList, OnListChosen)
END_MESSAGE_MAP()

tCADPanel::tCADPanel(UINT idTemplate, const tRecordHandle* handle) : tPanelSheet(idTemplate)
{
    // The handle must be copied, not kept by address: the creators in InstallPropertyPages pass
    // the address of their own parameter, which is gone once they return.
    if (handle)
        handle_ = *handle;
}

tCADPanel::~tCADPanel() = default;

BOOL tCADPanel::OnInitDialog()
{
    // The row is read before the base class initialises the dialog, so that found_ and edited_ are
    // set by the time the controls are first filled.
    ReloadData();
    return tPanelSheet::OnInitDialog();
}

// Called by each page before it exchanges any field; true tells the page to stop there. The
// controls are touched when filling, not when reading back, so a save attempt on a missing record
// leaves them alone.
bool tCADPanel::ExchangeRecordGone(CDataExchange* pDX)
{
    if (found_) {
        // A record back again (its deletion undone): its controls take their state anew.
        if (!pDX->m_bSaveAndValidate && disabled_) {
            disabled_ = false;
            for (int id : Controls())
                if (CWnd* control = GetDlgItem(id))
                    control->EnableWindow(TRUE);
            // Has to follow the loop, which enables every listed control without regard to a
            // read-only page.
            ApplyReadOnly();
        }
        return false;
    }
    if (!pDX->m_bSaveAndValidate)
        for (int id : Controls())
            if (CWnd* control = GetDlgItem(id)) {
                if (auto* combo = dynamic_cast<CComboBox*>(control))
                    combo->ResetContent();
                else if (auto* button = dynamic_cast<CButton*>(control))
                    button->SetCheck(BST_UNCHECKED);
                else
                    control->SetWindowText("");
                control->EnableWindow(FALSE);
                // Remembers that controls were switched off, so that the next fill with a found
                // record enables them once and later fills leave their state alone.
                disabled_ = true;
            }
    return true;
}

void tCADPanel::RecordGone()
{
    AfxMessageBox(LoadStr(kRecordGone), MB_OK | MB_ICONEXCLAMATION);
    // Cleared before UpdateData so that the exchange takes the branch that empties and disables
    // the controls. It also makes later SaveData calls return at once, so the message is not
    // repeated for the same loss.
    found_ = false;
    // The page object can exist without its window, and UpdateData needs one.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

// Windows sends this notification for a user's choice and not when the program sets the selection,
// so filling the lists from a row does not start a save.
void tCADPanel::OnListChosen()
{
    if (found_)
        PostSave();
}

// ---- pages of a whole row

template <class Row>
tCADRowPage<Row>::tCADRowPage(UINT idTemplate, const tRecordHandle* handle, int tableType, int styleList, int styleType)
    : tCADPanel(idTemplate, handle), tableType_(tableType), styleList_(styleList), styleType_(styleType)
{
}

// Returns 1 whether or not the row exists: a missing record is a state the page shows, not a
// failed load. The cast to Row holds only while tableType_ names the table with that layout, so
// the table number and the template argument must be changed together.
template <class Row>
int tCADRowPage<Row>::ReloadData()
{
    tTableQuery* query = PageQuery();
    const void* row = query ? query->RowData(static_cast<tTableType>(tableType_), handle_.recordID) : nullptr;
    // A record deleted while the page is open: nothing to show, nothing to save.
    found_ = row != nullptr;
    if (!found_)
        return 1;
    edited_ = *static_cast<const Row*>(row);
    // loaded_ is the baseline that Changed() compares with. Without this second copy a page could
    // not tell an edit from the stored value.
    loaded_ = edited_;
    // Comes last because the overrides work out their values from the row now in edited_.
    ReloadExtras();
    return 1;
}

// The whole row goes out as the page holds it, including fields that have no control. The point
// page overrides this to write just the fields it shows.
template <class Row>
void tCADRowPage<Row>::Write(Row& row)
{
    row = edited_;
    loaded_ = edited_;
}

// Returns 1 when the row is written or there is nothing to write, 0 when it could not be stored.
template <class Row>
int tCADRowPage<Row>::SaveData()
{
    // Tested before the undo action is opened, so leaving an unchanged page adds no step to the
    // undo list.
    if (!found_ || !Changed())
        return 1;
    tPanelUndoAction undo(this, kUndoName);
    std::unique_ptr<tTableRS> rs(CreateTableRS(static_cast<tTableType>(tableType_)));
    if (!rs)
        return 0;
    rs->OpenTable(3);
    // No other row may take the place of one deleted meanwhile.
    if (!rs->IsOpen() || !rs->SeekByHandle(handle_.recordID)) {
        // The recordset is closed and the undo action unwound before RecordGone puts up its
        // message box, so neither is held open while the box waits for the user.
        rs->Close();
        undo.Unwind();
        RecordGone();
        return 0;
    }
    rs->Edit();
    // Row() is filled between Edit and Update, and Update's result decides whether the action
    // stands.
    Write(*static_cast<Row*>(rs->Row()));
    const HRESULT written = rs->Update();
    rs->Close();
    // A negative HRESULT is a failure; any other, S_FALSE (1) included, counts as written.
    if (written < 0) {
        undo.Unwind();
        return 0;
    }
    return 1;
}

template <class Row>
void tCADRowPage<Row>::InitialiseUI()
{
    tPanelSheet::InitialiseUI();
    // The lists have no window until DoDataExchange has attached them with DDX_Control, and a list
    // without a window cannot be filled.
    if (!found_ || !layers_.GetSafeHwnd() || !styles_.GetSafeHwnd())
        return;
    DDU_BuildLayerList(layers_, 0);
    if (styleType_ == kTextStyle)
        DDU_BuildTextStyleList(styles_, 0);
    else if (styleType_ == kLineStyle)
        DDU_BuildLineStyleList(styles_, 0);
    else
        DDU_BuildPointStyleList(styles_, 0);
    // Filled afresh, the lists show the row's layer and style again.
    UpdateData(FALSE);
}

// Layer and style come in as separate references because the style member has a different name in
// the text, line and point rows.
template <class Row>
void tCADRowPage<Row>::ExchangeLists(CDataExchange* pDX, std::int32_t& layer, std::int32_t& style)
{
    // A list showing no entry (the record's layer or style is not in the project) keeps the
    // record's value rather than reading "none".
    if (!pDX->m_bSaveAndValidate || layers_.GetCurSel() >= 0)
        ExchangeLong(layer, [&](long& v) { tDesktop::DDX(kLayer, pDX, kLayerList, v, 0); });
    // Each list is tested by itself, so a missing style does not block a change of layer. With a
    // style 12 that the list lacks, GetCurSel gives -1, the exchange is skipped when saving, and
    // the row keeps 12.
    if (!pDX->m_bSaveAndValidate || styles_.GetCurSel() >= 0)
        ExchangeLong(style, [&](long& v) { tDesktop::DDX(styleType_, pDX, styleList_, v, 0); });
}

// The template's member functions are defined in this source file, so other sources can link only
// to the instantiations named here. A page for another row type needs its own line.
template class tCADRowPage<tAnnotationTbl>;
template class tCADRowPage<tTextTbl>;
template class tCADRowPage<tLineTbl>;
template class tCADRowPage<tArcTbl>;
template class tCADRowPage<tCurveTbl>;
template class tCADRowPage<tZorPointTbl>;

// ---- annotations and texts

tAnnotationPage::tAnnotationPage(UINT idTemplate, const tRecordHandle* handle, int tableType)
    : tCADRowPage(idTemplate, handle, tableType, kTextStyleList, kTextStyle)
{
}

// ExchangeRecordGone empties, disables and later enables exactly these ids. A control left out
// would go on showing the old value after its record is gone.
std::vector<int> tAnnotationPage::Controls() const
{
    return {kAnnotated, kTextControl, kXControl, kYControl, kRotationControl, kLayerList, kTextStyleList};
}

void tAnnotationPage::DoDataExchange(CDataExchange* pDX)
{
    tDesktop::SetLimitText(pDX, kTextControl, tableType_, kTextExpression, -1);
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kTextStyleList);
    for (int id : {kTextControl, kXControl, kYControl, kRotationControl})
        DDX_AutoReadOnly(pDX, id);
    // The lists are attached before ExchangeRecordGone runs, because it recognises a combo box by
    // its C++ class, which the lookup by id gives for an attached control.
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kTextStyleList, styles_);
    // edited_ still holds the last row that was found, so going on would put the values of a
    // missing record back into the controls.
    if (ExchangeRecordGone(pDX))
        return;
    // The one part that differs between annotation pages: a point annotation exchanges the id of
    // its point, line and arc annotations show a summary text.
    ExchangeAnnotated(pDX);
    cad_pages::ExchangeTextPlacement(pDX, edited_);
    ExchangeLists(pDX, edited_.LayerID, edited_.TextStyleID);
}

// The annotated record takes part in no comparison; it goes with the whole row when another field
// changed.
bool tAnnotationPage::Changed() const
{
    return cad_pages::TextPlacementDiffers(edited_, loaded_);
}

IMPLEMENT_DYNAMIC(tPointAnnotationPropertyPage, tCADPanel)

tPointAnnotationPropertyPage::tPointAnnotationPropertyPage(const tRecordHandle* handle)
    : tAnnotationPage(IDD, handle, kPointAnnotationTable)
{
    // Null and not zero until a row is loaded, since 0 would be a valid coordinate or angle.
    edited_.TextExpression[0] = '\0';
    edited_.Easting = edited_.Northing = edited_.Orientation = kNullDouble;
}

void tPointAnnotationPropertyPage::ExchangeAnnotated(CDataExchange* pDX) { PointID(pDX, kAnnotated, edited_.ParentID, 0); }

IMPLEMENT_DYNAMIC(tLineAnnotationPropertyPage, tCADPanel)

tLineAnnotationPropertyPage::tLineAnnotationPropertyPage(const tRecordHandle* handle)
    : tLineAnnotationPropertyPage(IDD, handle, kLineAnnotationTable, kLineTable)
{
}

// annotatedType tells which table ParentID refers to, 25 for a line and 15 for an arc, so the arc
// annotation page can reuse the summary code with nothing but other numbers.
tLineAnnotationPropertyPage::tLineAnnotationPropertyPage(UINT idTemplate, const tRecordHandle* handle, int tableType,
                                                         int annotatedType)
    : tAnnotationPage(idTemplate, handle, tableType), annotatedType_(annotatedType)
{
}

// Text read back from the control stays in summary_, which takes no part in Changed() or in the
// row that is written.
void tLineAnnotationPropertyPage::ExchangeAnnotated(CDataExchange* pDX) { DDX_Text(pDX, kAnnotated, summary_); }

void tLineAnnotationPropertyPage::ReloadExtras()
{
    // ReloadData gets here only after PageQuery has found the subsystem and returned a row, so the
    // instance is not tested again.
    KodrinClient* client = tCADSubSystem::TheClient();
    if (tPacketUtility* utility = client ? client->PacketUtility() : nullptr)
        summary_ = utility->Summary(tRecordHandle(static_cast<tTableType>(annotatedType_), edited_.ParentID), nullptr);
}

IMPLEMENT_DYNAMIC(tArcAnnotationPropertyPage, tCADPanel)

tArcAnnotationPropertyPage::tArcAnnotationPropertyPage(const tRecordHandle* handle)
    : tLineAnnotationPropertyPage(IDD, handle, kArcAnnotationTable, kArcTable)
{
}

IMPLEMENT_DYNAMIC(tTextPropertyPage, tCADPanel)

tTextPropertyPage::tTextPropertyPage(const tRecordHandle* handle)
    : tCADRowPage(IDD, handle, kTextTable, kTextStyleList, kTextStyle)
{
}

std::vector<int> tTextPropertyPage::Controls() const
{
    return {kTextControl, kXControl, kYControl, kRotationControl, kLayerList, kTextStyleList};
}

void tTextPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    tDesktop::SetLimitText(pDX, kTextControl, kTextTable, kTextExpression, -1);
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kTextStyleList);
    for (int id : {kTextControl, kXControl, kYControl, kRotationControl})
        DDX_AutoReadOnly(pDX, id);
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kTextStyleList, styles_);
    if (ExchangeRecordGone(pDX))
        return;
    cad_pages::ExchangeTextPlacement(pDX, edited_);
    ExchangeLists(pDX, edited_.LayerID, edited_.TextStyleID);
}

bool tTextPropertyPage::Changed() const
{
    return cad_pages::TextPlacementDiffers(edited_, loaded_);
}

// ---- lines, arcs and curves

IMPLEMENT_DYNAMIC(tCADLinePropertyPage, tCADPanel)

tCADLinePropertyPage::tCADLinePropertyPage(const tRecordHandle* handle)
    : tCADRowPage(IDD, handle, kLineTable, kLineStyleList, kLineStyle), length_(kNullDouble), azimuth_(kNullDouble)
{
}

// The azimuth and length are listed although they are not stored in the row, so that they are
// emptied with the rest when the line is gone.
std::vector<int> tCADLinePropertyPage::Controls() const
{
    return {kFromControl, kToControl, kAzimuthControl, kLengthControl, kLayerList, kLineStyleList};
}

void tCADLinePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kLineStyleList);
    DDX_AutoReadOnly(pDX, kFromControl);
    DDX_AutoReadOnly(pDX, kToControl);
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kLineStyleList, styles_);
    if (ExchangeRecordGone(pDX))
        return;
    PointID(pDX, kFromControl, edited_.StartPointID, 1);
    PointID(pDX, kToControl, edited_.EndPointID, 1);
    // Shown only: their controls are read-only.
    DDX_Azimuth(pDX, kAzimuthControl, azimuth_, 0);
    DDX_Length(pDX, kLengthControl, length_, 0);
    ExchangeLists(pDX, edited_.LayerID, edited_.LineStyleID);
}

// length_ and azimuth_ are derived from the two end points and are not part of the line's row, so
// they are left out.
bool tCADLinePropertyPage::Changed() const
{
    return edited_.LayerID != loaded_.LayerID || edited_.LineStyleID != loaded_.LineStyleID ||
           edited_.StartPointID != loaded_.StartPointID || edited_.EndPointID != loaded_.EndPointID;
}

void tCADLinePropertyPage::ReloadExtras()
{
    // Reset first: if either end point cannot be read, the fields show empty and not the figures
    // of the row loaded before.
    length_ = azimuth_ = kNullDouble;
    tTableQuery* query = PageQuery();
    if (!query)
        return;
    tZorPointTbl a{}, b{};
    if (!query->RowData(ttPoint, edited_.StartPointID, &a) || !query->RowData(ttPoint, edited_.EndPointID, &b))
        return;
    const tNEE from(a.Northing, a.Easting, a.Elevation), to(b.Northing, b.Easting, b.Elevation);
    // Separation fills this with a bearing clockwise from north. A line running due east comes
    // back as pi/2, and Turned makes it 0 for azimuth_.
    double bearing = kNullDouble;
    tCoordinateGeometry::Separation(dtGrid, static_cast<tAzimuthTypes>(1), from, to, length_, bearing, 1, kNullDouble,
                                    kNullDouble);
    // Kept as the azimuth field reads angles.
    azimuth_ = Turned(bearing);
}

IMPLEMENT_DYNAMIC(tCADArcPropertyPage, tCADPanel)

tCADArcPropertyPage::tCADArcPropertyPage(const tRecordHandle* handle)
    : tCADRowPage(IDD, handle, kArcTable, kLineStyleList, kLineStyle)
{
    edited_.Easting = edited_.Northing = kNullDouble;
}

std::vector<int> tCADArcPropertyPage::Controls() const
{
    return {kFromControl, kToControl, kCentreControl, kXControl, kYControl, kMinorControl, kLayerList, kLineStyleList};
}

void tCADArcPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kLineStyleList);
    for (int id : {kFromControl, kToControl, kCentreControl, kXControl, kYControl, kMinorControl})
        DDX_AutoReadOnly(pDX, id);
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kLineStyleList, styles_);
    if (ExchangeRecordGone(pDX))
        return;
    PointID(pDX, kFromControl, edited_.StartPointID, 0);
    PointID(pDX, kToControl, edited_.EndPointID, 0);
    PointID(pDX, kCentreControl, edited_.CentrePointID, 2);
    DDX_Easting(pDX, kXControl, edited_.Easting, 0);
    DDX_Northing(pDX, kYControl, edited_.Northing, 0);
    // DDX_Check works on an int, so the flag goes through one. Any nonzero flag shows as ticked,
    // and only the checked state (1) is stored as 1; the indeterminate state (2) becomes 0.
    int minor = edited_.fArcFlag ? 1 : 0;
    DDX_Check(pDX, kMinorControl, minor);
    edited_.fArcFlag = minor == 1 ? 1 : 0;
    ExchangeLists(pDX, edited_.LayerID, edited_.LineStyleID);
}

// Every field the page exchanges must appear here. One that is missing could be edited on screen,
// yet SaveData would return without writing it.
bool tCADArcPropertyPage::Changed() const
{
    return edited_.LayerID != loaded_.LayerID || edited_.LineStyleID != loaded_.LineStyleID ||
           edited_.StartPointID != loaded_.StartPointID || edited_.EndPointID != loaded_.EndPointID ||
           edited_.CentrePointID != loaded_.CentrePointID || Differs(edited_.Easting, loaded_.Easting) ||
           Differs(edited_.Northing, loaded_.Northing) || edited_.fArcFlag != loaded_.fArcFlag;
}

IMPLEMENT_DYNAMIC(tCADCurvePropertyPage, tCADPanel)

tCADCurvePropertyPage::tCADCurvePropertyPage(const tRecordHandle* handle)
    : tCADRowPage(IDD, handle, kCurveTable, kLineStyleList, kLineStyle)
{
    edited_.StartBearing = edited_.EndBearing = edited_.Billow = kNullDouble;
}

std::vector<int> tCADCurvePropertyPage::Controls() const
{
    return {kFromControl, kToControl, kStartControl, kEndControl, kBillowControl, kLayerList, kLineStyleList};
}

void tCADCurvePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kLineStyleList);
    for (int id : {kFromControl, kToControl, kStartControl, kEndControl, kBillowControl})
        DDX_AutoReadOnly(pDX, id);
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kLineStyleList, styles_);
    if (ExchangeRecordGone(pDX))
        return;
    PointID(pDX, kFromControl, edited_.StartPointID, 1);
    PointID(pDX, kToControl, edited_.EndPointID, 1);
    // The row's angle goes to the field as it is, without Turned, because it is already
    // counter-clockwise from east: a tangent of 0 shows as a bearing of 90 degrees.
    ExchangeRowBearing(pDX, kStartControl, edited_.StartBearing);
    ExchangeRowBearing(pDX, kEndControl, edited_.EndBearing);
    tDesktop::DDX(kBillow, pDX, kBillowControl, edited_.Billow, 0);
    ExchangeLists(pDX, edited_.LayerID, edited_.LineStyleID);
}

bool tCADCurvePropertyPage::Changed() const
{
    return edited_.LayerID != loaded_.LayerID || edited_.LineStyleID != loaded_.LineStyleID ||
           edited_.StartPointID != loaded_.StartPointID || edited_.EndPointID != loaded_.EndPointID ||
           Differs(edited_.StartBearing, loaded_.StartBearing) || Differs(edited_.EndBearing, loaded_.EndBearing) ||
           Differs(edited_.Billow, loaded_.Billow);
}

// ---- points

IMPLEMENT_DYNAMIC(tCADPointPropertyPage, tCADPanel)

tCADPointPropertyPage::tCADPointPropertyPage(const tRecordHandle* handle)
    : tCADRowPage(IDD, handle, kPointTable, kPointStyleList, kPointStyle)
{
}

std::vector<int> tCADPointPropertyPage::Controls() const
{
    return {kFeatureCodeControl, kDescriptionControl, kLayerList, kPointStyleList};
}

void tCADPointPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    tDesktop::SetLimitText(pDX, kDescriptionControl, kPointTable, kDescription, -1);
    tDesktop::SetLimitText(pDX, kFeatureCodeControl, kPointTable, kFeatureCode, -1);
    DDX_AutoDisable(pDX, kLayerList);
    DDX_AutoDisable(pDX, kPointStyleList);
    DDX_AutoReadOnly(pDX, kFeatureCodeControl);
    DDX_AutoReadOnly(pDX, kDescriptionControl);
    DDX_Control(pDX, kLayerList, layers_);
    DDX_Control(pDX, kPointStyleList, styles_);
    if (ExchangeRecordGone(pDX))
        return;
    // The two texts are edited as strings of their own and not in the row's fixed-width fields;
    // Write brings them back into the row.
    DDX_String(pDX, kFeatureCodeControl, featureCode_);
    DDX_String(pDX, kDescriptionControl, description_);
    ExchangeLists(pDX, edited_.LayerID, edited_.PointStyleID);
}

// The texts are compared with the loaded row directly, since edited_ does not follow what the user
// types into them.
bool tCADPointPropertyPage::Changed() const
{
    return edited_.LayerID != loaded_.LayerID || edited_.PointStyleID != loaded_.PointStyleID ||
           std::strcmp(featureCode_.GetString(), loaded_.FeatureCode) != 0 ||
           std::strcmp(description_.GetString(), loaded_.Description) != 0;
}

// Must run on every reload, otherwise the controls would keep the texts of the earlier row and
// Changed() would report them as edits.
void tCADPointPropertyPage::ReloadExtras()
{
    featureCode_ = tString(edited_.FeatureCode);
    description_ = tString(edited_.Description);
}

// Here row is the record as it stands in the table, and just the four fields with controls are
// replaced. A coordinate changed elsewhere while the page was open therefore survives the save.
void tCADPointPropertyPage::Write(tZorPointTbl& row)
{
    CopyText(edited_.FeatureCode, featureCode_);
    CopyText(edited_.Description, description_);
    CopyText(row.FeatureCode, featureCode_);
    CopyText(row.Description, description_);
    row.LayerID = edited_.LayerID;
    row.PointStyleID = edited_.PointStyleID;
    // Both copies are taken from the finished row, so they also pick up values of other fields
    // that changed since the last load.
    loaded_ = row;
    edited_ = row;
}

// ---- notes

IMPLEMENT_DYNAMIC(tNotePropertyPage, tCADPanel)

tNotePropertyPage::tNotePropertyPage(const tRecordHandle* handle) : tCADPanel(IDD, handle) {}

std::vector<int> tNotePropertyPage::Controls() const { return {kNoteControl}; }

void tNotePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    tDesktop::SetLimitText(pDX, kNoteControl, kNoteTable, kString, -1);
    DDX_AutoReadOnly(pDX, kNoteControl);
    if (ExchangeRecordGone(pDX))
        return;
    DDX_String(pDX, kNoteControl, edited_);
}

int tNotePropertyPage::ReloadData()
{
    tTableQuery* query = PageQuery();
    tNoteTbl row{};
    found_ = query && query->RowData(static_cast<tTableType>(kNoteTable), handle_.recordID, &row);
    if (!found_)
        return 1;
    // A text that fills the whole field may have no terminator, and tString would read on past the
    // end, so the last byte is forced to zero.
    row.Text[sizeof row.Text - 1] = '\0';
    loaded_ = edited_ = tString(row.Text);
    return 1;
}

// Follows the same order as the row pages' SaveData, but compares and writes the text alone; the
// note's other fields are not touched.
int tNotePropertyPage::SaveData()
{
    if (!found_ || std::strcmp(edited_.GetString(), loaded_.GetString()) == 0)
        return 1;
    tPanelUndoAction undo(this, kUndoName);
    std::unique_ptr<tTableRS> rs(CreateTableRS(static_cast<tTableType>(kNoteTable)));
    if (!rs)
        return 0;
    rs->OpenTable(3);
    if (!rs->IsOpen() || !rs->SeekByHandle(handle_.recordID)) {
        rs->Close();
        undo.Unwind();
        RecordGone();
        return 0;
    }
    rs->Edit();
    // Cut to the field's width, so what is stored can be shorter than the string on the page.
    CopyText(static_cast<tNoteTbl*>(rs->Row())->Text, edited_);
    loaded_ = edited_;
    const HRESULT written = rs->Update();
    rs->Close();
    if (written < 0) {
        undo.Unwind();
        return 0;
    }
    return 1;
}

// ---- the subsystem's entries

void InstallPropertyPages()
{
    using Creator = std::function<tPanelSheet*(tRecordHandle)>;
    // By the seams' kinds: 1 Point, 2 Point Annotation, 3 Line Annotation, 4 Arc Annotation, 5 Text,
    // 6 Line, 7 Arc, 8 Curve, 9 Note. An entry set already (a test's) is kept.
    const Creator pages[tCADSeams::kPageKinds + 1] = {
        nullptr,
        [](tRecordHandle r) -> tPanelSheet* { return new tCADPointPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tPointAnnotationPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tLineAnnotationPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tArcAnnotationPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tTextPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tCADLinePropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tCADArcPropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tCADCurvePropertyPage(&r); },
        [](tRecordHandle r) -> tPanelSheet* { return new tNotePropertyPage(&r); },
    };
    tCADSeams& seams = tCADSeams::Current();
    // The kind indexes both arrays, so the creators must stay in the order of the kinds. Entry 0
    // is a placeholder and is skipped.
    for (int kind = 1; kind <= tCADSeams::kPageKinds; ++kind)
        if (!seams.propertyPage[kind])
            seams.propertyPage[kind] = pages[kind];
}
