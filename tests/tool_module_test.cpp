// The tool and the module file it is given, run as a user runs it: a relative
// --module path loads the file named, and a damaged module file ends the tool
// with a message and an exit status of its own, never by a signal. The
// damaged files are made here from the built module.
#include <gtest/gtest.h>
#include <stdint.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "host/file_text.h"
#include "host/module_file_check.h"
#include "host/module_loader.h"
#include "tests/support/tool_process.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace kvzdt {
namespace {

using test::run_tool;
using test::ToolRun;

#if defined(_WIN32)
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

std::string built_module() {
  std::string image, reason;
  EXPECT_TRUE(host::read_file_text(host::default_module_path(), &image, &reason)) << reason;
  return image;
}

// A folder of the test's own beside the test executable.
std::string work_folder(const std::string& name) {
  const std::string path = host::executable_directory() + separator + name;
#if defined(_WIN32)
  CreateDirectoryA(path.c_str(), nullptr);
#else
  mkdir(path.c_str(), 0755);
#endif
  return path;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

uint32_t u32(const std::string& image, size_t at) {
  uint32_t value;
  std::memcpy(&value, image.data() + at, 4);
  return value;
}
uint32_t u16(const std::string& image, size_t at) {
  return static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8;
}
void set_u32(std::string& image, size_t at, uint32_t value) {
  std::memcpy(&image[at], &value, 4);
}

// A region of the file the loader maps: where it lies in the file and in
// memory, and whether it holds code.
struct Region {
  size_t offset, size;
  uint32_t address;
  bool code;
};

// The regions of a module file, from either format's headers.
struct Regions {
  size_t offset_of(uint32_t address) const {
    for (const Region& region : regions) {
      if (address >= region.address && address - region.address < region.size) {
        return region.offset + (address - region.address);
      }
    }
    ADD_FAILURE() << "address " << address << " not in the file";
    return 0;
  }
  Region code() const {
    for (const Region& region : regions) {
      if (region.code) return region;
    }
    ADD_FAILURE() << "no code in the file";
    return {};
  }
  std::vector<Region> regions;
};

constexpr uint32_t segment_relro = 0x6474e552;

// The parts of an ELF32 shared object the damages aim at.
struct Elf : Regions {
  explicit Elf(const std::string& image) {
    const uint32_t table = u32(image, 28), entry_size = u16(image, 42);
    for (uint32_t i = 0, count = u16(image, 44); i < count; ++i) {
      const size_t at = table + i * entry_size;
      const Region region{u32(image, at + 4), u32(image, at + 16), u32(image, at + 8),
                          (u32(image, at + 24) & 1) != 0};
      if (u32(image, at) == 1) regions.push_back(region);
      if (u32(image, at) == 2) dynamic = region;
      if (u32(image, at) == segment_relro) relro = at;
    }
  }
  // The file offset of the dynamic entry with `tag`.
  size_t entry(const std::string& image, uint32_t tag) const {
    for (size_t at = dynamic.offset; at + 8 <= dynamic.offset + dynamic.size; at += 8) {
      if (u32(image, at) == tag) return at;
    }
    ADD_FAILURE() << "no dynamic entry " << tag;
    return dynamic.offset;
  }
  Region dynamic{};
  size_t relro = 0;  // the file offset of the GNU_RELRO program header
};

constexpr uint32_t dt_strtab = 5, dt_symtab = 6, dt_syment = 11, dt_rel = 17;

// The parts of a PE32 DLL the damages aim at.
struct Pe : Regions {
  explicit Pe(const std::string& image) {
    const size_t coff = u32(image, 0x3c) + 4, optional = coff + 20;
    directories = optional + 96;
    const size_t table = optional + u16(image, coff + 16);
    for (uint32_t i = 0, count = u16(image, coff + 2); i < count; ++i) {
      const size_t at = table + i * 40;
      regions.push_back({u32(image, at + 20), u32(image, at + 16), u32(image, at + 12),
                         (u32(image, at + 36) & 0x20000000) != 0});
    }
  }
  size_t directory(uint32_t index) const { return directories + 8 * index; }
  size_t directories = 0;
};

constexpr uint32_t directory_exports = 0, directory_base_relocations = 5;

// The file offset of the exported name "mcn_main" in the names the loader
// looks it up by: the ELF's dynamic string table, the PE's export directory.
size_t export_name(const std::string& image) {
  size_t from;
  if (host::native_module_file_kind() == host::ModuleFileKind::elf32_i386) {
    const Elf elf(image);
    from = elf.offset_of(u32(image, elf.entry(image, dt_strtab) + 4));
  } else {
    const Pe pe(image);
    from = pe.offset_of(u32(image, pe.directory(directory_exports)));
  }
  const size_t at = image.find(std::string("mcn_main", 9), from);
  EXPECT_NE(at, std::string::npos);
  return at;
}

// The file offset of the code the module runs first on its own: mcn_main
// (found in the ELF's dynamic symbols, which come before their strings), or
// the DLL's entry point.
size_t first_code(const std::string& image) {
  if (host::native_module_file_kind() == host::ModuleFileKind::elf32_i386) {
    const Elf elf(image);
    const size_t symbols = elf.offset_of(u32(image, elf.entry(image, dt_symtab) + 4));
    const size_t strings = elf.offset_of(u32(image, elf.entry(image, dt_strtab) + 4));
    for (size_t at = symbols + 16; at + 16 <= strings; at += 16) {
      if (image.compare(strings + u32(image, at), 9, std::string("mcn_main", 9)) == 0) {
        return elf.offset_of(u32(image, at + 4));
      }
    }
    ADD_FAILURE() << "no mcn_main symbol";
    return 0;
  }
  const Pe pe(image);
  return pe.offset_of(u32(image, u32(image, 0x3c) + 24 + 16));
}

// `flips` bits flipped at places drawn from `seed`, within [from, from + size).
std::string flipped(std::string image, unsigned seed, int flips, size_t from, size_t size) {
  std::mt19937 random(seed);
  for (int i = 0; i < flips; ++i) {
    const size_t at = from + random() % size;
    image[at] = static_cast<char>(image[at] ^ (1 << random() % 8));
  }
  return image;
}

// How the tool must end: `status`, with its standard error matching `error`
// (where FILE stands for the module path as given). A row whose outcome
// depends on where the damage falls (flipped bytes) takes any of the tool's
// own endings: done, refused with a message, or the fault line.
struct Outcome {
  int status;
  std::string error;
};

// A file name as a regular expression matches it.
std::string literal(const std::string& text) {
  return std::regex_replace(text, std::regex("[.\\\\]"), "\\$&");
}

bool any_ending(const ToolRun& run, const std::string& file, std::string* what) {
  const std::regex refused("^kvzdt: [^\n]+\n(kvzdt: [^\n]+\n)*$");
  // The fault line is the last: before it may stand the tool's messages on
  // what the module did before it faulted, or the C library's on the heap
  // that the module damaged.
  const std::regex fault("^([^\n]*\n)*kvzdt: " + literal(file) +
                         ": (SIG[A-Z]+|exception 0x[0-9a-f]+) \\([a-z -]+\\) "
                         "while the tool (loaded|called) the module(, (at|touching) offset "
                         "0x[0-9a-f]+ of the file)?: the file may be damaged or not built for "
                         "this host\n$");
  *what = "exit " + std::to_string(run.status);
  if (run.status == 0) return true;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's checks in the module may see the damage first, and end
  // the tool with their report.
  if (run.status == 1 && run.error_text.find("AddressSanitizer: ") != std::string::npos) {
    return true;
  }
#endif
  if (run.status == 1) return std::regex_match(run.error_text, refused);
  return run.status == 3 && std::regex_match(run.error_text, fault);
}

struct Damage {
  std::string name;
  std::function<std::string(const std::string&)> make;
  Outcome outcome;  // status -1: any of the tool's own endings
};

// The damages to the module's code, alike on both targets: the code filled
// with an instruction that faults (functions start at a multiple of 4, so
// the first one run starts with the filling's first byte), and bits flipped
// at fixed seeds in the code and anywhere in the file. The fault is named
// as the target names it; it comes while the tool loads the module where the
// module has start-up code (the DLL's entry point, the sanitizers' build),
// else at the first call.
// Bytes from a literal, zero bytes included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

void add_code_damages(const Region& code, size_t first, std::vector<Damage>* damages) {
  const bool elf = host::native_module_file_kind() == host::ModuleFileKind::elf32_i386;
  const struct {
    const char* name;
    std::string filling, fault;
  } fillings[] = {
      {"int3-code", bytes("\xcc"),
       elf ? "SIGTRAP \\(breakpoint\\)" : "exception 0x80000003 \\(breakpoint\\)"},
      {"ud2-code", bytes("\x0f\x0b"),
       elf ? "SIGILL \\(illegal instruction\\)" : "exception 0xc000001d \\(illegal instruction\\)"},
      // xor eax, eax; mov eax, [eax]
      {"null-read-code", bytes("\x31\xc0\x8b\x00"),
       elf ? "SIGSEGV \\(invalid memory access\\)" : "exception 0xc0000005 \\(access violation\\)"},
      // xor ecx, ecx; div ecx
      {"divide-code", bytes("\x31\xc9\xf7\xf1"),
       elf ? "SIGFPE \\(arithmetic fault\\)"
           : "exception 0xc0000094 \\(integer division by zero\\)"},
  };
  for (const auto& filling : fillings) {
    const std::string pattern = filling.filling;
#if defined(KVZDT_COVERAGE_BUILD)
    // gcov's start-up code runs first here, and its functions may start inside
    // a filling of several bytes, which then faults as whatever it reads as.
    const std::string fault =
        pattern.size() > 1 ? std::string("SIG[A-Z]+ \\([a-z -]+\\)") : filling.fault;
#else
    const std::string fault = filling.fault;
#endif
    damages->push_back({filling.name,
                        [=](std::string m) {
                          for (size_t i = 0; i < code.size; ++i) {
                            m[code.offset + i] = pattern[i % pattern.size()];
                          }
                          return m;
                        },
                        {3, "^kvzdt: FILE: " + fault +
                                " while the tool (?:loaded|called) the module, at offset "
                                "0x([0-9a-f]+) of the file: the file may be damaged or not "
                                "built for this host\n$"}});
  }
  // A call to itself where the module's code starts: the stack overflows,
  // and the report still needs a stack to run on.
  damages->push_back(
      {"recursion",
       [=](std::string m) { return m.replace(first, 5, bytes("\xe8\xfb\xff\xff\xff")); },
       {3, "^kvzdt: FILE: " +
               std::string(elf ? "SIGSEGV \\(invalid memory access\\)"
                               : "exception 0xc00000fd \\(stack overflow\\)") +
               " while the tool (?:loaded|called) the module, at offset 0x([0-9a-f]+) of the "
               "file: the file may be damaged or not built for this host\n$"}});
  for (unsigned seed : {2u, 3u, 5u, 6u}) {
    damages->push_back(
        {"code-flips-" + std::to_string(seed),
         [=](const std::string& m) { return flipped(m, seed, 20, code.offset, code.size); },
         {-1, ""}});
    damages->push_back({"flips-" + std::to_string(seed),
                        [=](const std::string& m) { return flipped(m, seed, 200, 0, m.size()); },
                        {-1, ""}});
  }
}

std::vector<Damage> elf_damages(const std::string& image) {
  const Elf elf(image);
  const Region code = elf.code();
  const std::string refused = "^kvzdt: FILE: cannot load the module: ";
  // An address past every loadable segment of any build of the module (the
  // sanitizers' build is over 1 MB).
  const uint32_t far_outside = 0x10000000;
  std::vector<Damage> damages = {
      {"cut",
       [](const std::string& m) { return m.substr(0, 3000); },
       {1, refused + "the file is cut short \\(3000 bytes, its segments need [0-9]+\\)\n$"}},
      {"strtab-outside",
       [=](std::string m) { return set_u32(m, elf.entry(m, dt_strtab) + 4, far_outside), m; },
       {1, refused + "its dynamic entry DT_STRTAB \\(0x10000000, [0-9]+ bytes\\) lies outside "
                     "the loadable segments\n$"}},
      {"syment-24",
       [=](std::string m) { return set_u32(m, elf.entry(m, dt_syment) + 4, 24), m; },
       {1, refused + "its dynamic entry DT_SYMENT is 24, not 16\n$"}},
      {"relocation-outside",
       [=](std::string m) {
         return set_u32(m, elf.offset_of(u32(m, elf.entry(m, dt_rel) + 4)), far_outside), m;
       },
       {1, refused + "its relocation at 0x[0-9a-f]+ \\(DT_REL\\) places its value at 0x10000000, "
                     "outside the loadable segments\n$"}},
      // The first relocation is one of the DT_RELCOUNT relative ones.
      {"relocation-not-relative",
       [=](std::string m) {
         const size_t info = elf.offset_of(u32(m, elf.entry(m, dt_rel) + 4)) + 4;
         return set_u32(m, info, (u32(m, info) & ~0xffu) | 1), m;
       },
       {1, refused + "its relocation at 0x[0-9a-f]+ \\(DT_REL\\) is of type 1, and DT_RELCOUNT "
                     "says its first [0-9]+ are relative \\(8\\)\n$"}},
      // Its memory size: the loader would make 2 GB from there read-only.
      {"relro-outside",
       [=](std::string m) { return set_u32(m, elf.relro + 20, 0x80000000), m; },
       {1, refused + "its GNU_RELRO segment \\(0x[0-9a-f]+, 2147483648 bytes\\) lies outside the "
                     "loadable segments\n$"}},
      {"relocation-in-code",
       [=](std::string m) {
         return set_u32(m, elf.offset_of(u32(m, elf.entry(m, dt_rel) + 4)), code.address), m;
       },
       {1, refused + "its relocation at 0x[0-9a-f]+ \\(DT_REL\\) places its value at 0x[0-9a-f]+, "
                     "in a segment that is not writable\n$"}},
  };
  add_code_damages(code, first_code(image), &damages);
  return damages;
}

std::vector<Damage> pe_damages(const std::string& image) {
  const Pe pe(image);
  const Region code = pe.code();
  const std::string refused = "^kvzdt: FILE: cannot load the module: ";
  const size_t relocations = pe.offset_of(u32(image, pe.directory(directory_base_relocations)));
  const size_t exports = pe.offset_of(u32(image, pe.directory(directory_exports)));
  const size_t export_address = pe.offset_of(u32(image, exports + 28));
  std::vector<Damage> damages = {
      {"cut",
       [](const std::string& m) { return m.substr(0, 3000); },
       {1, refused + "the file is cut short \\(3000 bytes, its sections need [0-9]+\\)\n$"}},
      {"directory-outside",
       [=](std::string m) {
         return set_u32(m, pe.directory(directory_base_relocations), 0x400000), m;
       },
       {1, refused + "its data directory 5 \\(base relocations: 0x400000, [0-9]+ bytes\\) lies "
                     "outside the image's sections\n$"}},
      {"relocation-outside",
       [=](std::string m) { return set_u32(m, relocations, 0x400000), m; },
       {1, refused + "its base relocation at 0x[0-9a-f]+ places its value at 0x400[0-9a-f]{3}, "
                     "outside the image's sections\n$"}},
      {"export-outside",
       [=](std::string m) { return set_u32(m, export_address, 0x400000), m; },
       {1, refused + "its export mcn_main \\(0x400000\\) lies outside its executable sections\n$"}},
  };
  add_code_damages(code, first_code(image), &damages);
  return damages;
}

std::string with_file(std::string pattern, const std::string& file) {
  const std::string mark = "FILE";
  return pattern.replace(pattern.find(mark), mark.size(), literal(file));
}

TEST(ToolModule, ADamagedModuleEndsTheToolWithAMessageNotASignal) {
  const std::string image = built_module();
  const bool elf = host::native_module_file_kind() == host::ModuleFileKind::elf32_i386;
  const Region code = elf ? Elf(image).code() : Pe(image).code();
  const std::string folder = work_folder("module-damage");
  for (const Damage& damage : elf ? elf_damages(image) : pe_damages(image)) {
    SCOPED_TRACE(damage.name);
    const std::string file = damage.name + (elf ? ".so" : ".dll");
    write_file(folder + separator + file, damage.make(image));
    // Flipped bits may make the module loop, which is not caught: such a
    // run is given a few seconds and let go (the tool runs a show in
    // milliseconds).
    const bool any = damage.outcome.status < 0;
    const ToolRun run = run_tool({"--module", file, "show", "16135"}, folder, any ? 3 : 20);
    std::remove((folder + separator + file).c_str());
    ASSERT_TRUE(run.started);
    if (any && run.timed_out) continue;
    EXPECT_FALSE(run.timed_out);
    EXPECT_FALSE(run.by_signal) << "ended by signal or exception " << std::hex << run.status;
    if (any) {
      std::string what;
      EXPECT_TRUE(any_ending(run, file, &what)) << what << ": " << run.error_text;
      continue;
    }
    EXPECT_EQ(run.status, static_cast<unsigned long>(damage.outcome.status)) << run.error_text;
    std::smatch match;
    const bool matched =
        std::regex_match(run.error_text, match, std::regex(with_file(damage.outcome.error, file)));
    EXPECT_TRUE(matched) << run.error_text;
    // The fault's offset lies in the code that the damage filled (in the
    // coverage build, a filling read out of step may run to its end and fault
    // on the first byte after it).
    if (matched && match.size() > 1) {
      const size_t offset = std::stoul(match[1].str(), nullptr, 16);
#if defined(KVZDT_COVERAGE_BUILD)
      const size_t past_end = 1;
#else
      const size_t past_end = 0;
#endif
      EXPECT_GE(offset, code.offset);
      EXPECT_LT(offset, code.offset + code.size + past_end);
    }
  }
}

// From a folder of its own, a module copy given by a bare name or by ./name
// is the file loaded: a good copy renders, and a copy of the same name as the
// module beside the tool, whose export is renamed, is refused (the system
// loader would otherwise search its own places, or take the one beside the
// tool). The messages name the path as given.
TEST(ToolModule, ARelativeModulePathLoadsTheFileNamed) {
  const std::string image = built_module();
  const std::string folder = work_folder("module-paths");
  write_file(folder + separator + "module-copy", image);
  std::string renamed = image;
  renamed.replace(export_name(renamed), 8, "mcn_mein");
  const std::string name = host::module_file_name();
  write_file(folder + separator + name, renamed);
  const std::string here = std::string(".") + separator;
  for (const std::string& path : {std::string("module-copy"), here + "module-copy"}) {
    SCOPED_TRACE(path);
    const ToolRun run = run_tool({"--module", path, "list"}, folder);
    EXPECT_EQ(run.status, 0u) << run.error_text;
    EXPECT_EQ(run.error_text, "");
  }
  for (const std::string& path : {name, here + name}) {
    SCOPED_TRACE(path);
    const ToolRun run = run_tool({"--module", path, "list"}, folder);
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.error_text.rfind("kvzdt: " + path + ": no mcn_main export: ", 0), 0u)
        << run.error_text;
  }
  // The same file named from the root is refused alike.
  const ToolRun run = run_tool({"--module", folder + separator + name, "list"}, folder);
  EXPECT_EQ(
      run.error_text.rfind("kvzdt: " + folder + separator + name + ": no mcn_main export: ", 0), 0u)
      << run.error_text;
}

}  // namespace
}  // namespace kvzdt
