#pragma once
// The judgement of a processed baseline solution against the solution filters of the processing
// style that produced it: acceptance (within every enabled filter's rejection level, or its flag
// level when flagged solutions are not accepted separately) and flagging (across an enabled
// filter's flag level, with a reason text). Frequencies 1 to 3 are judged with the single-frequency
// filters, every other (0 included) with the dual-frequency ones. The RDOP and solution-type
// filters test nothing and always pass.
#include "engine/base/tString.h"

class tNamedControls;
struct tSolutionTbl;

// which: a filter type 0 to 4, or -1 for all five.
bool IsSolutionAcceptable(const tNamedControls& style, const tSolutionTbl& row, int which = -1);
// True when flagged; reason is the text of the flagging filter (5151 RMS, 5152 ratio, 5153
// reference variance, 5154 RDOP, 5155 solution type), or of text 5149 when more than one flagged.
bool FlagSolution(const tNamedControls& style, const tSolutionTbl& row, tString& reason, int which = -1);
