// The estimator's entries into later modules.
#include "baseline-engine/estimator/estimatorseams.h"

EstimatorSeams& estimator_seams()
{
    static EstimatorSeams seams;
    return seams;
}

void estimator_seams_reset() { estimator_seams() = EstimatorSeams{}; }
