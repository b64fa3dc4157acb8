#pragma once
// Survey data layers and the observation line work: the measured observations drawn in the plan
// as plain CAD lines, one Line record per distinct (point pair, layer). Three kinds of survey data
// have a layer each, kept in the project settings (section "Survey Data Layers", "<key> Layer ID",
// 0 = no line work): RTK vectors, post-processed vectors, and the terrestrial, reduced and laser
// observations. A regeneration deletes the Line records of the previous one (the stored selection
// set named by "Selection Set"), writes the new lines and stores them as a new set.
//
// The caller runs a regeneration inside one undo action, so that it is one undoable step.
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

class tAccessTable;
class tSelectionSet;

struct tSurveyDataLayerKind {
    std::int32_t kind = -1;  // 1 RTK vectors, 2 post-processed vectors, 3 terrestrial; -1 ends
    tString caption;
    tString key;
    std::int32_t layerID = 0;
    std::int32_t gridRow = 0;

    // The kinds in their fixed order, ended by the entry of kind -1; layer ids 0.
    static std::vector<tSurveyDataLayerKind> Table();
};

class tObservationLineworkBuilder {
public:
    static constexpr const char* kSection = "Survey Data Layers";
    static constexpr const char* kSelectionSetKey = "Selection Set";
    static constexpr const char* kSetName = "Observation Linework";
    static constexpr unsigned kProgressTitle = 50065;
    static constexpr unsigned kProgressText = 1011;

    tObservationLineworkBuilder();
    ~tObservationLineworkBuilder();

    // The whole regeneration. With checkSettings set, a missing layer setting stops it once the
    // old line work is deleted. Answers the number of Line records written.
    long Regenerate(int checkSettings);
    // A regeneration on the layers the survey data layers dialog shows: a kind without a setting
    // takes the default layer (1), as the dialog offers it.
    long RegenerateAsShown();
    static constexpr std::int32_t kDefaultLayer = 1;

    // The settings key of a kind ("RTKVectors Layer ID").
    static tString LayerKey(const tString& kindKey);

private:
    void TerrestrialPass(std::int32_t layer);
    void VectorPass(std::int32_t rtkLayer, std::int32_t ppLayer);
    void AddLine(long p, long q, std::int32_t layer);
    void Step();

    std::vector<tSurveyDataLayerKind> kinds_;
    std::set<std::tuple<long, long, std::int32_t>> written_;
    tSelectionSet* lines_ = nullptr;
    class tProgressBar* progress_ = nullptr;
    long counter_ = 1;
    long lineTable_ = 0;
    long count_ = 0;
    // The Line table's writer while a regeneration runs (its insert statement prepared once).
    std::unique_ptr<tAccessTable> lineWriter_;
};
