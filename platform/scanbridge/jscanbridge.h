// Scanbridge: scanner source selection and image acquisition.
#pragma once

#include "kvapi.h"
