/*
 * Judges a solution row against the quality filters of a style. IsSolutionAcceptable says whether
 * it passes, and FlagSolution says whether it needs a warning and why. Both pick the filter set by
 * frequency class, then run either every enabled test or, when which is not -1, just that one. A
 * test's value starts out equal to its level, so a test without a value of its own passes.
 */
#include "baseline/reports/gpsvecqc.h"

#include "baseline/styles/tNamedControls.h"
#include "engine/base/TempHeap.h"
#include "engine/schema/tTableRows.h"

namespace gps_vector_qc {

int FrequencyClass(const tSolutionTbl& row)
{
    return row.SolutionFrequency >= 1 && row.SolutionFrequency <= 3 ? 0 : 1;
}

// Gives the direction of a test: from 0 up, the value must reach the level; below 0, it must not
// exceed it. With pass -1, level 0.02 and RMS 0.03 the product is -0.01, a failure.
int Sign(int pass) { return pass >= 0 ? 1 : -1; }

// FlagSolution reads this at t + 2, so the table covers tests up to t = 4; more filters need more
// entries.
constexpr unsigned kReasonTexts[7] = {0, 5150, 5151, 5152, 5153, 5154, 5155};
constexpr unsigned kSeveralReasons = 5149;

}  // namespace gps_vector_qc

bool IsSolutionAcceptable(const tNamedControls& controls, const tSolutionTbl& row, int which)
{
    // A private copy: the judgement never changes the style.
    const tNamedControls style = controls;
    const tFerrixSolutionFilters& filters = style.SolutionFilters();
    const int f = gps_vector_qc::FrequencyClass(row);
    bool answer = true;
    for (int t = 0; t < tFerrixSolutionFilters::FilterCount(); ++t) {
        if ((which != -1 && which != t) || filters.FilterEnable(f, t) <= 0) continue;
        // With flagging on, only the reject level makes a row unacceptable, and a value between
        // the two levels is left to FlagSolution. With flagging off, the flag level decides here.
        const double level = filters.EnableFlagged() != 0 ? filters.FilterReject(f, t) : filters.FilterFlag(f, t);
        double value = level;
        switch (t) {
        case 0: value = row.RMS; break;
        case 1:
            if (row.SolutionType == 4) value = row.Ratio;
            else if (style.FinalSolnControl().Type() == 8) value = 0.0;
            break;
        case 2: value = row.ReferenceVariance; break;
        default: break;
        }
        if (gps_vector_qc::Sign(filters.FilterPass(f, t)) * (value - level) < 0.0) answer = false;
    }
    return answer;
}

bool FlagSolution(const tNamedControls& controls, const tSolutionTbl& row, tString& reason, int which)
{
    const tNamedControls style = controls;
    const tFerrixSolutionFilters& filters = style.SolutionFilters();
    reason.Empty();
    // The reason is already emptied, so a caller never keeps an old text.
    if (filters.EnableFlagged() == 0) return false;
    const int f = gps_vector_qc::FrequencyClass(row);
    bool flagged = false;
    for (int t = 0; t < tFerrixSolutionFilters::FilterCount(); ++t) {
        if ((which != -1 && which != t) || filters.FilterEnable(f, t) <= 0) continue;
        const double level = filters.FilterFlag(f, t);
        double value = level;
        int code = t + 2;
        switch (t) {
        case 0: value = row.RMS; break;
        case 1:
            if (style.FinalSolnControl().Type() == 8) value = row.Ratio;
            break;
        case 2: value = row.ReferenceVariance; break;
        default: break;
        }
        if (gps_vector_qc::Sign(filters.FilterPass(f, t)) * (value - level) < 0.0) {
            flagged = true;
            // The first failure sets its own text; a further one finds a text there and replaces
            // it with the general one.
            reason = tString(LoadStr(reason.IsEmpty() ? gps_vector_qc::kReasonTexts[code] : gps_vector_qc::kSeveralReasons));
        }
    }
    return flagged;
}
