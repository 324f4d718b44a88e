// The per-user data directory and whole-file access to it: reads, atomic replacing writes,
// and the small file operations the save's backups need. POSIX; never throws.
//
// Paths are built by DataPath from the data directory and the game's fixed file names
// ("pp.dat", "gs.dat", "pp.dat.bak"); nothing from outside input names a file. Every operation
// that can fail returns false / nullopt and puts a message naming the path and the reason into
// `*error` (when given). Called from the main loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Storage {

// Sets the data directory and creates it (with its parents) when missing. Called by the app
// from --data-dir, or by the SDL backend with SDL's pref path, before the data layer starts.
// The directory is kept even when it cannot be created, so later writes report the problem
// instead of silently going elsewhere.
bool SetDataDirectory(std::string path, std::string* error = nullptr);

// The data directory. Unless set: $XDG_DATA_HOME/glasswright when that is an absolute path,
// else $HOME/.local/share/glasswright; created on first use.
std::string DataDirectory();

// Where the default above points, without creating anything (tests and --help read it).
std::string DefaultDataDirectory();

// The path of a fixed file name in the data directory. A name with '/', "..", or a NUL is a
// programming error: it is logged and an empty path returned, on which every operation fails.
std::string DataPath(std::string_view fileName);

// The whole content of a regular file. Called by the data layer at start-up for the save and
// settings files, and by Resources for the shipped text resources.
std::optional<std::string> ReadAllText(const std::string& path, std::string* error = nullptr);

// Replaces a file's content all at once: writes a temporary file beside it, flushes and syncs
// it, renames it over the old file and syncs the directory. On failure the old file is left as
// it was and the temporary file is removed. The new file is private to the user (0600),
// whatever mode the old one had: a file made unreadable must not stay so through rewrites.
// Called by the data layer on every save; safe to call from a worker thread.
bool WriteAllTextAtomic(const std::string& path, std::string_view text,
                        std::string* error = nullptr);

// Removes the temporary files WriteAllTextAtomic leaves beside `path` when the process is
// killed during a write (".<name>.tmp-XXXXXX"). Called at start-up, before any write; returns
// how many were removed.
int RemoveTemporaryFiles(const std::string& path);

// True when something exists at the path.
bool Exists(const std::string& path);

// Removes a file. Succeeds when the file is gone afterwards, including when it never existed.
bool Remove(const std::string& path, std::string* error = nullptr);

// Renames a file, replacing `to` if it exists (e.g. an unreadable "pp.dat" moved aside to
// "pp.dat.corrupt-<time>"). Both must be in one file system; the data directory is.
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);

// Copies a file's content to `to`, replacing it atomically (e.g. "pp.dat" to "pp.dat.bak").
bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace Storage
