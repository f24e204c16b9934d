// The colour engine's failure sink, trapped for one test (tests/support/kvfailtrap.h).
#pragma once

#include "hueway.h"
#include "kvfailtrap.h"

using HwFailTrap = KvFailTrap<jHuewaySetFailureSink>;
