// Dialkit: palette control and thumbnail browser.
#pragma once

#include "kvapi.h"
