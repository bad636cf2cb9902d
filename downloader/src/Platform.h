#pragma once
// Everything the downloader needs from the operating system beyond standard C++: the
// executable's location, address and time conversions, permission checks, bounded reading of
// small files into a buffer that is wiped, and output files that never follow links, appear
// under their final name only when complete and do not outlive a run ended by a signal.
// Platform.cpp holds the Linux implementation.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kyx::platform {

// The running executable's path; empty when it cannot be found.
std::filesystem::path executablePath();

// True when text is a dotted-quad IPv4 address.
bool isIpv4Address(const std::string& text);

// Seconds since 1970-01-01 UTC of a broken-down UTC time (fields may be out of range).
int64_t utcSeconds(std::tm& tm);

// True when file is a regular file (links followed) that users other than the owner may read.
bool readableByOthers(const std::filesystem::path& file);

// True when file is a regular file (links followed) that users other than the owner may change.
bool writableByOthers(const std::filesystem::path& file);

// True when path names an entry that is neither a regular file nor a folder (a link, FIFO,
// device or socket); a link is not followed.
bool holdsSpecialFile(const std::filesystem::path& path);

enum class FileRead { Read, Missing, Folder, NotRegular, TooLarge, Failed };

// The bytes of a small file in one buffer that is overwritten with zeros when it is released:
// key material read this way leaves no other copy of it in the program.
class FileText {
public:
    FileText() = default;
    ~FileText();
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view view() const { return {m_data, m_size}; }
    bool empty() const { return m_size == 0; }
    // Overwrites the buffer with zeros and releases it.
    void wipe();

private:
    friend FileRead readSmallFile(const std::filesystem::path& path, size_t maxBytes, FileText& text,
                                  std::string& reason);
    char* m_data = nullptr;
    size_t m_size = 0;
};

// Reads the regular file at path, of at most maxBytes, into text (one allocation, no other
// buffer). A folder, FIFO, device or socket is not opened, so nothing can make the read block
// or go on without end. For any outcome but Read, reason says why: "it is a folder", "it is
// not a regular file", "it is larger than N MiB" or the system's reason.
FileRead readSmallFile(const std::filesystem::path& path, size_t maxBytes, FileText& text, std::string& reason);

// A folder opened for creating entries in it.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path (links in path are followed: the caller named it), creating
    // it and its missing parents when create is set. False with the reason on failure.
    static bool open(const std::filesystem::path& path, bool create, Folder& out, std::string& error);
    // Opens (creating when missing) the sub-folder name, one path component; a link under
    // that name is never followed. created, when given, tells whether the folder was made.
    bool openChild(const std::string& name, Folder& out, std::string& error, bool* created = nullptr) const;
    // Removes the empty sub-folder name (nothing happens when it is not empty).
    void removeChild(const std::string& name) const;
    // True when the entry name exists and is a folder (a link is not followed).
    bool holdsFolder(const std::string& name) const;

private:
    friend class StagedFile;
    bool adopt(int fd, std::string& error); // takes fd, or the reason it is -1
    int m_fd = -1;
};

// A file written under a fresh, exclusively created temporary name in a folder and renamed
// to its final name only by commit(); without commit the temporary is removed, also when the
// run is ended by SIGTERM, SIGINT or SIGHUP (see removeTemporariesOnSignals).
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // name is one path component of at most the file system's name length; the temporary's
    // name stays within that length too. False with the reason on failure.
    bool create(const Folder& folder, const std::string& name, std::string& error);
    bool write(const void* data, size_t size, std::string& error);
    // Closes the file and puts it in place under its final name, replacing an earlier regular
    // file of that name; with durable set the data is brought to disk first. It fails, with the
    // reason, when the temporary is no longer the file written (it was replaced), when the
    // final name holds anything but a regular file (a link, FIFO, device, socket or folder),
    // and when the file cannot be closed or renamed.
    bool commit(std::string& error, bool durable = false);
    // Closes and removes the temporary.
    void discard();

private:
    void forget();       // the temporary is no longer this object's to remove

    int m_folder = -1;   // borrowed from the Folder, which outlives the file
    int m_fd = -1;
    uint64_t m_device = 0, m_inode = 0; // identity of the temporary as created
    int m_slot = -1;     // entry in the table of temporaries removed on a signal
    std::string m_name;
    std::string m_temporary;
};

// Makes SIGTERM, SIGINT and SIGHUP remove the temporaries of unfinished StagedFiles before the
// signal ends the process as it would have without this.
void removeTemporariesOnSignals();

} // namespace Kyx::platform
