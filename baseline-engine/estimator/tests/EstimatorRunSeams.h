// The estimator's observation, pass, sequence and ambiguity entries, installed as a real run has
// them, for tests that run the engine on data.
#pragma once

#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ferrixstat.h"

inline void InstallEstimatorRunSeams()
{
    estimator_install_observation_seams();
    ferrixstat_install_pass_seams();
    ferrixstat_install_sequence_seams();
    ambmngr_install_seams();
    ambvalue_install_seams();
}
