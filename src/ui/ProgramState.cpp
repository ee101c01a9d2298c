/*
 * One program-wide ProgramState, built on first use; resetting assigns a default one.
 */
#include "ui/ProgramState.h"

ProgramState& programState()
{
    static ProgramState state;
    return state;
}

void resetProgramState()
{
    programState() = ProgramState();
}
