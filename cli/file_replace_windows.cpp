// The file replacement on Windows: the file found through its links by the
// system itself (GetFinalPathNameByHandleW), the temporary made with
// CREATE_NEW and the file's access list, flushed, and put in the file's place
// by ReplaceFileW, which keeps the file's owner, access list and attributes.
#if defined(_WIN32)

#include <windows.h>

#include <cwchar>
#include <memory>
#include <vector>

#include "cli/file_replace.h"

namespace kvzdt::cli {
namespace {

// Rewrites a file in two steps. find_replace_target resolves a path to the file behind it and
// records its identity, size and write time in a ReplaceTarget. replace_file_text takes that
// record, refuses if the file no longer matches it, writes the new text to a Temporary in the same
// folder and swaps it in. The Temporary deletes its file on destruction unless keep was called,
// and shares a path and a flag with a console handler so that just one of them does the deleting.
// Failures come back as false with a text in reason.
constexpr int temporary_attempts = 16;
// The longest name of one folder entry, in UTF-16 units.
constexpr size_t longest_name = 255;

// Paths as the C runtime's narrow functions read them: the ANSI code page.
std::wstring wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  }
  return out;
}

std::string narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
}

// The system's text for an error, without its final period and line end.
std::string system_text(DWORD error) {
  // The system stores a pointer to its own buffer here, which is why the address is cast to char*
  // below and the buffer goes back through LocalFree.
  char* text = nullptr;
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = size > 0 && text ? std::string(text, size) : std::string();
  if (text) LocalFree(text);
  while (!out.empty() &&
         (out.back() == '\n' || out.back() == '\r' || out.back() == '.' || out.back() == ' ')) {
    out.pop_back();
  }
  return out.empty() ? "system error " + std::to_string(error) : out;
}

// A path as a message shows it: "\\?\C:\x" as "C:\x", "\\?\UNC\s\x" as "\\s\x".
std::string shown(const std::wstring& path) {
  // The UNC form is tested first because it also begins with the shorter prefix: cutting only 4
  // units would show "\\?\UNC\s\x" as "UNC\s\x".
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + narrow(path.substr(8));
  if (path.rfind(L"\\\\?\\", 0) == 0) return narrow(path.substr(4));
  return narrow(path);
}

std::wstring folder_of(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring name_of(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  bool close() {
    // Nothing to close counts as success. The member is cleared even when CloseHandle fails, so
    // the destructor does not try the same handle again.
    const bool closed = !valid() || CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Asks only for attributes and shares everything, so a file that others hold open can still be
// examined. BACKUP_SEMANTICS lets a directory open too, which find_replace_target needs to report
// it as one.
HANDLE open_existing(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<uint64_t>(high) << 32) | low;
}

// Volume serial and file index together tell one file from another, even under the same name; size
// and write time tell one state of it from the next. The write time is a raw FILETIME count,
// compared only for equality.
void identify(const BY_HANDLE_FILE_INFORMATION& info, ReplaceTarget* target) {
  target->device = info.dwVolumeSerialNumber;
  target->inode = joined(info.nFileIndexHigh, info.nFileIndexLow);
  target->size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  target->modified =
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
}

// Opens the path afresh, so another file put under the same name is noticed too. A file that
// cannot be opened or queried counts as changed, and the rewrite is refused.
bool unchanged(const ReplaceTarget& target) {
  Handle file(open_existing(wide(target.file)));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return false;
  ReplaceTarget now;
  identify(info, &now);
  return now.device == target.device && now.inode == target.inode && now.size == target.size &&
         now.modified == target.modified;
}

// The file's access list, for the temporary from its creation; empty when
// the system gives none (the temporary then takes the folder's).
std::vector<char> access_list_of(const std::wstring& file) {
  DWORD size = 0;
  GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<char> descriptor(size);
  if (size == 0 ||
      !GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) {
    descriptor.clear();
  }
  return descriptor;
}

// The temporary's name for the console handler, which runs on its own
// thread when Ctrl+C or the console's closing ends the process.
wchar_t temporary_path[32768];
// 1 while the temporary may be deleted. The destructor and the handler both take it with an
// exchange to 0, so whichever thread sees the 1 deletes the file and the other leaves the name
// alone.
volatile LONG temporary_exists = 0;

BOOL WINAPI remove_temporary(DWORD) {
  if (InterlockedExchange(&temporary_exists, 0)) DeleteFileW(temporary_path);
  return FALSE;  // the next handler ends the process as before
}

class Temporary {
 public:
  explicit Temporary(std::wstring path) : path_(std::move(path)) {}
  ~Temporary() {
    // The file was opened without sharing, so DeleteFileW would fail while this handle is still
    // open.
    file_.close();
    if (made_ && InterlockedExchange(&temporary_exists, 0)) DeleteFileW(path_.c_str());
    if (made_) SetConsoleCtrlHandler(remove_temporary, FALSE);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  bool create(SECURITY_ATTRIBUTES* security) {
    // temporary_path needs room for the terminator, so at most 32767 units pass, which also bounds
    // the wcscpy below. The error is set by hand because the caller reads GetLastError.
    if (path_.size() >= sizeof temporary_path / sizeof temporary_path[0]) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    file_.reset(handle);
    // Set only once CREATE_NEW has succeeded: on a name clash the file belongs to someone else and
    // the destructor must not delete it.
    made_ = true;
    // The path is complete before the flag goes up, and the flag is up before the handler is
    // registered, so the handler does not read a half-written path.
    wcscpy(temporary_path, path_.c_str());
    InterlockedExchange(&temporary_exists, 1);
    SetConsoleCtrlHandler(remove_temporary, TRUE);
    return true;
  }
  HANDLE handle() const { return file_.get(); }
  bool close_file() { return file_.close(); }
  const std::wstring& path() const { return path_; }
  // The name is the file's now, or holds the only copy of the new text.
  void keep() { InterlockedExchange(&temporary_exists, 0); }

 private:
  std::wstring path_;
  Handle file_{INVALID_HANDLE_VALUE};
  bool made_ = false;
};

bool write_all(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    // WriteFile takes a 32-bit length, so long text goes in pieces of at most 1 GiB. A success
    // with 0 bytes written is treated as a failure, or the loop might not end.
    const DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

std::string create_reason(const std::string& folder, DWORD error) {
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
    return "the folder " + folder + " may not be written (" + system_text(error) +
           "): the new text is written to a file beside the old one, which needs write access "
           "to the folder";
  }
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
    return "no room for the new text in the folder " + folder + ": " + system_text(error);
  }
  return "cannot create a file in the folder " + folder + ": " + system_text(error);
}

}  // namespace

void ignore_file_size_signal() {}

bool find_replace_target(const std::string& path, ReplaceTarget* target, std::string* reason) {
  Handle file(open_existing(wide(path)));
  if (!file.valid()) {
    *reason = system_text(GetLastError());
    return false;
  }
  const DWORD type = GetFileType(file.get());
  BY_HANDLE_FILE_INFORMATION info;
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info)) {
    *reason = std::string("it is ") +
              (type == FILE_TYPE_CHAR   ? "a device"
               : type == FILE_TYPE_PIPE ? "a pipe"
                                        : "not a regular file") +
              ": fit --write rewrites regular files only";
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *reason = "it is a directory: fit --write rewrites regular files only";
    return false;
  }
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
  // When the buffer is too small the call returns the size with the terminator; on success the
  // terminator is not counted. A path of 300 units returns 301, the buffer grows to 301, and the
  // second call returns 300, which passes the check below.
  if (size >= final_path.size()) {
    final_path.resize(size);
    size = GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                     static_cast<DWORD>(final_path.size()), 0);
  }
  if (size == 0 || size >= final_path.size()) {
    *reason = "cannot find the file's own name: " + system_text(GetLastError());
    return false;
  }
  final_path.resize(size);

  target->path = path;
  target->file = narrow(final_path);
  // The file's path keeps its prefix for later system calls, while the folder is stored in display
  // form because replace_file_text puts it only into messages.
  target->folder = shown(folder_of(final_path));
  identify(info, target);
  // Both cases still return true: the target is found, and replace_file_text refuses with this
  // text if a rewrite is asked for.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    target->cannot_keep =
        "the file is read-only (its read-only attribute is set): clear it first (attrib -r " +
        path + ") if it is to be rewritten";
  } else if (info.nNumberOfLinks > 1) {
    target->cannot_keep = replace_text::hard_links_reason(path, info.nNumberOfLinks - 1);
  }
  return true;
}

bool replace_file_text(const ReplaceTarget& target, std::string_view text, std::string* reason) {
  if (!target.cannot_keep.empty()) {
    *reason = target.cannot_keep;
    return false;
  }
  if (!unchanged(target)) {
    *reason = "the file changed since fit read it: run fit again";
    return false;
  }
  const std::wstring file = wide(target.file);
  std::vector<char> access_list = access_list_of(file);
  SECURITY_ATTRIBUTES security = {sizeof security, access_list.data(), FALSE};
  const std::wstring name = name_of(file);

  std::unique_ptr<Temporary> temporary;
  for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
    const std::wstring suffix =
        wide(replace_text::temporary_name("", replace_text::random_number(), longest_name));
    // The file's name is cut so that it fits together with the suffix: with a suffix of 20 units,
    // a 250-unit name keeps 235.
    const std::wstring temporary_name = name.substr(0, longest_name - suffix.size()) + suffix;
    temporary = std::make_unique<Temporary>(folder_of(file) + L"\\" + temporary_name);
    if (temporary->create(access_list.empty() ? nullptr : &security)) break;
    // Read before reset, whose cleanup may change the last error. Only a taken name is worth
    // another random number. The null pointer left by reset is also how the code after the loop
    // knows that no attempt succeeded.
    const DWORD error = GetLastError();
    temporary.reset();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      *reason = create_reason(target.folder, error);
      return false;
    }
  }
  if (!temporary) {
    *reason = "cannot find a free name for a new file in the folder " + target.folder;
    return false;
  }
  if (!write_all(temporary->handle(), text)) {
    *reason = "cannot write the new text to " + shown(temporary->path()) + ": " +
              system_text(GetLastError());
    return false;
  }
  if (!FlushFileBuffers(temporary->handle())) {
    *reason = "cannot flush the new text to disk: " + system_text(GetLastError());
    return false;
  }
  // Closed before the swap, because the temporary is open without sharing and ReplaceFileW has to
  // open it too.
  if (!temporary->close_file()) {
    *reason = "cannot write the new text to " + shown(temporary->path()) + ": " +
              system_text(GetLastError());
    return false;
  }
  if (!unchanged(target)) {
    *reason = "the file changed since fit read it: run fit again";
    return false;
  }
  // Merge errors are ignored so that attributes or an access list that cannot be carried over do
  // not stop the replacement.
  if (ReplaceFileW(file.c_str(), temporary->path().c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    temporary->keep();
    return true;
  }
  // Saved because MoveFileExW sets its own. If the move fails after one of the other three codes,
  // the final message reports this first error and the temporary is deleted.
  const DWORD error = GetLastError();
  // Without a backup name, this failure leaves the file removed and the new
  // text under the temporary's name: it must still take the file's name.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED) {
    if (MoveFileExW(temporary->path().c_str(), file.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      temporary->keep();
      return true;
    }
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      temporary->keep();
      *reason = "the file was removed, but the new text could not take its name: it is in " +
                shown(temporary->path()) + " (" + system_text(GetLastError()) + ")";
      return false;
    }
  }
  *reason = "cannot put the new text in the file's place: " + system_text(error);
  return false;
}

}  // namespace kvzdt::cli

#endif  // defined(_WIN32)
