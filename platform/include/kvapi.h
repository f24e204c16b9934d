// Export convention shared by the stand-in libraries and the system's own DLLs:
// plain C names with the default (cdecl) convention; .def files list them undecorated.
#pragma once

#ifdef __cplusplus
#define KVAPI extern "C"
#else
#define KVAPI extern
#endif
