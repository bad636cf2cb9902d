#include "File/ByteArray.h"
#include "File/FileTools.h"

#include "FileTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Xol;
using namespace Xol::FileTest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

class FileToolsTest : public TempFolderTest {};

}  // namespace

TEST_F(FileToolsTest, ExistenceAndFolders)
{
    EXPECT_FALSE(path_exists(""));
    EXPECT_TRUE(path_exists(dir_.path()));
    write_all(path("f.txt"), "x");
    EXPECT_TRUE(path_exists(path("f.txt")));
    EXPECT_FALSE(path_exists(path("nothing")));

    CaptureStdout();
    EXPECT_FALSE(create_directory(path("a/b/c")));
    EXPECT_EQ(GetCapturedStdout(), "Unable to create directory: " + path("a/b/c").toStdString() + "\n");
    EXPECT_TRUE(create_directory_path(path("a/b/c")));
    EXPECT_TRUE(QDir(path("a/b/c")).exists());
    EXPECT_TRUE(create_directory(path("a/b/c")));
    EXPECT_TRUE(create_directory(path("a/b/d")));

    CaptureStdout();
    EXPECT_FALSE(create_directory_path(path("f.txt/sub")));
    EXPECT_EQ(GetCapturedStdout(), "Unable to create directory path: " + path("f.txt/sub").toStdString() + "\n");

    CaptureStdout();
    CaptureStderr();
    EXPECT_TRUE(create_path(path("a/b/c/file.json")));
    EXPECT_TRUE(create_path(path("x/y/file.json")));
    EXPECT_TRUE(QDir(path("x/y")).exists());
    EXPECT_FALSE(create_path(path("f.txt/z/file.json")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unable to create path: " + path("f.txt/z").toStdString() + "\n");
    GetCapturedStdout();
}

TEST_F(FileToolsTest, CopyFile)
{
    write_all(path("src.txt"), "source");
    write_all(path("dst.txt"), "target");

    CaptureStdout();
    EXPECT_FALSE(copy_file(path("src.txt"), path("dst.txt"), false, true));
    const std::string s = path("src.txt").toStdString(), d = path("dst.txt").toStdString();
    EXPECT_EQ(GetCapturedStdout(), "copy: " + s + " to " + d + "\nfailed copy: " + s + " to " + d + "\n");
    EXPECT_EQ(read_all(path("dst.txt")), "target");

    CaptureStdout();
    EXPECT_TRUE(copy_file(path("src.txt"), path("dst.txt"), true, true));
    EXPECT_EQ(GetCapturedStdout(), "copy: " + s + " to " + d + "\ncopied: " + s + " to " + d + "\n");
    EXPECT_EQ(read_all(path("dst.txt")), "source");

    // A read-only source gives a writable copy.
    QFile::setPermissions(path("src.txt"), QFileDevice::ReadOwner);
    EXPECT_TRUE(copy_file(path("src.txt"), path("copy.txt"), false, false));
    EXPECT_TRUE(QFile::permissions(path("copy.txt")) & QFileDevice::WriteOwner);

    CaptureStderr();
    EXPECT_FALSE(copy_file(path("missing"), path("x"), true, true));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "No such file: " + path("missing").toStdString() + "\n");
    CaptureStderr();
    EXPECT_FALSE(copy_file(path("missing"), path("x"), true, false));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
}

TEST_F(FileToolsTest, RemoveDirectoryNeverFollowsLinks)
{
    ASSERT_TRUE(QDir().mkpath(path("tree/a/b")));
    write_all(path("tree/a/b/f"), "x");
    write_all(path("tree/.hidden"), "x");
    ASSERT_TRUE(QDir().mkpath(path("outside")));
    write_all(path("outside/keep.txt"), "keep");
    ASSERT_EQ(symlink(path("outside").toUtf8().constData(), path("tree/link").toUtf8().constData()), 0);
    ASSERT_EQ(symlink(path("outside/keep.txt").toUtf8().constData(), path("tree/a/filelink").toUtf8().constData()), 0);

    EXPECT_TRUE(remove_directory(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_EQ(read_all(path("outside/keep.txt")), "keep");
    EXPECT_TRUE(remove_directory(path("tree")));   // already gone

    if (geteuid() != 0)
    {
        ASSERT_TRUE(QDir().mkpath(path("locked/inner")));
        write_all(path("locked/inner/f"), "x");
        QFile::setPermissions(path("locked/inner"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(remove_directory(path("locked")));
        EXPECT_TRUE(QFileInfo::exists(path("locked/inner/f")));
        QFile::setPermissions(path("locked/inner"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Paths inside a data folder are checked by where the system takes them, not by their text:
// a symbolic link on the way that leads out of the folder takes the path out with it.
TEST_F(FileToolsTest, APathIsInsideAFolderOnlyWhereItsLinksStayInside)
{
    auto link = [this](const QString& to, const QString& name) {
        ASSERT_EQ(symlink(to.toUtf8().constData(), path(name).toUtf8().constData()), 0) << name.toStdString();
    };
    ASSERT_TRUE(QDir().mkpath(path("real/data/sub")));
    ASSERT_TRUE(QDir().mkpath(path("outside/deep")));
    write_all(path("outside/deep/x.pano"), "x");
    write_all(path("real/data/sub/f"), "x");
    link(path("real/data"), "data");                        // the data folder itself a link: its own place
    link(path("outside"), "real/data/away");                // a folder link out
    link("sub", "real/data/near");                          // a relative folder link that stays inside
    link(path("outside/deep/x.pano"), "real/data/x.pano");  // a file link out
    link(path("nowhere"), "real/data/dangling");            // a link to nothing
    link("loop", "real/data/loop");                         // a link to itself

    const QString data = path("data");
    struct Case
    {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"", true},
        {"sub", true},
        {"sub/f", true},
        {"sub/new/file", true},            // not there yet: taken as written
        {"Versioning", true},
        {"near/f", true},
        {"near/../sub/f", true},
        {"sub/../../sub", false},          // ".." from the link's target: its real parent
        {"away", false},
        {"away/deep/x.pano", false},
        {"away/new/file", false},          // not there yet, through a link that leads out
        {"away/..", false},
        {"x.pano", false},
        {"dangling", false},
        {"dangling/f", false},
        {"loop/f", false},
        {"..", false},
        {"../outside", false},
    };
    for (const Case& c : cases) {
        const QString p = c.name[0] ? data + "/" + c.name : data;
        EXPECT_EQ(path_inside(p, data), c.inside) << c.name;
    }
    // A folder outside never has a link's target inside it only by name.
    EXPECT_FALSE(path_inside(path("real/data/away"), path("real/data")));
    EXPECT_TRUE(path_inside(path("outside/deep"), path("real/data/away")));
    EXPECT_FALSE(path_inside(path("real/database"), path("real/data")));   // a prefix of the name only

    EXPECT_EQ(resolved_path(data + "/away/deep/x.pano"), QDir(path("outside")).canonicalPath() + "/deep/x.pano");
    EXPECT_EQ(resolved_path(data + "/sub/not/yet"), QDir(path("real/data")).canonicalPath() + "/sub/not/yet");
    EXPECT_EQ(resolved_path(data + "/dangling"), QString());
    EXPECT_EQ(resolved_path(QString()), QString());
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("real")));
    EXPECT_EQ(resolved_path("data/near/f"), QDir(path("real/data")).canonicalPath() + "/sub/f");
    ASSERT_TRUE(QDir::setCurrent(here));
}

// The temporary files of replacing writes that a killed process left (its process is gone)
// are removed; those of this process and of a process that runs stay, and so does whatever only
// looks like one.
TEST_F(FileToolsTest, TheTemporaryFilesOfWritesOfProcessesThatAreGoneAreRemoved)
{
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const QString dead = QString::number(gone), own = QString::number(getpid());
    auto in = [this](const QString& name) { return path("data/" + name); };
    ASSERT_TRUE(QDir().mkpath(path("data")));
    const QStringList removed_names = {"CLOUD0001.bin.tmp" + dead + "_0", "M1.mask.tmp" + dead + "_2.tmp" + dead + "_3",
                                       QString::fromStdString(temporary_path("x.pano")).replace(own, dead)};
    const QStringList kept_names = {"CLOUD0001.bin.tmp" + own + "_1", "CLOUD0002.bin.tmp1_4", "notes.tmp",
                                    "notes.tmp" + dead, "a.tmp" + dead + "_x", "a.tmp" + dead + "_1.txt",
                                    ".tmp" + dead + "_1", "CLOUD0001.bin"};
    for (const QString& name : removed_names + kept_names)
        write_all(in(name), "x");
    ASSERT_TRUE(QDir().mkpath(in("d.tmp" + dead + "_5")));
    ASSERT_TRUE(QDir().mkpath(in("sub")));
    write_all(in("sub/y.bin.tmp" + dead + "_6"), "x");
    write_all(path("outside.tmp" + dead + "_7"), "x");
    ASSERT_EQ(symlink(path("outside.tmp" + dead + "_7").toUtf8().constData(),
                      in("l.tmp" + dead + "_8").toUtf8().constData()), 0);

    testing::internal::CaptureStderr();
    QStringList removed = remove_abandoned_temporary_files(path("data"));
    testing::internal::GetCapturedStderr();
    removed.sort();
    QStringList expected;
    for (const QString& name : removed_names)
        expected << in(name);
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : removed_names)
        EXPECT_FALSE(QFileInfo::exists(in(name))) << name.toStdString();
    for (const QString& name : kept_names + QStringList{"d.tmp" + dead + "_5", "sub/y.bin.tmp" + dead + "_6"})
        EXPECT_TRUE(QFileInfo::exists(in(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(in("l.tmp" + dead + "_8")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path("outside.tmp" + dead + "_7")));
}

TEST_F(FileToolsTest, ReadLines)
{
    struct Case { QByteArray content; std::vector<std::string> lines; };
    const Case cases[] = {
        {"one\ntwo\n", {"one", "two", ""}},
        {"one\ntwo", {"one", "two"}},
        {"", {""}},
        {"a\r\n", {"a\r", ""}},
    };
    for (const auto& c : cases)
    {
        write_all(path("lines.txt"), c.content);
        std::vector<std::string> lines{"stale"};
        ASSERT_TRUE(read_lines(path("lines.txt"), lines));
        EXPECT_EQ(lines, c.lines) << c.content.toStdString();
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(read_lines(path("missing.txt"), lines));
}

TEST_F(FileToolsTest, CountedArrayFiles)
{
    auto counted = [](std::int32_t n, int values) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << n;
        for (std::int32_t i = 0; i < values; ++i)
            out.writeRawData(reinterpret_cast<const char*>(&i), 4);
        return bytes;
    };
    write_all(path("ok.bin"), counted(3, 3));
    EXPECT_EQ(read_all(path("ok.bin")).left(4), QByteArray("\0\0\0\3", 4));   // big-endian count
    std::vector<std::int32_t> values;
    std::int32_t count = -1;
    ASSERT_TRUE(read_int_array(path("ok.bin"), values, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, 2}));

    struct Case { const char* name; QByteArray bytes; };
    const Case bad[] = {{"empty", QByteArray()}, {"short", counted(1000, 3)}, {"negative", counted(-1, 0)},
                        {"half count", QByteArray("\0\0", 2)}};
    for (const auto& c : bad)
    {
        write_all(path("bad.bin"), c.bytes);
        EXPECT_FALSE(read_int_array(path("bad.bin"), values, count)) << c.name;
    }
    EXPECT_FALSE(read_int_array(path("missing.bin"), values, count));
}

TEST_F(FileToolsTest, FloatGridFiles)
{
    const std::vector<float> five(5, 1.0f);
    CaptureStdout();
    EXPECT_FALSE(write_buffer(five, 2, 3, path("grid.bin")));
    EXPECT_EQ(GetCapturedStdout(), "write_buffer: size mismatch: 2 x 3 = 6 vs 5\n");
    EXPECT_FALSE(QFile::exists(path("grid.bin")));

    const std::vector<float> six = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    ASSERT_TRUE(write_buffer(six, 2, 3, path("grid.bin")));
    const QByteArray bytes = read_all(path("grid.bin"));
    ASSERT_EQ(bytes.size(), 8 + 24);
    EXPECT_EQ(bytes.left(8), QByteArray("\0\0\0\2\0\0\0\3", 8));
    EXPECT_EQ(std::memcmp(bytes.constData() + 8, six.data(), 24), 0);

    std::vector<float> back;
    std::int32_t rows = 0, columns = 0;
    ASSERT_TRUE(read_buffer(path("grid.bin"), back, rows, columns));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(back, six);

    write_all(path("short.bin"), bytes.left(20));
    EXPECT_FALSE(read_buffer(path("short.bin"), back, rows, columns));
    // Counts whose product overflows 64 bits (2^31-1 rows and columns, 4 bytes each) are
    // refused like any other that does not match the file's length.
    back = six;
    EXPECT_FALSE(read_buffer(QStringLiteral(XOL_TESTDATA_DIR "/damaged/panorama/depth_size_overflow.buf"), back,
                             rows, columns));
    EXPECT_EQ(back, six);
    // 2^30 x 2^30 x 4 is 2^62 and 2^32 x 2^32 x 4 wraps to 0: header-only files that claim them.
    for (const QByteArray header : {QByteArray("\x40\0\0\0\x40\0\0\0", 8), QByteArray("\x7f\xff\xff\xff\0\0\0\0", 8)}) {
        write_all(path("claims.bin"), header);
        EXPECT_EQ(read_buffer(path("claims.bin"), back, rows, columns), header.at(4) == 0) << header.toHex().toStdString();
    }

    CaptureStdout();
    EXPECT_FALSE(write_buffer(six, 2, 3, path("no/folder/grid.bin")));
    EXPECT_EQ(GetCapturedStdout(), "error opening file: " + path("no/folder/grid.bin").toStdString() + "\n");
}

// A folder opens as a standard stream on Linux, but every read from it fails: the readers
// must answer false instead of looping or allocating from the folder's reported size.
TEST_F(FileToolsTest, AFolderIsNoFile)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    std::vector<std::string> lines{"kept"};
    EXPECT_FALSE(read_lines(path("sub"), lines));
    ByteVector bytes;
    EXPECT_FALSE(read_file_bytes(path("sub").toStdString(), bytes));
    EXPECT_TRUE(bytes.empty());
}

// The replacing writers under a file-size limit smaller than their payload, which is itself
// smaller than the stream's buffer: no write call fails, only the last flush when the file is
// closed. That flush must count: the writer reports failure, the old file stays, no temporary
// file is left.
TEST_F(FileToolsTest, ReplacingWritersCountTheLastFlush)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr rlim_t kLimit = 512;
    const QByteArray old = "the previous content";
    // More than the limit, less than the stream buffer and less than the size (1 KiB) from which
    // the standard library writes around its buffer.
    const std::string payload(1000, 'x');
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> write;
    } cases[] = {
        {"write_file_replacing",
         [&](const QString& path) {
             return write_file_replacing(path.toStdString(), [&](std::ostream& out) {
                 out << payload;
                 return bool(out);
             });
         }},
        {"write_bytes_replacing", [&](const QString& path) { return write_bytes_replacing(path, payload); }},
        {"write_buffer",
         [&](const QString& path) { return write_buffer(std::vector<float>(300, 1.0f), 10, 30, path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QString("%1.bin").arg(c.name));
        write_all(target, old);
        const auto limited = [&] {
            const rlimit limit{kLimit, kLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            std::_Exit(c.write(target) ? 0 : 3);
        };
        EXPECT_EXIT(limited(), ::testing::ExitedWithCode(3), "");
        EXPECT_EQ(read_all(target), old);
        EXPECT_EQ(QDir(dir_.path()).entryList({QString("%1*").arg(c.name)}, QDir::Files | QDir::Hidden),
                  QStringList{QString("%1.bin").arg(c.name)});
        EXPECT_TRUE(c.write(target)) << "without the limit the same write replaces the file";
        EXPECT_NE(read_all(target), old);
    }
}
