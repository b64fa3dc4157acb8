#pragma once
// The annotation generator: turns an annotation template into the annotation rows of points,
// lines and arcs (one row per paragraph of every template text, in the Point, Line and Arc
// Annotation tables) and removes them again. The plan draws the rows, which it learns of through
// the record sets' change events.
//
// Callers wrap Apply and Remove in one undo action (the rows are written inside its
// transaction); the generator opens neither an undo action nor a transaction itself. Feature
// code processing keeps one generator per template (FeatureCodeGenerator) and applies it to each
// record it makes.
//
// Where a label goes (tAnnotationWriter::PlacementOffset): u along the reference direction, v a
// quarter turn counter-clockwise from it, with H the block's height, G the clearance (a third of
// the line height plus the half size of the record's symbol or line pattern), D the line height,
// a and b the paragraph's offset and height:
//   1 floating            u = D   v = -D                 (every paragraph on one anchor)
//   2 left, 3 on, 4 right u = -G, 0, G    v = H/2 + a - b/2   (the paragraph's middle)
//   5, 6, 7 above         u = 0   v = G + H + a - b      (the paragraph's bottom)
//   8, 9, 10 below        u = 0   v = a - G              (the paragraph's top)
// Paragraphs without a layer directive go on the record's label layer (LayerFor).
#include "cad/annotation/tAnnotTextBlock.h"
#include "framework/plan/tReferencePositions.h"
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class tAnnotTemplate;
class tAnyAnnotationRS;
class tProgressBar;
class tTextStyle;

class tAnnotationWriter {
public:
    // The row of an annotated record as the writer reads it.
    struct Annotated {
        long layerID = 0;
        long styleID = 0;
    };

    tAnnotationWriter(long tableID, const tTextStyle* style, long layerMode, const tString& layerName,
                      tReferencePosition* positions, tAnnotTextBlock* blocks);
    ~tAnnotationWriter();
    tAnnotationWriter(const tAnnotationWriter&) = delete;
    tAnnotationWriter& operator=(const tAnnotationWriter&) = delete;

    // Writes the labels of one record; a record that cannot be read or placed keeps what it has.
    void Write(const tRecordHandle& record, double azimuth, int keepExisting);
    void DeleteFor(const tRecordHandle& record);
    void DeleteAll();
    long LayerFor(const tRecordHandle& record, const Annotated& row) const;
    double Clearance(const tRecordHandle& record, const Annotated& row, const tTextStyle* style);
    void SetFrame(const tReferencePosition& position, const tAnnotTextBlock& block, double clearance, double textHeight);
    void PlacementOffset(double offset, double height, int placement, double& x, double& y) const;

    long LayerID() const { return layerID_; }
    long TextStyleID() const { return textStyleID_; }

private:
    bool ReadAnnotated(const tRecordHandle& record, Annotated& row) const;
    // The annotation rows of each annotated record, read once when first needed and kept up to
    // date by this writer's own writes and deletes.
    void LoadExisting();

    int annotationType_ = 0;
    std::unique_ptr<tAnyAnnotationRS> addSet_;
    std::unique_ptr<tAnyAnnotationRS> findSet_;
    long layerID_ = 0;
    long textStyleID_ = 0;
    tString layerName_;
    tReferencePosition* positions_;
    tAnnotTextBlock* blocks_;
    // The frame of the placement being written.
    double refX_ = 0, refY_ = 0, blockHeight_ = 0, sin_ = 0, cos_ = 1, clearance_ = 0, textHeight_ = 0;
    // Measures already worked out: the line height by (text style, layer) and the symbol or
    // pattern half size by the record's style.
    std::map<std::pair<long, long>, std::pair<long, double>> heights_;
    std::unordered_map<long, double> halfSizes_;
    bool existingLoaded_ = false;
    std::unordered_map<long, std::vector<long>> existing_;
    // Rows this writer added since the find set last read its table: the find set sees them
    // only after it reads the table again.
    std::unordered_set<long> fresh_;
    void Refresh();
};

class tAnnotTemplateLayout {
public:
    // The template may be null: the generator then only removes.
    explicit tAnnotTemplateLayout(const tAnnotTemplate* tmpl);
    ~tAnnotTemplateLayout();
    tAnnotTemplateLayout(const tAnnotTemplateLayout&) = delete;
    tAnnotTemplateLayout& operator=(const tAnnotTemplateLayout&) = delete;

    const tAnnotTemplate* Template() const { return template_; }
    // Labels the current selection's points, lines and arcs, or every one of the project, with a
    // progress bar; 0 without a template, else 1 (also after a cancel).
    int Apply(int selectionOnly, int points, int linesAndArcs, int keepExisting);
    // Removes the labels of the selection's records, or every annotation row.
    void Remove(int selectionOnly);
    // Labels one record whatever the template has for its kind; 0 for a record of another table.
    int ApplyTo(const tRecordHandle& record, int keepExisting);
    // The progress bar while Apply runs (null otherwise).
    tProgressBar* Progress() const { return progress_; }

    tAnnotTextBlock* PointBlocks() { return pointBlocks_.data(); }
    tAnnotTextBlock* LineBlocks() { return lineBlocks_.data(); }
    tAnnotTextBlock* ArcBlocks() { return arcBlocks_.data(); }
    tAnnotationWriter& PointWriter() { return *pointWriter_; }
    tAnnotationWriter& LineWriter() { return *lineWriter_; }
    tAnnotationWriter& ArcWriter() { return *arcWriter_; }

    // The generator feature code processing labels its records with: one per process, rebuilt
    // when asked for another template (null: none is kept). Release deletes it.
    static tAnnotTemplateLayout* FeatureCodeGenerator(const tAnnotTemplate* tmpl);
    static void ReleaseFeatureCodeGenerator();

private:
    bool WriteHandle(const tRecordHandle& record, bool points, bool lines, bool arcs, int keepExisting);

    const tAnnotTemplate* template_;
    std::unique_ptr<tTextStyle> style_;
    long pointTableID_ = 0, lineTableID_ = 0, arcTableID_ = 0;
    tReferencePosition positions_[tReferencePositions::kCount];
    std::vector<tAnnotTextBlock> pointBlocks_, lineBlocks_, arcBlocks_;
    std::unique_ptr<tAnnotationWriter> pointWriter_, lineWriter_, arcWriter_;
    double pointAzimuth_ = 0.0;
    tProgressBar* progress_ = nullptr;
};
