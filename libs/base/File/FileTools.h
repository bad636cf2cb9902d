#pragma once
// Small file and folder helpers used across the program. They never throw: problems are
// reported through the result and, where noted, one line in the log.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QSaveFile;

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Xol {

// False for an empty path; otherwise whether a file or folder exists there.
bool path_exists(const QString& path);

// True when the folder exists; otherwise creates its last level (the parent must exist).
bool create_directory(const QString& path);
// As create_directory, creating every missing parent as well.
bool create_directory_path(const QString& path);
// Makes sure the folder that holds the file exists.
bool create_path(const QString& file_path);

// The path as the system resolves it: absolute, every symbolic link on its way followed, "."
// and ".." taken; the part that does not exist yet is kept as written. Empty for an empty path
// and where a link on the way leads nowhere (or cannot be followed).
QString resolved_path(const QString& path);
// Whether `path`, resolved, is `folder` (resolved as well) or lies inside it: false when a
// symbolic link on its way leads out of `folder`. What the program writes, prunes or reads by
// a relative name inside a project's data folder is checked with it.
bool path_inside(const QString& path, const QString& folder);

bool remove_file(const QString& path);
// Removes the folder and everything in it; true when it does not exist. Symbolic links are
// removed themselves, never followed. Stops at the first entry that cannot be removed.
bool remove_directory(const QString& path);

// Copies source to target (replacing an existing target when asked). The copy is made
// writable for its owner.
bool copy_file(const QString& source, const QString& target, bool replace, bool verbose);

// The lines of a text file up to each line feed; a file ending in a line end (and an empty
// file) gives a last, empty line. False when the file cannot be opened or read (a folder).
bool read_lines(const QString& path, std::vector<std::string>& lines);

// A name beside `path` ("<path>.tmp<process id>_<n>", unique within the process) for a file
// that is written whole and only then renamed to `path`.
std::string temporary_path(const std::string& path);

// Removes the temporary files (temporary_path names) in `folder` itself that writers of
// processes that are gone left (killed before their rename), each with a line in the log;
// those of this process and of processes still running stay, and so does anything that is not
// a plain file. Returns their paths.
QStringList remove_abandoned_temporary_files(const QString& folder);

// A file written beside its target (at temporary(), a temporary_path) and renamed over the
// target only when complete, so that a failed write (a full disk, a read-only folder) leaves an
// existing target as it was and nothing else behind. Every writer that replaces a file goes
// through it, directly or through the helpers below; writers that open a path themselves (C
// streams, libraries) open temporary().
class ReplacingFile
{
public:
    explicit ReplacingFile(const std::string& target);
    // An unfinished temporary file is removed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::string& target() const { return m_target; }
    const std::string& temporary() const { return m_temporary; }
    // Keeps the system's error number of a failed write (the first one counts) for the reason.
    void note_error(int error);
    // Renames the temporary file over the target when `complete`; otherwise, or when the
    // rename fails, removes it. False then, with the reason in the run's log (verbose level 1)
    // and kept for last_write_failure(). Later calls return the first answer.
    bool finish(bool complete);

private:
    std::string m_target, m_temporary;
    int m_error = 0;
    bool m_finished = false, m_ok = false;
};

// Why a write to `path` failed with the system's error number `error` (0 when unknown): the
// disk is full, the folder is read-only or may not be written, or the system's own text.
QString write_failure_reason(const QString& path, int error);
// True when the file system holding `folder` has so little room left (under 64 MiB) that a
// failed write there ran out of it.
bool disk_nearly_full(const QString& folder);
// The reason of the last failed replacing write on the calling thread ("" after a successful
// one): what a window tells the user beside "could not be written".
QString last_write_failure();
void clear_last_write_failure();
// Keeps why a write to `path` failed (write_failure_reason with the system's error number, 0
// when unknown) for last_write_failure() and logs it, as the replacing writers above do: for
// writers that make and replace their file themselves (a file format library's own writer).
void note_write_failure(const std::string& path, int error);

// Writes a file through `write` into a temporary file beside `path` that replaces `path` only
// when `write` returned true and every byte reached the file; otherwise the temporary file is
// removed and an existing file at `path` stays as it was. False when the file cannot be
// created or written.
bool write_file_replacing(const std::string& path, const std::function<bool(std::ostream&)>& write);
// write_file_replacing of bytes already in memory, for writers (a mesh library) that do not
// tell a failed write: they write into memory, and this puts the bytes in place.
bool write_bytes_replacing(const QString& path, const std::string& bytes);

// Finishes a QSaveFile: the bytes still buffered are flushed first, because QSaveFile::commit
// does not tell a flush that failed (a full disk) and would put a cut file in place. With
// `complete` false (a write call came back short) or a failed flush the writing is cancelled
// and an existing file stays as it was. False then, or when the commit itself fails.
bool commit_save_file(QSaveFile& file, bool complete = true);
// Opens a QSaveFile for writing; when it cannot be created (a read-only folder, a full disk)
// the reason goes to the run's log and is kept for last_write_failure(), as by the other
// replacing writers.
bool open_save_file(QSaveFile& file, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// A counted array file: big-endian 32-bit count n, then n 32-bit values in machine order.
// False when the file cannot be opened, is empty, or is shorter than its count promises.
bool read_int_array(const QString& path, std::vector<std::int32_t>& values, std::int32_t& count);

// A float grid file: big-endian 32-bit rows and columns, then rows x columns floats in
// machine order. write_buffer refuses a buffer whose size is not rows x columns.
bool write_buffer(const std::vector<float>& buffer, std::int32_t rows, std::int32_t columns,
                  const QString& path);
// Reads a file written by write_buffer; false when it cannot be opened or is inconsistent.
bool read_buffer(const QString& path, std::vector<float>& buffer, std::int32_t& rows,
                 std::int32_t& columns);

}  // namespace Xol
