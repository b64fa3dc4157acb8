#pragma once
// The property sheet of one survey record (a point, a coordinate, a baseline or vector, an
// observation, a solution, an azimuth or a level run): the insets of its kind in a fixed order,
// its flags last, and the goto buttons that lead to them.
//
// The inset classes are made through a table from class name to creator, which the libraries
// that hold the insets fill when they load; a name without a creator adds nothing. Two further
// entries of the table stand for work of the baseline insets: the vector a baseline shows and
// the covariance inset of a vector.
#include "survey/panels/tSurveyInset.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class tFlag;

// What a creator gets: the record the inset shows, the point of an event marker inset, the flag
// of a flag inset.
struct tSurveyInsetArgs {
    tRecordHandle handle;
    long pointID = 0;
    const tFlag* flag = nullptr;
};

class tSurveyInsetCreators {
public:
    using Creator = std::function<tSurveyInset*(const tSurveyInsetArgs&)>;
    // Registers (or with an empty creator removes) the creator of an inset class.
    static void Register(const std::string& className, Creator creator);
    // A new inset of that class; null when the class has no creator or the creator makes none.
    static tSurveyInset* Create(const std::string& className, const tSurveyInsetArgs& args);
    // The vector a baseline (Point Obs Pair) shows; by default the sheet's own rule.
    static std::function<long(long pairID)>& ActiveVectorOfPair();
    // Forgets every creator (tests).
    static void Reset();
};

inline constexpr UINT IDS_SURVEY_SHEET_CAPTION = 33441;

class tSurveyDataInsetSheet : public tSurveyInsetSheet {
    DECLARE_DYNAMIC(tSurveyDataInsetSheet)
public:
    explicit tSurveyDataInsetSheet(const tRecordHandle& handle);
    ~tSurveyDataInsetSheet() override;

    void HandleCRUDEvent(tCRUDEvent* event) override;
    void AddInsets() override;
    void AddGotoButtons() override;

    // The table types the sheet serves.
    static bool Serves(int tableType);
    // The pair's vector: its VectorID when not 0; else, for a pair of status 2, the smallest
    // VectorID of its vectors; else 0.
    static long VectorOfPair(long pairID);
    // The vectors of a pair, highest identifier first.
    static std::vector<long> VectorsOfPair(long pairID);

    // Set by an inset of the sheet around its own writes: the sheet then ignores every change.
    bool IgnoreCRUDEvents = false;

private:
    void Add(const char* className, const tSurveyInsetArgs& args);
    void Add(const char* className, const tRecordHandle& handle);
    void AddPointInsets(long pointID);
    void AddSetupInset(long setupID, bool target);

    DECLARE_MESSAGE_MAP()
};
