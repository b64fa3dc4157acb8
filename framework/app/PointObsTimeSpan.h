#pragma once
// The time spans of point observations, in seconds since the GPS epoch. An observation's span
// comes from its raw data, which the subsystem holding the observables installs as the source;
// without a source no span is known. A pair's span is the time both of its observations share.
#include <functional>

// Writes the observation's start and end (leaving them as they were when not known); nonzero
// when both were written.
int PointObsTimeSpan(long pointObsID, double& start, double& end);
// Writes the span both observations of the pair cover; nonzero when written (0 when the pair or a
// span is unknown or the two do not overlap).
int PointObsPairTimeSpan(long pairID, double& start, double& end);

// The source of observation spans: answers nonzero with the span of the observation.
using tPointObsSpanSource = std::function<int(long pointObsID, double& start, double& end)>;
// Installs the source (an empty one removes it); answers the one it replaces.
tPointObsSpanSource SetPointObsSpanSource(tPointObsSpanSource source);
