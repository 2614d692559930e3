// The file replacement on POSIX systems: links followed by hand, so that
// each step's file is known; open(O_CREAT | O_EXCL | O_NOFOLLOW), fchown,
// fchmod, write, fsync, rename, and fsync of the folder.
#if !defined(_WIN32)

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include "cli/file_replace.h"

namespace kvzdt::cli {
namespace {

// As many links as the system itself follows in one path.
constexpr int most_links = 40;
// Names to try when a random temporary name exists already.
constexpr int temporary_attempts = 16;

// "a.txt" gives ".", "/a.txt" gives "/", and "x/y/a.txt" gives "x/y".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder "." leaves the name bare, and "/" is special so that the result does not begin with
// two slashes.
std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Whether the link lies in /proc, where a link such as /proc/self/fd/0
// stands for an open descriptor rather than naming a file.
bool is_proc_link(const std::string& link) {
#if defined(__linux__)
  constexpr long proc_super_magic = 0x9fa0;
  struct statfs system;
  // The question is put to the folder because statfs follows links: asked about the link itself,
  // it would describe the file system of whatever the link leads to.
  return statfs(folder_of(link).c_str(), &system) == 0 && system.f_type == proc_super_magic;
#else
  return link.rfind("/proc/", 0) == 0 || link.rfind("/dev/fd/", 0) == 0;
#endif
}

std::string link_text(const std::string& link) {
  // readlink adds no terminating zero, so the string is built from the returned size. A failed
  // read gives an empty string.
  std::vector<char> text(PATH_MAX + 1);
  const ssize_t size = readlink(link.c_str(), text.data(), text.size() - 1);
  return size < 0 ? std::string() : std::string(text.data(), static_cast<size_t>(size));
}

std::string mode_text(uint32_t mode) {
  // The mask leaves at most four octal digits, so text and terminator fit; 0644 prints as "0644".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Falls back to the number when the user has no entry. The entry lives in storage that a later
// lookup may overwrite, so the name is copied at once.
std::string user_text(uid_t user) {
  const struct passwd* entry = getpwuid(user);
  return entry ? std::string(entry->pw_name) : std::to_string(user);
}

std::string group_text(gid_t group) {
  const struct group* entry = getgrgid(group);
  return entry ? std::string(entry->gr_name) : std::to_string(group);
}

// The effective group is compared separately because getgroups need not include it. The first
// getgroups call only asks for the count; if the second fails or returns another count, the answer
// is false.
bool is_own_group(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
  if (count > 0 && getgroups(count, groups.data()) == count) {
    for (gid_t own : groups) {
      if (own == group) return true;
    }
  }
  return false;
}

// Seconds and nanoseconds in one number, so that a single comparison sees both: 2 s and 5 ns give
// 2000000005.
uint64_t modified_of(const struct stat& status) {
  return static_cast<uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
         static_cast<uint64_t>(status.st_mtim.tv_nsec);
}

// The inode tells a file put in the old one's place from the old one; size and modification time
// tell a rewrite of the same inode.
bool same_file(const struct stat& status, const ReplaceTarget& target) {
  return S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_dev) == target.device &&
         static_cast<uint64_t>(status.st_ino) == target.inode &&
         static_cast<uint64_t>(status.st_size) == target.size &&
         modified_of(status) == target.modified;
}

std::string owner_reason(const ReplaceTarget& target) {
  return "the file belongs to user " + user_text(target.owner) + " and group " +
         group_text(target.group) + ", which this process (user " + user_text(geteuid()) +
         ") may not give the new file: run fit --write as the file's owner or as root";
}

// Why a new file cannot be made in the folder, naming the folder.
std::string create_reason(const std::string& folder, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "the folder " + folder + " may not be written (" + std::strerror(error) +
             "): the new text is written to a file beside the old one, which needs write "
             "access to the folder";
    case EROFS:
      return "the folder " + folder + " is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "no room for the new text in the folder " + folder + ": " + std::strerror(error);
    default:
      return "cannot create a file in the folder " + folder + ": " + std::strerror(error);
  }
}

std::string write_reason(const std::string& temporary, int error) {
  std::string reason = "cannot write the new text to " + temporary + ": " + std::strerror(error);
  if (error == EFBIG) reason += " (a limit on the size of files, such as ulimit -f)";
  return reason;
}

// The temporary file's name, where the signal handler finds it; set only
// while the file exists. The handler may call only async-signal-safe
// functions: unlink, sigaction and raise are.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int cleanup_signal_count = sizeof cleanup_signals / sizeof cleanup_signals[0];
// A plain array in static storage, because the handler gets nothing but the signal's number and
// must not touch a std::string that may be half changed.
char temporary_path[PATH_MAX + 1];
volatile sig_atomic_t temporary_exists = 0;
// Both arrays run parallel to cleanup_signals and are shared by every Temporary, so only one may
// exist at a time: a second would save the first one's handler as the previous action.
struct sigaction previous_actions[cleanup_signal_count];
bool handler_installed[cleanup_signal_count];

// The signal is blocked while its handler runs, so the raise takes effect on return. By then the
// earlier action is back in place, and the process ends, or not, as it would have without this
// handler.
extern "C" void remove_temporary_and_end(int signal) {
  if (temporary_exists) unlink(temporary_path);
  temporary_exists = 0;
  for (int i = 0; i < cleanup_signal_count; ++i) {
    if (cleanup_signals[i] == signal) sigaction(signal, &previous_actions[i], nullptr);
  }
  raise(signal);
}

// The temporary file from its exclusive creation to its rename or removal;
// a signal that ends the process meanwhile removes it first.
class Temporary {
 public:
  explicit Temporary(const std::string& path) : path_(path) {
    if (path.size() >= sizeof temporary_path) return;  // too long to be made anyway
    // The path has to be in place before the handler is installed and before temporary_exists is
    // set, as the handler reads it without further checks.
    std::memcpy(temporary_path, path.c_str(), path.size() + 1);
    struct sigaction action = {};
    action.sa_handler = remove_temporary_and_end;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < cleanup_signal_count; ++i) {
      // Called with no new action, sigaction only reports the present one, which decides whether
      // to install ours and is what the destructor puts back.
      sigaction(cleanup_signals[i], nullptr, &previous_actions[i]);
      // A signal the process ignores stays ignored.
      handler_installed[i] = previous_actions[i].sa_handler != SIG_IGN;
      if (handler_installed[i]) sigaction(cleanup_signals[i], &action, nullptr);
    }
  }
  // The file goes first and the handlers after it, so a signal during the removal still finds the
  // cleanup in place. The early returns of replace_file_text rely on this destructor to leave no
  // temporary.
  ~Temporary() {
    remove();
    for (int i = 0; i < cleanup_signal_count; ++i) {
      if (handler_installed[i]) sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
      handler_installed[i] = false;
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Creates the file exclusively; the signals are held back until the
  // handler knows of it. False, with errno, when it cannot be made.
  bool create(uint32_t mode) {
    sigset_t held, before;
    sigemptyset(&held);
    for (int signal : cleanup_signals) sigaddset(&held, signal);
    // A signal between open and the setting of temporary_exists would end the process with the
    // file left behind; blocked, it waits until the handler can see the file.
    sigprocmask(SIG_BLOCK, &held, &before);
    // O_EXCL makes an existing name fail with EEXIST, which the caller answers with another name.
    // The umask may take bits away here, and the special bits are masked out; fchmod sets the full
    // mode later.
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               static_cast<mode_t>(mode & 0777));
    // sigprocmask could change errno, and the caller chooses between retry and refusal by it.
    const int error = errno;
    if (fd_ >= 0) temporary_exists = 1;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd_ >= 0;
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool close_file() {
    const int fd = fd_;
    // Cleared before the close, so that remove() does not close the descriptor a second time, even
    // when this close fails.
    fd_ = -1;
    return close(fd) == 0;
  }
  // After the rename, the name is the file's: nothing to remove.
  void renamed() { temporary_exists = 0; }

 private:
  void remove() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // After renamed() the flag is 0, so the unlink is skipped for a file that has taken its final
    // name.
    if (temporary_exists) unlink(path_.c_str());
    temporary_exists = 0;
  }

  std::string path_;
  int fd_ = -1;
};

// write may take only part of the text: of 10 bytes it may accept 4, and the loop goes on with the
// other 6. An interrupted call is repeated.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller's message.
      if (written == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// fsync, where a file system that cannot sync (EINVAL) counts as done.
bool synced(int fd) {
  while (fsync(fd) != 0) {
    if (errno == EINVAL) return true;
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void ignore_file_size_signal() {
  signal(SIGXFSZ, SIG_IGN);
}

// Works in three stages: follow the links one at a time to a regular file, resolve its folder and
// record what identifies the file, then decide whether a replacement could keep everything. A
// refusal in the last stage goes into cannot_keep and the result is still true; replace_file_text
// is what acts on it.
bool find_replace_target(const std::string& path, ReplaceTarget* target, std::string* reason) {
  std::string current = path;
  int links = 0;
  struct stat status;
  while (true) {
    // lstat describes a link itself, where stat would go straight to its end and hide the steps
    // between. The result of the last round is used after the loop.
    if (lstat(current.c_str(), &status) != 0) {
      const int error = errno;
      *reason = links > 0 && error == ENOENT
                    ? "it is a symbolic link to " + current + ", which does not exist"
                    : std::string(std::strerror(error));
      return false;
    }
    if (!S_ISLNK(status.st_mode)) break;
    // Asked before the link is followed, since the text of such a link can be something like
    // "pipe:[123]", which is no path.
    if (is_proc_link(current)) {
      *reason = current + " stands for an open descriptor (" + link_text(current) +
                "), not for a file's name: give the file's own name";
      return false;
    }
    // Counted before the comparison, so 40 links are followed and the 41st is refused.
    if (++links > most_links) {
      *reason = std::strerror(ELOOP);
      return false;
    }
    const std::string to = link_text(current);
    // A relative link counts from the folder that holds it, not from the working directory: "a/b"
    // with the text "../c" leads to "a/../c". An absolute text replaces the path whole.
    current = !to.empty() && to[0] == '/' ? to : in_folder(folder_of(current), to);
  }
  if (!S_ISREG(status.st_mode)) {
    *reason = (links > 0 ? "it leads to " + current + ", " : std::string("it is ")) +
              kind_of(status.st_mode) + ": fit --write rewrites regular files only";
    return false;
  }

  // Only the folder is resolved, because the loop has shown that the last name is no link. With a
  // null buffer realpath allocates the result, which is freed once target holds a copy.
  char* folder = realpath(folder_of(current).c_str(), nullptr);
  if (!folder) {
    *reason = "cannot resolve the folder " + folder_of(current) + ": " + std::strerror(errno);
    return false;
  }
  target->path = path;
  target->folder = folder;
  free(folder);
  target->file = in_folder(target->folder, name_of(current));
  target->device = static_cast<uint64_t>(status.st_dev);
  target->inode = static_cast<uint64_t>(status.st_ino);
  target->size = static_cast<uint64_t>(status.st_size);
  target->modified = modified_of(status);
  target->owner = status.st_uid;
  target->group = status.st_gid;
  target->mode = status.st_mode & 07777;
  struct stat resolved;
  // The path was put together anew from the resolved folder, so it must still lead to the very
  // file the loop examined.
  if (lstat(target->file.c_str(), &resolved) != 0 || !same_file(resolved, *target)) {
    *reason = "the file changed while its links were followed: try again";
    return false;
  }

  // Root may give a file to anyone; another user can only keep a file that is theirs already, with
  // a group they belong to.
  const bool may_own =
      geteuid() == 0 || (geteuid() == status.st_uid && is_own_group(status.st_gid));
  // Only the first reason that applies is kept, in the order read-only, hard links, owner. The
  // link count includes this name, so a count of 3 means 2 others.
  if ((status.st_mode & S_IWUSR) == 0) {
    target->cannot_keep = "the file is read-only (mode " + mode_text(target->mode) +
                          ", not writable by its owner): make it writable first (chmod u+w " +
                          path + ") if it is to be rewritten";
  } else if (status.st_nlink > 1) {
    target->cannot_keep = replace_text::hard_links_reason(path, status.st_nlink - 1);
  } else if (!may_own) {
    target->cannot_keep = owner_reason(*target);
  }
  return true;
}

bool replace_file_text(const ReplaceTarget& target, std::string_view text, std::string* reason) {
  if (!target.cannot_keep.empty()) {
    *reason = target.cannot_keep;
    return false;
  }
  struct stat status;
  // Checked before anything is created, and again just before the rename, because writing and
  // flushing leave time for another program to change the file.
  if (lstat(target.file.c_str(), &status) != 0 || !same_file(status, target)) {
    *reason = "the file changed since fit read it: run fit again";
    return false;
  }
  // pathconf gives -1 both on failure and when there is no limit; 255 is used for either.
  const long longest = pathconf(target.folder.c_str(), _PC_NAME_MAX);
  const size_t longest_name = longest > 0 ? static_cast<size_t>(longest) : 255;

  std::unique_ptr<Temporary> temporary;
  for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
    temporary = std::make_unique<Temporary>(in_folder(
        target.folder, replace_text::temporary_name(name_of(target.file),
                                                    replace_text::random_number(), longest_name)));
    if (temporary->create(target.mode)) break;
    const int error = errno;
    // Destroyed before the next attempt builds another, since the two would share the static path
    // and the saved signal actions. It also leaves the pointer null when the last attempt fails,
    // which is what the test after the loop looks for.
    temporary.reset();
    if (error != EEXIST) {
      *reason = create_reason(target.folder, error);
      return false;
    }
  }
  if (!temporary) {
    *reason = "cannot find a free name for a new file in the folder " + target.folder;
    return false;
  }

  // Owner and group first: a change of owner clears the set-user-ID and
  // set-group-ID bits, which the mode then gives back. No byte is written
  // before the file has the old one's owner and mode.
  struct stat made;
  if (fstat(temporary->fd(), &made) != 0) {
    *reason = "cannot read back " + temporary->path() + ": " + std::strerror(errno);
    return false;
  }
  // A new file can take its group from the folder instead of the process, so the owner and group
  // are compared as made. fchown is called only when one differs.
  if ((made.st_uid != target.owner || made.st_gid != target.group) &&
      fchown(temporary->fd(), target.owner, target.group) != 0) {
    *reason = errno == EPERM ? owner_reason(target)
                             : "cannot give " + temporary->path() +
                                   " the file's owner: " + std::strerror(errno);
    return false;
  }
  if (fchmod(temporary->fd(), static_cast<mode_t>(target.mode)) != 0) {
    *reason = "cannot give " + temporary->path() + " the file's mode " + mode_text(target.mode) +
              ": " + std::strerror(errno);
    return false;
  }
  if (!write_all(temporary->fd(), text)) {
    *reason = write_reason(temporary->path(), errno);
    return false;
  }
  // Flushed before the rename: otherwise a crash could leave the file's name on text that never
  // reached the disk.
  if (!synced(temporary->fd())) {
    *reason = "cannot flush the new text to disk: " + std::string(std::strerror(errno));
    return false;
  }
  // Some file systems report a failed write only at close, so its result is checked while the old
  // file is still in place.
  if (!temporary->close_file()) {
    *reason = write_reason(temporary->path(), errno);
    return false;
  }
  if (lstat(target.file.c_str(), &status) != 0 || !same_file(status, target)) {
    *reason = "the file changed since fit read it: run fit again";
    return false;
  }
  // The temporary lies in the same folder, so the rename stays within one directory, and anyone
  // who opens the name gets either the old text or the new, whole.
  if (rename(temporary->path().c_str(), target.file.c_str()) != 0) {
    *reason = "cannot put the new text in the file's place: " + std::string(std::strerror(errno));
    return false;
  }
  temporary->renamed();

  // The rename is durable once the folder is on disk.
  const int folder = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // When the folder cannot be opened, synced is not called and errno is still that of open.
  const bool folder_synced = folder >= 0 && synced(folder);
  // Saved because close may overwrite it before the message is made.
  const int error = errno;
  if (folder >= 0) close(folder);
  if (!folder_synced) {
    *reason = "the new text is in place, but the folder " + target.folder +
              " could not be flushed to disk: " + std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace kvzdt::cli

#endif  // !defined(_WIN32)
