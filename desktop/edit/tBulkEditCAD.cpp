/*
 * Learns which layer, style and feature code the selected points, lines, texts and annotations
 * share, and writes the ticked replacements. Opening the page runs four scans, each filling TempID
 * for a table and walking a join; a member ends with the common value or, where records differ,
 * with a marker (0 for a layer, -1 for a style). A check-box click saves the controls, sets the
 * group's flag and enables its control. Apply goes by those flags and members, in the order
 * points, lines, texts, annotations. Points are written in batches straight from the selection,
 * with a join as fallback.
 */
#include "desktop/edit/tBulkEdit.h"

#include "framework/app/tDesktop.h"
#include "desktop/edit/tBulkEditSupport.h"
#include "engine/enumconvert/DataExchange.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bulk_edit_cad {

// The combo boxes, in the order the page binds them.
constexpr int kCombos[] = {1821, 1518, 1520, 1521, 1559, 1076, 1077, 1078};
constexpr int kFeatureCode = 1448;
// Types for bulk_edit::Field, which finds a column by its type. The scans and Apply also pass 19
// to 22 as plain numbers, so a change here has to be made there too.
constexpr int kLayerType = 19, kPointStyleType = 20, kLineStyleType = 21, kTextStyleType = 22, kCodeType = 172;
// The width of the feature code column, its zero byte included.
constexpr size_t kCodeColumn = 256;

// TempID has to hold point ids when this opens, or equal numbers from another table would pick the
// wrong points. An id without a point row drops out of the inner join.
const char* const kPointsJoin = "SELECT Point.* FROM TempID INNER JOIN [Point] ON TempID.Handle = Point.PointID";

// The selected points given the code, style and layer that are given (null: left as they are), in
// the selection's order: read a few hundred together through the point access table and written
// together (tAccessTable::UpdateTogether), each row's change events and undo image as a record
// set's write makes them. False, with nothing written, when the point rows have no such columns
// (the join then writes them).
bool WriteSelectedPoints(const tString* code, const long* style, const long* layer, bulk_edit::tProgress& progress)
{
    // The columns are looked up only to learn whether the table has them; the values go in later
    // through the members of the row struct.
    tAccessTable points(ttPoint);
    const int codeColumn = points.ColumnIndex("FeatureCode"), styleColumn = points.ColumnIndex("PointStyleID"),
              layerColumn = points.ColumnIndex("LayerID");
    // Rows are read straight into tZorPointTbl, so a layout of another size would put fields in
    // the wrong place. Such a table is left to the join.
    const tRowLayout* layout = RowLayoutOf(ttPoint);
    if (codeColumn < 0 || styleColumn < 0 || layerColumn < 0 || !layout || layout->size != sizeof(tZorPointTbl))
        return false;
    // The ids come from the selection itself, so this path does not need TempID.
    std::vector<long> ids;
    if (const tSelectionSet* selection = bulk_edit::Selection())
        for (std::uint32_t i = 0; i < selection->Count(); ++i)
            if ((*selection)[i].TableType() == ttPoint) ids.push_back((*selection)[i].recordID);
    long done = 0;
    // The points written: a mark by id over the span of the selection's ids where they lie close
    // together (a table's ids do), else a set.
    long low = 0, high = -1;
    if (!ids.empty()) {
        const auto [least, most] = std::minmax_element(ids.begin(), ids.end());
        low = *least;
        high = *most;
    }
    // Limits the marks to a span of about four times the count plus 1024. Ids 1 to 4 span 3, which
    // is below 1040, and get four marks; ids 1 and 5000 span 4999, which is not below 1032, and go
    // to the set.
    const bool dense = !ids.empty() && high - low < 4 * static_cast<long>(ids.size()) + 1024;
    std::vector<bool> writtenMarks(dense ? static_cast<size_t>(high - low + 1) : 0);
    std::unordered_set<long> written;
    if (!dense) written.reserve(ids.size());
    // True on the first call for an id and false after that. Asking also marks the id, so it is
    // asked last in the test below, once the row is known to be there.
    const auto firstWrite = [&](long id) {
        if (!dense) return written.insert(id).second;
        const size_t at = static_cast<size_t>(id - low);
        if (writtenMarks[at]) return false;
        writtenMarks[at] = true;
        return true;
    };
    // The rows of a turn as read (read into their places) and as written, their room kept from
    // turn to turn: a point's row is large, and the rows are pointed at until the turn's write.
    std::vector<tZorPointTbl> read(tAccessTable::kReadTogether), changed;
    // Pairs a point id with its place in read, so sorting moves small pairs and leaves the large
    // rows where they are.
    std::vector<std::pair<long, std::size_t>> readAt;
    // A turn adds at most kReadTogether rows, so with this room the vector does not reallocate and
    // the pointers kept in rows stay valid.
    changed.reserve(tAccessTable::kReadTogether);
    readAt.reserve(tAccessTable::kReadTogether);
    std::vector<std::pair<const void*, const void*>> rows;
    std::vector<long> turn, readIds;
    for (size_t first = 0; first < ids.size(); first += tAccessTable::kReadTogether) {
        // Cut off at the end of ids, so the last turn may be shorter than the others.
        turn.assign(ids.begin() + static_cast<std::ptrdiff_t>(first),
                    ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), first + tAccessTable::kReadTogether)));
        readAt.clear();
        changed.clear();
        rows.clear();
        readIds.clear();
        // Only the first got places belong to this turn; those beyond may still hold rows of an
        // earlier one.
        const size_t got = points.ReadTogetherInto(turn, read.data(), readIds);
        for (size_t k = 0; k < got; ++k) readAt.emplace_back(read[k].PointID, k);
        // The rows come in the order of their ids; should they not, they are put in it. A row read
        // twice is found by its last read.
        std::stable_sort(readAt.begin(), readAt.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // A selection in id order finds each row just after the one before it.
        size_t next = 0;
        for (long id : turn) {
            progress.Count(done++);
            auto at = readAt.begin() + static_cast<std::ptrdiff_t>(next);
            // Both branches leave at one past the id's last entry. With rows 3, 5, 9 and next at
            // 0, id 3 just steps to 1; if id 9 follows, entry 5 does not match and the search goes
            // to 3. The size test comes first because at may be the end, which must not be read.
            if (next >= readAt.size() || at->first != id || (next + 1 < readAt.size() && readAt[next + 1].first == id))
                at = std::upper_bound(readAt.begin(), readAt.end(), id, [](long key, const auto& e) { return key < e.first; });
            else
                ++at;
            // Kept even when the id has no row: the search then ends where larger ids begin, which
            // is a good start for the next id.
            next = static_cast<size_t>(at - readAt.begin());
            // A point selected twice is written once, as the join meets it once.
            if (at == readAt.begin() || (--at)->first != id || !firstWrite(id)) continue;
            const tZorPointTbl& stored = read[at->second];
            // Starts as a copy of the stored row, so fields that were not asked for keep their
            // values, and the pair gives UpdateTogether the row before and after.
            tZorPointTbl& to = changed.emplace_back(stored);
            if (code) {
                const std::string text = code->GetString();
                // Leaves a byte for the closing zero. An empty text gives n = 0 and so clears the
                // code.
                const size_t n = std::min(text.size(), kCodeColumn - 1);
                std::memcpy(to.FeatureCode, text.data(), n);
                to.FeatureCode[n] = 0;
            }
            if (style) to.PointStyleID = static_cast<std::int32_t>(*style);
            if (layer) to.LayerID = static_cast<std::int32_t>(*layer);
            rows.emplace_back(&stored, &to);
        }
        // Has to run before the next turn, which reads over the stored rows and clears the changed
        // ones that rows points at.
        points.UpdateTogether(rows);
    }
    // True also when the selection holds no points, as nothing is then left for the join to do.
    return true;
}
// A table covered by the page's line groups, with one join for its selected rows and one for the
// annotations attached to them.
struct LineKind {
    tTableType type;
    const char* join;
    const char* annotations;  // null: the kind has none
};
// Both joins of a kind match the id of the line or arc itself, so one Fill serves the change and
// the deletion.
const LineKind kLineKinds[] = {
    {static_cast<tTableType>(25), "SELECT Line.* FROM TempID INNER JOIN [Line] ON TempID.Handle = Line.[Line ID]",
     "SELECT [Line Annotation].* FROM TempID INNER JOIN [Line Annotation] ON TempID.Handle = [Line Annotation].[Line ID]"},
    {static_cast<tTableType>(15), "SELECT Arc.* FROM TempID INNER JOIN [Arc] ON TempID.Handle = Arc.[Arc ID]",
     "SELECT [Arc Annotation].* FROM TempID INNER JOIN [Arc Annotation] ON TempID.Handle = [Arc Annotation].[Arc ID]"},
    {static_cast<tTableType>(20), "SELECT Curve.* FROM TempID INNER JOIN [Curve] ON TempID.Handle = Curve.[Curve ID]", nullptr},
};
const char* const kTextsJoin = "SELECT Text.* FROM TempID INNER JOIN [Text] ON TempID.Handle = Text.[Text ID]";
struct AnnotationKind {
    tTableType type;
    const char* join;
};
// These match the annotation's own id, for annotations that are themselves selected; the
// annotation joins above go by the id of the line or arc they belong to.
const AnnotationKind kAnnotationKinds[] = {
    {static_cast<tTableType>(26), "SELECT [Line Annotation].* FROM TempID INNER JOIN [Line Annotation] ON TempID.Handle = "
                                  "[Line Annotation].[Line Annotation ID]"},
    {static_cast<tTableType>(31), "SELECT [Point Annotation].* FROM TempID INNER JOIN [Point Annotation] ON TempID.Handle = "
                                  "[Point Annotation].[Point Annotation ID]"},
    {static_cast<tTableType>(16), "SELECT [Arc Annotation].* FROM TempID INNER JOIN [Arc Annotation] ON TempID.Handle = "
                                  "[Arc Annotation].[Arc Annotation ID]"},
};
// Goes by the point's id, so TempID must hold points here, not annotations.
const char* const kPointAnnotationsOfPoints =
    "SELECT [Point Annotation].* FROM TempID INNER JOIN [Point Annotation] ON TempID.Handle = [Point Annotation].[Point ID]";

// A row without the column gives an empty text, which is then compared like any other code.
std::string Code(const tSurveyPacket& row, int field)
{
    tString text;
    if (field >= 0)
        row.GetField(field, text);
    return text.GetString();
}

// Keeps a shown value while the records agree; the marker once one differs. True while it is not
// yet the marker.
bool Note(bool first, long& shown, long value, long marker)
{
    // With marker 0, the layers 2, 2, 1 leave 2, 2, 0 in turn. The marker then sticks: a later 2
    // differs from it and sets it again, and a later 0 equals it.
    if (first)
        shown = value;
    else if (shown != value)
        shown = marker;
    return shown != marker;
}

// Deletes every row of the join.
void DeleteAll(tTableType type, const char* sql)
{
    bulk_edit::tJoin join(type, sql);
    while (!join.AtEnd()) {
        // A refused deletion throws, which ends the walk and lets the sheet take back the rows
        // already deleted.
        join.Delete();
        join.Next();
    }
}

}  // namespace bulk_edit_cad

// The range covers the ids 0 to 0xFFFF, so clicks are told apart by the table in OnCheckBox and
// not by entries here.
BEGIN_MESSAGE_MAP(tBulkEdit_CADPropertyPage, tPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, 0, 0xFFFF, OnCheckBox)
END_MESSAGE_MAP()

tBulkEdit_CADPropertyPage::tBulkEdit_CADPropertyPage(tBulkEdit_PropertySheet*) : tBulkEditPage(IDD, 0) {}

tBulkEdit_CADPropertyPage::~tBulkEdit_CADPropertyPage() = default;

// Ties each box to the flag that Apply tests and to the undo label used when it is the only one
// ticked. Boxes and flags must agree with the table in OnCheckBox. The order has no effect, since
// Describe keeps a label only when a single group is ticked.
std::vector<tBulkEditPage::Group> tBulkEdit_CADPropertyPage::Groups() const
{
    return {{1822, &ChangeFeatureCode, 50192},     {1824, &ChangePointStyle, 50193},
            {1823, &ChangePointLayer, 50194},      {1825, &DeletePointAnnotations, 50284},
            {1827, &ChangeLineStyle, 50196},       {1826, &ChangeLineLayer, 50197},
            {1510, &DeleteLineAnnotations, 50198}, {1512, &ChangeTextStyle, 50199},
            {1511, &ChangeTextLayer, 50200},       {1514, &ChangeAnnotationTextStyle, 61369},
            {1513, &ChangeAnnotationLayer, 61370}};
}

void tBulkEdit_CADPropertyPage::ExchangeStyleId(int type, CDataExchange* pDX, int id, long& value)
{
    // A disabled list is skipped in both directions: its member keeps the scanned value, and a
    // group that is not ticked cannot hold up OK.
    CWnd* control = GetDlgItem(id);
    if (!control || !control->IsWindowEnabled())
        return;
    tDesktop::DDX(type, pDX, id, value, 0);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The same value the scans leave when records differ, so a ticked group whose records disagree
    // is refused until an entry is chosen.
    const long marker = type == bulk_edit_cad::kLayerType ? 0 : -1;
    if (value != marker || !BulkEditReportValidation())
        return;
    const unsigned message = type == bulk_edit_cad::kLayerType       ? 50182
                             : type == bulk_edit_cad::kPointStyleType ? 50183
                             : type == bulk_edit_cad::kLineStyleType  ? 50184
                                                                      : 50185;
    AfxMessageBox(bulk_edit::Text(message), MB_OK);
    // PrepareCtrl names the control at fault, and Fail throws, so the rest of the exchange is
    // skipped and UpdateData returns FALSE.
    pDX->PrepareCtrl(id);
    pDX->Fail();
}

void tBulkEdit_CADPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    // Goes by index through kCombos and combos_, which both have eight entries.
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, bulk_edit_cad::kCombos[i], combos_[i]);
    using namespace bulk_edit_cad;
    ExchangeStyleId(kLayerType, pDX, 1821, PointLayer);
    ExchangeStyleId(kLayerType, pDX, 1518, LineLayer);
    ExchangeStyleId(kLayerType, pDX, 1520, TextLayer);
    ExchangeStyleId(kLayerType, pDX, 1521, AnnotationLayer);
    ExchangeStyleId(kPointStyleType, pDX, 1559, PointStyle);
    ExchangeStyleId(kLineStyleType, pDX, 1076, LineStyle);
    ExchangeStyleId(kTextStyleType, pDX, 1077, TextStyle);
    ExchangeStyleId(kTextStyleType, pDX, 1078, AnnotationTextStyle);
    // Exchanged even while the box is disabled and with no test for an empty text: a ticked group
    // with an empty box clears the codes.
    DDX_String(pDX, kFeatureCode, PointFeatureCode);
}

BOOL tBulkEdit_CADPropertyPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    // Every group's control starts disabled until its box is ticked.
    EnableControls({1448, 1821, 1559, 1518, 1076, 1520, 1077, 1521, 1078}, FALSE);
    // The scans come before the exchange below, so the lists open on the values the records share.
    ScanPoints();
    ScanLines();
    ScanTexts();
    ScanAnnotations();
    // The lists are filled while the controls show a value: enabled for the load.
    EnableControls({1821, 1559, 1518, 1076, 1520, 1077, 1521, 1078}, TRUE);
    // ExchangeStyleId passes over disabled lists, so without the enabling above none of them would
    // be loaded. Control 1448 is not in that list because its exchange makes no such test.
    UpdateData(FALSE);
    EnableControls({1821, 1559, 1518, 1076, 1520, 1077, 1521, 1078}, FALSE);
    return TRUE;
}

void tBulkEdit_CADPropertyPage::ScanPoints()
{
    if (pointsScanned_)
        return;
    // Stays set as long as the page lives, so the later call from OnCheckBox returns at once and
    // cannot replace a style the user has chosen.
    pointsScanned_ = true;
    // The total counts the whole selection, other tables included, so the walk may end well before
    // it; Finish then brings the bar to its end.
    bulk_edit::tProgress progress(50216, bulk_edit::SelectionCount());
    bulk_edit::Fill(ttPoint);
    bulk_edit::tJoin join(ttPoint, bulk_edit_cad::kPointsJoin);
    std::string code;
    // The code needs a flag of its own, as an empty text is a possible code and could not mark a
    // difference.
    bool codeSame = true;
    for (; !join.AtEnd(); join.Next()) {
        progress.Count(PointCount);
        tSurveyPacket& row = join.Row();
        const bool first = PointCount == 0;
        const std::string c = bulk_edit_cad::Code(row, bulk_edit::Field(row, bulk_edit_cad::kCodeType));
        if (first)
            code = c;
        else if (code != c)
            codeSame = false;
        // Style and layer are both noted before the test below, so one that has already differed
        // does not keep the other from being compared.
        const bool style = bulk_edit_cad::Note(first, PointStyle, bulk_edit::Long(row, bulk_edit::Field(row, 20)), -1);
        const bool layer = bulk_edit_cad::Note(first, PointLayer, bulk_edit::Long(row, bulk_edit::Field(row, 19)), 0);
        // Once all three differ there is nothing more to learn. Codes CTRL, CTRL, BDY with styles
        // 1, 1, 2 and layers 2, 2, 1 stop at the third row, with PointCount at 2.
        if (!codeSame && !style && !layer)
            break;
        ++PointCount;
    }
    // Differing codes show as an empty box, as does a shared empty code.
    PointFeatureCode = tString(codeSame ? code.c_str() : "");
    progress.Finish();
    // With no point selected the four point boxes cannot be ticked, so Apply passes over its point
    // block.
    if (PointCount == 0)
        for (int box : {1822, 1823, 1824, 1825})
            ClearBox(box);
}

void tBulkEdit_CADPropertyPage::ScanLines()
{
    if (linesScanned_)
        return;
    linesScanned_ = true;
    bulk_edit::tProgress progress(50217, bulk_edit::SelectionCount());
    // One count and one pair of values run through all the kinds, so an arc on another layer than
    // the lines also makes the layer differ.
    for (const auto& kind : bulk_edit_cad::kLineKinds) {
        bulk_edit::Fill(kind.type);
        bulk_edit::tJoin join(kind.type, kind.join);
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(LineCount);
            tSurveyPacket& row = join.Row();
            const bool first = LineCount == 0;
            const bool style = bulk_edit_cad::Note(first, LineStyle, bulk_edit::Long(row, bulk_edit::Field(row, 21)), -1);
            const bool layer = bulk_edit_cad::Note(first, LineLayer, bulk_edit::Long(row, bulk_edit::Field(row, 19)), 0);
            // Ends the walk of this kind only. Once two records have made both values differ, the
            // markers stick and a following kind stops at its first row.
            if (!style && !layer)
                break;
            ++LineCount;
        }
    }
    progress.Finish();
    if (LineCount == 0)
        for (int box : {1826, 1827, 1510})
            ClearBox(box);
}

void tBulkEdit_CADPropertyPage::ScanTexts()
{
    if (textsScanned_)
        return;
    textsScanned_ = true;
    bulk_edit::tProgress progress(50218, bulk_edit::SelectionCount());
    // Texts lie in a single table, so one Fill and one join are enough.
    const auto texts = static_cast<tTableType>(36);
    bulk_edit::Fill(texts);
    bulk_edit::tJoin join(texts, bulk_edit_cad::kTextsJoin);
    for (; !join.AtEnd(); join.Next()) {
        progress.Count(TextCount);
        tSurveyPacket& row = join.Row();
        const bool first = TextCount == 0;
        const bool style = bulk_edit_cad::Note(first, TextStyle, bulk_edit::Long(row, bulk_edit::Field(row, 22)), -1);
        const bool layer = bulk_edit_cad::Note(first, TextLayer, bulk_edit::Long(row, bulk_edit::Field(row, 19)), 0);
        // A single difference does not end the walk, because the other value may still be shared
        // by the remaining rows.
        if (!style && !layer)
            break;
        ++TextCount;
    }
    progress.Finish();
    if (TextCount == 0)
        for (int box : {1511, 1512})
            ClearBox(box);
}

void tBulkEdit_CADPropertyPage::ScanAnnotations()
{
    if (annotationsScanned_)
        return;
    annotationsScanned_ = true;
    bulk_edit::tProgress progress(61364, bulk_edit::SelectionCount());
    // TempID is filled anew for each kind, since the three annotation tables number their rows
    // separately.
    for (const auto& kind : bulk_edit_cad::kAnnotationKinds) {
        bulk_edit::Fill(kind.type);
        bulk_edit::tJoin join(kind.type, kind.join);
        for (; !join.AtEnd(); join.Next()) {
            tSurveyPacket& row = join.Row();
            const bool first = AnnotationCount == 0;
            const bool style = bulk_edit_cad::Note(first, AnnotationTextStyle, bulk_edit::Long(row, bulk_edit::Field(row, 22)), -1);
            const bool layer = bulk_edit_cad::Note(first, AnnotationLayer, bulk_edit::Long(row, bulk_edit::Field(row, 19)), 0);
            if (!style && !layer)
                break;
            ++AnnotationCount;
        }
        // Reported once per kind and not per row, so the bar moves in coarse steps here.
        progress.Count(AnnotationCount);
    }
    progress.Finish();
    if (AnnotationCount == 0)
        for (int box : {1513, 1514})
            ClearBox(box);
}

void tBulkEdit_CADPropertyPage::OnCheckBox(UINT id)
{
    // Taken from the control itself, because DoDataExchange does not carry the check boxes or
    // their flags.
    const int state = IsDlgButtonChecked(static_cast<int>(id)) ? 1 : 0;
    // The exchange saves what has been chosen so far, so the reload at the end does not undo it.
    // Reporting is off meanwhile, as a list ticked earlier may still lack a choice; it is on again
    // afterwards, so that OK reports it.
    BulkEditReportValidation() = false;
    UpdateData(TRUE);
    BulkEditReportValidation() = true;
    struct Box {
        int box;
        int* flag;
        int control;
    } boxes[] = {
        {1822, &ChangeFeatureCode, 1448}, {1823, &ChangePointLayer, 1821},     {1824, &ChangePointStyle, 1559},
        {1825, &DeletePointAnnotations, 0}, {1826, &ChangeLineLayer, 1518},    {1827, &ChangeLineStyle, 1076},
        {1510, &DeleteLineAnnotations, 0}, {1511, &ChangeTextLayer, 1520},     {1512, &ChangeTextStyle, 1077},
        {1513, &ChangeAnnotationLayer, 1521}, {1514, &ChangeAnnotationTextStyle, 1078},
    };
    for (const Box& b : boxes) {
        if (b.box != static_cast<int>(id))
            continue;
        if (b.box == 1824)
            ScanPoints();
        *b.flag = state;
        // Control 0 stands for the two deletions, which take no value.
        if (b.control)
            EnableControls({b.control}, state ? TRUE : FALSE);
    }
    // Comes after the enabling, so a list just ticked is loaded from its member while one just
    // unticked is passed over.
    UpdateData(FALSE);
}

void tBulkEdit_CADPropertyPage::Apply()
{
    using bulk_edit::Field;
    // Each block runs only when one of its own flags is set, so a kind of record with nothing
    // ticked is not read at all.
    if (ChangeFeatureCode || ChangePointStyle || ChangePointLayer || DeletePointAnnotations) {
        bulk_edit::tProgress progress(50209, PointCount);
        // TempID := the selected points, for the joins that need it.
        bool filled = false;
        // Runs on first need and at most once. The batch write works from the selection, so only
        // the fallback join and the deletion call it.
        const auto fill = [&] {
            if (!filled) bulk_edit::Fill(ttPoint);
            filled = true;
        };
        if (ChangeFeatureCode || ChangePointStyle || ChangePointLayer) {
            // The code column holds 255 bytes: a longer text is cut on a whole character.
            const tString code(CutToWholeCharacters(PointFeatureCode.GetString(), bulk_edit_cad::kCodeColumn - 1).c_str());
            long done = 0;
            // A null pointer stands for a field that is not ticked.
            if (!bulk_edit_cad::WriteSelectedPoints(ChangeFeatureCode ? &code : nullptr,
                                                    ChangePointStyle ? &PointStyle : nullptr,
                                                    ChangePointLayer ? &PointLayer : nullptr, progress)) {
                fill();
                bulk_edit::tJoin join(ttPoint, bulk_edit_cad::kPointsJoin);
                for (; !join.AtEnd(); join.Next()) {
                    progress.Count(done++);
                    tSurveyPacket& row = join.Row();
                    // The order is fixed: Row reads the stored values, Edit opens the row, the
                    // ticked fields are set in its packet and Update writes it. Fields that are
                    // not ticked keep what was read.
                    join.Edit();
                    if (ChangeFeatureCode && Field(row, bulk_edit_cad::kCodeType) >= 0)
                        row.SetField(Field(row, bulk_edit_cad::kCodeType), code);
                    if (ChangePointStyle)
                        bulk_edit::SetLong(row, Field(row, 20), PointStyle);
                    if (ChangePointLayer)
                        bulk_edit::SetLong(row, Field(row, 19), PointLayer);
                    join.Update();
                }
            }
        }
        if (DeletePointAnnotations) {
            // The deletion goes by point id; after a successful batch write this is the first
            // filling.
            fill();
            bulk_edit_cad::DeleteAll(ttPointAnnotation, bulk_edit_cad::kPointAnnotationsOfPoints);
        }
        progress.Finish();
    }
    if (ChangeLineStyle || ChangeLineLayer || DeleteLineAnnotations) {
        bulk_edit::tProgress progress(50210, LineCount);
        long done = 0;
        for (const auto& kind : bulk_edit_cad::kLineKinds) {
            bulk_edit::Fill(kind.type);
            if (ChangeLineStyle || ChangeLineLayer) {
                bulk_edit::tJoin join(kind.type, kind.join);
                for (; !join.AtEnd(); join.Next()) {
                    progress.Count(done++);
                    tSurveyPacket& row = join.Row();
                    join.Edit();
                    if (ChangeLineStyle)
                        bulk_edit::SetLong(row, Field(row, 21), LineStyle);
                    if (ChangeLineLayer)
                        bulk_edit::SetLong(row, Field(row, 19), LineLayer);
                    join.Update();
                }
            }
            // TempID still holds the ids of the lines or arcs, so no new Fill is needed.
            // Annotations of lines are type 26 and those of arcs type 16; curves have no such join
            // and are passed over.
            if (DeleteLineAnnotations && kind.annotations)
                bulk_edit_cad::DeleteAll(kind.type == static_cast<tTableType>(25) ? static_cast<tTableType>(26)
                                                                                  : static_cast<tTableType>(16),
                                         kind.annotations);
        }
        progress.Finish();
    }
    if (ChangeTextStyle || ChangeTextLayer) {
        bulk_edit::tProgress progress(50211, TextCount);
        const auto texts = static_cast<tTableType>(36);
        bulk_edit::Fill(texts);
        long done = 0;
        bulk_edit::tJoin join(texts, bulk_edit_cad::kTextsJoin);
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(done++);
            tSurveyPacket& row = join.Row();
            join.Edit();
            if (ChangeTextStyle)
                bulk_edit::SetLong(row, Field(row, 22), TextStyle);
            if (ChangeTextLayer)
                bulk_edit::SetLong(row, Field(row, 19), TextLayer);
            join.Update();
        }
        progress.Finish();
    }
    // Follows the deletions above, so a selected annotation that went with its point, line or arc
    // has no row left for the join to find.
    if (ChangeAnnotationTextStyle || ChangeAnnotationLayer) {
        bulk_edit::tProgress progress(61363, AnnotationCount);
        long done = 0;
        for (const auto& kind : bulk_edit_cad::kAnnotationKinds) {
            bulk_edit::Fill(kind.type);
            bulk_edit::tJoin join(kind.type, kind.join);
            for (; !join.AtEnd(); join.Next()) {
                tSurveyPacket& row = join.Row();
                join.Edit();
                if (ChangeAnnotationTextStyle)
                    bulk_edit::SetLong(row, Field(row, 22), AnnotationTextStyle);
                if (ChangeAnnotationLayer)
                    bulk_edit::SetLong(row, Field(row, 19), AnnotationLayer);
                // A refused row throws out of Apply, past the remaining kinds and the survey page,
                // and the sheet then takes back what was written.
                join.Update();
                ++done;
            }
            // The running count goes on across the kinds and is reported after each, as in the
            // scan.
            progress.Count(done);
        }
        progress.Finish();
    }
}
