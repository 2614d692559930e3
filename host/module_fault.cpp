// The fault report: the line's parts made at load time, the handlers that
// finish and write it, and where in the module file a faulting address lies.
// Everything the handlers touch is made before they can run; they use only
// the system calls that are safe there (write/_exit, WriteFile/
// TerminateProcess, open/read/close, VirtualQuery) and plain arithmetic.
#include "host/module_fault.h"

#include <stdint.h>

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace kvzdt::host {
namespace {

constexpr const char* loading_text = " while the tool loaded the module";
constexpr const char* calling_text = " while the tool called the module";
constexpr const char* tail_text = ": the file may be damaged or not built for this host\n";

// What the handlers read, all made before they are installed or armed.
struct State {
  bool wanted = false;     // report_module_faults was called
  bool installed = false;  // the handlers are in place
  int exit_status = 1;
  std::string prefix;
  std::string start;  // prefix, the path as shown, ": "
  std::string line;   // room for the whole line, written by the handler
  volatile bool loaded = false;
  bool armed = false;
#if defined(_WIN32)
  // The module's headers as the file has them, to know its mapped image.
  LONG header_offset = 0;
  unsigned char coff_header[20] = {};
#else
  unsigned long device_major = 0, device_minor = 0;
  unsigned long long inode = 0;
#endif
};

State& state() {
  static State instance;
  return instance;
}

// The line, built in the room made for it at load time.
class Line {
 public:
  Line() : text_(&state().line[0]), room_(state().line.size()) {}
  void add(const char* text, size_t size) {
    if (size > room_ - size_) size = room_ - size_;
    std::memcpy(text_ + size_, text, size);
    size_ += size;
  }
  void add(const char* text) { add(text, std::strlen(text)); }
  void add_hex(uint64_t value) {
    char digits[18];
    size_t at = sizeof digits;
    do {
      digits[--at] = "0123456789abcdef"[value & 0xf];
      value >>= 4;
    } while (value != 0);
    add("0x", 2);
    add(digits + at, sizeof digits - at);
  }
  // ", at offset 0x... of the file", or ", touching ..." for a data address.
  void add_offset(bool instruction, bool known, uint64_t offset) {
    if (!known) return;
    add(instruction ? ", at offset " : ", touching offset ");
    add_hex(offset);
    add(" of the file");
  }
  void finish() { add(state().loaded ? calling_text : loading_text); }
  const char* text() const { return text_; }
  size_t size() const { return size_; }

 private:
  char* text_;
  size_t room_;
  size_t size_ = 0;
};

void make_line_parts(const std::string& shown) {
  State& s = state();
  s.start = s.prefix + shown + ": ";
  s.line.assign(s.start.size() + 256, '\0');
}

#if defined(_WIN32)

// The exceptions that mean the module's code or data is not what it should
// be, with their names.
const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_IN_PAGE_ERROR:
      return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "misaligned data";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction";
    case EXCEPTION_BREAKPOINT:
      return "breakpoint";
    case EXCEPTION_SINGLE_STEP:
      return "single step";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW:
      return "integer overflow";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
      return "floating-point fault";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    default:
      return nullptr;
  }
}

// The offset in the module file of an address in the module's mapped image:
// the image is the module's when its headers are the file's.
bool module_offset(const void* address, uint64_t* offset) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(address, &region, sizeof region) == 0 || region.Type != MEM_IMAGE) return false;
  const auto* base = static_cast<const unsigned char*>(region.AllocationBase);
  const State& s = state();
  LONG header_offset;
  std::memcpy(&header_offset, base + 0x3c, sizeof header_offset);
  if (header_offset != s.header_offset) return false;
  const unsigned char* coff = base + header_offset + 4;
  if (std::memcmp(coff, s.coff_header, sizeof s.coff_header) != 0) return false;
  const uint64_t rva = static_cast<const unsigned char*>(address) - base;
  WORD sections, optional_size;
  std::memcpy(&sections, coff + 2, 2);
  std::memcpy(&optional_size, coff + 16, 2);
  const unsigned char* optional = coff + 20;
  DWORD headers_size;
  std::memcpy(&headers_size, optional + 60, 4);
  if (rva < headers_size) {
    *offset = rva;
    return true;
  }
  for (WORD i = 0; i < sections; ++i) {
    IMAGE_SECTION_HEADER section;
    std::memcpy(&section, optional + optional_size + i * sizeof section, sizeof section);
    const DWORD mapped =
        section.Misc.VirtualSize ? section.Misc.VirtualSize : section.SizeOfRawData;
    const DWORD from_file = section.SizeOfRawData < mapped ? section.SizeOfRawData : mapped;
    if (rva >= section.VirtualAddress && rva - section.VirtualAddress < from_file) {
      *offset = section.PointerToRawData + (rva - section.VirtualAddress);
      return true;
    }
  }
  return false;
}

[[noreturn]] void report(const EXCEPTION_RECORD& record) {
  Line line;
  const State& s = state();
  line.add(s.start.data(), s.start.size());
  line.add("exception ");
  line.add_hex(record.ExceptionCode);
  line.add(" (");
  line.add(exception_name(record.ExceptionCode));
  line.add(")");
  line.finish();
  uint64_t offset = 0;
  if (module_offset(record.ExceptionAddress, &offset)) {
    line.add_offset(true, true, offset);
  } else if ((record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
              record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
             record.NumberParameters >= 2) {
    const void* touched = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
    line.add_offset(false, module_offset(touched, &offset), offset);
  }
  line.add(tail_text);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.text(), line.size(), &written, nullptr);
  // Not ExitProcess: that would call the module's entry point once more.
  TerminateProcess(GetCurrentProcess(), s.exit_status);
  for (;;) {
  }
}

// First in line for a fault in the module's own code, even where a frame of
// the system's loader would catch it (the module's entry point runs inside
// one): the vectored handler. Any other fault ends with the last-chance
// filter, after every handler of the program's own had its say.
LONG CALLBACK on_module_exception(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  uint64_t offset = 0;
  if (!state().armed || !exception_name(record.ExceptionCode) ||
      !module_offset(record.ExceptionAddress, &offset)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  report(record);
}

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (state().armed && exception_name(record.ExceptionCode)) report(record);
  return previous_filter ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void install_handlers() {
  // Room kept below the stack's guard page, so that a module that overflows
  // the stack still gets its line written.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  AddVectoredExceptionHandler(1, on_module_exception);
  previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
}

void remember_module(const std::string&, std::string_view image) {
  State& s = state();
  s.header_offset = -1;
  if (image.size() < 0x40) return;
  std::memcpy(&s.header_offset, image.data() + 0x3c, sizeof s.header_offset);
  if (s.header_offset < 0 || image.size() < uint64_t(s.header_offset) + 4 + sizeof s.coff_header) {
    s.header_offset = -1;
    return;
  }
  std::memcpy(s.coff_header, image.data() + s.header_offset + 4, sizeof s.coff_header);
}

#else  // POSIX

const char* signal_text(int signal, int code) {
  // A trace trap comes after an instruction run with the trap flag set (a
  // popf of a stray value), not from a breakpoint instruction.
  if (signal == SIGTRAP && code == TRAP_TRACE) return "SIGTRAP (single step)";
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGTRAP:
      return "SIGTRAP (breakpoint)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGABRT:
      return "SIGABRT (abort)";
    default:
      return "a signal";
  }
}

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE, SIGABRT};

// /proc/self/maps, read once per fault into memory of its own.
char maps[1 << 18];
size_t maps_size = 0;

void read_maps() {
  maps_size = 0;
  const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  for (ssize_t got; maps_size < sizeof maps &&
                    (got = read(file, maps + maps_size, sizeof maps - maps_size)) > 0;) {
    maps_size += static_cast<size_t>(got);
  }
  close(file);
}

// A hexadecimal or decimal number at *at, moving past it.
unsigned long long number_at(size_t* at, unsigned base) {
  unsigned long long value = 0;
  for (; *at < maps_size; ++*at) {
    const char c = maps[*at];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    value = value * base + digit;
  }
  return value;
}

// The offset in the module file of an address that a mapping of the module
// file holds: "start-end perms offset major:minor inode path" per line.
bool module_offset(uintptr_t address, uint64_t* offset) {
  const State& s = state();
  for (size_t at = 0; at < maps_size;) {
    const unsigned long long start = number_at(&at, 16);
    ++at;
    const unsigned long long end = number_at(&at, 16);
    while (at < maps_size && maps[at] == ' ') ++at;
    while (at < maps_size && maps[at] != ' ') ++at;  // the permissions
    ++at;
    const unsigned long long file_offset = number_at(&at, 16);
    ++at;
    const unsigned long long major = number_at(&at, 16);
    ++at;
    const unsigned long long minor = number_at(&at, 16);
    ++at;
    const unsigned long long inode = number_at(&at, 10);
    while (at < maps_size && maps[at] != '\n') ++at;
    ++at;
    if (address >= start && address < end && inode == s.inode && major == s.device_major &&
        minor == s.device_minor && inode != 0) {
      *offset = file_offset + (address - start);
      return true;
    }
  }
  return false;
}

void on_fault(int signal, siginfo_t* info, void* context) {
  // A damaged module may have set the alignment check flag (a popf of a
  // stray value), which the kernel leaves set for the handler: cleared, or
  // the handler's own unaligned accesses fault with SIGBUS.
  asm volatile("pushfl\n\tandl $~0x40000, (%%esp)\n\tpopfl" ::: "memory", "cc");
  const State& s = state();
  read_maps();
  auto* registers = static_cast<ucontext_t*>(context);
  uintptr_t instruction = static_cast<uintptr_t>(registers->uc_mcontext.gregs[REG_EIP]);
  uint64_t offset = 0;
  bool in_module = module_offset(instruction, &offset);
  // After a breakpoint instruction (0xcc) the instruction pointer is past it.
  uint64_t before = 0;
  if (signal == SIGTRAP && info->si_code != TRAP_TRACE && module_offset(instruction - 1, &before) &&
      *reinterpret_cast<const unsigned char*>(instruction - 1) == 0xcc) {
    in_module = true;
    offset = before;
  }
  Line line;
  line.add(s.start.data(), s.start.size());
  line.add(signal_text(signal, info->si_code));
  line.finish();
  if (in_module) {
    line.add_offset(true, true, offset);
  } else if (signal == SIGSEGV || signal == SIGBUS) {
    line.add_offset(false, module_offset(reinterpret_cast<uintptr_t>(info->si_addr), &offset),
                    offset);
  }
  line.add(tail_text);
  for (size_t done = 0; done < line.size();) {
    const ssize_t wrote = write(STDERR_FILENO, line.text() + done, line.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  _exit(s.exit_status);
}

// A stack for the handler of its own, so that a module that overflows the
// stack still gets its line; one already set (a sanitizer's) is kept.
char handler_stack[1 << 16];

void install_handlers() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t stack{};
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    sigaltstack(&stack, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : fault_signals) sigaddset(&action.sa_mask, signal);
  for (int signal : fault_signals) sigaction(signal, &action, nullptr);
}

void remember_module(const std::string& absolute, std::string_view) {
  State& s = state();
  struct stat file;
  if (stat(absolute.c_str(), &file) != 0) {
    s.inode = 0;
    return;
  }
  s.device_major = major(file.st_dev);
  s.device_minor = minor(file.st_dev);
  s.inode = file.st_ino;
}

#endif

}  // namespace

void report_module_faults(const char* prefix, int exit_status) {
  State& s = state();
  s.wanted = true;
  s.prefix = prefix;
  s.exit_status = exit_status;
}

void module_fault_loading(const std::string& shown, const std::string& absolute,
                          std::string_view image) {
  State& s = state();
  if (!s.wanted) return;
  s.armed = false;
  make_line_parts(shown);
  remember_module(absolute, image);
  s.loaded = false;
  s.armed = true;
  if (!s.installed) {
    install_handlers();
    s.installed = true;
  }
}

void module_fault_loaded() {
  state().loaded = true;
}

}  // namespace kvzdt::host
