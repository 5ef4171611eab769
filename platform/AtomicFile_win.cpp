// The steps of a save on Windows.
#include "AtomicFile.h"

#include "AtomicFileSteps.h"
#include "SaveMethod.h"

#include <filesystem>
#include <functional>
#include <new>

#include <windows.h>

namespace korvix {

using namespace atomic_detail;

namespace {

// Turns a Win32 error number into the system's own text for it; the result is for messages shown
// to the user, while callers that compare codes use LastError below.
std::string LastErrorText(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

// Builds the stamp from a single handle query: size, last write time and file index, each joined
// from a high and a low 32-bit half.
FileStamp StampFromInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStamp stamp;
    // Example: nFileSizeHigh 1 and nFileSizeLow 5 give 4294967296 + 5 = 4294967301 bytes.
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // FILETIME counts 100-nanosecond steps.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    // Example: 10,000,000 ticks are one second, stored as 1,000,000,000 ns; the count is from the
    // FILETIME epoch, so it only compares with stamps made the same way.
    stamp.modifiedNs = static_cast<std::int64_t>(ticks) * 100;
    // Another file under the same name shows another index even when its size and time match.
    stamp.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return stamp;
}

// Writes one buffer completely, looping because WriteFile may accept fewer bytes than asked; on
// failure GetLastError still holds the reason for the caller.
bool WriteBlock(HANDLE h, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        DWORD n = 0;
        // Each call is capped at 1u << 30 = 1073741824 bytes so the count fits a DWORD; a 3 GiB
        // buffer goes out in three calls.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!::WriteFile(h, data + done, want, &n, nullptr)) {
            return false;
        }
        done += n;
    }
    return true;
}

// Small pieces are gathered into blocks, so that a few edits do not cost a call each.
bool WriteAll(HANDLE h, const std::vector<std::string_view>& pieces) {
    // 64 KiB.
    constexpr std::size_t kBlock = 64 * 1024;
    std::string block;
    for (const std::string_view piece : pieces) {
        // The gathered block is written before it would pass 64 KiB. Example: a block of 60000
        // bytes and a piece of 10000 make 70000 > 65536, so the block goes out first and the piece
        // starts a new one.
        if (block.size() + piece.size() > kBlock) {
            if (!WriteBlock(h, block.data(), block.size())) {
                return false;
            }
            block.clear();
        }
        // A piece of 64 KiB or more is written straight from its own memory. Any gathered bytes
        // were already flushed by the check above, so the order of bytes is kept.
        if (piece.size() >= kBlock) {
            if (!WriteBlock(h, piece.data(), piece.size())) {
                return false;
            }
        } else {
            block.append(piece);
        }
    }
    // Writes what is left. With no pieces, or all pieces empty, this writes nothing and succeeds.
    return WriteBlock(h, block.data(), block.size());
}

} // namespace

// The result is ignored, so a path that is already gone is not an error.
void atomic_detail::RemoveIfAbandoned(const std::string& path) {
    ::DeleteFileA(path.c_str());
}

// Stops quietly at the first error, so a missing or unreadable folder gives an empty or partial
// list rather than a failure.
std::vector<std::string> atomic_detail::NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

namespace {

// Shares reading, writing and deleting, so holding a file open here does not block another program
// writing, renaming or deleting it.
HANDLE OpenForReading(const std::string& path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Missing, a folder and denied are reported as the portable codes, so that callers can tell them
// apart.
std::error_code LastError() {
    // Example: ERROR_PATH_NOT_FOUND and ERROR_FILE_NOT_FOUND both become
    // no_such_file_or_directory.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error == ERROR_ACCESS_DENIED) {
        return std::make_error_code(std::errc::permission_denied);
    }
    // The system's "cannot resolve the name" error is reported as the portable code for a loop of
    // links.
    if (error == ERROR_CANT_RESOLVE_FILENAME) {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    // Any other error keeps its Win32 number in system_category, so its message text stays the
    // system's.
    return std::error_code(static_cast<int>(error), std::system_category());
}

} // namespace

// Resolves links to the name of the file itself by opening it and asking the handle. A path that
// cannot be opened comes back unchanged, so a file that does not exist yet keeps the name it was
// given.
std::string atomic_detail::FinalTarget(const std::string& path) {
    const HANDLE h = OpenForReading(path);
    if (h == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::string result = path;
    // Room for 4 * MAX_PATH = 1040 characters; a longer final name leaves the result as the path
    // given.
    char buffer[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer,
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // When the buffer is too small the call returns the size it needs instead, so n >= sizeof
    // buffer means the name did not fit.
    if (n > 0 && n < sizeof buffer) {
        result.assign(buffer, n);
        // Strips the long-path prefix. Example: \\?\UNC\host\share\a.txt becomes
        // \\host\share\a.txt, and \\?\C:\x\a.txt becomes C:\x\a.txt.
        if (result.rfind("\\\\?\\UNC\\", 0) == 0) {
            result = "\\\\" + result.substr(8);
        } else if (result.rfind("\\\\?\\", 0) == 0) {
            result = result.substr(4);
        }
    }
    ::CloseHandle(h);
    return result;
}

namespace {

// Reads an open file from its start to its end, refusing more than maxBytes.
std::error_code ReadAll(HANDLE h, std::uint64_t size, std::uint64_t maxBytes, std::string& bytes) {
    // Refuses before anything is allocated when the stamped size is already over the limit.
    if (size > maxBytes) {
        return std::make_error_code(std::errc::file_too_large);
    }
    try {
        // Room for a save's edits (see the other ReadAll).
        bytes.reserve(static_cast<std::size_t>(size + size / 64 + 4096));
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        // Once the expected size has been read, further reads go into this buffer and are
        // appended, 4096 bytes at a time.
        char more[4096]; // a file that grew since the size was taken
        for (;;) {
            // Reading goes on until ReadFile returns 0 at end of file. A file that shrank ends
            // early at done; one that grew keeps appending.
            const bool full = done == bytes.size();
            DWORD n = 0;
            const DWORD want =
                full ? DWORD(sizeof more)
                     : static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            if (!::ReadFile(h, full ? more : bytes.data() + done, want, &n, nullptr)) {
                return LastError();
            }
            if (n == 0) {
                break;
            }
            if (full) {
                // The limit is checked again for growth, so a file that passed the first check
                // cannot exceed maxBytes while it is read.
                if (bytes.size() + n > maxBytes) {
                    return std::make_error_code(std::errc::file_too_large);
                }
                bytes.append(more, n);
            }
            done += n;
        }
        // Cuts the buffer to the bytes actually read, which matters when the file shrank.
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    return {};
}

// What the file's own attributes say about writing it.
void FillFacts(const std::string& target, DWORD attributes, TargetFacts& facts) {
    // A folder stops all later checks. Read-only stops before the trial open, which could not
    // succeed anyway.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        facts.notRegular = "a folder";
        return;
    }
    facts.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (facts.readOnly) {
        return;
    }
    // A trial open for writing tells whether this user may write the file; the handle is only used
    // for the checks below.
    const HANDLE h = ::CreateFileA(target.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        facts.mayNotWrite = "this user may not write it (" + LastErrorText(::GetLastError()) + ").";
        return;
    }
    const DWORD type = ::GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(h, &info)) {
        // linkCount is left as it was when the query fails.
        facts.linkCount = info.nNumberOfLinks;
    }
    ::CloseHandle(h);
    // Consoles, pipes and other non-disk handles are reported as a device.
    if (type != FILE_TYPE_DISK) {
        facts.notRegular = "a device";
    }
}

// Rewinds, writes all pieces, then cuts the file at the new end, so shorter contents leave no tail
// of old bytes. It stops at the first failure with GetLastError still set.
bool Overwrite(HANDLE h, const std::vector<std::string_view>& pieces) {
    LARGE_INTEGER zero{};
    return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && WriteAll(h, pieces) &&
           ::SetEndOfFile(h);
}

// A complete copy of the old contents under the backup name, flushed before the file is
// touched: written under a temporary name and then moved to its own, so that the name never
// shows half a copy. The path of the copy, or the reason there is none.
// The copy stays open in held while the save lasts, shared for reading only, which tells it from
// one that a killed save left.
std::string MakeBackup(const std::string& target, const std::string& old,
                       const AtomicFaultHook& fault, std::string& why, HANDLE& held) {
    // An injected fault returns before any file is made.
    if (const int injected = Injected(fault, AtomicStep::Backup)) {
        why = ErrnoText(injected);
        return {};
    }
    DWORD last = 0;
    // Tries each backup place in turn. The list is taken again on each turn, after the private
    // folder may have been made on the second turn.
    for (std::size_t place = 0;; ++place) {
        if (place == 1) {
            PrivateFolder(true); // made only when the file's own folder took no copy
        }
        const std::vector<std::string> places = BackupPathsOf(target);
        if (place >= places.size()) {
            break;
        }
        const std::string& backup = places[place];
        const std::string temp =
            TempName(FolderOf(backup), NameOf(backup), ::GetCurrentProcessId());
        // CREATE_NEW with no sharing fails when the name exists, so the copy never lands in
        // someone else's file.
        const HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            last = ::GetLastError();
            continue; // a folder that takes no new file: try the next place
        }
        // The copy is flushed before it is renamed, so a name that shows up points at bytes
        // already on disk.
        const bool written = WriteAll(h, {old}) && ::FlushFileBuffers(h);
        DWORD error = written ? 0 : ::GetLastError();
        ::CloseHandle(h);
        if (error == 0 && !::MoveFileExA(temp.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH)) {
            error = ::GetLastError(); // without MOVEFILE_REPLACE_EXISTING: never over another copy
        }
        if (error == 0) {
            // The copy is held open with read sharing only; FindLeftoverBackup reads that as a
            // live save. If this open fails, held stays invalid and the backup path is still
            // returned.
            held = ::CreateFileA(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return backup;
        }
        ::DeleteFileA(temp.c_str());
        last = error;
        // A copy already under the backup name ends the search, and its error is the reason given.
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            break;
        }
    }
    why = LastErrorText(last);
    return {};
}

// The old file keeps its identity (security descriptor, attributes, links); only its bytes change,
// behind a backup copy of the old ones.
AtomicWriteResult WriteInPlace(const std::string& target,
                               const std::vector<std::string_view>& pieces,
                               const AtomicFaultHook& fault, const CommitGuard& guard) {
    // Opens with read sharing only, so no other writer can change the file while it is rewritten.
    const HANDLE h = ::CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return Failure("Cannot open " + target + " for writing", LastErrorText(::GetLastError()));
    }
    LARGE_INTEGER size{};
    std::string old;
    // The old bytes are read in full, up to kMaxReadBytes, before anything is written; they feed
    // both the backup and the restore.
    const std::error_code read =
        ::GetFileSizeEx(h, &size)
            ? ReadAll(h, static_cast<std::uint64_t>(size.QuadPart), kMaxReadBytes, old)
            : LastError();
    if (read) {
        ::CloseHandle(h);
        return Failure("Cannot read " + target + " before writing over it", read.message());
    }
    std::string why;
    HANDLE held = INVALID_HANDLE_VALUE;
    const std::string backup = MakeBackup(target, old, fault, why, held);
    if (backup.empty()) {
        ::CloseHandle(h);
        return Failure("Cannot keep a copy of " + target + " before writing over it", why);
    }
    // Closes the held backup handle, if one was opened, leaving the copy on disk.
    const auto release = [&] {
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
    };
    // The handle is closed first: it was opened without delete sharing, so the delete would fail
    // while it is open.
    const auto dropBackup = [&] {
        release();
        ::DeleteFileA(backup.c_str());
    };
    // The guard runs after the backup exists and before the first byte is written. A refusal
    // leaves the file untouched and removes the copy.
    if (guard && !guard()) {
        ::CloseHandle(h);
        dropBackup();
        return Stale(target);
    }
    std::string error;
    // Marks a failure that came at the flush, after the bytes were written, so the message names
    // the flush.
    bool flushing = false;
    if (const int injected = Injected(fault, AtomicStep::Overwrite)) {
        error = ErrnoText(injected);
    } else if (!Overwrite(h, pieces)) {
        error = LastErrorText(::GetLastError());
    } else if (const int injectedFlush = Injected(fault, AtomicStep::Flush)) {
        flushing = true;
        error = ErrnoText(injectedFlush);
    } else if (!::FlushFileBuffers(h)) {
        flushing = true;
        error = LastErrorText(::GetLastError());
    }
    if (!error.empty()) {
        // Tries to put the old bytes back through the same handle. Only when that succeeds is the
        // copy deleted; otherwise it is kept, closed, and named in the message.
        const bool restored = Overwrite(h, {old}) && ::FlushFileBuffers(h);
        ::CloseHandle(h);
        std::string message =
            flushing
                ? FlushFailure("Cannot flush the new contents of " + target + " to disk", error)
                : "Cannot write the new contents of " + target + ": " + error + ".";
        if (restored) {
            dropBackup();
            message += " The file holds its previous contents again.";
        } else {
            release();
            message += " Its previous contents are kept in " + backup + ".";
        }
        return AtomicWriteResult{false, message};
    }
    ::CloseHandle(h);
    dropBackup();
    return {};
}

} // namespace

std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath, std::error_code& error,
                                              std::uint64_t maxBytes) {
    // Cleared first, so a successful read leaves no earlier error behind.
    error.clear();
    // Checked before opening because CreateFile on a folder fails with access denied here, which
    // would hide is_a_directory.
    const DWORD attributes = ::GetFileAttributesA(nativePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    const HANDLE h = OpenForReading(nativePath);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastError();
        return std::nullopt;
    }
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION info;
    // A non-disk handle gives not_supported, which DescribeReadError words as a device.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        error = std::make_error_code(std::errc::not_supported);
    } else if (!::GetFileInformationByHandle(h, &info)) {
        error = LastError();
    } else {
        contents.stamp = StampFromInfo(info);
        // The stamp and the read come from the same handle, and the stamped size sets the first
        // buffer and the limit check.
        error = ReadAll(h, contents.stamp.size, maxBytes, contents.bytes);
    }
    ::CloseHandle(h);
    if (error) {
        return std::nullopt;
    }
    return contents;
}

// Gives the stamp without reading the bytes; a missing file or a failed query both give nullopt,
// with no reason.
std::optional<FileStamp> StampOf(const std::string& nativePath) {
    const HANDLE h = OpenForReading(nativePath);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok) {
        return std::nullopt;
    }
    return StampFromInfo(info);
}

// The path is not used; only a device gets its own wording.
std::string DescribeReadError(const std::string&, const std::error_code& error) {
    if (error == std::errc::not_supported) {
        return "It is a device, not a regular file.";
    }
    return DescribeCommonReadError(error);
}

// The temporary folder is the user's own on Windows (under the profile).
std::optional<std::string> atomic_detail::PrivateFolder(bool create) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::nullopt;
    }
    const std::string folder = temp.string() + "\\korvix";
    // The result is ignored: a folder that already exists is fine, and the check below decides.
    if (create) {
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    // Refuses a missing folder, a plain file of that name, or a reparse point such as a junction,
    // even one that leads to a folder.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return std::nullopt;
    }
    return folder;
}

// Returns the first backup on disk that no running save holds, or nullopt.
std::optional<std::string> FindLeftoverBackup(const std::string& nativePath) {
    const std::string target = FinalTarget(nativePath);
    for (const std::string& backup : BackupPathsOf(target)) {
        if (::GetFileAttributesA(backup.c_str()) == INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        // A save under way keeps its copy open, shared for reading only: no one else may delete it.
        const HANDLE h = ::CreateFileA(backup.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Any other outcome, including a failure for another reason, counts as a leftover copy.
        const bool live = h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
        if (!live) {
            return backup;
        }
    }
    return std::nullopt;
}

// The replace keeps the target's own attributes; a new file takes the folder's defaults.
AtomicWriteResult atomic_detail::ReplaceAtomically(const std::string& nativePath,
                                                   const std::vector<std::string_view>& pieces,
                                                   const AtomicFaultHook& fault,
                                                   const CommitGuard& guard, const std::string&) {
    // Links are resolved first, so the temporary file is made in the real file's folder and the
    // replace acts on the file itself.
    const std::string target = FinalTarget(nativePath);
    const std::string folder = FolderOf(target);
    const DWORD attributes = ::GetFileAttributesA(target.c_str());
    TargetFacts facts;
    facts.exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (facts.exists) {
        FillFacts(target, attributes, facts);
    }
    // A leftover copy is looked up before choosing. A refusal with one present reports the copy
    // rather than the plain reason.
    facts.leftoverBackup = FindLeftoverBackup(target);
    const SaveChoice first = ChooseSaveMethod(facts);
    if (first.method == SaveMethod::Refuse) {
        return facts.leftoverBackup
                   ? AtomicWriteResult{false, LeftoverBackupText(target, *facts.leftoverBackup)}
                   : Refused(target, first.why);
    }

    // Old temporary files are cleared only once the save is going ahead.
    RemoveStaleTempFiles(target);
    if (first.method == SaveMethod::InPlace) {
        return WriteInPlace(target, pieces, fault, guard);
    }

    std::string temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    int injected = Injected(fault, AtomicStep::CreateTemp);
    DWORD error = 0;
    // Tries up to kTempAttempts names. A name already taken moves on to a new one; any other
    // error, or an injected fault, stops at once.
    for (int attempt = 0;
         injected == 0 && error == 0 && h == INVALID_HANDLE_VALUE && attempt < kTempAttempts;
         ++attempt) {
        temp = TempName(folder, NameOf(target), ::GetCurrentProcessId());
        h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            error = ::GetLastError();
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        // Only a denied folder counts as one that takes no new file, and the choice is asked
        // again, which may switch to writing in place. Running out of names leaves error at 0, so
        // the message uses the text of ERROR_FILE_EXISTS.
        facts.folderTakesNewFile = !(error == ERROR_ACCESS_DENIED || injected == EACCES);
        if (ChooseSaveMethod(facts).method == SaveMethod::InPlace) {
            return WriteInPlace(target, pieces, fault, guard);
        }
        return Failure("Cannot create a temporary file in " + folder,
                       injected ? ErrnoText(injected)
                                : LastErrorText(error ? error : ERROR_FILE_EXISTS));
    }

    // Closes the temporary file if it is still open and deletes it, so a failed save leaves only
    // the untouched target.
    const auto abandon = [&](const std::string& what, const std::string& why) {
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
        ::DeleteFileA(temp.c_str());
        return Failure(what, why);
    };

    injected = Injected(fault, AtomicStep::Write);
    if (injected != 0) {
        return abandon("Cannot write the new contents of " + target, ErrnoText(injected));
    }
    if (!WriteAll(h, pieces)) {
        return abandon("Cannot write the new contents of " + target,
                       LastErrorText(::GetLastError()));
    }

    injected = Injected(fault, AtomicStep::Flush);
    const std::string flushError = injected != 0            ? ErrnoText(injected)
                                   : !::FlushFileBuffers(h) ? LastErrorText(::GetLastError())
                                                            : std::string();
    if (!flushError.empty()) {
        // Only the cleanup is used here; the message is built below so it can say the target is
        // unchanged.
        abandon(std::string(), std::string());
        return AtomicWriteResult{
            false,
            FlushFailure("Cannot flush the new contents of " + target + " to disk", flushError) +
                " The file is unchanged."};
    }
    ::CloseHandle(h);
    // Reset so a later abandon does not close the handle twice.
    h = INVALID_HANDLE_VALUE;

    // The guard runs after the new bytes are on disk and just before the target is replaced; a
    // refusal removes the temporary file.
    if (guard && !guard()) {
        abandon(std::string(), std::string());
        return Stale(target);
    }

    injected = Injected(fault, AtomicStep::Rename);
    if (injected != 0) {
        return abandon("Cannot replace " + target, ErrnoText(injected));
    }
    // ReplaceFile keeps the original's attributes and security descriptor; write-through makes
    // the new name durable without a flush of the folder, which Windows does not offer.
    const bool replaced =
        facts.exists ? ::ReplaceFileA(target.c_str(), temp.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                     : ::MoveFileExA(temp.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // For an existing target, the two partial-replace errors are first finished by moving the
    // temporary file into the free name.
    if (!replaced) {
        const DWORD why = ::GetLastError();
        if (facts.exists && FinishInterruptedReplace(why, temp, target)) {
            return {};
        }
        // When that move also failed, the temporary file is kept and named, since the original may
        // be gone or under another name.
        if (why == ERROR_UNABLE_TO_MOVE_REPLACEMENT || why == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The temporary file holds the only whole copy now: keep it, and say where it is.
            return Failure("Cannot replace " + target,
                           LastErrorText(why) + " The new contents are in " + temp + ".");
        }
        return abandon("Cannot replace " + target, LastErrorText(why));
    }
    return {};
}

// Acts only on the two partial-replace errors, and returns true only when the temporary file now
// holds the target name.
bool FinishInterruptedReplace(unsigned long replaceError, const std::string& temp,
                              const std::string& target) {
    // Both leave the target name free: the original is gone or under another name.
    if (replaceError != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        replaceError != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        return false;
    }
    return ::MoveFileExA(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace korvix
