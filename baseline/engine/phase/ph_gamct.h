#pragma once
// The chain suspension switch (off at load): while it is on, removing a slip from a phase map does
// not restart the ambiguity chain after it. The ambiguity manager suspends the chains while it
// builds its sets and resumes them when it writes the ambiguities back.

void ph_propagation_suspend();
void ph_propagation_resume();
bool ph_propagation_suspended();
