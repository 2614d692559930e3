#include "cli/output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/utf8_text.h"
#include "host/windows_1252.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif

namespace kvzdt::cli {
namespace {

OutputEncoding chosen_encoding = OutputEncoding::automatic;

// The forms of standard output and standard error, once decided.
struct KnownForm {
  bool known = false;
  StreamForm form = StreamForm::windows_1252;
};
KnownForm output_form, error_form;

#if !defined(_WIN32)
// The character set of the user's locale is UTF-8. The tool itself keeps the
// "C" locale, so that nothing else it does changes with the locale.
bool locale_is_utf8() {
  static const bool utf8 = [] {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool is_utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return is_utf8;
  }();
  return utf8;
}
#endif

StreamForm automatic_form(std::FILE* stream) {
#if defined(_WIN32)
  DWORD mode = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return GetConsoleMode(handle, &mode) ? StreamForm::console : StreamForm::windows_1252;
#else
  return isatty(fileno(stream)) && locale_is_utf8() ? StreamForm::utf_8 : StreamForm::windows_1252;
#endif
}

StreamForm decided_form(std::FILE* stream) {
  switch (chosen_encoding) {
    case OutputEncoding::utf_8:
      return StreamForm::utf_8;
    case OutputEncoding::windows_1252:
      return StreamForm::windows_1252;
    case OutputEncoding::automatic:
      break;
  }
  return automatic_form(stream);
}

constexpr int32_t replacement_character = 0xfffd;

// The UTF-8 of a Windows-1252 byte from 0x80 up (U+FFFD for the five bytes
// the code page leaves undefined), worked out once: a field's letters are
// converted at the rate fields are written.
const std::string& utf8_of_high_byte(unsigned char byte) {
  static const auto table = [] {
    std::array<std::string, 128> utf8;
    for (int i = 0; i < 128; ++i) {
      const int32_t code_point = host::windows_1252_to_unicode(static_cast<uint8_t>(0x80 + i));
      host::append_utf8(code_point < 0 ? replacement_character : code_point, &utf8[i]);
    }
    return utf8;
  }();
  return table[byte - 0x80];
}

// The bytes that a stream of `form` takes for the character at text[at],
// in out[0..3]; *read: the bytes of the text it stands for. Fields are
// Windows-1252, messages UTF-8; a console takes UTF-8 here (write_console
// makes UTF-16 of it).
size_t convert_one(std::string_view text, size_t at, bool message, StreamForm form, char* out,
                   size_t* read) {
  const auto byte = static_cast<unsigned char>(text[at]);
  *read = 1;
  if (byte < 0x80 || (!message && form == StreamForm::windows_1252)) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  if (!message) {
    const std::string& bytes = utf8_of_high_byte(byte);
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
  } else {
    const host::Utf8Character character = host::read_utf8(text, at);
    if (character.code_point < 0) {
      // Not UTF-8 after all: the byte as it is.
      out[0] = static_cast<char>(byte);
      return 1;
    }
    *read = character.size;
    if (form != StreamForm::windows_1252) {
      std::memcpy(out, text.data() + at, character.size);
      return character.size;
    }
    const int held = host::windows_1252_from_unicode(character.code_point);
    out[0] = held < 0 ? '?' : static_cast<char>(held);
    return 1;
  }
}

// The whole text converted for a stream of `form`.
std::string converted(std::string_view text, bool message, StreamForm form) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    char bytes[4];
    size_t read = 1;
    out.append(bytes, convert_one(text, at, message, form, bytes, &read));
    at += read;
  }
  return out;
}

// UTF-8 text written to a Windows console as UTF-16; false when it fails.
bool write_console_text(std::FILE* stream, std::string_view text) {
#if defined(_WIN32)
  std::wstring wide;
  size_t at = 0;
  while (at < text.size()) {
    const host::Utf8Character character = host::read_utf8(text, at);
    int32_t code_point = character.code_point < 0 ? replacement_character : character.code_point;
    if (code_point >= 0x10000) {  // a surrogate pair
      code_point -= 0x10000;
      wide += static_cast<wchar_t>(0xd800 + (code_point >> 10));
      code_point = 0xdc00 + (code_point & 0x3ff);
    }
    wide += static_cast<wchar_t>(code_point);
    at += character.size;
  }
  std::fflush(stream);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
    if (!WriteConsoleW(handle, wide.data() + done, part, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
#else
  (void)stream;
  (void)text;
  return false;  // a console is a Windows stream form only
#endif
}

}  // namespace

bool parse_output_encoding(std::string_view name, OutputEncoding* encoding) {
  for (size_t i = 0; i < std::size(output_encoding_names); ++i) {
    if (name == output_encoding_names[i]) {
      *encoding = static_cast<OutputEncoding>(i);
      return true;
    }
  }
  return false;
}

void set_output_encoding(OutputEncoding encoding) {
  chosen_encoding = encoding;
  output_form = error_form = KnownForm{};
}

StreamForm stream_form(std::FILE* stream) {
  KnownForm* known = stream == stdout ? &output_form : stream == stderr ? &error_form : nullptr;
  if (!known) return decided_form(stream);
  if (!known->known) *known = KnownForm{true, decided_form(stream)};
  return known->form;
}

void use_binary_streams() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  // A closed pipe shows as EPIPE from the write, on both targets alike,
  // instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

namespace {

// The reader of standard output closed its end. Windows gives EPIPE for a
// broken pipe, but EINVAL for a pipe that is closing or no longer connected
// (its system error tells these apart from a plain invalid argument).
bool reader_closed(int error) {
#if defined(_WIN32)
  if (error == EINVAL && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE ||
                          _doserrno == ERROR_PIPE_NOT_CONNECTED)) {
    return true;
  }
#endif
  return error == EPIPE;
}

}  // namespace

void write_error_message(std::string_view utf8_text) {
  const StreamForm form = stream_form(stderr);
  if (form == StreamForm::console) {
    write_console_text(stderr, utf8_text);
    return;
  }
  const std::string text = converted(utf8_text, true, form);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void output_failed(int error) {
  if (!reader_closed(error)) {
    const std::string line =
        std::string("kvzdt: cannot write the output: ") + std::strerror(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  // Nothing more may reach standard output, and exit's own flush must not
  // fail again: leave without it.
  std::fflush(stderr);
  std::_Exit(1);
}

void finish_output() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) output_failed(errno ? errno : EIO);
}

OutputBuffer::OutputBuffer(std::FILE* stream, size_t capacity)
    : stream_(stream), form_(stream_form(stream)), buffer_(capacity < 8 ? 8 : capacity) {}

OutputBuffer::~OutputBuffer() {
  flush();
}

void OutputBuffer::write_converted(std::string_view text, bool message) {
  size_t at = 0;
  while (at < text.size()) {
    // A run of ASCII goes as it is, in one copy.
    size_t ascii = at;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    if (ascii > at) {
      write_bytes(text.substr(at, ascii - at));
      at = ascii;
      if (at == text.size()) break;
    }
    char bytes[4];
    size_t read = 1;
    const size_t size = convert_one(text, at, message, form_, bytes, &read);
    if (used_ + size > buffer_.size()) flush();
    std::memcpy(buffer_.data() + used_, bytes, size);
    used_ += size;
    at += read;
  }
}

void OutputBuffer::write_file_lines(std::string_view lines, bool file_is_utf8) {
  if (form_ == StreamForm::windows_1252) {
    write_bytes(lines);
  } else if (file_is_utf8) {
    write_message(lines);
  } else {
    write(lines);
  }
}

void OutputBuffer::write_bytes(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buffer_.size()) flush();
    const size_t room = buffer_.size() - used_;
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer_.data() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void OutputBuffer::flush() {
  if (form_ == StreamForm::console) {
    write_console();
    return;
  }
  errno = 0;
  const bool written = std::fwrite(buffer_.data(), 1, used_, stream_) == used_;
  used_ = 0;
  if (!written || std::fflush(stream_) != 0) output_failed(errno ? errno : EIO);
}

// The buffer's UTF-8 as UTF-16, as a Windows console shows text.
void OutputBuffer::write_console() {
  const bool written = write_console_text(stream_, std::string_view(buffer_.data(), used_));
  used_ = 0;
  if (!written) output_failed(EIO);
}

LineReader::LineReader(std::FILE* stream, size_t capacity) : stream_(stream), buffer_(capacity) {}

bool LineReader::refill() {
  if (at_eof_) return false;
  // Keep the unfinished line, at the start of a buffer that has room to grow.
  const size_t kept = end_ - start_;
  if (start_ > 0) std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  start_ = 0;
  end_ = kept;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
  if (got == 0) at_eof_ = true;
  end_ += got;
  return got > 0;
}

bool LineReader::next(std::string_view* line) {
  size_t scanned = start_;
  while (true) {
    const void* newline = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
    if (newline) {
      const size_t stop = static_cast<const char*>(newline) - buffer_.data();
      size_t length = stop - start_;
      if (length > 0 && buffer_[start_ + length - 1] == '\r') --length;
      *line = std::string_view(buffer_.data() + start_, length);
      start_ = stop + 1;
      ++line_number_;
      return true;
    }
    const size_t offset = end_ - start_;
    if (!refill()) break;
    scanned = start_ + offset;
  }
  if (start_ == end_) return false;
  size_t length = end_ - start_;
  if (buffer_[start_ + length - 1] == '\r') --length;
  *line = std::string_view(buffer_.data() + start_, length);
  start_ = end_;
  ++line_number_;
  return true;
}

}  // namespace kvzdt::cli
