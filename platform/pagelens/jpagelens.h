// Pagelens: the web view.
#pragma once

#include "kvapi.h"
