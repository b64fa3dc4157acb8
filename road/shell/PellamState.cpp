/*
 * Keeps the shell's shared state in one object made on first use; resetting it drops the installed
 * hooks along with the flags.
 */
#include "road/shell/PellamState.h"

TPellamState& PellamState()
{
    static TPellamState state;
    return state;
}

void ResetPellamState() { PellamState() = TPellamState(); }

void CallUpdateMainFormState(int state)
{
    if (PellamState().Hooks.UpdateMainFormState)
        PellamState().Hooks.UpdateMainFormState(state);
}

void CallProjectStateChanged()
{
    if (PellamState().Hooks.ProjectStateChanged)
        PellamState().Hooks.ProjectStateChanged();
}
