// The readers' one way to report a refusal (hueway.h's failure sink). No windows here: the
// parsers that report are also built natively for fuzzing.
#pragma once

#include "hueway.h"

// Reports one refusal with its reason (an HwFailure) to the process's sink.
void hwFail(int reason);

// Reports `reason` and gives `result` back, for the readers' one-line ways out.
template <class T>
inline T hwFailWith(int reason, T result)
{
    hwFail(reason);
    return result;
}
