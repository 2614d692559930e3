// A fault while a program loads or calls the module file (SIGSEGV, SIGBUS,
// SIGILL, SIGTRAP, SIGFPE; on Windows the matching exceptions) ends the
// program with one line on standard error instead of a signal; so does
// SIGABRT on Linux, which the C library raises when it finds its heap
// damaged (a damaged module writes where it should not):
//
//   kvzdt: mod.so: SIGTRAP (breakpoint) while the tool called the module, at
//   offset 0xb2f0 of the file: the file may be damaged or not built for this host
//
// The offset is the faulting instruction's place in the file when it lies in
// the module, else the place of the memory it touched when that lies in the
// module; neither, and the line names no offset. Once the module is loaded,
// any such fault is taken as the module's: its routines run all through the
// tool's work, and a damaged one faults as often in the host code it calls
// or the data it hands back as in its own. Only a program that asks for
// the report gets it (the tool does; the test suite does not, so that its
// own faults stay its own): the handlers are installed when the first module
// is loaded after report_module_faults.
//
// The handler uses only async-signal-safe calls: the line's parts are made
// when the module is loaded, the offset is read from /proc/self/maps (Linux)
// or the mapped image's headers (Windows).
#pragma once

#include <string>
#include <string_view>

namespace kvzdt::host {

// From now on, a fault while a module loaded by LoadedModule::open is loaded
// or called writes `prefix` and the line, and ends the process with
// `exit_status`.
void report_module_faults(const char* prefix, int exit_status);

// The loader's two steps: before the system loader sees the file (`shown` is
// the path as the user wrote it, `absolute` the one the loader opens, `image`
// the file's bytes as checked), and once it has loaded it.
void module_fault_loading(const std::string& shown, const std::string& absolute,
                          std::string_view image);
void module_fault_loaded();

}  // namespace kvzdt::host
