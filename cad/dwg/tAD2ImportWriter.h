#pragma once
// tAD2ImportWriter: the rows the drawing import makes. Points through the import writer (an
// equal point is found, not written again), lines, arcs and texts through their record sets,
// every new row into the import's selection set, all of it in the import writer's one
// transaction (Finish commits it, Abandon rolls it back).
//
// Layers: the first entity met on a drawing layer fixes, for that layer, the project layer, the
// mapped linetype, the layer's colour and whether a layer made for it is shown; later entities of
// that drawing layer reuse the combination. Points without an entity (the ends of lines, arcs and
// faces) go on the import's own layer, made hidden when first needed.
//
// Styles: each written record gets a point, line or text style that draws as the drawing did; a
// style of the project that draws alike is used, otherwise a new one is added, named "DXF n" (line
// and text styles, numbered through the whole import) or "<symbol> n" (point styles).
#include "cad/shell/tSkipListIndex.h"
#include "engine/access/tImportWriter.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <string>

class tAD2AttributeMap;
class tAD2Entity;
class tAD2Importer;
class tAD2Text;
class tArcRS;
class tCurveRS;
class tFileImportProgress;
class tLineRS;
class tLineStyleRS;
class tSelectionSet;
class tTextRS;
class tEntityStyle;
class tEntityStyleLib;

// The project side of one drawing layer.
struct tAD2LayerCombination {
    tString linetype;
    std::int32_t colour = 0;
    std::int32_t layer = 0;
    // 1: a project layer made for it is shown; 0: hidden.
    std::int32_t flag = 1;
};

class tAD2ImportWriter : public tImportWriter {
public:
    tAD2ImportWriter(tAD2Importer* importer, tFileImportProgress* progress, tSelectionSet* selection);
    ~tAD2ImportWriter() override;
    // Closes the record sets (before the import's transaction ends).
    void CloseSets();
    tAD2ImportWriter(const tAD2ImportWriter&) = delete;
    tAD2ImportWriter& operator=(const tAD2ImportWriter&) = delete;

    // Each answers the new record's id (0 when the row was not written).
    long WriteLine(long startID, long endID, const tAD2Entity* entity);
    // A join of a curve-fit polyline or a spline: stored as a straight line.
    long WriteCurveLine(long startID, long endID, double startTangent, double endTangent, double bulge,
                        const tAD2Entity* entity);
    // The point of a position (east, north, elevation): an entity gives it its layer and point style;
    // the attribute map, its pending attribute values. The found or created point's id.
    long WritePoint(double east, double north, double elevation, const tAD2Entity* entity, const tAD2AttributeMap* attributes);
    // minor: the arc is the shorter one between its ends about the centre (east, north).
    long WriteArc(long startID, long endID, double east, double north, double elevation, bool minor, const tAD2Entity* entity);
    // The text cut to 255 bytes, at a whole character.
    long WriteText(const tString& text, double east, double north, double elevation, double rotation, const tAD2Text* entity);
    long WriteTextDefaultStyle(const tString& text, double east, double north, double elevation, double rotation,
                               const tAD2Entity* entity);

    // The project layer of the entity's drawing layer, and its combination.
    std::int32_t MapEntityLayer(const tAD2Entity* entity, const tAD2LayerCombination*& combination);
    int RegisterLayerCombination(const tAD2Entity* entity);
    std::int32_t DefaultImportLayer();
    void HideLayer(std::int32_t id);
    bool LayerHidden() const { return m_layerHidden != 0; }

    std::int32_t MapTextStyle(const tAD2LayerCombination& combination, const tAD2Text* text);
    // 0 when the record gives no symbol.
    std::int32_t MapPointStyle(const tAD2LayerCombination& combination, const tAD2Entity* record);
    std::int32_t MapLineStyle(const tAD2LayerCombination& combination, const tAD2Entity* record);
    tString MapLinetypeName(const tString& drawingName);
    // The plan colour of an entity's style: by block the expanded insertion's (else `outside`),
    // by layer the combination's, else the colour of its index.
    std::int32_t StyleColour(const tAD2LayerCombination& combination, const tAD2Entity* record, std::int32_t outside);

    // The bytes of a text that fit in `limit`, never splitting a UTF-8 character.
    static std::string CutText(const std::string& text, std::size_t limit);
    // The layer and style defaults (survey field types 19 to 22).
    static std::int32_t DefaultLayer();
    static std::int32_t DefaultPointStyle();
    static std::int32_t DefaultLineStyle();
    static std::int32_t DefaultTextStyle();

    int LineStyleCounter() const { return m_lineStyleCounter; }
    int TextStyleCounter() const { return m_textStyleCounter; }

private:
    enum class Naming { Numbered, Symbol };
    std::int32_t AddStyle(tEntityStyleLib* library, tEntityStyle& style, Naming naming, int* counter,
                          std::int32_t fallback);
    void Collect(long tableID, long rowID);
    void LinetypeOf(const tAD2Entity* entity, tString& name, std::int32_t& flag, bool& found);

    tAD2Importer* m_importer;
    tFileImportProgress* m_progress;
    tSelectionSet* m_selection;
    std::unique_ptr<tLineRS> m_lines;
    std::unique_ptr<tCurveRS> m_curves;
    std::unique_ptr<tArcRS> m_arcs;
    std::unique_ptr<tTextRS> m_texts;
    std::unique_ptr<tLineStyleRS> m_lineStyles;
    int m_lineStyleCounter = 0;
    int m_textStyleCounter = 0;
    tSkipListIndex<std::string, tAD2LayerCombination, tByteOrder> m_combinations;
    std::string m_lastLayer;
    bool m_haveLast = false;
    tAD2LayerCombination* m_current = nullptr;
    tAD2LayerCombination m_fallback;
    std::int32_t m_defaultLayer = -1;
    std::int32_t m_layerHidden = 0;
    tString m_pointStyleBase;
    tString m_lineStyleBase;
};
