#pragma once
// The host's side of the processing control block: the host reads the default block, edits it and
// hands it back with ferrix_SetControls, which keeps an adjusted copy (the host block) that the
// next run makes current; and the display texts of the block's enumerated fields.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/util/userutil.h"

#include <cstdint>

// Copies the block into the host block, then takes the engine-kept fields from the current block,
// lets every satellite 1..32 be used and opens the window from week 0, 0 s to week 30000, 0 s.
// A null block is traced and changes nothing (-1); else 0.
FERRIX_API std::int16_t ferrix_SetControls(const auto_control_t* block);
// The host block (all zero before the first ferrix_SetControls).
FERRIX_API const auto_control_t* ferrix_GetControls();
// The default block, read-only for the host.
FERRIX_API const auto_control_t* ferrix_GetDefaultControlsPtr();

FERRIX_API const char* ferrix_StaticNetName(int code);
FERRIX_API const char* ferrix_EphemerisName(int code);
FERRIX_API const char* ferrix_CKPosOutputName(int code);
FERRIX_API const char* ferrix_TropoModelName(int code);
FERRIX_API const char* ferrix_IonoCorrectionName(int code);
FERRIX_API const char* ferrix_FinalSolutionName(int code);
FERRIX_API const char* ferrix_FinalFrequencyName(int code);
FERRIX_API const char* ferrix_PhaseModelName(int code);
// "<frequency> <solution type>": text 23028 + the frequency code's low byte, a blank, and the
// text of the hand-over type code (1 code 23005, 2 mixed 23004, 3 float 23007, 4 fixed 23010,
// 23005 for any other); one buffer, overwritten by each call.
FERRIX_API const char* ferrix_SolutionString(int frequency, int solutionType);

// The host block as at load (tests).
void ferrix_controls_reset_state();
