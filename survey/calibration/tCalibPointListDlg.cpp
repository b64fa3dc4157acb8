#include "survey/calibration/tCalibPointListDlg.h"

#include "framework/app/tFFI.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibrationDlg.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>

namespace calibration_pointlist_dialog {

constexpr unsigned kUseTexts = 545;
constexpr unsigned kBadUseText = 544;
constexpr unsigned kUseNotSupported = 543;
constexpr unsigned kNoGPSSide = 1404;
constexpr unsigned kSharedGPSPoint = 1405;
constexpr unsigned kNoControlSide = 1407;
constexpr unsigned kSharedControlPoint = 1408;
constexpr unsigned kInternalFailure = 61704;
constexpr unsigned kNullResultText = 306;
constexpr unsigned kPointNameField = 170;
constexpr long kPointFlags = 133, kUseFlags = 41, kTypedFlags = 5, kReadOnlyFlags = 4;
constexpr long kCoordinateExchangeFlags = 6, kPointExchangeFlags = 66;
// The activation a window gets back when a window it owns closes.
constexpr WPARAM kActive = 1;

bool Known(double value) { return !IsNullDouble(value); }

const unsigned kLabels[][2] = {{13, 336}, {118, 341}, {119, 342}, {120, 343}, {14, 337},
                               {69, 338}, {70, 339},  {71, 340},  {168, 541}};

tString Label(std::int32_t kind)
{
    for (const auto& entry : kLabels)
        if (static_cast<std::int32_t>(entry[0]) == kind) return LoadStr(entry[1]);
    return tString();
}

bool IsGPSCoordinate(std::int32_t kind) { return kind == 118 || kind == 119 || kind == 120; }
bool IsControlCoordinate(std::int32_t kind) { return kind == 69 || kind == 70 || kind == 71; }
bool IsPoint(std::int32_t kind) { return kind == 13 || kind == 14; }

bool EastBeforeNorth()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return !settings || settings->PutEastBeforeNorth();
}

// The use of a text, as upper-case texts compare; -1 for none.
int UseOfText(const tString& text)
{
    const tString upper = text.Upper();
    for (int use : {3, 2, 1, 0})
        if (std::strcmp(UseText(use).Upper().GetString(), upper.GetString()) == 0) return use;
    return -1;
}

} // namespace calibration_pointlist_dialog

tString UseText(std::int32_t use)
{
    const char* text = Token(LoadStr(calibration_pointlist_dialog::kUseTexts), use);
    return text ? tString(text) : tString();
}

int IsBlankPair(const tCalibAdjustmentPointListItem& p)
{
    using calibration_pointlist_dialog::Known;
    return p.gpsPointId == 0 && p.controlPointId == 0 && !Known(p.latitude) && !Known(p.longitude) &&
                   !Known(p.height) && !Known(p.northing) && !Known(p.easting) && !Known(p.elevation)
               ? 1
               : 0;
}

void RemoveAllPairMarks()
{
    tTopMostModel& model = tTopMostModel::TheModel();
    for (size_t i = model.Count(); i-- > 0;)
        if (auto* mark = dynamic_cast<tPointListPair*>(model.Get(i))) model.Delete(mark);
}

void UpdatePairMark(tCalibAdjustmentPointListItem& pair)
{
    using calibration_pointlist_dialog::Known;
    t2DCoord gps(kNullDouble, kNullDouble);
    if (Known(pair.latitude) && Known(pair.longitude)) {
        tTolvarWorldCoord coord(-1L);
        coord.AsWGS(tLLH(pair.latitude, pair.longitude, Known(pair.height) ? pair.height : 0.0), kNullDouble);
        const tNEE grid = coord.AsNEE();
        gps = t2DCoord(grid.East(), grid.North());
    }
    const t2DCoord control(pair.easting, pair.northing);
    if (pair.mark) {
        pair.mark->Update(gps, control);
        return;
    }
    pair.mark = static_cast<tPointListPair*>(
        tTopMostModel::TheModel().Append(std::make_unique<tPointListPair>(gps, control)));
}

void CreatePairMarks(tCalibrationPointEntries& list)
{
    for (tCalibAdjustmentPointListItem& pair : list) {
        pair.mark = nullptr;
        UpdatePairMark(pair);
    }
}

int ValidatePairs(const tCalibrationPointEntries& list, int& failingPair, tString& message)
{
    using namespace calibration_pointlist_dialog;
    int valid = 1;
    const auto fail = [&](int index, const tString& text) {
        failingPair = index;
        message = text;
        valid = 0;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const tCalibAdjustmentPointListItem& p = list[i];
        if (IsBlankPair(p) || p.use == 0) continue;
        const int index = static_cast<int>(i);
        const auto earlier = [&](auto member) {
            for (size_t k = 0; k < i; ++k)
                if (list[k].*member == p.*member) return true;
            return false;
        };

        // The WGS-84 side must give what the use needs, as the control side must: a horizontal use
        // needs latitude and longitude, a vertical one the height (a vertical-only pair derives
        // its position).
        const bool horizontalWGS = Known(p.latitude) && Known(p.longitude);
        const bool verticalWGS = Known(p.height);
        const bool wgsSupports = (p.use == 3 && horizontalWGS && verticalWGS) || (p.use == 2 && horizontalWGS) ||
                                 (p.use == 1 && verticalWGS);
        if (!wgsSupports && p.gpsPointId == 0 && !Known(p.latitude) && !Known(p.longitude) && !Known(p.height))
            fail(index, LoadStr(kNoGPSSide));
        else if (!wgsSupports)
            fail(index, Format(LoadStr(kUseNotSupported), static_cast<int>(p.use)));
        else if (horizontalWGS && verticalWGS && p.gpsPointId != 0 &&
                 earlier(&tCalibAdjustmentPointListItem::gpsPointId))
            fail(index, LoadStr(kSharedGPSPoint));

        const bool horizontal = Known(p.northing) && Known(p.easting);
        const bool vertical = Known(p.elevation);
        const bool supports = (p.use == 3 && horizontal && vertical) || (p.use == 2 && horizontal) ||
                              (p.use == 1 && vertical);
        if (!supports) {
            if (p.controlPointId == 0 && !Known(p.northing) && !Known(p.easting) && !Known(p.elevation))
                fail(index, LoadStr(kNoControlSide));
            else
                fail(index, Format(LoadStr(kUseNotSupported), static_cast<int>(p.use)));
        } else if (p.controlPointId != 0 && earlier(&tCalibAdjustmentPointListItem::controlPointId)) {
            fail(index, LoadStr(kSharedControlPoint));
        }
    }
    return valid;
}

BEGIN_MESSAGE_MAP(tCalibPointListDlg, tDialog)
    ON_LBN_SELCHANGE(tCalibPointListDlg::kList, OnSelChange)
    ON_BN_CLICKED(tCalibPointListDlg::kInsert, OnInsertPair)
    ON_BN_CLICKED(tCalibPointListDlg::kDelete, OnDeletePair)
    ON_REGISTERED_MESSAGE(tDialog::DoFFIMessage(), DispatchDoFFI)
    ON_NOTIFY(TLN_ENDEDIT, tCalibPointListDlg::kList, OnRowEdited)
    ON_NOTIFY(TLN_DROPDOWN, tCalibPointListDlg::kList, OnFillUseList)
    ON_NOTIFY(TLN_EXPAND, tCalibPointListDlg::kList, OnExpandRow)
END_MESSAGE_MAP()

tCalibPointListDlg::tCalibPointListDlg(tCalibrationPointEntries* list, tCalibrationDlg* parent)
    : tDialog(IDD, parent), m_caller(list), m_working(list ? *list : tCalibrationPointEntries()), m_parent(parent)
{
    m_blank = tCalibAdjustmentPointListItem(0, 0, 3);
    SemiModalActivity(5);
    m_working.push_back(m_blank);
}

tCalibPointListDlg::~tCalibPointListDlg()
{
    if (m_removeMarksOnClose) RemoveAllPairMarks();
}

BOOL tCalibPointListDlg::DoSemiModal()
{
    MosselLoadResources();
    return tDialog::DoSemiModal();
}

INT_PTR tCalibPointListDlg::DoModal()
{
    MosselLoadResources();
    return tDialog::DoModal();
}

int tCalibPointListDlg::FirstRow(int pair) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].pair == pair) return static_cast<int>(row);
    return -1;
}

int tCalibPointListDlg::PairOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].pair : -1;
}

int tCalibPointListDlg::KindOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].kind : -1;
}

tTreeNode tCalibPointListDlg::PointNode() const
{
    tTreeNode node;
    node.flags = calibration_pointlist_dialog::kPointFlags;
    node.level = 1;
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(query.PointTableID());
    int field = -1;
    if (definition && tPacketUtility::FindFieldOfType(definition, calibration_pointlist_dialog::kPointNameField, field))
        node.limit = static_cast<long>(definition->FieldSize(field)) - 1;
    return node;
}

void tCalibPointListDlg::InsertRow(int row, const tTreeNode& node, tCalibLocalNodeData data)
{
    const int at = m_list.StoreNode(row, node);
    if (at < 0) return;
    m_rows.insert(m_rows.begin() + at, data);
}

void tCalibPointListDlg::DeleteRow(int row)
{
    if (!m_list.DeleteNode(row)) return;
    m_rows.erase(m_rows.begin() + row);
}

void tCalibPointListDlg::AddPairRows(int row)
{
    using namespace calibration_pointlist_dialog;
    if (row < 0) row = m_list.GetNodeCount();
    const std::int32_t pair = row == 0 ? 0 : PairOfRow(row - 1) + 1;
    tTreeNode point = PointNode();
    point.label = Label(kGPSPointRow);
    InsertRow(row, point, {pair, kGPSPointRow});
    point.label = Label(kControlPointRow);
    InsertRow(row + 1, point, {pair, kControlPointRow});
    tTreeNode use = point;
    use.flags = kUseFlags;
    use.label = Label(kUseRow);
    use.value = UseText(m_blank.use);
    InsertRow(row + 2, use, {pair, kUseRow});
}

void tCalibPointListDlg::ExpandCoordinateRows(int row)
{
    using namespace calibration_pointlist_dialog;
    const int pair = PairOfRow(row);
    if (pair < 0) return;
    const tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    std::vector<std::int32_t> kinds;
    bool typed = false;
    if (KindOfRow(row) == kGPSPointRow) {
        kinds = {kLatitudeRow, kLongitudeRow, kHeightRow};
        typed = p.gpsPointId == 0;
    } else if (KindOfRow(row) == kControlPointRow) {
        kinds = EastBeforeNorth() ? std::vector<std::int32_t>{kEastingRow, kNorthingRow, kElevationRow}
                                  : std::vector<std::int32_t>{kNorthingRow, kEastingRow, kElevationRow};
        typed = p.controlPointId == 0;
    } else {
        return;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        tTreeNode node;
        node.flags = typed ? kTypedFlags : kReadOnlyFlags;
        node.level = 2;
        node.label = Label(kinds[i]);
        InsertRow(row + 1 + static_cast<int>(i), node, {pair, kinds[i]});
    }
}

void tCalibPointListDlg::FillList()
{
    m_list.DeleteAll();
    m_rows.clear();
    for (size_t i = 0; i < m_working.size(); ++i) {
        AddPairRows(-1);
        tCalibAdjustmentPointListItem& pair = m_working[i];
        pair.mark = nullptr;
        UpdatePairMark(pair);
        if (IsBlankPair(pair)) continue;
        const int first = FirstRow(static_cast<int>(i));
        if (pair.controlPointId == 0) ExpandCoordinateRows(first + 1);
        if (pair.gpsPointId == 0) ExpandCoordinateRows(first);
    }
}

void tCalibPointListDlg::ExchangeRow(CDataExchange* pDX, int row)
{
    using namespace calibration_pointlist_dialog;
    tTreeNode* node = m_list.GetNode(row);
    auto* edit = static_cast<CEdit*>(GetDlgItem(kExchange));
    const int pair = PairOfRow(row);
    if (!node || !edit || pair < 0) return;
    tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    m_list.m_nExchangeRow = row;
    const BOOL save = pDX->m_bSaveAndValidate;
    edit->SetWindowText(node->value);
    edit->SetModify(save && (node->flags & TLF_MODIFIED) ? TRUE : FALSE);
    switch (KindOfRow(row)) {
    case kGPSPointRow: {
        long id = p.gpsPointId;
        try {
            DDX_GPSPointID(pDX, kExchange, id, kPointExchangeFlags);
        } catch (CUserException&) {
            AfxMessageBox(LoadStr(kNoGPSSide), MB_OK | MB_ICONEXCLAMATION);
            throw;
        }
        p.gpsPointId = static_cast<std::int32_t>(id);
        break;
    }
    case kControlPointRow: {
        long id = p.controlPointId;
        try {
            DDX_NonGPSPointID(pDX, kExchange, id, kPointExchangeFlags);
        } catch (CUserException&) {
            AfxMessageBox(LoadStr(kNoControlSide), MB_OK | MB_ICONEXCLAMATION);
            throw;
        }
        p.controlPointId = static_cast<std::int32_t>(id);
        break;
    }
    case kLatitudeRow: DDX_Latitude(pDX, kExchange, p.latitude, kCoordinateExchangeFlags); break;
    case kLongitudeRow: DDX_Longitude(pDX, kExchange, p.longitude, kCoordinateExchangeFlags); break;
    case kHeightRow: DDX_Height(pDX, kExchange, p.height, kCoordinateExchangeFlags); break;
    case kEastingRow: DDX_Easting(pDX, kExchange, p.easting, kCoordinateExchangeFlags); break;
    case kNorthingRow: DDX_Northing(pDX, kExchange, p.northing, kCoordinateExchangeFlags); break;
    case kElevationRow: DDX_Height(pDX, kExchange, p.elevation, kCoordinateExchangeFlags); break;
    case kUseRow:
        if (!save) {
            edit->SetWindowText(UseText(p.use));
        } else if (node->flags & TLF_MODIFIED) {
            const int use = UseOfText(node->value);
            if (use < 0) {
                AfxMessageBox(LoadStr(kBadUseText), MB_OK | MB_ICONEXCLAMATION);
                pDX->Fail();
            }
            p.use = use;
        }
        break;
    default: break;
    }
    if (!save) m_list.TakeExchangedText(row, tString(edit->GetWindowTextString()));
}

void tCalibPointListDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kScale, m_scale);
    DDX_Control(pDX, kSlope, m_slope);
    DDX_Control(pDX, kHorizontal, m_horizontal);
    DDX_Control(pDX, kVertical, m_vertical);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kDelete, m_delete);
    DDX_Control(pDX, kInsert, m_insert);
    m_list.ExchangeEveryRow([&](int row) { ExchangeRow(pDX, row); });
}

int tCalibPointListDlg::ExchangePair(int pair, BOOL save)
{
    CDataExchange dx(this, save);
    int ok = 1;
    for (int row = 0; row < m_list.GetNodeCount(); ++row) {
        if (PairOfRow(row) != pair) continue;
        try {
            ExchangeRow(&dx, row);
        } catch (CUserException&) {
            m_list.SetCurSel(row);
            m_list.Edit();
            ok = 0;
            break;
        } catch (...) {
            AfxMessageBox(LoadStr(calibration_pointlist_dialog::kInternalFailure), MB_OK | MB_ICONEXCLAMATION);
            ok = 0;
            break;
        }
    }
    m_list.m_nExchangeRow = -1;
    return ok;
}

BOOL tCalibPointListDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (m_parent && m_parent->GetSafeHwnd())
        SetWindowText(tString(m_parent->GetWindowTextString()) + " - " + tString(GetWindowTextString()));
    SetIDForHelp(kHelpID);
    if (CWnd* exchange = GetDlgItem(kExchange)) exchange->ShowWindow(SW_HIDE);
    m_list.Initialize();
    FillList();
    UpdateData(FALSE);
    SelectPair(0);
    return FALSE;
}

void tCalibPointListDlg::SelectPair(int pair)
{
    m_list.SetFocus();
    m_list.SetCurSel(FirstRow(pair));
    OnSelChange();
}

void tCalibPointListDlg::OnSelChange()
{
    if (m_list.Editing() && !m_list.ClearEdit(0)) return;
    const int row = m_list.GetCurSel();
    const tTreeNode* node = row >= 0 ? m_list.GetNode(row) : nullptr;
    if (node && (node->flags & TLF_EDITABLE) && PairOfRow(row) == static_cast<int>(m_working.size()) - 1)
        EnsureBlankPair();
    HighlightPair(row);
    if (row >= 0) m_list.Edit();
    if (m_previousRow >= 0) AutoFillControlPoint();
    m_previousRow = row;
}

void tCalibPointListDlg::AutoFillControlPoint()
{
    const int pair = PairOfRow(m_list.GetCurSel());
    if (pair < 0) return;
    if (!UpdateData(TRUE)) return;
    tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    if (p.gpsPointId == 0 || p.controlPointId != 0) return;
    tTableQuery query;
    const int view = static_cast<int>(query.PointTableID());
    const tString name = query.RecordName(view, p.gpsPointId, 1);
    long control = 0;
    if (name.IsEmpty() || !query.RecordHandle(view, name, control, &AcceptNonGPSPoints, nullptr) || control == 0)
        return;
    p.controlPointId = static_cast<std::int32_t>(control);
    UpdateData(FALSE);
    CommitPair(pair);
}

void tCalibPointListDlg::OnRowEdited(NMHDR* header, LRESULT* result)
{
    if (result) *result = 0;
    const int row = reinterpret_cast<NMTREELIST*>(header)->row;
    const int pair = PairOfRow(row);
    if (pair == static_cast<int>(m_working.size()) - 1) EnsureBlankPair();
    if (!m_list.GetModify(row)) return;
    if (!CommitPair(pair)) m_previousRow = -1;
}

int tCalibPointListDlg::CommitPair(int pair)
{
    using namespace calibration_pointlist_dialog;
    if (pair < 0 || pair >= static_cast<int>(m_working.size())) return 0;
    if (!ExchangePair(pair, m_commitDirection)) return 0;
    if (m_previousRow >= 0) ResetUse(pair, KindOfRow(m_previousRow) != kUseRow);
    tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    if (p.gpsPointId) p.RefreshGPS();
    if (p.controlPointId) p.RefreshControl();
    for (int row = 0; row < m_list.GetNodeCount(); ++row) {
        if (PairOfRow(row) != pair) continue;
        m_list.InvalidateItem(row);
        tTreeNode* node = m_list.GetNode(row);
        const std::int32_t kind = KindOfRow(row);
        const bool control = IsControlCoordinate(kind), gps = IsGPSCoordinate(kind);
        if (!control && !gps) continue;
        const bool hasPoint = control ? p.controlPointId != 0 : p.gpsPointId != 0;
        if (hasPoint) {
            node->flags &= ~TLF_EDITABLE;
        } else if (!(node->flags & TLF_EDITABLE)) {
            if (control)
                p.northing = p.easting = p.elevation = kNullDouble;
            else
                p.latitude = p.longitude = p.height = kNullDouble;
            node->flags |= TLF_EDITABLE;
        }
    }
    ExchangePair(pair, FALSE);
    UpdatePairMark(p);
    EnsureBlankPair();
    return 1;
}

void tCalibPointListDlg::ResetUse(int pair, int forced)
{
    tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
    if (p.gpsPointId) p.RefreshGPS();
    if (p.controlPointId) p.RefreshControl();
    std::int32_t available = 0;
    const int consistent = p.CheckUse(&available);
    if (consistent && !forced) return;
    p.use = available;
}

void tCalibPointListDlg::ExpandedSides(int pair, bool& gps, bool& control) const
{
    gps = control = false;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].pair != pair) continue;
        if (m_rows[row].kind == kLatitudeRow) gps = true;
        if (m_rows[row].kind == kNorthingRow) control = true;
    }
}

void tCalibPointListDlg::EnsureBlankPair()
{
    if (m_working.empty() || IsBlankPair(m_working.back())) return;
    bool gps = false, control = false;
    ExpandedSides(PairOfRow(m_list.GetCurSel()), gps, control);
    AddPairRows(-1);
    m_working.push_back(m_blank);
    const int first = FirstRow(static_cast<int>(m_working.size()) - 1);
    if (control) ExpandCoordinateRows(first + 1);
    if (gps) ExpandCoordinateRows(first);
    ExchangePair(static_cast<int>(m_working.size()) - 1, FALSE);
}

void tCalibPointListDlg::OnInsertPair()
{
    if (m_list.Editing() && !m_list.ClearEdit(0)) return;
    const int current = m_list.GetCurSel();
    if (current < 0) return;
    const int pair = PairOfRow(current);
    const int row = FirstRow(pair);
    bool gps = false, control = false;
    ExpandedSides(pair, gps, control);
    if (m_highlighted >= 0 && m_highlighted < static_cast<int>(m_working.size()) &&
        m_working[static_cast<size_t>(m_highlighted)].mark)
        m_working[static_cast<size_t>(m_highlighted)].mark->Highlight(0);
    for (size_t r = static_cast<size_t>(row); r < m_rows.size(); ++r) ++m_rows[r].pair;
    AddPairRows(row);
    m_working.insert(m_working.begin() + pair, m_blank);
    m_highlighted = -1;
    HighlightPair(row);
    if (control) ExpandCoordinateRows(row + 1);
    if (gps) ExpandCoordinateRows(row);
    ExchangePair(pair, FALSE);
    m_list.SetCurSel(row);
    OnSelChange();
}

void tCalibPointListDlg::OnDeletePair()
{
    m_commitDirection = 0;
    const int current = m_list.GetCurSel();
    if (current >= 0) {
        m_list.ClearEdit(1);
        const int pair = PairOfRow(current);
        for (int row = m_list.GetNodeCount() - 1; row >= 0; --row)
            if (PairOfRow(row) == pair) DeleteRow(row);
        for (tCalibLocalNodeData& data : m_rows)
            if (data.pair > pair) --data.pair;
        tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
        if (p.mark) {
            tTopMostModel::TheModel().Delete(p.mark);
            p.mark = nullptr;
        }
        m_highlighted = -1;
        m_working.erase(m_working.begin() + pair);
        int select = pair;
        if (pair >= static_cast<int>(m_working.size())) {
            AddPairRows(-1);
            m_working.push_back(m_blank);
            select = static_cast<int>(m_working.size()) - 1;
            ExchangePair(select, FALSE);
        }
        m_previousRow = -1;
        SelectPair(select);
    }
    m_commitDirection = 1;
}

void tCalibPointListDlg::OnExpandRow(NMHDR* header, LRESULT* result)
{
    using namespace calibration_pointlist_dialog;
    if (result) *result = 0;
    const int row = reinterpret_cast<NMTREELIST*>(header)->row;
    const std::int32_t kind = KindOfRow(row);
    // Only point rows hold coordinate rows.
    if (!IsPoint(kind)) return;
    const int pair = PairOfRow(row);
    const tTreeNode* next = m_list.GetNode(row + 1);
    if (!next || next->level != 2) {
        ExpandCoordinateRows(row);
    } else {
        const tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
        const bool typed = kind == kGPSPointRow
                               ? p.gpsPointId == 0 && (Known(p.latitude) || Known(p.longitude) || Known(p.height))
                               : p.controlPointId == 0 && (Known(p.northing) || Known(p.easting) || Known(p.elevation));
        if (!typed)
            for (int i = 0; i < 3; ++i) DeleteRow(row + 1);
    }
    ExchangePair(pair, FALSE);
}

void tCalibPointListDlg::OnFillUseList(NMHDR* header, LRESULT* result)
{
    if (result) *result = 0;
    const int row = reinterpret_cast<NMTREELIST*>(header)->row;
    CComboBox* combo = m_list.GetComboEditor();
    if (!combo) return;
    if (combo->GetCount() == 0)
        for (int use : {3, 2, 1, 0}) combo->AddString(UseText(use));
    const tTreeNode* node = m_list.GetNode(row);
    if (!node) return;
    const int found = combo->FindStringExact(-1, node->value);
    if (found >= 0) combo->SetCurSel(found);
}

void tCalibPointListDlg::HighlightPair(int row)
{
    UpdateSummary();
    const int pair = PairOfRow(row);
    if (pair >= 0 && pair == m_highlighted) return;
    if (m_highlighted >= 0 && m_highlighted < static_cast<int>(m_working.size()) &&
        m_working[static_cast<size_t>(m_highlighted)].mark)
        m_working[static_cast<size_t>(m_highlighted)].mark->Highlight(0);
    if (pair >= 0 && m_working[static_cast<size_t>(pair)].mark) {
        m_working[static_cast<size_t>(pair)].mark->Highlight(1);
        m_highlighted = pair;
    } else {
        m_highlighted = -1;
    }
}

void tCalibPointListDlg::UpdateSummary()
{
    using calibration_pointlist_dialog::kNullResultText;
    tCalibrationPointEntries pairs;
    tCalibrationResults results;
    if (!m_parent || m_parent->NothingSelected() || !CollectPairs(pairs, 1) ||
        !m_parent->ComputeCalibration(0, 0, pairs, results)) {
        for (CEdit* field : {&m_scale, &m_slope, &m_horizontal, &m_vertical}) field->SetWindowText("");
        return;
    }
    m_scale.SetWindowText(IsNullDouble(results.scaleFactor) ? tString(LoadStr(kNullResultText))
                                                            : tConvert::PreciseReal(results.scaleFactor));
    m_slope.SetWindowText(IsNullDouble(results.inclination) ? tString(LoadStr(kNullResultText))
                                                            : tConvert::PPM(results.inclination, 0));
    m_horizontal.SetWindowText(tConvert::Length(results.maxHorizontalResidual));
    m_vertical.SetWindowText(tConvert::Length(results.maxVerticalResidual));
}

int tCalibPointListDlg::CollectPairs(tCalibrationPointEntries& out, int lenient)
{
    if (!UpdateData(TRUE)) return 0;
    out = m_working;
    int failing = -1;
    tString message;
    while (!ValidatePairs(out, failing, message)) {
        if (!lenient) {
            AfxMessageBox(message, MB_OK);
            SelectPair(failing);
            return 0;
        }
        out.erase(out.begin() + failing);
    }
    for (size_t i = out.size(); i-- > 0;)
        if (IsBlankPair(out[i])) out.erase(out.begin() + static_cast<long>(i));
    return 1;
}

void tCalibPointListDlg::OnOK()
{
    if (m_list.Editing() && !m_list.ClearEdit(0)) return;
    tCalibrationPointEntries pairs;
    if (CollectPairs(pairs, 0)) {
        if (m_caller) *m_caller = pairs;
        tDialog::OnOK();
        // The window behind takes the activation back, as the owner of a closed window does.
        if (m_parent && m_parent->GetSafeHwnd())
            m_parent->SendMessage(WM_ACTIVATE, calibration_pointlist_dialog::kActive, 0);
        return;
    }
    const tTreeNode* node = m_list.GetNode(m_list.GetCurSel());
    if (node && (node->flags & TLF_EDITABLE)) m_list.Edit();
}

void tCalibPointListDlg::OnCancel()
{
    tDialog::OnCancel();
    if (m_parent && m_parent->GetSafeHwnd()) m_parent->SendMessage(WM_ACTIVATE, calibration_pointlist_dialog::kActive, 0);
}

void tCalibPointListDlg::DefineRowField(tFFI* ffi, int row)
{
    using namespace calibration_pointlist_dialog;
    m_list.m_nExchangeRow = row;
    const std::int32_t kind = KindOfRow(row);
    const int pair = PairOfRow(row);
    if (ffi->IsMyFieldEvent(kList) && pair >= 0) {
        if (kind == kUseRow) return;
        tCalibAdjustmentPointListItem& p = m_working[static_cast<size_t>(pair)];
        const int type = IsPoint(kind) ? 11 : kind;
        if (ffi->EventKind() == tFFI::kDefine) {
            ffi->DefineField(type, row, tString());
        } else {
            double* value = nullptr;
            switch (kind) {
            case kLatitudeRow: value = &p.latitude; break;
            case kLongitudeRow: value = &p.longitude; break;
            case kHeightRow: value = &p.height; break;
            case kEastingRow: value = &p.easting; break;
            case kNorthingRow: value = &p.northing; break;
            case kElevationRow: value = &p.elevation; break;
            default: break;
            }
            if (value) {
                ffi->DefaultAction(kList, kList, *value);
            } else {
                long id = kind == kGPSPointRow ? p.gpsPointId : p.controlPointId;
                if (ffi->DefaultAction(kList, kList, id)) {
                    if (kind == kGPSPointRow)
                        p.gpsPointId = static_cast<std::int32_t>(id);
                    else
                        p.controlPointId = static_cast<std::int32_t>(id);
                }
            }
            // The row shows what the pick gave, so that a commit reads it back.
            CDataExchange dx(this, FALSE);
            ExchangeRow(&dx, row);
        }
    }
    ffi->Increment(kList);
}

int tCalibPointListDlg::DoFFI(tFFI* ffi)
{
    using namespace calibration_pointlist_dialog;
    const int row = m_list.m_nFFIRow;
    if (!ffi || row < 0) return 0;
    if (ffi->EventKind() == tFFI::kQuery) {
        ffi->SetAnswerFlag(1);
        return 1;
    }
    if (ffi->EventKind() == tFFI::kNextField) {
        // The next point row; with none after it the selection stays.
        for (int next = row + 1; next < m_list.GetNodeCount(); ++next) {
            if (IsPoint(KindOfRow(next))) {
                m_list.SetCurSel(next);
                OnSelChange();
                break;
            }
        }
        return 1;
    }
    const std::int32_t kind = KindOfRow(row);
    FFI_Flags(ffi, kList, kind == kGPSPointRow ? 4u : kind == kControlPointRow ? 8u : 0u);
    // One pick fills the whole coordinate the row belongs to.
    std::vector<int> rows;
    if (kind == kEastingRow || kind == kNorthingRow) {
        if (KindOfRow(row - 1) == kEastingRow || KindOfRow(row - 1) == kNorthingRow) rows.push_back(row - 1);
        rows.push_back(row);
        if (IsControlCoordinate(KindOfRow(row + 1))) rows.push_back(row + 1);
        if (KindOfRow(row + 2) == kElevationRow && (kind == kEastingRow || kind == kNorthingRow) &&
            KindOfRow(row + 1) != kElevationRow)
            rows.push_back(row + 2);
    } else if (kind == kLatitudeRow || kind == kLongitudeRow) {
        if (KindOfRow(row - 1) == kLatitudeRow) rows.push_back(row - 1);
        rows.push_back(row);
        if (IsGPSCoordinate(KindOfRow(row + 1))) rows.push_back(row + 1);
        if (KindOfRow(row + 2) == kHeightRow && KindOfRow(row + 1) != kHeightRow) rows.push_back(row + 2);
    } else {
        rows.push_back(row);
    }
    for (int r : rows) DefineRowField(ffi, r);
    if (ffi->EventKind() == tFFI::kClick) CommitPair(PairOfRow(row));
    m_list.m_nExchangeRow = -1;
    return 1;
}
