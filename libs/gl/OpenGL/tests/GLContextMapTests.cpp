// The per-thread context registry and the OpenGL start-up services, on a real driver.
#include "OpenGL/GL.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_3_Core>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <regex>
#include <thread>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Adds nothing to GLTest; it only groups these tests, which use the inherited gl table and
// mainContext().
class GLContextMapTest : public GLTest {};

// An id of a thread that has ended: usable as a registry key no living thread owns.
GLThreadId endedThreadId()
{
    std::thread t([] {});
    // Read before join(): a joined std::thread reports the default id, which is the same for each
    // such object and names no thread. The system may give this id to a thread started later, so
    // an entry added under it has to be removed in the same test.
    const GLThreadId id = t.get_id();
    t.join();
    return id;
}

}  // namespace

TEST_F(GLContextMapTest, ContextIsOpenGL43CoreOrNewer)
{
    // After creation, format() reports what the driver really gave, which can differ from what was
    // requested. The queries below ask the driver itself, so the two sources check each other.
    const QSurfaceFormat format = mainContext().context()->format();
    EXPECT_TRUE(isCore43OrNewer(format));
    const char* version = reinterpret_cast<const char*>(gl->glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    GLint major = 0, minor = 0, profile = 0;
    gl->glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl->glGetIntegerv(GL_MINOR_VERSION, &minor);
    gl->glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The minor version counts only when major is exactly 4: 4.6 passes through the second half,
    // 5.0 would pass through the first, and 3.3 fails although its minor version is 3.
    EXPECT_TRUE(major > 4 || (major == 4 && minor >= 3)) << version;
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << version;
}

TEST(GLTestFormatCheck, RejectsOlderOrCompatibilityContexts)
{
    // One format object is changed step by step, so each check also depends on the settings left
    // by the earlier ones. The last case keeps a sufficient version, 4.5, and can therefore fail
    // only because of its profile.
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(4, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    EXPECT_TRUE(isCore43OrNewer(f));
    f.setVersion(4, 6);
    EXPECT_TRUE(isCore43OrNewer(f));
    f.setVersion(4, 2);
    EXPECT_FALSE(isCore43OrNewer(f));
    f.setVersion(3, 3);
    EXPECT_FALSE(isCore43OrNewer(f));
    f.setVersion(4, 5);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    EXPECT_FALSE(isCore43OrNewer(f));
}

TEST_F(GLContextMapTest, MainThreadTableHasByteAlignedRows)
{
    EXPECT_EQ(GLContextMap::instance().entry(std::this_thread::get_id()).functions, currentGLFunctions);
    GLint pack = 0, unpack = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // OpenGL starts with an alignment of 4, so a 1 here shows that the set-up changed it. With 4,
    // a row of three one-byte pixels would take four bytes in client memory; with 1 it takes
    // three.
    EXPECT_EQ(pack, 1);
    EXPECT_EQ(unpack, 1);
}

TEST_F(GLContextMapTest, LaterMakeCurrentReusesTheTableSilently)
{
    QOpenGLFunctions_4_3_Core* before = currentGLFunctions;
    // The 4 is a marker: if makeCurrent() ran its first-time set-up again, the value would be back
    // at 1 when it is read below.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(currentGLFunctions, before);
    GLint pack = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    EXPECT_EQ(pack, 4);  // no pixel-store changes after the first time
    // Puts back the byte alignment that the first makeCurrent() had set, so the marker does not
    // stay in the context.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

TEST_F(GLContextMapTest, SecondRegistrationAndNullContextChangeNothing)
{
    const GLThreadId self = std::this_thread::get_id();
    // A copy, not a reference, so changes to the registry cannot alter the values compared at the
    // end.
    const GLContextMap::Entry before = GLContextMap::instance().entry(self);
    QOpenGLContext other;
    testing::internal::CaptureStdout();
    // This thread already has an entry, and the first registration wins: the new context must not
    // replace it.
    GLContextMap::instance().addContext(&other, self);
    // The null context goes under an unused id on purpose. Under this thread's id it would be
    // turned away as a second registration, and the null case would go untested.
    GLContextMap::instance().addContext(nullptr, endedThreadId());
    // A successful registration writes a line, as AddAndRemoveWriteTheirLines shows, so empty
    // output means that neither call added anything.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const GLContextMap::Entry after = GLContextMap::instance().entry(self);
    EXPECT_EQ(after.context, before.context);
    EXPECT_EQ(after.functions, before.functions);
}

TEST_F(GLContextMapTest, AddAndRemoveWriteTheirLines)
{
    const GLThreadId id = endedThreadId();
    QOpenGLContext context;  // never created: only its address is registered
    testing::internal::CaptureStdout();
    GLContextMap::instance().addContext(&context, id);
    const std::string added = testing::internal::GetCapturedStdout();
    std::ostringstream expectedAdd;
    expectedAdd << "Adding new context: " << static_cast<const void*>(&context) << " of thread: " << id << "\n";
    EXPECT_EQ(added, expectedAdd.str());

    testing::internal::CaptureStdout();
    GLContextMap::instance().removeContext(id);
    const std::string removed = testing::internal::GetCapturedStdout();
    std::ostringstream expectedRemove;
    // After the removal the registry lists what is left, and the exact comparison allows only the
    // main thread's entry. A test that leaves its own context registered would therefore make this
    // one fail.
    expectedRemove << "Removing context: " << static_cast<const void*>(&context) << " of thread: " << id << "\n"
                   << "Currently registered: \n"
                   << "\tContext: " << static_cast<const void*>(mainContext().context()) << " of thread "
                   << std::this_thread::get_id() << "\n";
    EXPECT_EQ(removed, expectedRemove.str());
    EXPECT_FALSE(GLContextMap::instance().contains(id));

    // Removing an id that has no entry is silent: not even the list of registered contexts is
    // written.
    testing::internal::CaptureStdout();
    GLContextMap::instance().removeContext(id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GLContextMapTest, UnregisteredOrInvalidContextGivesNoTable)
{
    // A new thread starts with no registry entry and a null currentGLFunctions, whatever the main
    // thread has registered. The join() at the end keeps this work, including its output captures,
    // inside the test.
    std::thread([] {
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(GLContextMap::instance().makeCurrent());
        // Having no entry is treated as an ordinary case and gives false without a message. Only a
        // registered context that is not valid yet, tried next, is worth a log line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(currentGLFunctions, nullptr);

        // Registered but never created.
        QOpenGLContext invalid;
        GLContextMap::instance().addContext(&invalid, std::this_thread::get_id());
        EXPECT_FALSE(GLContextMap::instance().makeCurrent());
        EXPECT_TRUE(log.contains("GLContextMap::makeCurrent(): context not valid yet for thread " +
                                 thread_id_string(std::this_thread::get_id())));
        EXPECT_EQ(currentGLFunctions, nullptr);
        // The failed attempt leaves the entry in place but with a null table, so contains() alone
        // does not tell whether a thread can make OpenGL calls.
        EXPECT_EQ(GLContextMap::instance().entry(std::this_thread::get_id()).functions, nullptr);

        // Without a table the wrappers make no OpenGL call.
        ArrayBuffer buffer;
        buffer.bind();
        EXPECT_FALSE(buffer.isCreated());
        EXPECT_TRUE(log.contains("No OpenGL functions on this thread"));

        // The capture only keeps the removal text out of the test output; its content is dropped.
        // The entry is removed while the context it points to still exists.
        testing::internal::CaptureStdout();
        GLContextMap::instance().removeContext(std::this_thread::get_id());
        testing::internal::GetCapturedStdout();
    }).join();
}

TEST_F(GLContextMapTest, TwoThreadsGetTheirOwnTables)
{
    // Surfaces belong to the GUI thread; each worker makes its own context.
    QOffscreenSurface surfaces[2];
    for (auto& s : surfaces) {
        s.setFormat(requestedFormat());
        s.create();
    }
    // Two meeting points for the workers: at the first both are registered, at the second both
    // have finished looking at the registry.
    std::latch registered(2);
    std::latch checked(2);
    // Each worker writes only the slots of its own index, so these arrays need no lock. The main
    // thread reads them after both joins.
    QOpenGLFunctions_4_3_Core* tables[2] = {nullptr, nullptr};
    GLThreadId ids[2];
    GLint alignments[2][2] = {{0, 0}, {0, 0}};
    std::string versions[2];
    LogCapture log;

    // Runs once in each thread, with i selecting the surface and the result slots. The other
    // thread's index is 1 - i, so 0 looks at 1 and 1 looks at 0.
    auto work = [&](int i) {
        GLTestContext context(&surfaces[i]);
        ids[i] = std::this_thread::get_id();
        const bool ok = context.registerAndMakeCurrent();
        // Counted down even when registration failed, since the other thread would otherwise wait
        // forever. It also comes after ids[i] is written: the latch makes that write visible to
        // the other worker, which reads it once wait() returns.
        registered.count_down();
        registered.wait();  // both threads registered at once
        // On failure the slot stays null, and the main thread reports it after the joins.
        if (ok) {
            tables[i] = currentGLFunctions;
            currentGLFunctions->glGetIntegerv(GL_PACK_ALIGNMENT, &alignments[i][0]);
            currentGLFunctions->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignments[i][1]);
            versions[i] = reinterpret_cast<const char*>(currentGLFunctions->glGetString(GL_VERSION));
        }
        EXPECT_TRUE(GLContextMap::instance().contains(ids[1 - i]));
        EXPECT_EQ(GLContextMap::instance().entry(ids[i]).functions, tables[i]);
        // Neither worker may unregister before both have checked; otherwise the slower one could
        // find the other's entry already gone.
        checked.count_down();
        checked.wait();
        context.unregister();
        context.context()->doneCurrent();
    };
    // Standard output capture is process-wide: one capture around both threads.
    testing::internal::CaptureStdout();
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    const std::string out = testing::internal::GetCapturedStdout();
    // The workers run in any order and their context addresses are not known here, so only
    // fragments are searched for, not the exact text.
    EXPECT_NE(out.find("Adding new context: "), std::string::npos);
    EXPECT_NE(out.find("Removing context: "), std::string::npos);

    ASSERT_NE(tables[0], nullptr);
    ASSERT_NE(tables[1], nullptr);
    EXPECT_NE(tables[0], tables[1]);
    // All three tables were alive at the same time, so different addresses mean different tables.
    // The workers' contexts are gone by now, and their pointers are only compared, not followed.
    EXPECT_NE(tables[0], GLContextMap::instance().entry(std::this_thread::get_id()).functions);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(alignments[i][0], 1);
        EXPECT_EQ(alignments[i][1], 1);
        EXPECT_FALSE(versions[i].empty());
        EXPECT_FALSE(GLContextMap::instance().contains(ids[i]));
    }
    int versionLines = 0, loadedLines = 0;
    for (const std::string& line : log.lines()) {
        // regex_match must cover the whole line, so a version of 4.6 matches but one followed by
        // driver text does not. Each thread is expected to log this line and the loaded line once,
        // giving 2 of each.
        if (std::regex_match(line, std::regex("OpenGL context version : [0-9]+\\.[0-9]+")))
            ++versionLines;
        if (line == "Loaded OpenGL functions: 4_3_Core")
            ++loadedLines;
    }
    EXPECT_EQ(versionLines, 2);
    EXPECT_EQ(loadedLines, 2);
    // The main thread's table is untouched.
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
    EXPECT_EQ(currentGLFunctions, gl);
}

TEST_F(GLContextMapTest, DestroyedContextTakesItsEntryAndTableAlong)
{
    // A widget's context can be destroyed and replaced without the owner unregistering it; the
    // next context of the same thread must then get its own table, never the dead one's.
    QOffscreenSurface surface;
    surface.setFormat(requestedFormat());
    surface.create();
    std::thread([&surface] {
        // One capture covers the whole thread body, because registering contexts writes to
        // standard output several times; the text itself is not checked.
        testing::internal::CaptureStdout();
        const GLThreadId id = std::this_thread::get_id();
        QOpenGLFunctions_4_3_Core* first = nullptr;
        {
            auto context = std::make_unique<QOpenGLContext>();
            context->setFormat(requestedFormat());
            // An ASSERT inside a lambda returns from the lambda only: the thread ends early and
            // the main thread still gets past join().
            ASSERT_TRUE(context->create());
            GLContextMap::instance().addContext(context.get(), id);
            ASSERT_TRUE(GLContextMap::instance().makeCurrent(&surface));
            first = currentGLFunctions;
            ASSERT_NE(first, nullptr);
            context->doneCurrent();
        }
        // removeContext() was not called: the destruction at the closing brace alone dropped the
        // entry and cleared this thread's published table.
        EXPECT_FALSE(GLContextMap::instance().contains(id));
        EXPECT_EQ(currentGLFunctions, nullptr);
        // With the entry gone the thread counts as unregistered, so a usable surface makes no
        // difference.
        EXPECT_FALSE(GLContextMap::instance().makeCurrent(&surface));

        {
            // Never created: only QObject destruction reports it.
            QOpenGLContext never;
            GLContextMap::instance().addContext(&never, id);
            EXPECT_TRUE(GLContextMap::instance().contains(id));
        }
        EXPECT_FALSE(GLContextMap::instance().contains(id));

        auto second = std::make_unique<QOpenGLContext>();
        second->setFormat(requestedFormat());
        ASSERT_TRUE(second->create());
        GLContextMap::instance().addContext(second.get(), id);
        ASSERT_TRUE(GLContextMap::instance().makeCurrent(&surface));
        ASSERT_NE(currentGLFunctions, nullptr);
        EXPECT_EQ(GLContextMap::instance().entry(id).context, second.get());
        // Comparing the new table with first would prove nothing, since a freed address can be
        // used again. A new context starts at OpenGL's default of 4, so a 1 shows that the set-up
        // ran for this context too.
        GLint alignment = 0;
        currentGLFunctions->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 1);
        second->doneCurrent();
        // Destroyed while still registered, this time after doneCurrent() in the same scope; the
        // entry must go here as well.
        second.reset();
        EXPECT_FALSE(GLContextMap::instance().contains(id));
        testing::internal::GetCapturedStdout();
    }).join();
    // The main thread's registration is untouched.
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
    EXPECT_EQ(currentGLFunctions, gl);
}

// A context that dies after its owner unregistered it (a viewer widget's teardown), or on
// another thread, must not leave its freed function table published: uploads then make no
// OpenGL call and say so, and the thread's next context works through its own table.
TEST_F(GLContextMapTest, TableOfADestroyedContextIsNeverUsed)
{
    QOffscreenSurface surface;
    surface.setFormat(requestedFormat());
    surface.create();
    // Gives null when the driver refuses the context, so callers check the result first. The
    // std::move is needed because an operand of a conditional expression is not moved implicitly.
    const auto makeContext = [] {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(requestedFormat());
        return context->create() ? std::move(context) : nullptr;
    };
    // Checks a refusal at each level: the lookup gives no table, bind() makes no name, and the
    // published pointer is null. The trace text tells which call of the helper failed, and the
    // local LogCapture belongs to that call alone.
    const auto uploadIsRefused = [](const char* where) {
        SCOPED_TRACE(where);
        LogCapture log;
        EXPECT_EQ(glFunctions("probe"), nullptr);
        ArrayBuffer buffer;
        buffer.bind();
        EXPECT_FALSE(buffer.isCreated());
        // Checked after the lookup and the bind, not before: a context destroyed on another thread
        // can leave this thread's pointer set until one of those calls notices.
        EXPECT_EQ(currentGLFunctions, nullptr);
        EXPECT_TRUE(log.contains("No OpenGL functions on this thread: VertexBufferObject::bind"));
    };
    // Filled by the worker, destroyed by the GUI thread while the worker waits.
    std::unique_ptr<QOpenGLContext> crossThread;
    // The hand-over runs in two steps: the worker counts down made once crossThread is filled, and
    // the GUI thread counts down destroyed once it has deleted the context. Neither touches
    // crossThread outside its turn.
    std::latch made(1);
    std::latch destroyed(1);

    // Everything up to the cross-thread destruction; a fatal failure only ends this part.
    const auto sameThread = [&] {
        const GLThreadId id = std::this_thread::get_id();

        // Unregistered first, destroyed afterwards, on this thread.
        {
            auto first = makeContext();
            ASSERT_NE(first, nullptr);
            GLContextMap::instance().addContext(first.get(), id);
            ASSERT_TRUE(GLContextMap::instance().makeCurrent(&surface));
            ArrayBuffer buffer;
            buffer.bind();
            EXPECT_TRUE(buffer.isCreated());
            buffer.release();
            // Destroyed while its context is still current, so the name is deleted at once and
            // nothing is left waiting for a context about to go away.
            buffer.destroy();
            // Removed before the context dies, so the destruction can no longer find this thread
            // through the registry entry. That is the case the check after this block is about.
            GLContextMap::instance().removeContext(id);
            first->doneCurrent();
        }
        uploadIsRefused("after the unregistered context was destroyed");
        EXPECT_FALSE(GLContextMap::instance().makeCurrent(&surface));

        // The next context of the thread uploads through its own table.
        {
            auto second = makeContext();
            ASSERT_NE(second, nullptr);
            GLContextMap::instance().addContext(second.get(), id);
            ASSERT_TRUE(GLContextMap::instance().makeCurrent(&surface));
            ArrayBuffer buffer;
            buffer.bind();
            EXPECT_TRUE(buffer.isCreated());
            GLint bound = 0;
            // Asked through this thread's own table: finding the buffer's name bound proves that
            // bind() reached the new context.
            currentGLFunctions->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
            EXPECT_EQ(GLuint(bound), buffer.id());
            buffer.release();
            buffer.destroy();
            // Published but no context current: refused as well.
            second->doneCurrent();
            LogCapture probeLog;
            EXPECT_EQ(glFunctions("probe"), nullptr);
            // Unlike after a destruction, the pointer stays set here: the context still exists and
            // is merely not current, so the lookup refuses without dropping the table.
            EXPECT_NE(currentGLFunctions, nullptr);
            EXPECT_TRUE(probeLog.contains("No OpenGL functions on this thread: probe"));
            GLContextMap::instance().removeContext(id);
        }
        uploadIsRefused("after the second context was destroyed");

        // Destroyed on another thread while this one still has its table published.
        crossThread = makeContext();
        ASSERT_NE(crossThread, nullptr);
        GLContextMap::instance().addContext(crossThread.get(), id);
        // Kept in a variable so that doneCurrent() runs only after a success. The context has to
        // be released on this thread before another thread may destroy it.
        const bool current = GLContextMap::instance().makeCurrent(&surface);
        EXPECT_TRUE(current);
        if (current)
            crossThread->doneCurrent();
    };
    std::thread worker([&] {
        testing::internal::CaptureStdout();
        sameThread();
        // False when sameThread() stopped early. There is then no stale table to test, and the
        // rest is skipped. It is read before the count-down because the GUI thread resets
        // crossThread afterwards.
        const bool published = crossThread && currentGLFunctions;
        // Reached even after a failed ASSERT in sameThread(), which returns from that lambda only.
        // Without this count-down the GUI thread would wait forever.
        made.count_down();
        destroyed.wait();
        if (!published) {
            testing::internal::GetCapturedStdout();
            return;
        }
        // Some context is current here, yet the published table is the dead one's.
        auto third = makeContext();
        ASSERT_NE(third, nullptr);
        // Made current through Qt directly. Going through the registry would publish a table for
        // this context and hide the stale pointer under test.
        ASSERT_TRUE(third->makeCurrent(&surface));
        uploadIsRefused("after the context was destroyed on another thread");
        third->doneCurrent();
        testing::internal::GetCapturedStdout();
    });
    made.wait();
    // Does nothing if the worker failed before filling the pointer, so the hand-over works in that
    // case too.
    crossThread.reset();
    destroyed.count_down();
    worker.join();

    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
    EXPECT_EQ(currentGLFunctions, gl);
}

TEST_F(GLContextMapTest, LogOpenGLInfo)
{
    LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(logOpenGLInfo());
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the heading.
    EXPECT_EQ(out.rfind("OpenGL\n------\nOpenGL Version                    : ", 0), 0u) << out;
    // The newline put before each label makes sure that it starts a line and is not just found
    // somewhere inside one.
    for (const char* label : {"GLSL Version                      : ", "Vendor                            : ",
                              "Renderer                          : ", "GL_MAX_FRAGMENT_UNIFORM_COMPONENTS: ",
                              "GL_MAX_TEXTURE_SIZE               : ", "GL_MAX_TEXTURE_BUFFER_SIZE        : ",
                              "GL_MAX_3D_TEXTURE_SIZE            : ", "GL_MAX_VERTEX_ATTRIBS             : ",
                              "GL_MAX_VERTEX_UNIFORM_VECTORS     : "})
        EXPECT_NE(out.find(std::string("\n") + label), std::string::npos) << label;
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    EXPECT_TRUE(log.contains("OpenGL Version: "));
    EXPECT_TRUE(log.contains("Used OpenGL Renderer: "));
    bool memoryLine = false;
    for (const std::string& line : log.lines())
        memoryLine = memoryLine || std::regex_match(line, std::regex("Total GPU Memory: [0-9]+ MB"));
    EXPECT_TRUE(memoryLine);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));  // the NVX query's error is cleared

    // A new thread has no table, so the function must report failure and log it instead of calling
    // OpenGL.
    std::thread([] {
        LogCapture threadLog;
        EXPECT_FALSE(logOpenGLInfo());
        EXPECT_TRUE(threadLog.contains("Critical: OpenGL functions not loaded."));
    }).join();
}

TEST_F(GLContextMapTest, DefaultSurfaceFormatAndWarmUp)
{
    LogCapture log;
    QSurfaceFormat format;
    format.setStencilBufferSize(8);  // overwritten by the copy of Qt's default
    setupDefaultSurfaceFormat(format);
    EXPECT_EQ(format.majorVersion(), 4);
    EXPECT_EQ(format.minorVersion(), 3);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_EQ(format.renderableType(), QSurfaceFormat::OpenGL);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(format.depthBufferSize(), 24);
    EXPECT_EQ(format.stencilBufferSize(), QSurfaceFormat::defaultFormat().stencilBufferSize());
    EXPECT_TRUE(log.contains("Operating system: "));

    const QSurfaceFormat previous = QSurfaceFormat::defaultFormat();
    QSurfaceFormat::setDefaultFormat(format);
    const auto registeredBefore = GLContextMap::instance().entry(std::this_thread::get_id());
    warmUpOffscreenContext();
    // The default format is process-wide, so it is put back right after the warm-up; surfaces and
    // contexts made later would otherwise inherit it.
    QSurfaceFormat::setDefaultFormat(previous);
    bool warmed = false;
    // Accepts 4.3 up to 4.9; 4.2 would not match, nor would a line with text after the version.
    for (const std::string& line : log.lines())
        warmed = warmed || std::regex_match(line, std::regex("Successfully warmed up OpenGL offscreen context: 4\\.[3-9]"));
    EXPECT_TRUE(warmed);
    const auto registeredAfter = GLContextMap::instance().entry(std::this_thread::get_id());
    // The warm-up uses a context of its own, which must not take over this thread's entry.
    EXPECT_EQ(registeredAfter.context, registeredBefore.context);
    EXPECT_EQ(registeredAfter.functions, registeredBefore.functions);
    // The warm-up released its own context: make ours current again.
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
}
