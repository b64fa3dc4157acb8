#include "cad/editing/tCADEditPacket.h"

#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "components/desktopfw/app/tFFI.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <numbers>

namespace cad_editing {

constexpr int kLayerType = 19, kLineStyleType = 21;
constexpr int kPointControl = 1015;

KodrinClient* Client() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }
tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

std::unique_ptr<tUndoAction> UndoStep(unsigned text)
{
    KodrinClient* client = Client();
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    return manager ? std::make_unique<tUndoAction>(*manager, tString(LoadStr(text)), ActionUndoable) : nullptr;
}

// A new packet of the table, its defaults filled in; null without an open project.
std::unique_ptr<tSurveyPacket> NewPacket(long tableID)
{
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
    return query && pointID ? query->Location(pointID) : t3DCoord();
}

bool HasPlan(const t3DCoord& c) { return !IsNullDouble(c.X()) && !IsNullDouble(c.Y()); }

// The bearing (counter-clockwise from east, in [0, 2pi)) from A to B in the plan grid; null when
// the two coincide or either has no plan position.
double Bearing(const t3DCoord& a, const t3DCoord& b)
{
    if (!HasPlan(a) || !HasPlan(b) || (a.X() == b.X() && a.Y() == b.Y()))
        return kNullDouble;
    double bearing = std::atan2(b.Y() - a.Y(), b.X() - a.X());
    if (bearing < 0)
        bearing += 2 * std::numbers::pi;
    return bearing;
}

void Message(unsigned text) { AfxMessageBox(LoadStr(text), MB_OK | MB_ICONEXCLAMATION); }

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
    tTableQuery* query = Query();
    packet_ = NewPacket(query ? query->LineTableID() : 0);
    int style = -1;
    if (packet_ && tPacketUtility::FindFieldOfType(packet_.get(), kLineStyleType, style))
        packet_->SetField(style, std::int32_t{0});
}

tLineItemEditor::~tLineItemEditor() = default;

void tLineItemEditor::Caption(tString& caption) const { caption = packet_ ? packet_->Caption() : tString(); }

void tLineItemEditor::Prepare()
{
    if (!packet_)
        return;
    const auto& history = dialog_->History();
    packet_->SetField(kToField, std::int32_t{0});
    packet_->SetField(kFromField, static_cast<std::int32_t>(history.empty() ? 0 : history.back().ToPointID));
    dialog_->Packet(packet_.get(), 1);
    dialog_->SelectField(history.empty() ? kFromField : kToField);
    tTreeListBox& list = dialog_->List();
    list.SetModify(TRUE, dialog_->LineNumber(kToField));
    if (history.empty())
        list.SetModify(TRUE, dialog_->LineNumber(kFromField));
}

void tLineItemEditor::PointEntered()
{
    if (!packet_)
        return;
    long from = 0, to = 0;
    try {
        CDataExchange dx(dialog_, TRUE);
        dialog_->SetFailingLine(dialog_->LineNumber(kFromField));
        DDX_PointID(&dx, kPointControl, from, 8);
        dialog_->SetFailingLine(dialog_->LineNumber(kToField));
        DDX_PointID(&dx, kPointControl, to, 8);
    } catch (CUserException&) {
        return;
    }
    if (from != 0 && to != 0) {
        dialog_->OnStore();
        dialog_->List().Edit();
    }
}

int tLineItemEditor::Store()
{
    if (!packet_ || !dialog_->UpdateData(TRUE))
        return 0;
    tTreeListBox& list = dialog_->List();
    const long from = LongField(*packet_, kFromField), to = LongField(*packet_, kToField);
    if (from == to) {
        Message(kSamePoints);
        list.SetCurSel(dialog_->LineNumber(kToField));
        return 0;
    }
    const t3DCoord a = PointCoords(from), b = PointCoords(to);
    if (!HasPlan(a)) {
        Message(kNoFromCoords);
        list.SetCurSel(dialog_->LineNumber(kFromField));
        return 0;
    }
    if (!HasPlan(b)) {
        Message(kNoToCoords);
        list.SetCurSel(dialog_->LineNumber(kToField));
        return 0;
    }
    tTableQuery* query = Query();
    if (!query)
        return 0;
    std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tPacketRS rs(static_cast<int>(query->LineTableID()));
    rs.Open(nullptr, 3, 3, 512);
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
    item.StartDirection = item.EndDirection = Bearing(a, b);
    dialog_->Append(item);
    return 1;
}

// ---- the dialog

IMPLEMENT_DYNAMIC(tCADEditPacket, tEditPacket)

tCADEditPacket::tCADEditPacket(CWnd* parent, int mode) : tEditPacket(IDD, parent), firstTab_(mode)
{
    PlavetLoadResources();
    line_ = std::make_unique<tLineItemEditor>(this);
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
    tString caption;
    line_->Caption(caption);
    tabs_.InsertItem(0, caption);
    tabs_.SetCurSel(0);
    OnTabChanged();
    return FALSE;
}

void tCADEditPacket::OnTabChanged()
{
    tCADItemEditor* chosen = tabs_.GetCurSel() == 0 ? line_.get() : nullptr;
    if (!chosen || chosen == current_)
        return;
    if (current_)
        current_->Leave();
    current_ = chosen;
    current_->Prepare();
    List().Invalidate();
}

void tCADEditPacket::OnStore()
{
    if (!current_)
        return;
    List().ClearEdit(0);
    if (current_->Store()) {
        current_->Prepare();
        return;
    }
    if (FailingLine() != -1)
        List().SetCurSel(FailingLine());
    List().Edit();
}

int tCADEditPacket::DoFFI(tFFI* ffi)
{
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

void tCADEditPacket::Append(const tEnteredItem& item) { history_.push_back(item); }

void tCADEditPacket::RestartUnlessContinued(long fromPointID)
{
    if (!history_.empty() && history_.back().ToPointID != fromPointID)
        history_.clear();
}

// ---- adding one record

IMPLEMENT_DYNAMIC(tAddPacket, tEditPacketDlg)

tAddPacket::tAddPacket(CWnd* parent) : tEditPacketDlg(parent) {}

tAddPacket::~tAddPacket() = default;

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
    if (addedID_ <= 0) {
        addedID_ = 0;
        if (undo)
            undo->Unwind();
        Message(kNotAdded);
        return;
    }
    undo.reset();
    EndDialog(IDOK);
}

void InstallEditingCommands()
{
    tCADSeams& seams = tCADSeams::Current();
    seams.editPacket = [](int mode) {
        if (mode != 0)
            return;
        auto* dialog = new tCADEditPacket(nullptr, mode);
        if (!dialog->DoSemiModal())
            delete dialog;
    };
    seams.addText = [] {
        tTableQuery* query = Query();
        if (!query)
            return;
        auto* dialog = new tAddPacket(nullptr);
        dialog->SetIDForHelp(272);
        dialog->Type(query->TextTableID());
        if (!dialog->DoSemiModal())
            delete dialog;
    };
}
