#include "cli/output.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace kvzdt::cli {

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
    : stream_(stream), buffer_(capacity) {}

OutputBuffer::~OutputBuffer() {
  flush();
}

void OutputBuffer::write(std::string_view text) {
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
  errno = 0;
  const bool written = std::fwrite(buffer_.data(), 1, used_, stream_) == used_;
  used_ = 0;
  if (!written || std::fflush(stream_) != 0) output_failed(errno ? errno : EIO);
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
