#pragma once
// Registry of the running instances of the program on this machine. Every instance keeps one
// entry (process id, heartbeat time, SHA-1 of the open project file's path) in a table in
// named shared memory and refreshes it every 500 ms, so that an instance can tell whether
// another live one has a project open before it opens it itself.
//
// Table (20,488 bytes, little-endian): 512 entries of 40 bytes (i64 pid, i64 heartbeat in ms
// since the epoch, 20-byte SHA-1, 4 reserved zero bytes), then the i64 entry count at 20,480.
// An entry is live while its heartbeat is at most 1,000 ms old and is dropped by the next
// heartbeat of any instance once it is more than 3,000 ms old.
//
// Access is serialised across processes and threads by a named system semaphore whose
// acquisitions the kernel undoes when the holder dies, so a crashed instance never blocks
// the others. On Unix both keys are paths in the user's runtime folder, so the instances of
// different users never share a table, and a lock on the file "<semaphore key>.lock" beside
// them (also dropped by the kernel when its holder dies) keeps the table guarded while the
// semaphore is handed over from an instance that ends to the next one. The threads of one
// process (heartbeat and GUI) also take turns through a mutex of the registry object.

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

#include <cstdint>
#include <mutex>

namespace Xol {

class InstanceRegistry
{
public:
    static constexpr int max_entries = 512;
    static constexpr int entry_size = 40;
    static constexpr int table_size = max_entries * entry_size + 8;   // 20,488
    static constexpr std::int64_t live_ms = 1000;
    static constexpr std::int64_t expiry_ms = 3000;
    static constexpr int beat_interval_ms = 500;

    // name: only instances created with the same name share a table (the build's revision).
    explicit InstanceRegistry(const QString& name, bool verbose = false);
    ~InstanceRegistry();
    InstanceRegistry(const InstanceRegistry&) = delete;
    InstanceRegistry& operator=(const InstanceRegistry&) = delete;

    // Refreshes or adds this process's entry; false when the table cannot be mapped or is full.
    bool addHeartbeat(const QString& project_path);
    // Sets in_use when another live instance has the file open; false only when the table
    // cannot be mapped (in_use is then left as it was).
    bool getInstanceIsWorkingOnFile(const QString& path, bool& in_use);

    // Hex SHA-1 of the name followed by the suffix "_memLockKey" / "_sharedmemKey".
    static QString semaphoreKey(const QString& name);
    static QString sharedMemoryKey(const QString& name);
    // The keys as this platform passes them to the system: a path in the runtime folder.
    static QString platformSemaphoreKey(const QString& name);
    static QString platformSharedMemoryKey(const QString& name);

    // The process id this registry writes into its entry.
    std::int64_t processId() const { return pid_; }

private:
    bool mapMemory();
    void unmapMemory();
    bool lockFile();
    void unlockFile();

    QString semaphore_key_;
    QString memory_key_;
    QSharedMemory memory_;
    QSystemSemaphore semaphore_;
    unsigned char* table_ = nullptr;
    bool verbose_ = false;
    std::int64_t pid_ = 0;
    int lock_fd_ = -1;
    std::mutex thread_mutex_;   // held from a successful mapMemory to unmapMemory
};

}  // namespace Xol
