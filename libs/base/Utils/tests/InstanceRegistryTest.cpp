/*
 * Runs InstanceRegistry through its public calls and checks what it leaves in shared memory. Table
 * opens the same segment and semaphore by key, so a test can read the raw bytes or plant entries
 * of made-up instances. Table attaches but does not create, so a registry has to beat once before
 * a Table is used. The bytes are 512 slots of 40 (pid at 0, heartbeat in ms at 8, path digest at
 * 16), then the entry count at 20480. Later tests fork real processes to check liveness by age and
 * the locking.
 */
#include "Utils/InstanceRegistry.h"
#include "Utils/StringTools.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QSharedMemory>
#include <QSystemSemaphore>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Reads a little-endian value byte by byte, so neither alignment nor the host's byte order
// matters: bytes 01 02 followed by six zeros give 0x0201 = 513.
std::int64_t get_i64(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return std::int64_t(v);
}

// The inverse of get_i64. The cast to unsigned makes a negative value shift as its two's
// complement: -5 is stored as FB and seven FF bytes, and get_i64 turns these back into -5.
void put_i64(unsigned char* p, std::int64_t value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>((std::uint64_t(value) >> (8 * i)) & 0xFF);
}

// Hashes the UTF-8 bytes as given, without normalising the path, so a change of case or a doubled
// slash gives another digest. Not usable for an empty path, which the table stores as 20 zero
// bytes.
QByteArray sha1(const QString& path)
{
    return QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
}

// Direct access to a registry's table, as another instance of the program would see it.
class Table
{
public:
    explicit Table(const QString& name)
        : semaphore_(InstanceRegistry::platformSemaphoreKey(name), 1, QSystemSemaphore::Open)
    {
        memory_.setNativeKey(InstanceRegistry::platformSharedMemoryKey(name));
    }

    // Can be called repeatedly. It fails as long as no registry has created the segment.
    bool attach() { return memory_.isAttached() || memory_.attach(); }
    qsizetype size() const { return memory_.size(); }

    // Runs f on the table while holding the semaphore. Calls must not be nested: the semaphore
    // normally admits one holder, so an inner call would wait for the outer one. A failed ASSERT
    // here leaves this function, not the test that called it.
    template <typename F>
    void with(F f)
    {
        ASSERT_TRUE(attach());
        ASSERT_TRUE(semaphore_.acquire());
        f(static_cast<unsigned char*>(memory_.data()));
        semaphore_.release();
    }

    std::int64_t count()
    {
        // Stays -1 when with() gives up before running the lambda, so a comparison with an
        // expected count then fails.
        std::int64_t n = -1;
        with([&](unsigned char* t) { n = get_i64(t + 20480); });
        return n;
    }

    // Appends behind the last entry without looking for the pid or for room. The count must be
    // below 512 beforehand, because slot 512 would start at 40 * 512 = 20480, on the count itself.
    void add(std::int64_t pid, std::int64_t heartbeat, const QByteArray& digest)
    {
        with([&](unsigned char* t) {
            const std::int64_t n = get_i64(t + 20480);
            unsigned char* e = t + 40 * n;
            put_i64(e, pid);
            put_i64(e + 8, heartbeat);
            // Clears the digest and the 4 bytes behind it first, so a digest shorter than 20 bytes
            // ends in zeros.
            std::memset(e + 16, 0, 24);
            std::memcpy(e + 16, digest.constData(), std::size_t(std::min<qsizetype>(digest.size(), 20)));
            put_i64(t + 20480, n + 1);
        });
    }

private:
    QSystemSemaphore semaphore_;
    QSharedMemory memory_;
};

// The keys are derived from the name, so a random tail keeps tests, and test runs side by side,
// off one another's tables.
QString unique_name()
{
    return QStringLiteral("registry-test-") + QString::fromStdString(random_string(12));
}

std::int64_t now_ms()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Far above the largest pid Linux hands out, so it cannot be this process or a forked child.
// Adding up to 511 still fits in 31 bits.
constexpr std::int64_t k_other_pid = 0x7FFF0001;

// Waits for a forked child for at most the given time; a child still running then is killed.
// The exit status, or -1 when it had to be killed.
int wait_bounded(pid_t child, int seconds)
{
    // Polls 20 times a second: 20 seconds are 400 rounds of 50 ms. With WNOHANG, waitpid returns 0
    // while the child runs, which leads to the sleep.
    for (int i = 0; i < seconds * 20; ++i)
    {
        int status = 0;
        // Death by a signal becomes 128 plus its number, for example 139 for SIGSEGV (11), so it
        // is never mistaken for exit status 0.
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(50000);
    }
    // The blocking waitpid after SIGKILL reaps the child, so no zombie is left for the rest of the
    // run.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

}  // namespace

TEST(InstanceRegistry, KeysAreHexSha1OfNameAndSuffix)
{
    // Instances meet only if they derive the same key, so the suffix and the hex form are fixed
    // here along with the hash.
    EXPECT_EQ(InstanceRegistry::semaphoreKey("rev"),
              QString::fromLatin1(QCryptographicHash::hash("rev_memLockKey", QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(InstanceRegistry::sharedMemoryKey("rev"),
              QString::fromLatin1(QCryptographicHash::hash("rev_sharedmemKey", QCryptographicHash::Sha1).toHex()));
    // On Unix the keys are files in the user's runtime folder.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty())
        EXPECT_TRUE(InstanceRegistry::platformSharedMemoryKey("rev").startsWith(runtime + u'/'));
    EXPECT_TRUE(InstanceRegistry::platformSharedMemoryKey("rev").endsWith(InstanceRegistry::sharedMemoryKey("rev")));
}

TEST(InstanceRegistry, FirstHeartbeatCreatesTheTableInItsStoredLayout)
{
    const QString name = unique_name();
    InstanceRegistry registry(name, true);
    CaptureStdout();
    ASSERT_TRUE(registry.addHeartbeat("/data/projects/a.tmf"));
    const std::string first = GetCapturedStdout();
    // 512 slots * 40 bytes + 8 bytes for the count = 20488.
    EXPECT_NE(first.find("mapMemory: shared memory created: 20488 bytes\n"), std::string::npos) << first;
    EXPECT_NE(first.find("addHeartbeat: 0 outdated remove. Size: 0\n"), std::string::npos) << first;
    EXPECT_NE(first.find("addHeartbeat: adding application " + std::to_string(getpid()) + "\n"),
              std::string::npos) << first;

    Table table(name);
    ASSERT_TRUE(table.attach());
    EXPECT_EQ(table.size(), 20488);
    const std::int64_t before = now_ms();
    table.with([&](unsigned char* t) {
        EXPECT_EQ(get_i64(t + 20480), 1);
        EXPECT_EQ(get_i64(t), getpid());
        // The beat came before the clock was read, so the difference is normally zero or slightly
        // negative; hence the absolute value.
        EXPECT_LE(std::llabs(get_i64(t + 8) - before), 2000);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t + 16), 20), sha1("/data/projects/a.tmf"));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t + 36), 4), QByteArray(4, '\0'));
    });

    // The next beat replaces the entry; an empty path stores 20 zero bytes.
    CaptureStdout();
    // The entry is found by pid, so the count stays 1 although the path changes.
    ASSERT_TRUE(registry.addHeartbeat(QString()));
    const std::string second = GetCapturedStdout();
    EXPECT_NE(second.find("mapMemory: shared memory found: 20488 bytes\n"), std::string::npos) << second;
    EXPECT_NE(second.find("addHeartbeat: replacing application " + std::to_string(getpid()) + ": "),
              std::string::npos) << second;
    table.with([&](unsigned char* t) {
        EXPECT_EQ(get_i64(t + 20480), 1);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t + 16), 20), QByteArray(20, '\0'));
    });
}

// An entry counts when three things hold together: a foreign pid, a fresh heartbeat and an equal
// digest. The steps below break one of them at a time.
TEST(InstanceRegistry, FileInUseOnlyForAnotherLiveInstanceWithTheSameBytes)
{
    const QString name = unique_name();
    const QString path = QStringLiteral("/data/Projekt ä/b.tmf");
    InstanceRegistry registry(name, false);
    ASSERT_TRUE(registry.addHeartbeat(path));   // our own entry never counts
    Table table(name);

    // Preset to the opposite of the expected answer, so a call that returns true without setting
    // the flag is noticed.
    bool in_use = true;
    ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(path, in_use));
    EXPECT_FALSE(in_use);

    table.add(k_other_pid, now_ms() - 1500, sha1(path));   // older than 1,000 ms: not live
    ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(path, in_use));
    EXPECT_FALSE(in_use);

    table.add(k_other_pid + 1, now_ms(), sha1(path));
    ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(path, in_use));
    EXPECT_TRUE(in_use);
    // The live entry from the step above is still in the table, so these answers depend on the
    // digest alone: a different case, a doubled slash and an empty path must not match it.
    for (const QString& other : {QStringLiteral("/data/projekt ä/b.tmf"), QStringLiteral("/data//Projekt ä/b.tmf"),
                                 QString()})
    {
        in_use = true;
        ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(other, in_use));
        EXPECT_FALSE(in_use) << other.toStdString();
    }
}

// Covers the two age limits: 3500 ms is past removal, while 2000 ms lies between the 1000 ms for
// live and the 3000 ms for removal.
TEST(InstanceRegistry, OldEntriesAreRemovedByTheNextHeartbeat)
{
    const QString name = unique_name();
    InstanceRegistry registry(name, true);
    ASSERT_TRUE(registry.addHeartbeat(QString()));
    Table table(name);
    table.add(k_other_pid, now_ms() - 3500, sha1("x"));   // gone at the next beat
    table.add(k_other_pid + 1, now_ms() - 2000, sha1("y"));   // neither live nor removed
    ASSERT_EQ(table.count(), 3);

    CaptureStdout();
    ASSERT_TRUE(registry.addHeartbeat(QString()));
    const std::string out = GetCapturedStdout();
    // The size is the one after removal: our own entry and the 2000 ms old one.
    EXPECT_NE(out.find("addHeartbeat: 1 outdated remove. Size: 2\n"), std::string::npos) << out;
    EXPECT_EQ(table.count(), 2);
    table.with([&](unsigned char* t) {
        EXPECT_EQ(get_i64(t), getpid());
        // The entry moved down from slot 2 to slot 1 to close the gap, so it is now at byte 40.
        EXPECT_EQ(get_i64(t + 40), k_other_pid + 1);   // order kept
    });
}

TEST(InstanceRegistry, FullTableRefusesANewInstance)
{
    const QString name = unique_name();
    {
        InstanceRegistry creator(name, false);
        ASSERT_TRUE(creator.addHeartbeat(QString()));
        Table table(name);
        const std::int64_t now = now_ms();
        // Overwrites the creator's slot 0 too, so no entry carries this process's pid and the next
        // beat needs a new slot. The fresh heartbeats keep the removal of old entries from making
        // room.
        table.with([&](unsigned char* t) {
            for (int i = 0; i < 512; ++i)
            {
                put_i64(t + 40 * i, k_other_pid + i);
                put_i64(t + 40 * i + 8, now);
            }
            put_i64(t + 20480, 512);
        });
        InstanceRegistry registry(name, true);
        CaptureStdout();
        EXPECT_FALSE(registry.addHeartbeat("/p.tmf"));
        EXPECT_NE(GetCapturedStdout().find("addHeartbeat: out of memory\n"), std::string::npos);
        EXPECT_EQ(table.count(), 512);
        // The refused call released the lock: the next call does not wait.
        bool in_use = true;
        EXPECT_TRUE(registry.getInstanceIsWorkingOnFile("/p.tmf", in_use));
        EXPECT_FALSE(in_use);

        // A damaged count never makes the registry read past the table.
        table.with([&](unsigned char* t) { put_i64(t + 20480, 1'000'000); });
        // Taken at its word, this count would lead to offsets near 40 * 1,000,000, far behind the
        // 20488 bytes.
        EXPECT_TRUE(registry.getInstanceIsWorkingOnFile("/p.tmf", in_use));
        table.with([&](unsigned char* t) { put_i64(t + 20480, -5); });
        // With a count of -5 the beat has to start over as on an empty table, leaving its own
        // entry as the single one.
        EXPECT_TRUE(registry.addHeartbeat("/p.tmf"));
        EXPECT_EQ(table.count(), 1);
    }
}

TEST(InstanceRegistry, SecondProcessSeesTheFileInUse)
{
    const QString name = unique_name();
    const QString path = QStringLiteral("/data/shared.tmf");
    InstanceRegistry registry(name, false);
    ASSERT_TRUE(registry.addHeartbeat(QString()));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        InstanceRegistry other(name, false);
        const bool ok = other.addHeartbeat(path);
        _exit(ok ? 0 : 1);   // ends like a killed process: no detach, entry left behind
    }
    ASSERT_EQ(wait_bounded(child, 20), 0);

    bool in_use = false;
    // The child is already gone, yet its file counts as in use: what decides is the heartbeat's
    // age, not whether the process exists. This needs less than 1000 ms since the child's beat.
    ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(path, in_use));
    EXPECT_TRUE(in_use);

    // The child's entry ages: live for at most 1,000 ms, removed after 3,000 ms.
    Table table(name);
    table.with([&](unsigned char* t) {
        for (int i = 0; i < 2; ++i)
            if (get_i64(t + 40 * i) == child)
                put_i64(t + 40 * i + 8, now_ms() - 1001);
    });
    ASSERT_TRUE(registry.getInstanceIsWorkingOnFile(path, in_use));
    EXPECT_FALSE(in_use);
    // Asking does not remove anything: the aged entry stays until a heartbeat finds it older than
    // 3000 ms.
    EXPECT_EQ(table.count(), 2);
    table.with([&](unsigned char* t) {
        for (int i = 0; i < 2; ++i)
            if (get_i64(t + 40 * i) == child)
                put_i64(t + 40 * i + 8, now_ms() - 3001);
    });
    ASSERT_TRUE(registry.addHeartbeat(QString()));
    EXPECT_EQ(table.count(), 1);
}

// The child exits while holding the semaphore and the flock on the file beside it. The kernel
// drops the flock once the descriptor is closed by the exit; the semaphore has to come back as
// well for the calls below to return.
TEST(InstanceRegistry, LockOfAProcessThatDiedIsReleased)
{
    const QString name = unique_name();
    InstanceRegistry registry(name, false);
    ASSERT_TRUE(registry.addHeartbeat(QString()));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        QSystemSemaphore lock(InstanceRegistry::platformSemaphoreKey(name), 1, QSystemSemaphore::Open);
        const int fd = open((InstanceRegistry::platformSemaphoreKey(name) + ".lock").toUtf8().constData(),
                            O_RDWR | O_CREAT, 0600);
        _exit(lock.acquire() && fd >= 0 && flock(fd, LOCK_EX) == 0 ? 0 : 1);   // dies holding both locks
    }
    ASSERT_EQ(wait_bounded(child, 20), 0);

    alarm(20);   // a lock that stayed taken would hang here; the alarm turns that into a failure
    EXPECT_TRUE(registry.addHeartbeat(QString()));
    bool in_use = true;
    EXPECT_TRUE(registry.getInstanceIsWorkingOnFile("/x", in_use));
    // Cancels the pending alarm; otherwise SIGALRM would end the whole test program during a later
    // test.
    alarm(0);
}

TEST(InstanceRegistry, WaitsWhileAnotherProcessHoldsTheLock)
{
    // An update, and the detach of a registry that ends (which removes the segment when no
    // other process has it attached, so another instance must not attach meanwhile).
    struct Case
    {
        const char* what;
        // Takes the owning pointer by reference, so the detach case can destroy the registry
        // inside the timed call.
        std::function<void(std::unique_ptr<InstanceRegistry>&)> run;
    };
    const Case cases[] = {
        {"update", [](std::unique_ptr<InstanceRegistry>& r) { EXPECT_TRUE(r->addHeartbeat("/p.tmf")); }},
        {"detach", [](std::unique_ptr<InstanceRegistry>& r) { r.reset(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const QString name = unique_name();
        auto registry = std::make_unique<InstanceRegistry>(name, false);
        ASSERT_TRUE(registry->addHeartbeat(QString()));
        // The child reports through this pipe that it has tried to take the locks. Without it the
        // parent could run first and find nothing to wait for.
        int held[2];
        ASSERT_EQ(pipe(held), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            QSystemSemaphore lock(InstanceRegistry::platformSemaphoreKey(name), 1, QSystemSemaphore::Open);
            const int fd = open((InstanceRegistry::platformSemaphoreKey(name) + ".lock").toUtf8().constData(),
                                O_RDWR | O_CREAT, 0600);
            // The byte is sent even if a lock failed, so the parent does not hang in read(); the
            // failure shows up in the exit status instead.
            const bool ok = lock.acquire() && fd >= 0 && flock(fd, LOCK_EX) == 0;
            (void)!write(held[1], "x", 1);
            usleep(400000);
            flock(fd, LOCK_UN);
            lock.release();
            _exit(ok ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(read(held[0], &byte, 1), 1);
        const std::int64_t before = now_ms();
        c.run(registry);
        // The child holds the locks for 400 ms after its byte. The 100 ms of slack covers the time
        // until the parent wakes up and reads the clock.
        EXPECT_GE(now_ms() - before, 300);   // it waited for the other process
        EXPECT_EQ(wait_bounded(child, 20), 0);
        close(held[0]);
        close(held[1]);
    }
}

TEST(InstanceRegistry, ThreadsOfOneProcessTakeTurnsWhenTheSemaphoreAdmitsTwo)
{
    // A process that releases a semaphore its creator removed meanwhile makes a new one with a
    // count of 2. The heartbeat thread and the GUI thread must still take turns on the table.
    const QString name = unique_name();
    // Runs in a child because threads that block each other could not be ended from inside;
    // wait_bounded kills the whole process instead and returns -1.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        bool ok = false, beats_ok = true, asks_ok = true;
        {
            InstanceRegistry registry(name, false);
            ok = registry.addHeartbeat("/p.tmf");
            QSystemSemaphore extra(InstanceRegistry::platformSemaphoreKey(name), 1, QSystemSemaphore::Open);
            // A release without an acquire raises the count from 1 to 2, so the semaphore alone
            // would now let both threads in.
            ok = ok && extra.release();
            // The call stands left of &&, so it runs in every round even after a failure. Each
            // flag is written by one thread and read after the joins, so it needs no lock.
            std::thread beats([&] {
                for (int i = 0; i < 400; ++i)
                    beats_ok = registry.addHeartbeat("/p.tmf") && beats_ok;
            });
            std::thread asks([&] {
                for (int i = 0; i < 400; ++i)
                {
                    // The entry for this path is the process's own, so the answer has to be false
                    // in every round, however the two threads interleave.
                    bool in_use = true;
                    asks_ok = registry.getInstanceIsWorkingOnFile("/p.tmf", in_use) && !in_use && asks_ok;
                }
            });
            beats.join();
            asks.join();
        }   // the child created the segment and the semaphore: it removes them again
        // Has to stand behind the inner block: _exit runs no destructors, so the registry must be
        // gone by then.
        _exit(ok && beats_ok && asks_ok ? 0 : 1);
    }
    EXPECT_EQ(wait_bounded(child, 20), 0) << "-1: the threads blocked each other for good";
}
