#include "framework/plan/tByStyleSelector.h"

#include "framework/plan/tByLayerSelector.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <algorithm>

tByStyleSelector::tByStyleSelector(tSelectionSet& set, int byLayer, int reserved)
    : set_(set), byLayer_(byLayer), reserved_(reserved)
{
}

tEntityStyleLib* tByStyleSelector::StyleLib(int kind)
{
    // The libraries read their tables on every question, so one of each serves every project.
    static tPointStyleLib points;
    static tLineStyleLib lines;
    static tTextStyleLib texts;
    switch (kind) {
    case PointStyles: return &points;
    case LineStyles: return &lines;
    case TextStyles: return &texts;
    default: return nullptr;
    }
}

int tByStyleSelector::Select(int kind, const std::vector<std::string>& names, int)
{
    const tEntityStyleLib* library = StyleLib(kind);
    if (!library) return 0;
    std::vector<long> styles;
    for (const std::string& name : names)
        if (const std::int32_t id = library->Handle(name); id > 0 && std::find(styles.begin(), styles.end(), id) == styles.end())
            styles.push_back(id);
    if (styles.empty()) return 0;
    const int fieldType = kind == PointStyles ? sftPointStyle : kind == LineStyles ? sftLineStyle : sftTextStyle;
    int appended = SelectRecordsByFieldValues(fieldType, styles, set_);
    if (byLayer_) {
        // Records drawn by layer, on the layers whose style of this kind is one of the styles.
        tLayerNameLib own;
        const tLayerNameLib& layers = tLayerNameLib::Current() ? *tLayerNameLib::Current() : own;
        std::vector<long> onLayers;
        for (const tLayerNameLib::Row& row : layers.Rows()) {
            const std::int32_t style = kind == PointStyles ? row.pointStyle : kind == LineStyles ? row.lineStyle : row.textStyle;
            if (std::find(styles.begin(), styles.end(), style) != styles.end()) onLayers.push_back(row.id);
        }
        tSelectionSet candidates;
        SelectRecordsByFieldValues(sftLayer, onLayers, candidates);
        // Of those, the ones whose own style field of the kind is 0 (by layer).
        tSelectionSet byLayer;
        SelectRecordsByFieldValues(fieldType, {0L}, byLayer);
        candidates.Intersect(byLayer);
        // Added as one set: one by one, each would search the set first.
        set_.Add(0, candidates);
        appended += candidates.GetSize();
    }
    return appended;
}
