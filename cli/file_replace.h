// Rewriting a file's whole text the way a careful editor saves it: the new
// text goes to an exclusive temporary file beside the file, made with the
// file's owner, group and mode before any byte is in it, flushed to disk and
// then put in the file's place in one step (rename on POSIX, the system's
// replace call on Windows). A failure at any step leaves the file as it was
// and no temporary behind. What cannot be kept (the file's other hard links,
// an owner this process may not give, a file its owner may not write) is
// refused before anything is made, with the reason and what to do.
//
// file_replace_posix.cpp and file_replace_windows.cpp each build on one kind
// of system.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace kvzdt::cli {

// The regular file a path leads to, and what a rewrite must keep of it, as
// find_replace_target found them.
struct ReplaceTarget {
  std::string path;    // as the user gave it
  std::string file;    // the file's own name: through every symbolic link
  std::string folder;  // the folder that holds it, as messages name it
  // What identifies the file and its text, to see that it did not change
  // between finding and replacing.
  uint64_t device = 0, inode = 0, size = 0, modified = 0;
  // POSIX: the owner, the group and the mode bits (07777) the new file gets.
  uint32_t owner = 0, group = 0, mode = 0;
  // Why a new file could not take the file's place with everything kept
  // (and what to do); empty when it can.
  std::string cannot_keep;
};

// Finds the file that `path` names for a rewrite, following its symbolic
// links, and checks that a new file can take its place with everything kept.
// Touches nothing. False, with *reason, when the path leads to no regular
// file: a pipe, a socket, a device, a directory, a dangling link, too many
// links, or a link of /proc to an open descriptor (such as /dev/stdin),
// which names no file. For a regular file, target->cannot_keep says why
// (and what to do) when
//  - the file's owner may not write it (no owner write bit, also for root;
//    on Windows the read-only attribute): a rewrite would override that;
//  - the file has other hard links, which a new file would not share;
//  - this process may not give a new file the file's owner and group;
// so that a file with nothing to change is no failure.
bool find_replace_target(const std::string& path, ReplaceTarget* target, std::string* reason);

// Replaces the text of the file that find_replace_target found with `text`,
// unless target.cannot_keep gives a reason not to.
// The temporary file's name begins with the file's name and says that fit
// made it (NAME.kvzdt-fit-XXXXXXXX.tmp, the name shortened where the folder
// allows no longer names); it is created exclusively, never through a link.
// False, with *reason, when any step fails or the file changed since it was
// found: the file is then as it was, and no temporary is left (one failure
// alone comes after the file is replaced: the folder's flush to disk, and
// the reason says so). SIGINT, SIGTERM or SIGHUP meanwhile removes the
// temporary, then ends the process as before. The reason names the folder
// when the folder is what cannot be written.
bool replace_file_text(const ReplaceTarget& target, std::string_view text, std::string* reason);

// Makes a file size limit (ulimit -f) a failed write with EFBIG instead of
// the SIGXFSZ signal, which would end the tool mid-write. Call once at start;
// nothing to do on Windows.
void ignore_file_size_signal();

// Shared by the two systems' files.
namespace replace_text {

// "NAME.kvzdt-fit-" + the 8 hex digits of `random` + ".tmp", with NAME cut
// at the end so that the whole is at most `longest_name` bytes.
std::string temporary_name(std::string_view name, uint32_t random, size_t longest_name);

// A random number for a temporary name, from the system's random source
// where it answers, else from the clock and the process.
uint32_t random_number();

// "the file has 1 other name (a hard link): ..." with what to do.
std::string hard_links_reason(const std::string& path, uint64_t other_names);

}  // namespace replace_text

}  // namespace kvzdt::cli
