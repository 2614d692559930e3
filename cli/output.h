// Byte-exact standard streams: the same bytes on every target (no "\r\n" from
// a text-mode stream on Windows), and a buffered writer for large outputs.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace kvzdt::cli {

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

// Collects output and writes it in large blocks; a write that fails ends the
// tool through output_failed.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* stream, size_t capacity = 1 << 16);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void write(std::string_view text);
  void put(char c) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }
  void flush();

 private:
  std::FILE* stream_;
  std::vector<char> buffer_;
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
