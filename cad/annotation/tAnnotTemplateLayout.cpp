/*
 * Turns the texts of an annotation template into rows of the annotation tables, and deletes such
 * rows again. Constructing a tAnnotTemplateLayout measures the template's texts into blocks and
 * builds one tAnnotationWriter each for points, lines and arcs. Apply, ApplyTo and Remove then
 * pick the writer by the record's table ID. Write reads the record, has its reference positions
 * built, deletes the old labels unless told to keep them, and adds one row per paragraph. The
 * writers share one positions array, so only one record can be in work at a time.
 */
#include "cad/annotation/tAnnotTemplateLayout.h"

#include "cad/annotation/tAnnotTemplate.h"
#include "cad/shell/tCADSubSystem.h"
#include "cad/shell/tTextColumn.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>

namespace annot_layout {

constexpr unsigned kSelectionProgress = 488, kProjectProgress = 489, kWorking = 1011;
constexpr int kLayoutGroundSpace = 2;
constexpr long kLayoutOptimistic = 3;

// Asks for the instance first, so TheClient is not called while there is no subsystem. Null is
// passed on, and the callers here test for it.
KodrinClient* LayoutClient() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

tTableQuery* LayoutQuery()
{
    KodrinClient* client = LayoutClient();
    return client ? client->TableQuery() : nullptr;
}

long DefaultLayer() { return TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong(); }

// Answers null for id 0, for an unknown id and for a style of another kind. The kind is tested
// before release() gives up ownership, so the downcast fits the object and a rejected style is
// still deleted.
std::unique_ptr<tTextStyle> TextStyleOf(long id)
{
    tTextStyleLib* library = tDesktop::TheTextStyleLib();
    if (!library || id == 0)
        return nullptr;
    std::unique_ptr<tEntityStyle> style = library->Style(static_cast<std::int32_t>(id));
    if (!style || style->StyleKind() != tEntityStyle::TextKind)
        return nullptr;
    return std::unique_ptr<tTextStyle>(static_cast<tTextStyle*>(style.release()));
}

// A size of a style in ground metres: ground sizes as they are, paper millimetres by the scale.
double GroundSize(double size, std::int32_t space)
{
    if (!std::isfinite(size) || size == kNullDouble || size <= 0)
        return 0.0;
    return space == kLayoutGroundSpace ? size : size / 1000.0 * tAnnotTextBlock::PlotScale();
}

// Owned through this raw pointer: created only in FeatureCodeGenerator and deleted only in
// ReleaseFeatureCodeGenerator.
tAnnotTemplateLayout* g_featureCodeGenerator = nullptr;

} // namespace annot_layout

using namespace annot_layout;

// ---- tAnnotationWriter ---------------------------------------------------------------------------
tAnnotationWriter::tAnnotationWriter(long tableID, const tTextStyle* style, long layerMode, const tString& layerName,
                                     tReferencePosition* positions, tAnnotTextBlock* blocks)
    : layerName_(layerName), positions_(positions), blocks_(blocks)
{
    // A table ID that matches none of the three leaves annotationType_ at 0. Then neither record
    // set is created, and Write, DeleteFor and DeleteAll return without doing anything.
    if (tableID == tTableQuery::TableIDFromTableType(ttPoint))
        annotationType_ = ttPointAnnotation;
    else if (tableID == tTableQuery::TableIDFromTableType(ttLine))
        annotationType_ = ttLineAnnotation;
    else if (tableID == tTableQuery::TableIDFromTableType(ttArc))
        annotationType_ = ttArcAnnotation;
    if (annotationType_ != 0) {
        // Two sets are open on the same annotation table: one only adds, the other only searches
        // and deletes, so adding a row does not move the cursor of the search. The price is that
        // the find set does not see the added rows until it is requeried, which fresh_ keeps track
        // of.
        addSet_ = std::make_unique<tAnyAnnotationRS>(static_cast<tTableType>(annotationType_));
        findSet_ = std::make_unique<tAnyAnnotationRS>(static_cast<tTableType>(annotationType_));
        addSet_->OpenTable(kLayoutOptimistic);
        findSet_->OpenDynaset(kLayoutOptimistic);
    }
    // Settles layerID_ once for the writer's lifetime. A named layer is looked up, then created if
    // it is missing, and the default layer is used if that fails too. For kRecordLayer the value 0
    // is a marker that LayerFor reads as "take the layer of the record".
    if (layerMode == tAnnotTemplate::kNamedLayer) {
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        layerID_ = layers ? layers->Handle(layerName.str()) : 0;
        if (layerID_ == 0) {
            std::int32_t made = 0;
            if (tLayerNameLib::AutoCreateLayer(made, layerName.str(), 0, nullptr) && made != 0)
                layerID_ = made;
            else
                layerID_ = DefaultLayer();
        }
    } else if (layerMode == tAnnotTemplate::kRecordLayer) {
        layerID_ = 0;
    } else {
        layerID_ = DefaultLayer();
    }
    textStyleID_ = style ? style->ID() : 0;
}

tAnnotationWriter::~tAnnotationWriter()
{
    if (addSet_)
        addSet_->Close();
    if (findSet_)
        findSet_->Close();
}

// Fetches the layer and style IDs by the record's own table type. A false answer (no query, record
// ID 0, a failed read or another table) makes Write stop before it has deleted anything.
bool tAnnotationWriter::ReadAnnotated(const tRecordHandle& record, Annotated& row) const
{
    tTableQuery* query = LayoutQuery();
    if (!query || record.recordID == 0)
        return false;
    switch (record.TableType()) {
    case ttPoint: {
        tZorPointTbl p{};
        if (!query->RowData(ttPoint, record.recordID, &p))
            return false;
        row = {p.LayerID, p.PointStyleID};
        return true;
    }
    case ttLine: {
        tLineTbl l{};
        if (!query->RowData(ttLine, record.recordID, &l))
            return false;
        row = {l.LayerID, l.LineStyleID};
        return true;
    }
    case ttArc: {
        tArcTbl a{};
        if (!query->RowData(ttArc, record.recordID, &a))
            return false;
        row = {a.LayerID, a.LineStyleID};
        return true;
    }
    default:
        return false;
    }
}

// A layer fixed by the template wins; only when layerID_ is 0 does the record's own layer count.
// Write uses the result both as the layer of the rows and to find the text style it measures with.
long tAnnotationWriter::LayerFor(const tRecordHandle& record, const Annotated& row) const
{
    if (layerID_ != 0)
        return layerID_;
    const tTableType type = record.TableType();
    return type == ttPoint || type == ttLine || type == ttArc ? row.layerID : 0;
}

// Answers a third of the line height of the given style plus the half size of the record's symbol
// or line pattern. With a null style the line height is 0, so only the half size comes back; Write
// calls it that way and adds its own third.
double tAnnotationWriter::Clearance(const tRecordHandle& record, const Annotated& row, const tTextStyle* style)
{
    const double third = tAnnotTextBlock::LineHeight(style) / 3.0;
    const tTableType type = record.TableType();
    if (type != ttPoint && type != ttLine && type != ttArc)
        return third;
    // The key is the style ID alone, so one writer must be given records of one kind only: a point
    // style and a line style with equal IDs would share an entry. Entries stay for the writer's
    // lifetime, so a later change of a style or of the plot scale does not reach them.
    const auto known = halfSizes_.find(row.styleID);
    if (known != halfSizes_.end())
        return third + known->second;
    double r = 0.0;
    if (type == ttPoint) {
        tPointStyleLib* library = tDesktop::ThePointStyleLib();
        std::unique_ptr<tEntityStyle> found = library && row.styleID ? library->Style(static_cast<std::int32_t>(row.styleID)) : nullptr;
        if (found && found->StyleKind() == tEntityStyle::PointKind) {
            const auto& point = static_cast<const tPointStyle&>(*found);
            // Without a pattern for the symbol the unit dot size is used and the style's diameter
            // is ignored. Otherwise half the diameter counts: 3 mm on paper at plot scale 1000 is
            // 3 m on the ground, so r is 1.5.
            if (!tSymbolPatternLib::Pattern(point.symbol))
                r = tQuastelPatternVectorSymbolTool::UnitDotSize * tAnnotTextBlock::PlotScale();
            else
                r = GroundSize(point.diameter, point.DimensionSpace()) / 2.0;
        }
    } else {
        tLineStyleLib* library = tDesktop::TheLineStyleLib();
        std::unique_ptr<tEntityStyle> found = library && row.styleID ? library->Style(static_cast<std::int32_t>(row.styleID)) : nullptr;
        if (found && found->StyleKind() == tEntityStyle::LineKind) {
            const auto& line = static_cast<const tLineStyle&>(*found);
            // The width matters only for a line with a pattern; for a line without one r stays 0.
            if (tLinetypeLib::Pattern(line.linetype))
                r = GroundSize(line.width, line.DimensionSpace()) / 2.0;
        }
    }
    // A 0 is stored as well, so a missing style is looked up only once.
    halfSizes_[row.styleID] = r;
    return third + r;
}

// Must run before PlacementOffset, which reads the frame set here. The sine and cosine are those
// of the negated direction; with the signs used in PlacementOffset this gives a counter-clockwise
// turn by the direction, in radians.
void tAnnotationWriter::SetFrame(const tReferencePosition& position, const tAnnotTextBlock& block, double clearance,
                                 double textHeight)
{
    refX_ = position.x;
    refY_ = position.y;
    blockHeight_ = block.TotalHeight;
    sin_ = std::sin(-position.direction);
    cos_ = std::cos(-position.direction);
    clearance_ = clearance;
    textHeight_ = textHeight;
}

void tAnnotationWriter::PlacementOffset(double a, double b, int placement, double& x, double& y) const
{
    const double H = blockHeight_, G = clearance_, D = textHeight_;
    double u = 0.0, v = 0.0;
    // Example with two paragraphs of height 2, so H = 4, offsets 0 and -2, and G = 1. Placement 3
    // gives v = 1 and -1, centred on the reference. Placement 5 gives v = 3 and 1, the bottoms of
    // the paragraphs, the lower one keeping the clearance. Placement 8 gives v = -1 and -3, their
    // tops.
    switch (placement) {
    case 1: u = D; v = -D; break;
    case 2: u = -G; v = H / 2 + a - b / 2; break;
    case 3: u = 0; v = H / 2 + a - b / 2; break;
    case 4: u = G; v = H / 2 + a - b / 2; break;
    case 5: case 6: case 7: u = 0; v = G + H + a - b; break;
    case 8: case 9: case 10: u = 0; v = a - G; break;
    default:
        x = refX_;
        y = refY_;
        return;
    }
    // At direction 0 this is simply (refX_ + u, refY_ + v). At a quarter turn sin_ is -1 and cos_
    // is 0, so u = 1 moves the point up by 1 in y, and v = 1 moves it by -1 in x.
    x = refX_ + u * cos_ + v * sin_;
    y = refY_ - u * sin_ + v * cos_;
}

// Requeries only when this writer has added rows since the last read, which spares a full read of
// the table in the other cases. The cursor position is lost, so callers must seek or move
// afterwards.
void tAnnotationWriter::Refresh()
{
    if (fresh_.empty() || !findSet_ || !findSet_->IsOpen())
        return;
    findSet_->Requery();
    fresh_.clear();
}

void tAnnotationWriter::LoadExisting()
{
    // Set before the check below, so a find set that is not open is not tried again on each call.
    existingLoaded_ = true;
    existing_.clear();
    if (!findSet_ || !findSet_->IsOpen())
        return;
    // Rows already added by this writer must be in the index too: Write does not list them in
    // existing_ while it is not loaded.
    Refresh();
    for (findSet_->MoveFirst(); !findSet_->IsEOF(); findSet_->MoveNext()) {
        findSet_->GetRow();
        const tAnnotationTbl& r = findSet_->RowData();
        existing_[r.ParentID].push_back(r.AnnotationID);
    }
}

// Deletes the rows indexed under the record's ID. A record without an entry costs one map lookup,
// which keeps Apply over many records from searching the table each time.
void tAnnotationWriter::DeleteFor(const tRecordHandle& record)
{
    if (!findSet_ || !findSet_->IsOpen())
        return;
    if (!existingLoaded_)
        LoadExisting();
    const auto found = existing_.find(record.recordID);
    if (found == existing_.end())
        return;
    // SeekByHandle would miss a row added since the last read, so one fresh ID among them is
    // enough to requery. That clears fresh_ as a whole, hence the break. Refresh leaves existing_
    // alone, so the iterator stays valid.
    for (long id : found->second)
        if (fresh_.count(id)) {
            Refresh();
            break;
        }
    for (long id : found->second)
        if (findSet_->SeekByHandle(id))
            findSet_->Delete();
    existing_.erase(found);
}

void tAnnotationWriter::DeleteAll()
{
    if (!findSet_ || !findSet_->IsOpen())
        return;
    // Without this the rows added since the last read would not be visited and would survive.
    Refresh();
    findSet_->MoveFirst();
    while (!findSet_->IsEOF()) {
        findSet_->Delete();
        findSet_->MoveNext();
    }
    // The table has just been emptied through the find set, so an empty index marked as loaded is
    // correct and saves a later LoadExisting.
    existing_.clear();
    existingLoaded_ = true;
}

void tAnnotationWriter::Write(const tRecordHandle& record, double azimuth, int keepExisting)
{
    if (!addSet_ || !addSet_->IsOpen() || !positions_ || !blocks_)
        return;
    Annotated row;
    if (!ReadAnnotated(record, row))
        return;
    // Reading and placing come before the delete on purpose: if either fails, the labels the
    // record already has remain.
    if (!tReferencePositions::Build(record, positions_, azimuth))
        return;
    if (!keepExisting)
        DeleteFor(record);
    // From here on out refers to the add set's row buffer; values left from the previous record
    // are cleared before it is filled.
    addSet_->SetNull();
    tAnnotationTbl& out = addSet_->RowData();
    out.ParentID = record.recordID;
    const long labelLayer = LayerFor(record, row);
    out.LayerID = static_cast<std::int32_t>(labelLayer);
    out.TextStyleID = static_cast<std::int32_t>(textStyleID_);
    // The style the frame is measured with: the template's, else the label layer's.
    const auto key = std::make_pair(textStyleID_, labelLayer);
    auto measured = heights_.find(key);
    if (measured == heights_.end()) {
        const std::unique_ptr<tTextStyle> style = tAnnotTextBlock::ParagraphStyle(textStyleID_, labelLayer);
        measured = heights_.emplace(key, std::make_pair(style ? long(style->ID()) : 0L, tAnnotTextBlock::LineHeight(style.get()))).first;
    }
    const double textHeight = measured->second.second;
    // The row buffer is set up once per record: a paragraph without a layer directive goes on the
    // layer of the last paragraph of this record that named one, else on the label layer.
    long layer = labelLayer;
    // Taken after DeleteFor, which erases the record's entry. If the index is not loaded, nothing
    // is noted here, as LoadExisting will read these rows from the table later. The pointer holds
    // through the loop, since nothing in it erases the entry.
    std::vector<long>* written = nullptr;
    if (existingLoaded_)
        written = &existing_[record.recordID];
    for (int p = 0; p < tReferencePositions::kCount; ++p) {
        const tReferencePosition& at = positions_[p];
        const tAnnotTextBlock& block = blocks_[p];
        // A placement the template has no text for has a block with 0 lines, and so has index 0,
        // which is never filled.
        if (!at.valid || block.TotalLines == 0)
            continue;
        // A third of the line height, and the half size of the record's symbol or pattern.
        const double clearance = textHeight / 3.0 + Clearance(record, row, nullptr);
        SetFrame(at, block, clearance, textHeight);
        for (size_t j = 0; j < block.Paragraphs.size(); ++j) {
            addSet_->AddNew(0);
            CopyTextColumn(out.TextExpression, block.Paragraphs[j].GetString());
            out.LocationType = static_cast<unsigned char>(p);
            out.fAnnotationFlag = p == kPlaceFloating ? 1 : 0;
            out.Orientation = at.direction;
            out.Orientation2 = at.direction;
            out.Easting2 = at.x;
            out.Northing2 = at.y;
            out.ParentID = record.recordID;
            out.TextStyleID = static_cast<std::int32_t>(block.StyleIDs[j]);
            // With directive layers 0, 7, 0 in a record's paragraphs, the rows go on the label
            // layer, then on 7 and again on 7. The value also carries over from one placement to
            // the next.
            if (block.LayerIDs[j] != 0)
                layer = block.LayerIDs[j];
            out.LayerID = static_cast<std::int32_t>(layer);
            PlacementOffset(block.Offsets[j], block.Heights[j], p, out.Easting, out.Northing);
            const long id = addSet_->UpdateAndMoveLast();
            // Only a positive ID counts as a stored row. It goes into fresh_ so that a later
            // DeleteFor requeries before seeking it.
            if (id > 0) {
                fresh_.insert(id);
                if (written)
                    written->push_back(id);
            }
        }
    }
}

// ---- tAnnotTemplateLayout ------------------------------------------------------------------------
tAnnotTemplateLayout::tAnnotTemplateLayout(const tAnnotTemplate* tmpl)
    : template_(tmpl), pointBlocks_(tReferencePositions::kCount), lineBlocks_(tReferencePositions::kCount),
      arcBlocks_(tReferencePositions::kCount)
{
    if (tTableQuery* query = LayoutQuery()) {
        pointTableID_ = query->PointTableID();
        lineTableID_ = query->LineTableID();
        arcTableID_ = query->ArcTableID();
    }
    // Has to come before the Fill calls: they turn paper heights into ground metres with the
    // current scale, and the results are stored in the blocks.
    tAnnotTextBlock::RefreshPlotScale();
    if (!tmpl) {
        // Without positions and blocks Write returns at once, while DeleteFor and DeleteAll work
        // as usual.
        pointWriter_ = std::make_unique<tAnnotationWriter>(pointTableID_, nullptr, 1, tString(), nullptr, nullptr);
        lineWriter_ = std::make_unique<tAnnotationWriter>(lineTableID_, nullptr, 1, tString(), nullptr, nullptr);
        arcWriter_ = std::make_unique<tAnnotationWriter>(arcTableID_, nullptr, 1, tString(), nullptr, nullptr);
        return;
    }
    style_ = TextStyleOf(tmpl->TextStyleID());
    pointAzimuth_ = tmpl->PointTexts().Azimuth();
    for (int p = 1; p <= 4; ++p)
        pointBlocks_[static_cast<size_t>(p)].Fill(style_.get(), tmpl->PointTexts().Text(p));
    for (int p : {1, 5, 6, 7, 8, 9, 10}) {
        lineBlocks_[static_cast<size_t>(p)].Fill(style_.get(), tmpl->LineTexts().Text(p));
        arcBlocks_[static_cast<size_t>(p)].Fill(style_.get(), tmpl->ArcTexts().Text(p));
    }
    const long mode = tmpl->LayerMode();
    const tString layer = tmpl->LayerName();
    pointWriter_ = std::make_unique<tAnnotationWriter>(pointTableID_, style_.get(), mode, layer, positions_, pointBlocks_.data());
    lineWriter_ = std::make_unique<tAnnotationWriter>(lineTableID_, style_.get(), mode, layer, positions_, lineBlocks_.data());
    arcWriter_ = std::make_unique<tAnnotationWriter>(arcTableID_, style_.get(), mode, layer, positions_, arcBlocks_.data());
}

// Defined here, where tTextStyle is complete, because destroying style_ needs the full type.
tAnnotTemplateLayout::~tAnnotTemplateLayout() = default;

// True means that the record was handed to a writer, not that rows were written. Points get the
// template's azimuth; lines and arcs get the null value in its place.
bool tAnnotTemplateLayout::WriteHandle(const tRecordHandle& record, bool points, bool lines, bool arcs, int keepExisting)
{
    const long table = record.TableID();
    if (table == pointTableID_ && points)
        pointWriter_->Write(record, pointAzimuth_, keepExisting);
    else if (table == lineTableID_ && lines)
        lineWriter_->Write(record, kNullDouble, keepExisting);
    else if (table == arcTableID_ && arcs)
        arcWriter_->Write(record, kNullDouble, keepExisting);
    else
        return false;
    return true;
}

int tAnnotTemplateLayout::Apply(int selectionOnly, int points, int linesAndArcs, int keepExisting)
{
    if (!template_)
        return 0;
    // A kind without any template text is skipped entirely, so its records keep their old labels
    // even when keepExisting is 0. ApplyTo makes no such test: there the old labels are deleted
    // although none replace them.
    const bool wantPoints = points && template_->PointTexts().HasText();
    const bool wantLines = linesAndArcs && template_->LineTexts().HasText();
    const bool wantArcs = linesAndArcs && template_->ArcTexts().HasText();
    KodrinClient* client = LayoutClient();
    std::unique_ptr<tProgressBar> bar;
    bool cancelled = false;
    if (selectionOnly) {
        // The writes publish change events: the loop runs over a copy taken before the first.
        std::vector<tRecordHandle> handles;
        if (const tSelectionSet* current = client ? client->TheSelectionSet() : nullptr)
            for (int i = 0; i < current->GetSize(); ++i)
                handles.push_back(current->GetAt(i));
        bar = std::make_unique<tProgressBar>(tString(LoadStr(kSelectionProgress)), static_cast<long>(handles.size()),
                                             tDuration(-1.0), 1, tString(LoadStr(kWorking)));
        progress_ = bar.get();
        bar->ShowProgress();
        for (size_t i = 0; i < handles.size(); ++i) {
            // Asked before the record is written, so a cancel at i leaves the records before i
            // labelled. Nothing is rolled back here.
            if (!bar->CountComplete(static_cast<long>(i))) {
                cancelled = true;
                break;
            }
            WriteHandle(handles[i], wantPoints, wantLines, wantArcs, keepExisting);
        }
    } else {
        tTableQuery* query = LayoutQuery();
        long total = 0;
        if (query) {
            if (wantPoints) total += query->RecordCount(ttPoint);
            if (wantLines) total += query->RecordCount(ttLine);
            if (wantArcs) total += query->RecordCount(ttArc);
        }
        bar = std::make_unique<tProgressBar>(tString(LoadStr(kProjectProgress)), total, tDuration(-1.0), 1,
                                             tString(LoadStr(kWorking)));
        progress_ = bar.get();
        bar->ShowProgress();
        long done = 0;
        const struct {
            bool wanted;
            tTableType type;
            long table;
        } kinds[] = {{wantPoints, ttPoint, pointTableID_}, {wantLines, ttLine, lineTableID_}, {wantArcs, ttArc, arcTableID_}};
        KodrinDatabase* database = client ? client->Database() : nullptr;
        for (const auto& kind : kinds) {
            if (!kind.wanted || !query || !database || cancelled)
                continue;
            // The cancel state is otherwise asked only inside the loop over the ids, so this
            // catches it before the next table is read.
            if (kind.type != ttPoint && bar->CancelPressed()) {
                cancelled = true;
                break;
            }
            const tSurveyPacketDefn* definition = query->Definition(kind.table);
            if (!definition)
                continue;
            tString sql;
            // The first field of the definition is taken as the record ID: the values read from it
            // go straight into tRecordHandle below.
            sql.Format("SELECT [%s] FROM [%s]", definition->FieldName(0).GetString(), definition->TableName().GetString());
            // The ids first: the writes then run over a list that they cannot disturb.
            std::vector<long> ids;
            KodrinRecordset rs = database->OpenRecordset(sql, 1, 1, 512);
            while (!rs.IsEmpty() && !rs.GetEOF()) {
                ids.push_back(rs.GetLongField(0));
                rs.MoveNext();
            }
            rs.Close();
            for (long id : ids) {
                // The count runs on across the kinds to match the total. With 3 points and 2 lines
                // it goes from 0 to 4 out of 5.
                if (!bar->CountComplete(done++)) {
                    cancelled = true;
                    break;
                }
                WriteHandle(tRecordHandle(kind.table, id), wantPoints, wantLines, wantArcs, keepExisting);
            }
        }
    }
    if (!cancelled)
        bar->ZoomToCompletion();
    bar->KillProgress();
    // The bar is a local object, so Progress() must stop answering it before this method returns.
    progress_ = nullptr;
    Kodrin::StatusBarMessage(tString());
    return 1;
}

void tAnnotTemplateLayout::Remove(int selectionOnly)
{
    // The selection is copied first, so the deletes do not run while the live set is being walked.
    // Records of other tables are passed over.
    if (selectionOnly) {
        std::vector<tRecordHandle> handles;
        KodrinClient* client = LayoutClient();
        if (const tSelectionSet* current = client ? client->TheSelectionSet() : nullptr)
            for (int i = 0; i < current->GetSize(); ++i)
                handles.push_back(current->GetAt(i));
        for (const tRecordHandle& h : handles) {
            const long table = h.TableID();
            if (table == pointTableID_)
                pointWriter_->DeleteFor(h);
            else if (table == lineTableID_)
                lineWriter_->DeleteFor(h);
            else if (table == arcTableID_)
                arcWriter_->DeleteFor(h);
        }
    } else {
        pointWriter_->DeleteAll();
        lineWriter_->DeleteAll();
        arcWriter_->DeleteAll();
    }
    Kodrin::StatusBarMessage(tString());
}

int tAnnotTemplateLayout::ApplyTo(const tRecordHandle& record, int keepExisting)
{
    return WriteHandle(record, true, true, true, keepExisting) ? 1 : 0;
}

// The kept generator is matched by the template's address, and its texts were measured when it was
// built. After a template is edited in place, ReleaseFeatureCodeGenerator must be called before
// the new texts take effect. A call with another template deletes the old generator, so callers
// must not hold on to the pointer.
tAnnotTemplateLayout* tAnnotTemplateLayout::FeatureCodeGenerator(const tAnnotTemplate* tmpl)
{
    if (g_featureCodeGenerator && g_featureCodeGenerator->Template() == tmpl)
        return g_featureCodeGenerator;
    ReleaseFeatureCodeGenerator();
    if (tmpl)
        g_featureCodeGenerator = new tAnnotTemplateLayout(tmpl);
    return g_featureCodeGenerator;
}

void tAnnotTemplateLayout::ReleaseFeatureCodeGenerator()
{
    delete g_featureCodeGenerator;
    g_featureCodeGenerator = nullptr;
}
