// The tests read printer streams with the decoder of the project's stream tool.
#pragma once

#include "../../tools/rjdecode/rjdecode.h"
