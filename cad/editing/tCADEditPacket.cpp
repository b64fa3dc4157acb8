/*
 * Runs the entry dialog that adds lines, curves and arcs one after another, and a second dialog
 * that adds a single record to a table. The entry dialog passes its work to the editor of the
 * chosen tab, which prepares a packet, checks the points, writes a row inside an undo step and
 * hands back a history entry. The editors share that history: it supplies the next from point and
 * the tangent directions that join one item to the next. An entry stays in it only if the undo
 * step could be stored.
 */
#include "cad/editing/tCADEditPacket.h"

#include "cad/editing/tCADPropertyPages.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tFFI.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

namespace cad_editing {

// These are field types, not field numbers: FindFieldOfType uses them to find where a given packet
// keeps its layer and line style.
constexpr int kLayerType = 19, kLineStyleType = 21;
constexpr int kPointControl = 1015;

// Null while the CAD subsystem does not exist. Query and UndoStep pass that null on, so their
// callers have to test for it.
KodrinClient* Client() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }
tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

// Returns null when there is no undo manager. That is not an error: StepStored treats a null step
// as stored, and the failure paths test the pointer before they unwind.
std::unique_ptr<tUndoAction> UndoStep(unsigned text)
{
    KodrinClient* client = Client();
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    return manager ? std::make_unique<tUndoAction>(*manager, tString(LoadStr(text)), ActionUndoable) : nullptr;
}

// Ends an edit's undo step; false, the user told why, when the database refused to store it (the
// project is then as it was before the edit).
bool StepStored(std::unique_ptr<tUndoAction>& undo)
{
    if (!undo || undo->EndAction())
        return true;
    KodrinClient* client = Client();
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    AfxMessageBox(KodrinDatabase::FailedCommandText("The edit was not stored",
                                                    manager ? manager->FailureCause() : tString(),
                                                    "The drawing is as it was before.")
                      .GetString(),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// A new packet of the table, its defaults filled in; null without an open project.
std::unique_ptr<tSurveyPacket> NewPacket(long tableID)
{
    // A table ID of 0 also ends in null. The editors' constructors rely on this, since they pass 0
    // when there is no query object.
    tTableQuery* query = Query();
    const tSurveyPacketDefn* definition = query && tableID ? query->Definition(tableID) : nullptr;
    if (!definition)
        return nullptr;
    std::unique_ptr<tSurveyPacket> packet(definition->Generate());
    if (packet)
        tPacketUtility().AssignDefaults(packet.get(), 0);
    return packet;
}

std::int32_t LongField(const tSurveyPacket& packet, int field)
{
    std::int32_t v = 0;
    packet.GetField(field, v);
    return v;
}

// The plan coordinates of a point; null northing and easting when it has none or is not there.
t3DCoord PointCoords(long pointID)
{
    tTableQuery* query = Query();
    // Point ID 0 stands for "no point entered" throughout the entry code, so it is never looked
    // up.
    return query && pointID ? query->Location(pointID) : t3DCoord();
}

bool HasPlan(const t3DCoord& c) { return !IsNullDouble(c.X()) && !IsNullDouble(c.Y()); }

// The bearing (clockwise from north, in [0, 2pi), as the Curve table's packets hold theirs) from A
// to B in the plan grid; null when the two coincide or either has no plan position.
double Bearing(const t3DCoord& a, const t3DCoord& b)
{
    if (!HasPlan(a) || !HasPlan(b) || (a.X() == b.X() && a.Y() == b.Y()))
        return kNullDouble;
    // Easting goes in as the first argument, which makes atan2 measure clockwise from north
    // instead of counter-clockwise from east. From (0, 0) to (10, 0) it gives pi/2, due east; to
    // (-10, 0) it gives -pi/2, which the next step turns into 3pi/2.
    double bearing = std::atan2(b.X() - a.X(), b.Y() - a.Y());
    if (bearing < 0)
        bearing += 2 * std::numbers::pi;
    return bearing;
}

void Message(unsigned text) { AfxMessageBox(LoadStr(text), MB_OK | MB_ICONEXCLAMATION); }

double FieldReal(const tSurveyPacket& packet, int field)
{
    double v = kNullDouble;
    packet.GetField(field, v);
    return v;
}

double Normalised(double angle)
{
    const double turn = 2 * std::numbers::pi;
    // fmod keeps the sign of its first argument, so a negative angle stays negative here and needs
    // one turn added: -pi/2 becomes 3pi/2, and 5pi/2 becomes pi/2.
    angle = std::fmod(angle, turn);
    return angle < 0 ? angle + turn : angle;
}

// The bearing from (e1, n1) to (e2, n2), as Bearing.
double BearingEN(double e1, double n1, double e2, double n2)
{
    return Bearing(t3DCoord(e1, n1, kNullDouble), t3DCoord(e2, n2, kNullDouble));
}

double BearingBetween(long fromID, long toID) { return Bearing(PointCoords(fromID), PointCoords(toID)); }

// Where the ray from (e1, n1) along bearing b1 meets the ray from (e2, n2) along bearing b2; false
// for rays closer to parallel than the tolerance or a null bearing.
bool RayIntersection(double e1, double n1, double b1, double e2, double n2, double b2, double& e, double& n)
{
    constexpr double kParallel = 0.00005;
    if (IsNullDouble(b1) || IsNullDouble(b2))
        return false;
    const double d1e = std::sin(b1), d1n = std::cos(b1), d2e = std::sin(b2), d2n = std::cos(b2);
    // This equals sin(b1 - b2), so it nears zero for opposite directions as well as for equal
    // ones. Testing it first also keeps the division below away from zero.
    const double cross = d1e * d2n - d1n * d2e;
    if (std::fabs(cross) < kParallel)
        return false;
    // The directions are unit vectors, so t is a distance along the first one. It may be negative:
    // the rays act as full lines, and TangentCentre depends on that because a centre can lie on
    // either side. From (0, 0) going east and from (5, 5) going south, cross is -1, t is 5 and the
    // meeting point is (5, 0).
    const double t = ((e2 - e1) * d2n - (n2 - n1) * d2e) / cross;
    e = e1 + t * d1e;
    n = n1 + t * d1n;
    return true;
}

// The checks every item runs on its two points before it is written: the same point twice (756 on
// the to-point line), a from or to point without plan coordinates (59395, 59396 on its line).
bool CheckEnds(tCADEditPacket& dialog, long from, long to, int fromField, int toField)
{
    tTreeListBox& list = dialog.List();
    // Compares IDs, not positions, so two different points at the same coordinates get past this
    // test. Two ends left empty are both 0 and stop here too.
    if (from == to) {
        Message(tLineItemEditor::kSamePoints);
        list.SetCurSel(dialog.LineNumber(toField));
        return false;
    }
    if (!HasPlan(PointCoords(from))) {
        Message(tLineItemEditor::kNoFromCoords);
        list.SetCurSel(dialog.LineNumber(fromField));
        return false;
    }
    if (!HasPlan(PointCoords(to))) {
        Message(tLineItemEditor::kNoToCoords);
        list.SetCurSel(dialog.LineNumber(toField));
        return false;
    }
    return true;
}

// Shows the editor's packet with the to point chosen once a chain runs, the from point before.
void ShowPacket(tCADEditPacket& dialog, tSurveyPacket* packet, int fromField, int toField)
{
    // A non-empty history means the from point has already been filled in from the previous item,
    // so entry can begin at the to point.
    const bool chain = !dialog.History().empty();
    dialog.Packet(packet, 1);
    dialog.SelectField(chain ? toField : fromField);
    tTreeListBox& list = dialog.List();
    list.SetModify(TRUE, dialog.LineNumber(toField));
    if (!chain)
        list.SetModify(TRUE, dialog.LineNumber(fromField));
}

// A packet of the table with its defaults and line style 0.
std::unique_ptr<tSurveyPacket> EditorPacket(long tableID)
{
    std::unique_ptr<tSurveyPacket> packet = NewPacket(tableID);
    int style = -1;
    // A packet without a line style field is returned with just its defaults.
    if (packet && tPacketUtility::FindFieldOfType(packet.get(), kLineStyleType, style))
        packet->SetField(style, std::int32_t{0});
    return packet;
}

std::string Lower(std::string v)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which accented letters give where char is signed.
    for (char& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
}

// A curve's packet holds its tangents as the project reads angles, counter-clockwise from east
// (the table keeps them as bearings clockwise from north); the entry works out bearings. One
// turns into the other (both ways) by a quarter turn less the angle; the null value stays.
double AzimuthTurned(double angle) { return IsNullDouble(angle) ? angle : Normalised(std::numbers::pi / 2 - angle); }

// A curve's bearing: the null value shows the text for a worked-out bearing; an empty text or one
// that begins with "<" reads back as null; anything else must read as an azimuth (760). Only a
// text the user changed is read, and the packet is written only when the value changes.
void ExchangeBearing(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    const double stored = FieldReal(packet, field);
    HWND hwnd = control ? control->GetSafeHwnd() : nullptr;
    if (!pDX->m_bSaveAndValidate) {
        DDX_SetWindowText(hwnd, IsNullDouble(stored) ? tString(LoadStr(tCurveItemEditor::kWorkedOut))
                                                     : tConvert::Azimuth(stored));
        return;
    }
    tString text;
    if (!DDX_GetModifiedText(hwnd, text))
        return;
    const std::string t(text.GetString());
    double value = kNullDouble;
    if (!t.empty() && t[0] != '<') {
        if (!tConvert::Azimuth(text, value)) {
            // Fail throws a CUserException, as usual in MFC, so the write below is not reached and
            // the packet keeps its earlier bearing.
            Message(tCurveItemEditor::kBadBearing);
            pDX->Fail();
        }
    }
    if (!(value == stored))
        packet.SetField(field, value);
}

// An arc's centre coordinate: the null value shows the text for a worked-out centre; a changed
// text that is empty or that text (in any letter case) reads back as null; every other text goes
// through the easting or northing exchange.
void ExchangeCentre(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field, bool easting)
{
    const double stored = FieldReal(packet, field);
    double value = stored;
    HWND hwnd = control ? control->GetSafeHwnd() : nullptr;
    const tString nullText(LoadStr(tArcItemEditor::kWorkedOut));
    // The easting and northing exchanges find their control by ID and not by window, so the ID is
    // taken from the control that was passed in.
    const int id = control ? control->GetDlgCtrlID() : kPointControl;
    if (!pDX->m_bSaveAndValidate && IsNullDouble(stored)) {
        DDX_SetWindowText(hwnd, nullText);
        return;
    }
    tString text;
    // Clearing the text, or typing the placeholder back, is how a user returns a fixed centre
    // coordinate to one that is worked out.
    if (pDX->m_bSaveAndValidate && DDX_GetModifiedText(hwnd, text) &&
        (text.GetString()[0] == '\0' || Lower(text.GetString()) == Lower(nullText.GetString()))) {
        value = kNullDouble;
    } else {
        // The control still shows the placeholder here, which is not a number. Leaving early keeps
        // the null value and spares the numeric exchange a text it is not meant to read.
        if (pDX->m_bSaveAndValidate && IsNullDouble(stored) && !DDX_GetModifiedText(hwnd, text))
            return;
        if (easting)
            DDX_Easting(pDX, id, value, 0);
        else
            DDX_Northing(pDX, id, value, 0);
    }
    if (pDX->m_bSaveAndValidate && !(value == stored))
        packet.SetField(field, value);
}

// Reads the point id of the entry row that shows `field`; that row is marked as the failing one
// while it is read.
void ReadPointID(CDataExchange& dx, tCADEditPacket& dialog, int field, long& id)
{
    // The from, to and centre points are all read through the same control ID, so the line number
    // is what tells the rows apart. It has to be set before the read, because a read that throws
    // leaves it behind for the caller.
    dialog.SetFailingLine(dialog.LineNumber(field));
    DDX_PointID(&dx, kPointControl, id, 8);
}

// Line and curve entry: once both end points are entered the item is stored and the list goes on
// to the next one.
void StoreOnceBothEndsEntered(tCADEditPacket& dialog, int fromField, int toField)
{
    long from = 0, to = 0;
    // A row that cannot be read yet is normal while the user is still entering points, so the
    // exception just ends the attempt without storing.
    try {
        CDataExchange dx(&dialog, TRUE);
        ReadPointID(dx, dialog, fromField, from);
        ReadPointID(dx, dialog, toField, to);
    } catch (CUserException&) {
        return;
    }
    // The two IDs only decide whether it is time to store. OnStore leads to the editor's Store,
    // which reads all rows into the packet again and does the real checks.
    if (from != 0 && to != 0) {
        dialog.OnStore();
        dialog.List().Edit();
    }
}

} // namespace cad_editing

using namespace cad_editing;

// ---- the item editors

void tCADItemEditor::Leave() { dialog_->List().ClearEdit(0); }

void tCADItemEditor::ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    DDX_PacketField(pDX, control, packet, field, 0);
}

tLineItemEditor::tLineItemEditor(tCADEditPacket* dialog) : tCADItemEditor(dialog)
{
    // Without a query the table ID is 0 and packet_ stays null. The editor still exists in that
    // state, which is why its methods test packet_ before using it.
    tTableQuery* query = Query();
    packet_ = EditorPacket(query ? query->LineTableID() : 0);
}

tLineItemEditor::~tLineItemEditor() = default;

void tLineItemEditor::Caption(tString& caption) const { caption = packet_ ? packet_->Caption() : tString(); }

void tLineItemEditor::Prepare()
{
    if (!packet_)
        return;
    const auto& history = dialog_->History();
    // The same packet serves item after item, so what has to start afresh is reset here, while
    // other fields such as layer and line style keep their last values. The from point continues
    // at the end of the previous item.
    packet_->SetField(kToField, std::int32_t{0});
    packet_->SetField(kFromField, static_cast<std::int32_t>(history.empty() ? 0 : history.back().ToPointID));
    ShowPacket(*dialog_, packet_.get(), kFromField, kToField);
}

void tLineItemEditor::PointEntered()
{
    if (packet_)
        StoreOnceBothEndsEntered(*dialog_, kFromField, kToField);
}

int tLineItemEditor::Store()
{
    // UpdateData moves the rows into packet_, so it has to run before any field is read below.
    if (!packet_ || !dialog_->UpdateData(TRUE))
        return 0;
    const long from = LongField(*packet_, kFromField), to = LongField(*packet_, kToField);
    if (!CheckEnds(*dialog_, from, to, kFromField, kToField))
        return 0;
    const t3DCoord a = PointCoords(from), b = PointCoords(to);
    tTableQuery* query = Query();
    if (!query)
        return 0;
    std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tPacketRS rs(static_cast<int>(query->LineTableID()));
    rs.Open(nullptr, 3, 3, 512);
    // AddNew starts a row, AssignData fills it from the packet and UpdateAndMoveLast writes it and
    // returns its ID. An ID below 1 is taken as a failed write.
    rs.AddNew(0);
    rs.AssignData(packet_.get(), 0);
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    if (id <= 0) {
        // Nothing was written: the step is unwound, not left as an empty entry.
        if (undo)
            undo->Unwind();
        return 0;
    }
    tEnteredItem item;
    item.Kind = 0;
    item.Item = tRecordHandle(query->LineTableID(), id);
    item.ToPointID = to;
    // A straight line has one direction along its whole length. A curve or arc that follows takes
    // EndDirection as its tangent, and an open curve before it is ended along StartDirection.
    item.StartDirection = item.EndDirection = Bearing(a, b);
    // AppendStored also ends the undo step, so the line counts as entered only once the database
    // has accepted that step.
    if (!dialog_->AppendStored(item, undo))
        return 0;
    return 1;
}

// ---- curves

void tCurveData::Read(const tSurveyPacket& packet)
{
    using E = tCurveItemEditor;
    ID = LongField(packet, E::kIDField);
    FromPointID = LongField(packet, E::kFromField);
    ToPointID = LongField(packet, E::kToField);
    // Turns the packet's angle into a bearing: 0 (east) becomes pi/2, and pi (west) becomes -pi/2,
    // normalised to 3pi/2. The conversion is its own inverse, so Write applies the same function,
    // and a null bearing passes through both unchanged.
    StartBearing = AzimuthTurned(FieldReal(packet, E::kStartField));
    EndBearing = AzimuthTurned(FieldReal(packet, E::kEndField));
    Billow = FieldReal(packet, E::kBillowField);
    LayerID = LongField(packet, E::kLayerField);
    LineStyleID = LongField(packet, E::kStyleField);
}

void tCurveData::Write(tSurveyPacket& packet) const
{
    using E = tCurveItemEditor;
    packet.SetField(E::kIDField, static_cast<std::int32_t>(ID));
    packet.SetField(E::kFromField, static_cast<std::int32_t>(FromPointID));
    packet.SetField(E::kToField, static_cast<std::int32_t>(ToPointID));
    packet.SetField(E::kStartField, AzimuthTurned(StartBearing));
    packet.SetField(E::kEndField, AzimuthTurned(EndBearing));
    packet.SetField(E::kBillowField, Billow);
    packet.SetField(E::kLayerField, static_cast<std::int32_t>(LayerID));
    packet.SetField(E::kStyleField, static_cast<std::int32_t>(LineStyleID));
}

tCurveItemEditor::tCurveItemEditor(tCADEditPacket* dialog) : tCADItemEditor(dialog)
{
    tTableQuery* query = Query();
    packet_ = EditorPacket(query ? query->CurveTableID() : 0);
    if (packet_) {
        // A null bearing means "work it out": ExchangeBearing shows a text in its place, and the
        // tangent methods fill in only bearings that are null.
        packet_->SetField(kEndField, kNullDouble);
        packet_->SetField(kStartField, kNullDouble);
    }
}

tCurveItemEditor::~tCurveItemEditor() = default;

void tCurveItemEditor::Caption(tString& caption) const { caption = packet_ ? packet_->Caption() : tString(); }

void tCurveItemEditor::Prepare()
{
    if (!packet_)
        return;
    const auto& history = dialog_->History();
    packet_->SetField(kToField, std::int32_t{0});
    // A bearing typed for one curve must not fix the next one, so both go back to null for every
    // new item.
    packet_->SetField(kEndField, kNullDouble);
    packet_->SetField(kStartField, kNullDouble);
    packet_->SetField(kFromField, static_cast<std::int32_t>(history.empty() ? 0 : history.back().ToPointID));
    ShowPacket(*dialog_, packet_.get(), kFromField, kToField);
}

void tCurveItemEditor::PointEntered()
{
    if (packet_)
        StoreOnceBothEndsEntered(*dialog_, kFromField, kToField);
}

void tCurveItemEditor::ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    if (field == kStartField || field == kEndField)
        ExchangeBearing(pDX, control, packet, field);
    else
        tCADItemEditor::ExchangeField(pDX, control, packet, field);
}

// Fills in a start bearing the user left open, so that the curve leaves its from point in the
// direction the previous item arrived. Without a previous item it starts along its chord. After a
// curve whose own end was left open, it takes the bearing from that curve's from point to this
// curve's to point, so the tangent at the shared point runs parallel to the line between its two
// neighbours.
void tCurveItemEditor::StartTangent(tSurveyPacket& packet, const tEnteredItem* previous)
{
    tCurveData curve;
    curve.Read(packet);
    if (!IsNullDouble(curve.StartBearing))
        return;
    if (!previous)
        curve.StartBearing = BearingBetween(curve.FromPointID, curve.ToPointID);
    else if (previous->Kind == 0 || previous->Kind == 2)
        curve.StartBearing = previous->EndDirection;
    else if (previous->Kind == 1)
        curve.StartBearing = !IsNullDouble(previous->Curve.EndBearing)
                                 ? previous->Curve.EndBearing
                                 : BearingBetween(previous->Curve.FromPointID, curve.ToPointID);
    else
        return;
    curve.Write(packet);
}

// The counterpart of StartTangent for the other end. Between two open curves it uses the same pair
// of outer points, so both curves get the same tangent where they meet. With no next item it needs
// the start bearing, so StartTangent has to run first.
void tCurveItemEditor::EndTangent(tSurveyPacket& packet, const tEnteredItem* next)
{
    tCurveData curve;
    curve.Read(packet);
    if (!IsNullDouble(curve.EndBearing))
        return;
    if (!next) {
        const double chord = BearingBetween(curve.FromPointID, curve.ToPointID);
        // Mirrors the start tangent about the chord: with a chord of 90 degrees and a start of 60,
        // the end becomes 120. The result can leave the range of one turn, for instance 10 and 40
        // degrees give -20, but Write normalises it, and it reads back as 340.
        if (!IsNullDouble(chord) && !IsNullDouble(curve.StartBearing))
            curve.EndBearing = chord + (chord - curve.StartBearing);
    } else if (next->Kind == 0 || next->Kind == 2) {
        curve.EndBearing = next->StartDirection;
    } else if (next->Kind == 1) {
        curve.EndBearing = !IsNullDouble(next->Curve.StartBearing)
                               ? next->Curve.StartBearing
                               : BearingBetween(curve.FromPointID, next->Curve.ToPointID);
    } else {
        return;
    }
    curve.Write(packet);
}

int tCurveItemEditor::Store()
{
    if (!packet_ || !dialog_->UpdateData(TRUE))
        return 0;
    const long from = LongField(*packet_, kFromField), to = LongField(*packet_, kToField);
    if (!CheckEnds(*dialog_, from, to, kFromField, kToField))
        return 0;
    // Has to come before the history is used below. If this curve does not begin where the last
    // item ended, the history is emptied and the curve takes its tangent from its own chord
    // instead of from an item it does not touch.
    dialog_->RestartUnlessContinued(from);
    tTableQuery* query = Query();
    if (!query)
        return 0;
    std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tPacketRS rs(static_cast<int>(query->CurveTableID()));
    rs.Open(nullptr, 3, 3, 512);
    rs.AddNew(0);
    rs.AssignData(packet_.get(), 0);
    tSurveyPacket* row = rs.RowPacket();
    const auto& history = dialog_->History();
    // The tangents are worked out in the new row and not in packet_, so packet_ still shows which
    // bearings the user left open.
    if (row) {
        StartTangent(*row, history.empty() ? nullptr : &history.back());
        EndTangent(*row, nullptr);
    }
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    if (id <= 0 || !row) {
        if (undo)
            undo->Unwind();
        return 0;
    }
    tEnteredItem item;
    item.Kind = 1;
    item.Item = tRecordHandle(query->CurveTableID(), id);
    // Curve is read from packet_, where open bearings are still null, while the directions below
    // come from the row and hold the worked-out values. AfterAppend needs those nulls to tell a
    // bearing it may replace from one the user fixed.
    item.Curve.Read(*packet_);
    item.Curve.ID = id;
    item.FromPointID = LongField(*row, kFromField);
    item.ToPointID = LongField(*row, kToField);
    item.StartDirection = AzimuthTurned(FieldReal(*row, kStartField));
    item.EndDirection = AzimuthTurned(FieldReal(*row, kEndField));
    if (!dialog_->AppendStored(item, undo))
        return 0;
    return 1;
}

// Corrects neighbouring curves once a new item makes their open ends known. It runs after the item
// has joined the history but before the undo step ends, so the corrections belong to the same step
// as the new item.
void tCurveItemEditor::AfterAppend(tCADEditPacket* dialog)
{
    const auto& history = dialog->History();
    tTableQuery* query = Query();
    if (history.size() < 2 || !query)
        return;
    // With exactly two items, previous and first are the same entry, so one curve may have both
    // its end and its start corrected.
    const tEnteredItem last = history.back(), previous = history[history.size() - 2], first = history.front();
    // When that curve was stored nothing followed it, so its end was mirrored from its start. Now
    // the next item is known and can give the proper tangent.
    if (previous.Kind == 1 && IsNullDouble(previous.Curve.EndBearing)) {
        tPacketRS rs(static_cast<int>(query->CurveTableID()));
        rs.Open(nullptr, 3, 3, 512);
        // A curve deleted meanwhile is not repaired, and no other row is written in its place.
        if (rs.SeekByHandle(previous.Item.recordID) && rs.RowPacket()) {
            rs.Edit();
            // EndTangent leaves a bearing that is not null alone, so the provisional one has to be
            // cleared before it is worked out again.
            rs.RowPacket()->SetField(kEndField, kNullDouble);
            EndTangent(*rs.RowPacket(), &last);
            rs.Update();
        }
        rs.Close();
    }
    // The chain has closed: the new item ends where the first one began. If the first curve's
    // start was left open, the new item now counts as its previous one and replaces the chord used
    // at the time.
    if (last.ToPointID == first.FromPointID && first.Kind == 1 && IsNullDouble(first.Curve.StartBearing)) {
        tPacketRS rs(static_cast<int>(query->CurveTableID()));
        rs.Open(nullptr, 3, 3, 512);
        if (rs.SeekByHandle(first.Item.recordID) && rs.RowPacket()) {
            tSurveyPacket& row = *rs.RowPacket();
            const double old = FieldReal(row, kStartField);
            row.SetField(kStartField, kNullDouble);
            StartTangent(row, &last);
            const double now = FieldReal(row, kStartField);
            // The row goes back as it was before the edit, so that the undo step keeps the old value.
            row.SetField(kStartField, old);
            // The row is edited only if the bearing really changes, and a NaN on either side
            // leaves it alone.
            if (now != old && !std::isnan(now) && !std::isnan(old)) {
                rs.Edit();
                rs.RowPacket()->SetField(kStartField, now);
                rs.Update();
            }
        }
        rs.Close();
    }
}

// ---- arcs

tArcItemEditor::tArcItemEditor(tCADEditPacket* dialog) : tCADItemEditor(dialog)
{
    tTableQuery* query = Query();
    packet_ = EditorPacket(query ? query->ArcTableID() : 0);
    // New arcs start out as the minor arc, the shorter way round; Direction combines this flag
    // with the positions of the points.
    if (packet_)
        packet_->SetField(kMinorField, std::int32_t{1});
}

tArcItemEditor::~tArcItemEditor() = default;

void tArcItemEditor::Caption(tString& caption) const { caption = packet_ ? packet_->Caption() : tString(); }

void tArcItemEditor::Prepare()
{
    if (!packet_)
        return;
    const auto& history = dialog_->History();
    packet_->SetField(kToField, std::int32_t{0});
    if (!history.empty()) {
        packet_->SetField(kFromField, static_cast<std::int32_t>(history.back().ToPointID));
        // After an arc the centre is kept, so several arcs about one centre can follow each other
        // without entering it again. After a line or curve it is cleared, and Check then works out
        // a centre that continues the last direction.
        if (history.back().Kind != 2) {
            packet_->SetField(kCentreField, std::int32_t{0});
            packet_->SetField(kCentreXField, kNullDouble);
            packet_->SetField(kCentreYField, kNullDouble);
        }
    } else {
        packet_->SetField(kFromField, std::int32_t{0});
    }
    ShowPacket(*dialog_, packet_.get(), kFromField, kToField);
}

void tArcItemEditor::PointEntered()
{
    if (!packet_)
        return;
    long from = 0, to = 0, centre = 0;
    double x = FieldReal(*packet_, kCentreXField), y = FieldReal(*packet_, kCentreYField);
    try {
        CDataExchange dx(dialog_, TRUE);
        ReadPointID(dx, *dialog_, kFromField, from);
        ReadPointID(dx, *dialog_, kToField, to);
        ReadPointID(dx, *dialog_, kCentreField, centre);
        dialog_->SetFailingLine(dialog_->LineNumber(kCentreXField));
        DDX_Easting(&dx, kPointControl, x, 8);
        dialog_->SetFailingLine(dialog_->LineNumber(kCentreYField));
        DDX_Northing(&dx, kPointControl, y, 8);
    } catch (CUserException&) {
        return;
    }
    // Must come before the history test below: a from point that breaks the chain empties the
    // history, and with it the direction from which a centre could be worked out.
    dialog_->RestartUnlessContinued(from);
    if (from == 0 || to == 0 || from == to)
        return;
    // With no centre point, no full pair of coordinates and no previous item, there is nothing to
    // derive a centre from. The method waits for more input instead of letting Store report an
    // error.
    if (centre == 0 && (IsNullDouble(x) || IsNullDouble(y)) && dialog_->History().empty())
        return;
    dialog_->OnStore();
    dialog_->List().Edit();
}

void tArcItemEditor::ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    if (field == kCentreXField || field == kCentreYField)
        ExchangeCentre(pDX, control, packet, field, field == kCentreXField);
    else
        tCADItemEditor::ExchangeField(pDX, control, packet, field);
}

bool tArcItemEditor::Check()
{
    if (!packet_)
        return false;
    tTreeListBox& list = dialog_->List();
    const long from = LongField(*packet_, kFromField), to = LongField(*packet_, kToField);
    const long centre = LongField(*packet_, kCentreField);
    minorArc_ = LongField(*packet_, kMinorField);
    if (!CheckEnds(*dialog_, from, to, kFromField, kToField))
        return false;
    const t3DCoord a = PointCoords(from), b = PointCoords(to), c = PointCoords(centre);
    fromE_ = a.X(), fromN_ = a.Y(), toE_ = b.X(), toN_ = b.Y(), centreE_ = c.X(), centreN_ = c.Y();
    if (centre != 0 && !HasPlan(c)) {
        Message(kNoCentreCoords);
        list.SetCurSel(dialog_->LineNumber(kCentreField));
        return false;
    }
    // TangentCentre uses the last entry's end direction, so a history that does not lead to this
    // from point has to go first.
    dialog_->RestartUnlessContinued(from);
    // A centre point takes precedence over typed coordinates. Without one, a single null
    // coordinate is enough to have both worked out, and the other one is then overwritten.
    if (centre == 0 &&
        (IsNullDouble(FieldReal(*packet_, kCentreXField)) || IsNullDouble(FieldReal(*packet_, kCentreYField)))) {
        if (!TangentCentre()) {
            Message(kNoCentre);
            list.SetCurSel(dialog_->LineNumber(kCentreField));
            return false;
        }
    }
    // Covers typed and worked-out centres alike, since TangentCentre leaves its result in the same
    // two packet fields.
    if (centre == 0) {
        centreE_ = FieldReal(*packet_, kCentreXField);
        centreN_ = FieldReal(*packet_, kCentreYField);
    }
    return true;
}

// Finds the centre of the arc that leaves the from point along the last item's end direction. The
// centre lies on the line at right angles to that tangent and on the perpendicular bisector of the
// chord. From (0, 0) to (10, 10) with a tangent due north, the first line runs along northing 0
// and the second falls from (5, 5) at 135 degrees; they meet at (10, 0), 10 away from both ends. A
// tangent along the chord makes the two lines parallel, and there is no centre.
bool tArcItemEditor::TangentCentre()
{
    const auto& history = dialog_->History();
    if (history.empty() || (fromE_ == toE_ && fromN_ == toN_))
        return false;
    const double t = history.back().EndDirection;
    const double midE = (fromE_ + toE_) / 2, midN = (fromN_ + toN_) / 2;
    const double chord = BearingEN(fromE_, fromN_, toE_, toN_);
    double e = 0, n = 0;
    if (IsNullDouble(t) || IsNullDouble(chord) ||
        !RayIntersection(fromE_, fromN_, Normalised(t + std::numbers::pi / 2), midE, midN,
                         Normalised(chord + std::numbers::pi / 2), e, n))
        return false;
    packet_->SetField(kCentreXField, e);
    packet_->SetField(kCentreYField, n);
    return true;
}

// Both ends should lie equally far from the centre. With the centre at (0, 0) and ends at (10, 0)
// and (0, 10.5) the difference is 0.5. Beyond the tolerance the user is asked; No, the default
// button, makes Store stop before anything is written.
bool tArcItemEditor::RadiusCheck()
{
    const double r1 = std::hypot(fromE_ - centreE_, fromN_ - centreN_);
    const double r2 = std::hypot(toE_ - centreE_, toN_ - centreN_);
    const double difference = std::fabs(r1 - r2);
    if (!(difference > kRadiusTolerance))
        return true;
    CString message;
    message.Format(LoadStr(kRadiiDiffer), tConvert::Length(difference).GetString());
    return AfxMessageBox(message, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// True when the arc runs counter-clockwise. The value d is the clockwise sweep from the from point
// to the to point, so below pi the minor arc is the clockwise one. With the centre at (0, 0), from
// (0, 10) to (10, 0), d is pi/2, and a minor arc gives false.
bool tArcItemEditor::Direction() const
{
    const double a = BearingEN(centreE_, centreN_, fromE_, fromN_), b = BearingEN(centreE_, centreN_, toE_, toN_);
    double d = b - a;
    if (d < 0)
        d += 2 * std::numbers::pi;
    return d < std::numbers::pi ? minorArc_ == 0 : minorArc_ != 0;
}

int tArcItemEditor::Store()
{
    if (!packet_ || !dialog_->UpdateData(TRUE))
        return 0;
    // Check may put a worked-out centre into packet_, so the values as entered are kept here, to
    // be put back after the arc is stored.
    const double enteredX = FieldReal(*packet_, kCentreXField), enteredY = FieldReal(*packet_, kCentreYField);
    if (!Check() || !RadiusCheck())
        return 0;
    tTableQuery* query = Query();
    if (!query)
        return 0;
    std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tPacketRS rs(static_cast<int>(query->ArcTableID()));
    rs.Open(nullptr, 3, 3, 512);
    rs.AddNew(0);
    rs.AssignData(packet_.get(), 0);
    const long id = rs.UpdateAndMoveLast();
    tSurveyPacket* row = rs.RowPacket();
    const long to = row ? LongField(*row, kToField) : LongField(*packet_, kToField);
    rs.Close();
    if (id <= 0) {
        if (undo)
            undo->Unwind();
        return 0;
    }
    // The tangent is at right angles to the bearing towards the centre: a quarter turn less for a
    // clockwise arc, a quarter turn more for the other. At (10, 0) on a clockwise arc about (0, 0)
    // the centre bears 3pi/2, so the arc heads for pi, due south. These sums can pass a full turn;
    // the methods that use them normalise.
    const double quarter = Direction() ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    tEnteredItem item;
    item.Kind = 2;
    item.Item = tRecordHandle(query->ArcTableID(), id);
    item.ToPointID = to;
    item.EndDirection = BearingEN(toE_, toN_, centreE_, centreN_) + quarter;
    item.StartDirection = BearingEN(fromE_, fromN_, centreE_, centreN_) + quarter;
    if (!dialog_->AppendStored(item, undo))
        return 0;
    // If the centre was left open it becomes null again, so a following arc has its own centre
    // worked out from the new tangent instead of reusing this one.
    packet_->SetField(kCentreXField, enteredX);
    packet_->SetField(kCentreYField, enteredY);
    return 1;
}

// ---- the dialog

IMPLEMENT_DYNAMIC(tCADEditPacket, tEditPacket)

tCADEditPacket::tCADEditPacket(CWnd* parent, int mode) : tEditPacket(IDD, parent), firstTab_(mode)
{
    PlavetLoadResources();
    line_ = std::make_unique<tLineItemEditor>(this);
    curve_ = std::make_unique<tCurveItemEditor>(this);
    arc_ = std::make_unique<tArcItemEditor>(this);
    SemiModalActivity(5);
}

tCADEditPacket::~tCADEditPacket() = default;

void tCADEditPacket::DoDataExchange(CDataExchange* pDX)
{
    tEditPacket::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, tabs_);
}

BOOL tCADEditPacket::OnInitDialog()
{
    tEditPacket::OnInitDialog();
    // Without the bitmap the tabs show their captions alone.
    if (!images_.IsCreated())
        if (const std::string* file = CUiResources::FindBitmap(kTabImages)) {
            const std::optional<DibBlock> dib = ReadBmpFile(*file);
            std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
            // The strip holds three 16 by 16 images, one for each tab, and pure blue is the mask
            // colour that is drawn transparent. If a step fails, the images are simply left out.
            if (bits && imageStrip_.Attach(std::shared_ptr<Bitmap>(std::move(bits))) &&
                images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 4))
                images_.Add(&imageStrip_, RGB(0, 0, 255));
        }
    if (images_.IsCreated())
        tabs_.SetImageList(&images_);
    // The order here has to match the array in OnTabChanged, because the tab index is what selects
    // the editor there.
    tCADItemEditor* editors[] = {line_.get(), curve_.get(), arc_.get()};
    for (int i = 0; i < 3; ++i) {
        tString caption;
        editors[i]->Caption(caption);
        tabs_.InsertItem(i, caption, i);
    }
    tabs_.SetCurSel(firstTab_ >= 0 && firstTab_ < 3 ? firstTab_ : 0);
    // SetCurSel sends no selection notification, so the first editor has to be brought in by an
    // explicit call.
    OnTabChanged();
    // FALSE keeps Windows from moving the focus to the first control, away from the row that was
    // just selected.
    return FALSE;
}

void tCADEditPacket::OnTabChanged()
{
    tCADItemEditor* editors[] = {line_.get(), curve_.get(), arc_.get()};
    const int selected = tabs_.GetCurSel();
    tCADItemEditor* chosen = selected >= 0 && selected < 3 ? editors[selected] : nullptr;
    // Choosing the current tab again must do nothing, since Prepare would clear what has been
    // entered so far.
    if (!chosen || chosen == current_)
        return;
    // The layer and line style chosen on one tab carry over to the next.
    bool carry = false;
    std::int32_t layer = 0, style = 0;
    int layerField = -1, styleField = -1;
    // The old packet has to be read before Prepare shows the new one, and after Leave has closed
    // the row being edited. On the first call there is no current editor, so nothing is carried
    // over.
    if (current_) {
        current_->Leave();
        if (tSurveyPacket* shown = Packet()) {
            carry = true;
            if (tPacketUtility::FindFieldOfType(shown, kLayerType, layerField))
                shown->GetField(layerField, layer);
            if (tPacketUtility::FindFieldOfType(shown, kLineStyleType, styleField))
                shown->GetField(styleField, style);
        }
    }
    current_ = chosen;
    current_->Prepare();
    // Packet() is asked again because Prepare has put the new editor's packet on show. The fields
    // are looked up by type a second time, as their positions need not be the same in another
    // table.
    if (tSurveyPacket* shown = Packet(); carry && shown) {
        if (tPacketUtility::FindFieldOfType(shown, kLayerType, layerField))
            shown->SetField(layerField, layer);
        if (tPacketUtility::FindFieldOfType(shown, kLineStyleType, styleField))
            shown->SetField(styleField, style);
        UpdateData(FALSE);
    }
    List().Invalidate();
}

void tCADEditPacket::OnStore()
{
    if (!current_)
        return;
    List().ClearEdit(0);
    // On success the same tab is made ready for the next item, which now finds the stored one in
    // the history. A zero means nothing was added, so the entered values stay for correction.
    if (current_->Store()) {
        current_->Prepare();
        return;
    }
    // Set when reading a row failed; -1 means no row is to blame, and the selection stays where
    // the failed check put it.
    if (FailingLine() != -1)
        List().SetCurSel(FailingLine());
    List().Edit();
}

int tCADEditPacket::DoFFI(tFFI* ffi)
{
    // The lambda captures nothing and gets its dialog as an argument, so it has to cast back to
    // reach the current editor. Each double-click may complete an item, since PointEntered stores
    // once it has what it needs.
    if (ffi)
        _FFI_DoubleClick(ffi, this, [](CWnd* dialog) {
            auto* self = static_cast<tCADEditPacket*>(dialog);
            if (self->current_) {
                self->current_->PointEntered();
                self->List().Edit();
            }
        });
    return tEditPacket::DoFFI(ffi);
}

void tCADEditPacket::ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field)
{
    // Routing each row through the current editor is what lets curve bearings and arc centres show
    // a text for a null value; the other fields get the plain exchange.
    if (current_)
        current_->ExchangeField(pDX, control, packet, field);
    else
        tEditPacket::ExchangeField(pDX, control, packet, field);
}

BOOL tCADEditPacket::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kStore && HIWORD(wParam) == BN_CLICKED) {
        OnStore();
        return TRUE;
    }
    return tEditPacket::OnCommand(wParam, lParam);
}

BOOL tCADEditPacket::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        OnTabChanged();
        if (result)
            *result = 0;
        return TRUE;
    }
    return tEditPacket::OnNotify(wParam, lParam, result);
}

void tCADEditPacket::Append(const tEnteredItem& item)
{
    // The item has to be in the history first, because AfterAppend looks for it at the back. The
    // call is made for lines and arcs as well, since they too settle the open end of a curve
    // before them.
    history_.push_back(item);
    curve_->AfterAppend(this);
}

// Adds the item while its undo step is still open, then ends the step. If the database refuses it,
// the history goes back to the copy taken beforehand, so that later items do not continue from a
// record that is not there.
bool tCADEditPacket::AppendStored(const tEnteredItem& item, std::unique_ptr<tUndoAction>& undo)
{
    const std::vector<tEnteredItem> before = history_;
    Append(item);
    if (cad_editing::StepStored(undo))
        return true;
    history_ = before;
    return false;
}

// An empty history stays empty, and one that ends at this point is kept. Otherwise a new chain
// begins, with no tangent taken over from the old one.
void tCADEditPacket::RestartUnlessContinued(long fromPointID)
{
    if (!history_.empty() && history_.back().ToPointID != fromPointID)
        history_.clear();
}

// ---- adding one record

IMPLEMENT_DYNAMIC(tAddPacket, tEditPacketDlg)

tAddPacket::tAddPacket(CWnd* parent) : tEditPacketDlg(parent) {}

tAddPacket::~tAddPacket() = default;

// Has to be called before the dialog is run, as it supplies the packet to edit. The dialog owns
// the packet and OnOK writes the row from it; if none could be made, OnOK does nothing.
void tAddPacket::Type(long tableID)
{
    tableID_ = tableID;
    packet_ = NewPacket(tableID);
    if (packet_)
        Setup(packet_->Caption(), 0);
    Data(packet_.get(), nullptr, 0);
}

BOOL tAddPacket::OnInitDialog() { return tEditPacketDlg::OnInitDialog(); }

void tAddPacket::OnOK()
{
    SelectLine(-1);
    if (!packet_ || !UpdateData(TRUE))
        return;
    std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tPacketRS rs(static_cast<int>(tableID_));
    rs.Open(nullptr, 3, 3, 512);
    rs.AddNew(0);
    rs.AssignData(packet_.get(), 0);
    addedID_ = rs.UpdateAndMoveLast();
    rs.Close();
    // addedID_ is above 0 only when both the row and its undo step were stored. After either
    // failure it is 0 and the dialog stays open with the entered values.
    if (addedID_ <= 0) {
        addedID_ = 0;
        if (undo)
            undo->Unwind();
        Message(kNotAdded);
        return;
    }
    if (!StepStored(undo)) {
        addedID_ = 0;
        return;
    }
    EndDialog(IDOK);
}

void InstallEditingCommands()
{
    tCADSeams& seams = tCADSeams::Current();
    seams.editPacket = [](int mode) {
        // The modes are the tab indexes: 0 for lines, 1 for curves, 2 for arcs. Other values open
        // nothing.
        if (mode < 0 || mode > 2)
            return;
        auto* dialog = new tCADEditPacket(nullptr, mode);
        // A dialog that starts outlives this call, so it is created with new and deleted here only
        // if it could not be started.
        if (!dialog->DoSemiModal())
            delete dialog;
    };
    seams.addText = [] {
        tTableQuery* query = Query();
        if (!query)
            return;
        auto* dialog = new tAddPacket(nullptr);
        dialog->SetIDForHelp(272);
        // The table is set before the dialog starts, so that its packet is ready when the rows are
        // first shown.
        dialog->Type(query->TextTableID());
        if (!dialog->DoSemiModal())
            delete dialog;
    };
    InstallPropertyPages();
}
