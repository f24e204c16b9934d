// The interface-language rule of the library, kept apart so that it can be tested.
#include <string.h>

#include "hwint.h"

int hwLanguageIsJapanese(const char* text, unsigned langId)
{
    if (!text || strlen(text) < 1) return langId == 0x0411 ? 1 : 0;
    return strcmp(text, "japanese") == 0 ? 1 : 0;  // case-sensitive: "Japanese" is not it
}
