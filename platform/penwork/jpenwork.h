// Penwork: the document view control.
#pragma once

#include "kvapi.h"
