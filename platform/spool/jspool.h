// Spool: the printer stream of a job.
#pragma once

#include "kvapi.h"
