#pragma once
// Crash-safe whole-file writes: a reader sees the old file or the new one, never a mix.
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace engine {

struct WriteResult {
    bool ok = false;
    std::string error; ///< What failed and why (empty when ok).
    /// Set when the bytes were written but the generation they replaced could not be kept as
    /// the backup (ok stays true: the backup is a second copy, never a reason not to save).
    std::string backupError;
};

/// Writes bytes crash-safely: temp file in the same folder, fsync it, rename over path, fsync the
/// folder. Missing parent folders are created. On failure the temp file is removed and the old
/// file is left as it was; a failed fsync or rename is reported, never retried as if it had worked.
/// Only when the last step (the folder sync) fails are the new bytes already in place: still a
/// failure, since the rename may not survive a power cut. A symbolic link at path is never
/// replaced (the write fails).
/// One writer per path at a time within a process; temp names are unique per process and call.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// As above, and keeps the generation being replaced as keepBackupAs (hard link, or a copy where
/// the file system has none), so that after success keepBackupAs holds the old bytes. When path
/// does not exist yet, an existing backup is left alone. Keeping the backup is best effort: when
/// it fails the new bytes still replace path and backupError says why. The old backup is only
/// replaced once path holds the new bytes, so a failed write never costs the older generation.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                const std::filesystem::path& keepBackupAs);

/// Removes path (a missing one is fine) and syncs its folder, through the calls below.
WriteResult RemoveFileDurably(const std::filesystem::path& path);

/// Reads a whole file; false (and a message in *error if given) when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out,
                   std::string* error = nullptr);

enum class ReadOutcome {
    Read,
    Missing,  ///< no such file (or no such folder on the way)
    TooLarge, ///< larger than the limit: not read
    Failed,   ///< could not be read for another reason than its bytes (error says why)
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Failed;
    std::string error; ///< why it is not Read
    int err = 0;       ///< the system's error number behind a Failed read (0: not an errno)
};

/// Reads a regular file of at most maxBytes into out. Never reads through a symbolic link (a
/// link, dangling or not, is Failed), nor anything but a regular file; allocates at most
/// maxBytes.
ReadResult ReadFileBounded(const std::filesystem::path& path, std::string& out,
                           std::size_t maxBytes);

/// Removes temp files left beside path by writers that died mid-write (a process killed between
/// creating its temp file and the rename). Temp files of live processes are kept. Returns how
/// many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& path);

/// The system calls the writes above make. A test puts a simulated disk here (power cuts,
/// unsynced writes lost); reads always use the system's.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*link)(const char* from, const char* to);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*lstat)(const char* path, struct stat* info);
};
/// nullptr: the system's calls. Not for use while another thread writes.
void SetFileCallsForTesting(const FileCalls* calls);

/// The system calls ReadFileBounded makes, for tests that make reads fail.
struct ReadCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* data, size_t size);
};
/// nullptr: the system's calls. Not for use while another thread reads.
void SetReadCallsForTesting(const ReadCalls* calls);

} // namespace engine
