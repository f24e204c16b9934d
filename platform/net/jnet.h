// Net: download, news and link dialogs.
#pragma once

#include "kvapi.h"
