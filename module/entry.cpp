// The module's entry: mcn_main, the constant image_information and
// module_descriptor through which the host finds module_dispatch, and on
// Windows the library's load entry.
//
// Both records are constant data, initialised at compile time (constexpr), so
// the module has no static constructors; the only fix-ups they need are the
// loader's relocations of their pointers.
#include <stdint.h>

#include "runtime/host_access.h"
#include "contract/records.h"
#include "module/registration.h"
#include "contract/version.h"

#if defined(_WIN32)
#define KVZDT_EXPORT extern "C" __declspec(dllexport)
#else
#define KVZDT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace kvzdt {
namespace {

// The version and release texts come from contract/version.h, the build date from
// the build (module/CMakeLists.txt); their forms are fixed by the host's record,
// so check them here rather than in a running host.
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_release_char(char c) {
  return is_digit(c) || c == '.' || (c >= 'A' && c <= 'Z');
}

constexpr bool is_version_text(const char (&text)[5]) {
  return is_digit(text[0]) && text[1] == '.' && is_digit(text[2]) && is_digit(text[3]);
}

constexpr bool is_release_text(const char (&text)[17]) {
  for (int i = 0; i < 16; ++i) {
    if (!is_release_char(text[i])) return false;
  }
  return true;
}

constexpr bool is_build_date_text(const char (&text)[12]) {
  constexpr char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  bool known_month = false;
  for (int m = 0; m < 12; ++m) {
    known_month |=
        text[0] == months[3 * m] && text[1] == months[3 * m + 1] && text[2] == months[3 * m + 2];
  }
  return known_month && text[3] == ' ' && is_digit(text[4]) && is_digit(text[5]) &&
         text[6] == ' ' && is_digit(text[7]) && is_digit(text[8]) && is_digit(text[9]) &&
         is_digit(text[10]);
}

static_assert(is_version_text(KVZDT_VERSION_TEXT), "version text: one digit, a point, two digits");
static_assert(is_release_text(KVZDT_RELEASE_TEXT),
              "release text: 16 digits, points and capital letters");
static_assert(is_build_date_text(KVZDT_BUILD_DATE), "build date: \"Mmm dd yyyy\"");

constexpr module_descriptor descriptor = {
    /*zero=*/0,
    /*all_ones=*/0xffff,
    /*word_4=*/0x400,
    /*word_8=*/0x400,
    /*name=*/KVZDT_MODULE_NAME,
    /*dispatch=*/&module_dispatch,
    /*word_28=*/1,
    /*word_32=*/0x25d3,
    /*word_36=*/0x2053ae9e,
    /*word_40=*/0xf,
    /*word_44=*/0,
};

// The module list: this module's one descriptor, ended by a null pointer.
constexpr const module_descriptor* module_list[] = {&descriptor, nullptr};

constexpr image_information image = {
    /*tag=*/"QVT_Image_Information=",
    /*signature=*/image_signature,
    /*eight=*/8,
    /*version=*/KVZDT_VERSION_TEXT,
    /*release=*/KVZDT_RELEASE_TEXT,
    /*build_date=*/KVZDT_BUILD_DATE,
    /*modules=*/module_list,
    /*copyright=*/KVZDT_COPYRIGHT_TEXT,
    /*tail=*/"001",
};

}  // namespace
}  // namespace kvzdt

// Keeps the host's context for every later service call (a second call replaces
// the first) and hands the host the image information. The second word is not
// used.
KVZDT_EXPORT const void* __attribute__((cdecl)) mcn_main(void* host_context, uint32_t /*unused*/) {
  kvzdt::g_host = static_cast<kvzdt::host_context*>(host_context);
  return &kvzdt::image;
}

#if defined(_WIN32)
// The library's load and unload entry: nothing to set up or tear down.
extern "C" int __stdcall kvzdt_library_entry(void* /*instance*/, uint32_t /*reason*/,
                                             void* /*reserved*/) {
  return 1;
}
#endif
