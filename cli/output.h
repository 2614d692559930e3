// Byte-exact standard streams: the same bytes on every target (no "\r\n" from
// a text-mode stream on Windows), a buffered writer for large outputs, and the
// output encoding.
//
// The tool's texts are of two kinds. Rendered fields and words are the
// module's Windows-1252 bytes (and the tool's own ASCII around them).
// Messages are UTF-8: ASCII, the user's bytes shown as \xHH, and a character
// that an encoding finding names (U+00EB and the character itself). Each is
// written in the stream's encoding: --output-encoding, or for `auto` UTF-8 on
// a terminal whose locale is UTF-8 and Windows-1252 elsewhere; a Windows
// console gets UTF-16 through WriteConsoleW. A character that Windows-1252
// lacks shows there as '?'; a byte that Windows-1252 leaves undefined as
// U+FFFD in UTF-8.
#pragma once

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kvzdt::cli {

enum class OutputEncoding { automatic, utf_8, windows_1252 };

// The names --output-encoding takes, in the order of OutputEncoding.
inline constexpr const char* output_encoding_names[] = {"auto", "utf-8", "windows-1252"};
static_assert(std::size(output_encoding_names) ==
              static_cast<size_t>(OutputEncoding::windows_1252) + 1);

// The encoding of a name of output_encoding_names; false for another text.
bool parse_output_encoding(std::string_view name, OutputEncoding* encoding);

// Chosen by --output-encoding before anything is written; `automatic` until then.
void set_output_encoding(OutputEncoding encoding);

// How a stream takes text, decided once per stream.
enum class StreamForm { windows_1252, utf_8, console };
StreamForm stream_form(std::FILE* stream);

// Writes a message line to standard error now, in its encoding; a failed write
// is not reported (there is nowhere left to report it).
void write_error_message(std::string_view utf8_text);

// Puts stdin, stdout and stderr in binary mode where the platform has text
// mode; call before anything is read or written.
void use_binary_streams();

// Ends the tool after a failed write of standard output: "kvzdt: cannot write
// the output: REASON" and exit status 1. A reader that closed the pipe early
// (EPIPE) ends it quietly, with the same status, as the usual tools end.
[[noreturn]] void output_failed(int error);

// Flushes standard output and checks that every write reached it; on failure
// calls output_failed. The last thing the tool does.
void finish_output();

// Collects output and writes it in large blocks, in the stream's encoding; a
// write that fails ends the tool through output_failed.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* stream, size_t capacity = 1 << 16);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Windows-1252 text: fields, words, and the tool's ASCII.
  void write(std::string_view text) {
    if (form_ == StreamForm::windows_1252) {
      write_bytes(text);
    } else {
      write_converted(text, false);
    }
  }
  void put(char c) {
    if (form_ != StreamForm::windows_1252 && static_cast<unsigned char>(c) >= 0x80) {
      write_converted(std::string_view(&c, 1), false);
      return;
    }
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }
  // A message in UTF-8.
  void write_message(std::string_view text) {
    if (form_ == StreamForm::utf_8) {
      write_bytes(text);
    } else {
      write_converted(text, true);
    }
  }
  // A file's own lines: its bytes where the output takes bytes (Windows-1252),
  // so that they stay the file's; on a UTF-8 output or a console, its text
  // (a Windows-1252 file's bytes are converted as fields are).
  void write_file_lines(std::string_view lines, bool file_is_utf8);
  void flush();

 private:
  void write_bytes(std::string_view bytes);
  void write_converted(std::string_view text, bool message);
  void write_console();

  std::FILE* stream_;
  StreamForm form_;
  std::vector<char> buffer_;  // for a console: UTF-8, turned into UTF-16 on flush
  size_t used_ = 0;
};

// Reads a stream line by line in large blocks; a line's "\r\n" ending counts
// as "\n", and a last line without its ending still counts.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream, size_t capacity = 1 << 16);
  // The next line without its ending; false at the end of the stream.
  bool next(std::string_view* line);
  long line_number() const { return line_number_; }
  bool failed() const { return std::ferror(stream_) != 0; }

 private:
  bool refill();

  std::FILE* stream_;
  std::vector<char> buffer_;
  size_t start_ = 0, end_ = 0;
  bool at_eof_ = false;
  long line_number_ = 0;
};

}  // namespace kvzdt::cli
