// Imports that do not end well, in the real window: input the readers refuse is named with the
// reader's reason and leaves no project behind; a file cut short is reported; a full disk
// stops the import with a message that says so; an import killed at any point, or left at the
// crop step, leaves a project that opens and says what is missing.
#include "MainWindowHarness.h"

#include "Data/DataUi.h"
#include "Data/DataUiScripted.h"
#include "Data/SurfaceElementObject.h"
#include "TestProject.h"
#include "Processing/PointCloudImport.h"
#include "Utils/tests/SmallDisk.h"
#include "main/Startup.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The renames of this process, counted once a kill is armed: the process kills itself just
// before the rename with that number (the moments at which an import puts a file in place).
std::atomic<int> g_import_kill_at_rename{0};
std::atomic<int> g_import_renames{0};

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_import_kill_at_rename.load() > 0 && ++g_import_renames == g_import_kill_at_rename.load()) ::raise(SIGKILL);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// The error and warning boxes with their informative texts; the save dialog answers the
// project file; questions are answered from a script (No when it runs dry).
struct FailureBoxes
{
    QStringList errors, details, warnings;
    std::shared_ptr<ScriptedUserPrompt> prompt = std::make_shared<ScriptedUserPrompt>();
    std::shared_ptr<UserPrompt> previous;
    explicit FailureBoxes(const QString& projectFile)
    {
        MainWindow::setErrorBoxHook([this](const QString& text, const QString& detail) {
            errors << text;
            details << detail;
        });
        MainWindow::setWarningBoxHook(
            [this](QWidget*, const QString& title, const QString& text) { warnings << title + "\n" + text; });
        MainWindow::setSaveFileDialogHook(
            [projectFile](QWidget*, const QString&, const QString&, const QString&) { return projectFile; });
        previous = set_user_prompt(prompt);
    }
    ~FailureBoxes()
    {
        MainWindow::setErrorBoxHook(nullptr);
        MainWindow::setWarningBoxHook([](QWidget*, const QString&, const QString&) {});
        MainWindow::setSaveFileDialogHook(nullptr);
        set_user_prompt(previous);
    }
};

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    return f.write(lines.join('\n').toUtf8() + "\n") > 0;
}

// The "DataObjects" of a project file.
QJsonArray projectEntries(const QString& project)
{
    QFile f(project);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("DataObjects").toArray();
}

// The point-store files of a data folder that an open project cannot use: the working stores
// of an import, and cloud stores without their cloud's point file.
QStringList unusableStoreFiles(const QString& data)
{
    QStringList out;
    for (const QString& name : QDir(data).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith("_tmp") || (name.startsWith('_') && name.endsWith("oocbin")))
            out << name;
        else if (name.endsWith(".oocbin") && !QFileInfo::exists(data + "/" + name.chopped(7) + ".bin"))
            out << name;
    }
    return out;
}

// Runs the import of the files into the project and waits until it has ended one way or the
// other (the crop step, an error box or the last job's end).
void importAndWait(MainWindow& window, const QStringList& files, const FailureBoxes& boxes)
{
    importIntoNewProject(window, files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.errors.isEmpty() || (!window.isBusy() && window.runningJobs() == 0); },
                                120000));
    QTest::qWait(50);
}

}  // namespace

// Input the readers refuse: the error box names the file and the reader's reason, and neither
// the project nor its data folder nor an entry in the recent files stays behind.
TEST(MainWindowImportFailure, RefusedInputIsNamedWithItsReasonAndLeavesNothing)
{
    ensureMainApp();
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QString file;
        QString reason;  // a part of the reader's reason
    };
    std::vector<Case> cases;
    {
        const QString e57 = dir.filePath("checksum.e57");
        ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/bad-crc.e57", e57));
        cases.push_back({"E57 with a bad checksum", e57, "checksum"});
    }
    {
        // The scanner position line of the header with two numbers instead of three.
        QStringList lines = readLines(XOL_TESTDATA_DIR "/ptx/pdal_no-color.ptx");
        ASSERT_GT(lines.size(), 20);
        lines[2] = "1.5 2.5";
        const QString ptx = dir.filePath("header.ptx");
        ASSERT_TRUE(writeLines(ptx, lines));
        cases.push_back({"PTX with a broken header", ptx, "PTXIO: error parsing header: invalid line"});
    }
    {
        const QString las = dir.filePath("points.las");
        ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/ply/pdal_simple_text.ply", las));
        cases.push_back({"a file type that cannot be imported", las, "cannot be imported"});
    }

    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = dir.filePath(QFileInfo(c.file).completeBaseName() + "-project.tmf");
        FailureBoxes boxes(project);
        const QStringList recent = window.recentFiles().files;
        // The page's drop area takes the suffixes it knows; the file dialog takes any name.
        window.slotFileCreateProject();
        if (c.file.endsWith(".las")) {
            ImportWidget::setFileDialogHook([&c](const QString&, const QString&) { return QStringList{c.file}; });
            window.importWidget()->slotGetInputFilenames();
            ImportWidget::setFileDialogHook([](const QString&, const QString&) { return QStringList(); });
        } else {
            dropOntoImportPage(*window.importWidget(), {c.file});
        }
        ASSERT_EQ(window.importWidget()->getInputFilenames(), QStringList{c.file});
        window.importWidget()->slotOkClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.errors.isEmpty(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
        ASSERT_EQ(boxes.errors.size(), 1);
        EXPECT_TRUE(boxes.details[0].contains(QFileInfo(c.file).fileName())) << boxes.details[0].toStdString();
        EXPECT_TRUE(boxes.details[0].contains(c.reason)) << boxes.details[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(project));
        EXPECT_FALSE(QFileInfo::exists(AppData::project_data_directory(project)));
        EXPECT_EQ(window.recentFiles().files, recent);
        EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
    }
}

// A PTX file cut to a tenth of its lines is read as far as it goes, as its reader does, and the
// window says which file ended early.
TEST(MainWindowImportFailure, ATruncatedPtxIsReportedWithItsFile)
{
    ensureMainApp();
    QTemporaryDir dir;
    QStringList lines = readLines(XOL_TESTDATA_DIR "/ptx/pdal_1.2-with-color.ptx");
    ASSERT_GT(lines.size(), 1000);
    lines = lines.mid(0, 10 + (lines.size() - 10) / 10);
    const QString ptx = dir.filePath("cut.ptx");
    ASSERT_TRUE(writeLines(ptx, lines));
    FailureBoxes boxes(dir.filePath("cut.tmf"));
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    importAndWait(window, {ptx}, boxes);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.details.join('\n').toStdString();
    ASSERT_EQ(boxes.warnings.size(), 1);
    EXPECT_TRUE(boxes.warnings[0].contains("cut.ptx: the file ends after")) << boxes.warnings[0].toStdString();
}

// The project folder on a small file system, nearly full: the import stops with a message that the disk
// is full, and no half project stays behind.
TEST(MainWindowImportFailure, AFullDiskStopsTheImportWithItsReason)
{
    ensureMainApp();
    SmallDisk disk(3u << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system";
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    const QString project = disk.path() + "/full.tmf";
    FailureBoxes boxes(project);
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    const QStringList recent = window.recentFiles().files;
    // Room for the project file, not for the scan's points.
    disk.fill(48u << 10);
    importAndWait(window, {scan}, boxes);
    // At the crop step (the scans fitted) processing goes on until the disk fills.
    if (boxes.errors.isEmpty() && window.currentTool()) {
        window.slotStartProcessProject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.errors.isEmpty() || (!window.isBusy() && window.runningJobs() == 0); },
                                    240000));
    }
    ASSERT_EQ(boxes.errors.size(), 1) << "the import ended without an error";
    EXPECT_TRUE(boxes.details[0].contains("The disk is full")) << boxes.details[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_FALSE(QFileInfo::exists(AppData::project_data_directory(project)));
    EXPECT_EQ(window.recentFiles().files, recent);
}

// The child of the interrupted-import tests: imports the scan into the project named by the
// environment and processes it to the end; with a rename number there, it kills itself just
// before that rename. Skipped when run on its own.
TEST(MainWindowImportChild, ImportsUntilKilled)
{
    const QString project = qEnvironmentVariable("XOL_IMPORT_CHILD_PROJECT");
    const QString scan = qEnvironmentVariable("XOL_IMPORT_CHILD_SCAN");
    if (project.isEmpty() || scan.isEmpty()) GTEST_SKIP() << "run by the interrupted-import test";
    ensureMainApp();
    FailureBoxes boxes(project);
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    g_import_renames = 0;
    g_import_kill_at_rename = qEnvironmentVariableIntValue("XOL_IMPORT_CHILD_KILL_AT_RENAME");
    importAndWait(window, {scan}, boxes);
    ASSERT_TRUE(boxes.errors.isEmpty());
    window.slotStartProcessProject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() && window.runningJobs() == 0; }, 240000));
}

// The program killed while it imports (a child process, killed at several moments after the
// project file appeared): the project opens in the window; when its cloud was not written the
// window says so and offers to import again, and the project file stays as it was.
TEST(MainWindowImportFailure, AnImportKilledAtAnyMomentLeavesAProjectThatOpens)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    int missing = 0, whole = 0;
    for (const int delay : {0, 300, 1000, 2500, 6000, 15000}) {
        SCOPED_TRACE(testing::Message() << "killed " << delay << " ms after the project file appeared");
        const QString project = dir.filePath(QStringLiteral("killed%1.tmf").arg(delay));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOL_IMPORT_CHILD_PROJECT", project);
        env.insert("XOL_IMPORT_CHILD_SCAN", scan);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainWindowImportChild.ImportsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(project) || child.state() == QProcess::NotRunning; },
                                    120000));
        ASSERT_TRUE(QFileInfo::exists(project)) << "the child ended before it wrote the project";
        QTest::qWait(delay);
        child.kill();
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
        const QJsonArray onDisk = projectEntries(project);

        FailureBoxes boxes{QString()};
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(window.load_project(project)) << boxes.warnings.join('\n').toStdString();
        EXPECT_TRUE(boxes.errors.isEmpty());
        // Nothing of the killed import's point store is left once the project is open.
        EXPECT_EQ(unusableStoreFiles(AppData::instance().dataDirectory()), QStringList());
        if (AppData::instance().data_objects.active_cloud) {
            ++whole;  // the import had finished
            EXPECT_TRUE(boxes.prompt->asked.empty());
            continue;
        }
        ++missing;
        ASSERT_EQ(boxes.prompt->asked.size(), 1u);
        EXPECT_EQ(boxes.prompt->asked[0].title, "Point cloud missing");
        EXPECT_TRUE(boxes.prompt->asked[0].text.contains("Import the scans again?"));
        EXPECT_FALSE(window.importWidget()->isVisible()) << "answered No";
        // Saving it keeps the cloud's entry as the import left it.
        window.slotSaveProject();
        EXPECT_EQ(projectEntries(project), onDisk);
    }
    EXPECT_GT(missing, 0);
    std::cout << "killed imports: " << missing << " without their cloud, " << whole << " finished" << std::endl;
}

// An import killed at each exact moment at which it puts a file in place (just before each of
// its renames, its first project file's among them): the project opens in the window, and once
// it is open nothing is left of the killed import's point store nor of its saves cut short.
TEST(MainWindowImportFailure, AnImportKilledBeforeAnyOfItsRenamesLeavesNothingOnceOpen)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    int moments = 0, opened = 0, stores = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE(testing::Message() << "killed before rename " << k);
        const QString folder = dir.filePath(QString::number(k));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString project = folder + "/site.tmf";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOL_IMPORT_CHILD_PROJECT", project);
        env.insert("XOL_IMPORT_CHILD_SCAN", scan);
        env.insert("XOL_IMPORT_CHILD_KILL_AT_RENAME", QString::number(k));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainWindowImportChild.ImportsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(child.waitForFinished(240000));
        const bool killed = child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
        ASSERT_TRUE(killed || (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0))
            << child.exitStatus() << " " << child.exitCode();
        if (!killed) break;
        ++moments;
        if (!QFileInfo::exists(project)) continue;  // killed before its first project file: nothing to open
        const QString data = AppData::project_data_directory(project);
        stores += !unusableStoreFiles(data).isEmpty();

        FailureBoxes boxes{QString()};
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(window.load_project(project)) << boxes.warnings.join('\n').toStdString();
        ++opened;
        EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
        EXPECT_EQ(unusableStoreFiles(data), QStringList()) << unusableStoreFiles(data).join(' ').toStdString();
        QStringList unfinished;
        static const QRegularExpression temporary("\\.tmp\\d+_\\d+$");
        for (const QString& name : QDir(data).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name.contains(".staged-") || name.startsWith(".staging-") || temporary.match(name).hasMatch())
                unfinished << name;
        for (const QString& name : QDir(data + "/Panorama").entryList(QDir::Files | QDir::Hidden))
            if (temporary.match(name).hasMatch()) unfinished << "Panorama/" + name;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (name != "site.tmf") unfinished << name;
        EXPECT_TRUE(unfinished.isEmpty()) << unfinished.join(' ').toStdString();
    }
    EXPECT_GE(moments, 3) << "an import puts more files in place";
    EXPECT_GT(opened, 1);
    EXPECT_GT(stores, 0) << "no kill came while the import's point store was there";
    std::cout << "import kills: " << moments << " moments, " << opened << " projects opened, " << stores
              << " with point-store files left" << std::endl;
}

// The window's open of a project removes the point-store files that killed imports leave, by
// each name the program writes and with ids of every length, and keeps those an entry names:
// the store of a loaded cloud, and of a cloud kept unread whose point file is there (damaged).
TEST(MainWindowImportFailure, OpeningAProjectRemovesTheStoreFilesOfKilledImports)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString project = dir.filePath("grid.tmf");
    QString error;
    ASSERT_TRUE(makeGridTestProject(20, project, &error)) << error.toStdString();
    const QString data = AppData::project_data_directory(project);
    auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("store bytes");
    };

    // Clouds whose entries the project file names, as an import writes them at its start: the
    // ids of fresh entries (9 characters) and of entries of other projects (any length).
    const QStringList killed = {"K", "KILLED001", "killed00001", QString(32, 'Z')};
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray entries = root.value("DataObjects").toArray();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject cloud = entries[0].toObject();
    const QString loaded = cloud.value("HashId").toString();
    for (const QString& id : killed + QStringList{"DAMAGED01"}) {
        QJsonObject unread = cloud;
        unread.insert("HashId", id);
        entries.prepend(unread);  // before the loaded cloud, which stays the active one
    }
    root.insert("DataObjects", entries);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    touch(data + "/DAMAGED01.bin");

    QStringList gone, kept{loaded + ".oocbin", "DAMAGED01.oocbin", "DAMAGED01.bin", "notes.oocbin.txt"};
    for (const QString& id : killed + QStringList{"ORPHAN", loaded, "DAMAGED01"}) {
        for (const QString& folder : {"_" + id + "oocbin", "_tmp" + id}) {
            touch(data + "/" + folder + "/0_0_0.chunk");
            gone << folder;
        }
        gone << "_tmp" + id + ".oocbin";
        touch(data + "/_tmp" + id + ".oocbin");
    }
    for (const QString& id : killed + QStringList{"ORPHAN"})
        gone << id + ".oocbin";
    for (const QString& name : gone + kept)
        if (!name.startsWith('_') || name.endsWith(".oocbin")) touch(data + "/" + name);

    FailureBoxes boxes{QString()};
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(window.load_project(project)) << boxes.warnings.join('\n').toStdString();
    ASSERT_NE(AppData::instance().data_objects.active_cloud, nullptr);
    EXPECT_EQ(AppData::instance().data_objects.unreadEntries().size(), std::size_t(killed.size() + 1));
    for (const QString& name : gone)
        EXPECT_FALSE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
    EXPECT_EQ(unusableStoreFiles(data), QStringList());
}

// Escape at the crop step leaves the import unfinished: the project on disk still opens,
// offers the import again, and Yes shows the import page.
TEST(MainWindowImportFailure, EscapeAtTheCropStepLeavesAProjectThatOpens)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    const QString project = dir.filePath("escaped.tmf");
    FailureBoxes boxes(project);
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    importAndWait(window, {scan}, boxes);
    ASSERT_TRUE(boxes.errors.isEmpty()) << boxes.details.join('\n').toStdString();
    ASSERT_NE(window.currentTool(), nullptr) << "the crop step";
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QFileInfo::exists(project));

    boxes.prompt->answers = {true};
    ASSERT_TRUE(window.load_project(project));
    ASSERT_EQ(boxes.prompt->asked.size(), 1u);
    EXPECT_EQ(boxes.prompt->asked[0].title, "Point cloud missing");
    EXPECT_TRUE(window.importWidget()->isVisible()) << "Yes shows the import page";
    EXPECT_EQ(AppData::instance().projectFile(), project);
}

// A damaged side file in a project (a surface model cut in half): the project opens, the window
// names the object that could not be loaded, and the next save leaves its file as it was.
TEST(MainWindowImportFailure, ADamagedSideFileIsNamedAndNotOverwritten)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    QTemporaryDir dir;
    const QString project = dir.filePath("damaged.tmf");
    QString error;
    ASSERT_TRUE(makeTestProject(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", project, &error)) << error.toStdString();
    QString sideFile, hash;
    {
        AppData data;
        ASSERT_TRUE(data.loadProject(project));
        auto* surfaces = static_cast<SurfaceElementObject*>(
            data.data_objects.add(data.data_objects.createObject(SurfaceElementObjectType)));
        surfaces->name = "Walls";
        surfaces->modified = true;
        ASSERT_TRUE(data.saveProject());
        sideFile = surfaces->file_path(data.dataDirectory());
        hash = surfaces->hash_id();
    }
    QByteArray bytes;
    {
        QFile f(sideFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8);
        ASSERT_TRUE(f.resize(f.size() / 2));
        ASSERT_TRUE(f.seek(0));
        bytes = f.readAll();
    }

    FailureBoxes boxes{QString()};
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(window.load_project(project));
    EXPECT_NE(AppData::instance().data_objects.active_cloud, nullptr);
    EXPECT_TRUE(boxes.prompt->asked.empty());
    ASSERT_EQ(boxes.warnings.size(), 1);
    EXPECT_TRUE(boxes.warnings[0].contains("(" + hash + ")")) << boxes.warnings[0].toStdString();
    EXPECT_TRUE(boxes.warnings[0].contains("Walls") || boxes.warnings[0].contains("Surface Model"))
        << boxes.warnings[0].toStdString();
    AppData::instance().data_objects.active_cloud->modified = true;
    ASSERT_TRUE(window.slotSaveProject());
    QFile f(sideFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_TRUE(readLines(project).join('\n').contains(hash));
}
