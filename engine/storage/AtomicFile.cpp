#include "engine/storage/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";

int SystemOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
const FileCalls kSystem{SystemOpen, ::write, ::fsync, ::close, ::link, ::rename, ::unlink, ::lstat};
const FileCalls* calls = &kSystem;
const ReadCalls kSystemReads{SystemOpen, ::read};
const ReadCalls* reads = &kSystemReads;

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

WriteResult Fail(std::string what) {
    return WriteResult{false, std::move(what)};
}

fs::path FolderOf(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Unique per process and call, so that two writers (threads or processes) never share a temp.
fs::path TempNameFor(const fs::path& path) {
    static std::atomic<unsigned> sequence{0};
    std::string name = path.filename().string();
    name += kTempMarker;
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(sequence.fetch_add(1, std::memory_order_relaxed));
    return FolderOf(path) / name;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = reads->open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The write side's open, through the replaceable calls.
int OpenForWrite(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = calls->open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes everything, going on after short writes and interruptions; errno is kept on failure.
bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = calls->write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// An interrupted fsync did not happen, so it is run again; any other error is final: after a
// failed fsync the kernel may have dropped the dirty pages, and a second call could "succeed".
int FsyncRetryingInterrupts(int fd) {
    int rc;
    do {
        rc = calls->fsync(fd);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Closing after a successful fsync can only fail through EIO-like errors; EINTR on Linux still
// releases the descriptor, so it must not be closed again.
bool CloseChecked(int fd) {
    return calls->close(fd) == 0 || errno == EINTR;
}

bool SyncFolder(const fs::path& folder, std::string& error) {
    int fd = OpenForWrite(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder " + Quoted(folder) + " to sync it: " + ErrnoText(errno);
        return false;
    }
    int rc = FsyncRetryingInterrupts(fd);
    int err = errno;
    calls->close(fd);
    // Some file systems cannot sync a folder (EINVAL); there is nothing more to be done there.
    if (rc < 0 && err != EINVAL) {
        error = "cannot sync folder " + Quoted(folder) + ": " + ErrnoText(err);
        return false;
    }
    return true;
}

bool CreateFolders(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create folder " + Quoted(folder) + ": " + ec.message();
        return false;
    }
    return true;
}

// Writes and syncs a new temp file beside path; returns its name, or empty with error set.
fs::path WriteSyncedTemp(const fs::path& path, std::string_view bytes, std::string& error) {
    fs::path temp = TempNameFor(path);
    int fd = OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create temp file " + Quoted(temp) + ": " + ErrnoText(errno);
        return {};
    }
    const char* step = nullptr;
    int err = 0;
    if (!WriteAll(fd, bytes)) {
        step = "write";
        err = errno;
    } else if (FsyncRetryingInterrupts(fd) < 0) {
        step = "sync";
        err = errno;
    }
    if (step != nullptr) {
        calls->close(fd);
        calls->unlink(temp.c_str());
        error =
            std::string("cannot ") + step + " temp file " + Quoted(temp) + ": " + ErrnoText(err);
        return {};
    }
    if (!CloseChecked(fd)) {
        err = errno;
        calls->unlink(temp.c_str());
        error = "cannot close temp file " + Quoted(temp) + ": " + ErrnoText(err);
        return {};
    }
    return temp;
}

WriteResult WriteImpl(const fs::path& path, std::string_view bytes, const fs::path* backup);

// Makes a temp name beside backup hold the current bytes of path (a hard link, or a synced copy
// where there are none). Empty when there is nothing to keep (no path) or it failed (error set).
fs::path StageBackup(const fs::path& path, const fs::path& backup, std::string& error) {
    if (!CreateFolders(FolderOf(backup), error)) return {};
    fs::path staged = TempNameFor(backup);
    if (calls->link(path.c_str(), staged.c_str()) == 0) return staged;
    const int err = errno;
    if (err == ENOENT) return {};
    if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP) {
        error = "cannot link backup " + Quoted(staged) + ": " + ErrnoText(err);
        return {};
    }
    // No hard links here (or across devices): copy the old generation instead.
    std::string old;
    std::string readError;
    if (!ReadWholeFile(path, old, &readError)) {
        error = "cannot read old file for backup: " + readError;
        return {};
    }
    staged = WriteSyncedTemp(backup, old, error);
    if (staged.empty()) error = "cannot copy backup: " + error;
    return staged;
}

WriteResult WriteImpl(const fs::path& path, std::string_view bytes, const fs::path* backup) {
    if (!path.has_filename()) return Fail("not a file name: " + Quoted(path));
    // Replacing a link would turn it into a file, and its backup into a copy of the link.
    if (struct stat info{}; calls->lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return Fail(Quoted(path) + " is a symbolic link; it is not replaced");
    std::string error;
    const fs::path folder = FolderOf(path);
    if (!CreateFolders(folder, error)) return Fail(error);

    fs::path temp = WriteSyncedTemp(path, bytes, error);
    if (temp.empty()) return Fail(error);

    std::string backupError;
    const fs::path staged =
        backup != nullptr ? StageBackup(path, *backup, backupError) : fs::path();
    if (calls->rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        calls->unlink(temp.c_str());
        // The old backup is still the generation before; the staged one must not replace it.
        if (!staged.empty()) calls->unlink(staged.c_str());
        return Fail("cannot rename temp file over " + Quoted(path) + ": " + ErrnoText(err));
    }
    if (!staged.empty()) {
        if (calls->rename(staged.c_str(), backup->c_str()) != 0)
            backupError = "cannot rename backup into " + Quoted(*backup) + ": " + ErrnoText(errno);
        // Also when the rename "worked" without moving anything: a backup that is a hard link
        // of the same file leaves the staged name in place.
        calls->unlink(staged.c_str());
        if (backupError.empty() &&
            FolderOf(*backup).lexically_normal() != folder.lexically_normal())
            SyncFolder(FolderOf(*backup), backupError);
    }
    // The new bytes are in place now; without the folder sync the rename may not survive a power
    // cut, which the caller must hear about.
    if (!SyncFolder(folder, error)) return Fail("replaced " + Quoted(path) + " but " + error);
    WriteResult done{true, {}};
    done.backupError = std::move(backupError);
    return done;
}

} // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return WriteImpl(path, bytes, nullptr);
}

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                const std::filesystem::path& keepBackupAs) {
    return WriteImpl(path, bytes, &keepBackupAs);
}

WriteResult RemoveFileDurably(const std::filesystem::path& path) {
    if (calls->unlink(path.c_str()) != 0 && errno != ENOENT)
        return Fail("cannot remove " + Quoted(path) + ": " + ErrnoText(errno));
    std::string error;
    if (!SyncFolder(FolderOf(path), error))
        return Fail("removed " + Quoted(path) + " but " + error);
    return WriteResult{true, {}};
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
    auto fail = [&](std::string what, int err) {
        if (error != nullptr) *error = what + " " + Quoted(path) + ": " + ErrnoText(err);
        return false;
    };
    int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open", errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int err = errno;
        ::close(fd);
        return fail("cannot stat", err);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail("cannot read", EISDIR);
    }
    std::string data;
    if (info.st_size > 0) data.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = reads->read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail("cannot read", err);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

ReadResult ReadFileBounded(const std::filesystem::path& path, std::string& out,
                           std::size_t maxBytes) {
    auto fail = [&](ReadOutcome outcome, const std::string& what, int err = 0) {
        return ReadResult{outcome, Quoted(path) + " " + what, err};
    };
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        struct stat info {};
        if (err == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return fail(ReadOutcome::Failed, "is a symbolic link; it is not followed");
        if (err == ENOENT) return fail(ReadOutcome::Missing, "does not exist");
        return fail(ReadOutcome::Failed, "cannot be opened: " + ErrnoText(err), err);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(ReadOutcome::Failed, "cannot stat: " + ErrnoText(errno), errno);
    if (!S_ISREG(info.st_mode)) return fail(ReadOutcome::Failed, "is not a regular file");
    const auto limit = std::to_string(maxBytes);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return fail(ReadOutcome::TooLarge,
                    "holds " + std::to_string(info.st_size) + " bytes, more than " + limit);
    std::string data;
    try {
        // One byte past the size seen tells a file that has grown since.
        data.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == data.size()) {
                if (data.size() >= maxBytes + 1) break;
                data.resize(std::min(maxBytes + 1, std::max<std::size_t>(data.size() * 2, 4096)));
            }
            const ssize_t n = reads->read(fd, data.data() + got, data.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                return fail(ReadOutcome::Failed, "cannot be read: " + ErrnoText(err), err);
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > maxBytes)
            return fail(ReadOutcome::TooLarge, "holds more than " + limit + " bytes");
        data.resize(got);
    } catch (const std::bad_alloc&) {
        return fail(ReadOutcome::Failed, "cannot be read: out of memory");
    }
    out = std::move(data);
    return ReadResult{ReadOutcome::Read, {}};
}

void SetFileCallsForTesting(const FileCalls* testCalls) {
    calls = testCalls ? testCalls : &kSystem;
}

void SetReadCallsForTesting(const ReadCalls* testCalls) {
    reads = testCalls ? testCalls : &kSystemReads;
}

int RemoveStaleTempFiles(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + std::string(kTempMarker);
    std::error_code ec;
    fs::directory_iterator it(FolderOf(path), ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // <name>.tmp-<pid>-<sequence>
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        long pid = 0;
        auto [end, parseError] = std::from_chars(first, last, pid);
        if (parseError != std::errc() || end == last || *end != '-' || pid <= 0) continue;
        if (pid == ::getpid()) continue; // may be another thread's write in progress
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace engine
