// The calling convention of every entry the host hands the module: cdecl on
// 32-bit x86 (the default there, stated so that a change of default cannot
// break the interface), nothing elsewhere.
#pragma once

#if defined(__i386__)
#define KVZDT_CDECL __attribute__((cdecl))
#else
#define KVZDT_CDECL
#endif
