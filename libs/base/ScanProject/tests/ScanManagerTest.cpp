// The scan manager with a real scan tree: loading through the show column with its loading
// indicator and status colours, coalesced notifications, moveable dimming, level of detail,
// group geo tags, the context-menu table and ungrouping, and a screenshot of the tree.

#include "Data/DataUi.h"
#include "Data/DrawableData.h"
#include "Data/RenderObjectFactory.h"
#include "PointCloud/PointData.h"
#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <semaphore>

using namespace Xol;

namespace {

// Counts what the scans ask of their render sets.
struct RenderCalls
{
    // Atomic, so that calls are counted correctly whichever thread they come from.
    std::atomic<int> uploads{0};
    std::atomic<int> updates{0};
};
// Global because the factory creates the render sets out of the tests' reach. It outlives a single
// test, so SetUp resets both counters.
RenderCalls g_calls;

// Stands in for a real render set: it needs no OpenGL context, draws nothing and reports success
// for each request.
class CountingSet : public RenderObjectBase
{
public:
    explicit CountingSet(DrawableData* element) : RenderObjectBase(element) {}
    bool uploadGL(const VariantEntryMap*) override
    {
        ++g_calls.uploads;
        return true;
    }
    // Requests with another code are accepted but not counted, so the update counter stands for
    // code 0 alone.
    bool updateGLPart(int code) override
    {
        if (code == 0)
            ++g_calls.updates;
        return true;
    }
};

// Holds the manager's only pool thread until released, so that a scan stays "loading".
class Gate : public QRunnable
{
public:
    // The pool deletes the gate after its run, but the semaphore belongs to the test. It must
    // therefore be released, and the gate must have finished with it, before it goes out of scope.
    explicit Gate(std::binary_semaphore& s) : m_s(s) { setAutoDelete(true); }
    void run() override { m_s.acquire(); }

private:
    std::binary_semaphore& m_s;
};

// Answers at once with a preset value, so no dialog blocks the test, and keeps each question for
// later checks. The preset answer is No until a test changes it.
class RecordingPrompt : public UserPrompt
{
public:
    bool ask_yes_no(const YesNoQuestion& question) override
    {
        questions.push_back(question);
        return answer;
    }
    std::vector<YesNoQuestion> questions;
    bool answer = false;
};

// Separators appear as "-", so a comparison covers the layout of the menu as well as its texts.
std::vector<std::string> menu_texts(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

bool has_entry(const QMenu& menu, const std::string& text)
{
    const auto texts = menu_texts(menu);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Matches the whole text, including any count in it, and returns null if there is no such entry.
// Callers trigger the result directly, so the text must be right.
QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class ScanManagerWithFixture : public ::testing::Test
{
protected:
    // The application has to exist before any widget is made. The factory entry is set before the
    // project, so that scans made from it get counting render sets.
    void SetUp() override
    {
        ASSERT_NE(Testing::widget_app(), nullptr);
        g_calls.uploads = 0;
        g_calls.updates = 0;
        RenderObjectFactoryTable::instance().set(ScanDataEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<CountingSet>(static_cast<DrawableData*>(item));
        });
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(fixture_.write(dir_.path()));
        project_ = std::make_shared<ScanProjectData>();
        ASSERT_TRUE(project_->load_project(fixture_.projectJson.toStdString()));
        tree_ = std::make_unique<ScanExplorerTreeWidget>();
        manager_ = std::make_unique<ScanPtrVec>();
        // The spacing is set before the project, so it is in place before any scan can start to
        // load.
        manager_->set_spacing(0.004f);
        manager_->set_project(project_, tree_.get());
    }
    void TearDown() override
    {
        // The manager was given a plain pointer to the tree, so it is released first. The factory
        // entry is cleared at the end, so that later tests do not inherit it.
        manager_.reset();
        tree_.reset();
        RenderObjectFactoryTable::instance().set(ScanDataEntry, {});
    }
    // Searches all scan leaves below the root, at any depth, and returns null when the item is
    // gone. It searches anew on each call, so it also works after the tree has been rebuilt.
    GroupTreeItemBase* item(int id) const
    {
        QList<QTreeWidgetItem*> leaves;
        tree_->scanItemsOf(tree_->rootItem(), leaves);
        for (QTreeWidgetItem* leaf : leaves)
            if (static_cast<GroupTreeItemBase*>(leaf)->id() == id)
                return static_cast<GroupTreeItemBase*>(leaf);
        return nullptr;
    }
    // Column 0 holds the name, whose colour shows the load state. The id must belong to an
    // existing item, as the result of the search is used unchecked.
    QColor foreground(int id) const { return item(id)->foreground(0).color(); }

    QTemporaryDir dir_;
    RegistrationProjectFixture fixture_;
    std::shared_ptr<ScanProjectData> project_;
    std::unique_ptr<ScanExplorerTreeWidget> tree_;
    std::unique_ptr<ScanPtrVec> manager_;
};

}  // namespace

TEST(ScanManagerRules, LodCellSizeUsesStrictThresholds)
{
    // A value exactly on a threshold takes the smaller cell: 800 gives 10 and not 14, 600 gives 4
    // and not 10, and 300 gives 2, while 300.001 already gives 4.
    const std::pair<double, float> cases[] = {{850.0, 14.0f}, {800.0, 10.0f}, {600.5, 10.0f}, {600.0, 4.0f},
                                              {300.001, 4.0f}, {300.0, 2.0f}, {0.0, 2.0f}};
    for (const auto& [d, cell] : cases)
        EXPECT_EQ(ScanPtrVec::lod_cell_size_for_extent(d), cell) << d;
}

TEST(ScanManagerRules, ColourIsThePastelOfTheIdWithItsHueStepped)
{
    const auto& pastel = ColorPalette::instance().m_pastelColors;
    // The palette stores bytes, so they are scaled to 0..1 before the conversion. Index 0 of the
    // result is the hue, 1 the saturation and 2 the lightness.
    const auto hsl_of = [&](int k) {
        const Vec3uc c = pastel[k];
        return rgb_to_hsl(Vec3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f));
    };
    const Vec3f c0 = ScanPtrVec::scan_color(0);
    EXPECT_NEAR(c0[0], hsl_of(0)[0], 1e-6);
    EXPECT_EQ(c0[1], 1.0f);
    EXPECT_NEAR(c0[2], hsl_of(0)[2], 1e-6);
    // Id 9 takes pastel 1 with the hue moved on by 0.05 and wrapped at 1, so a hue of 0.97 would
    // become 0.02. The saturation is 1 whatever the pastel has.
    const Vec3f c9 = ScanPtrVec::scan_color(9);
    EXPECT_NEAR(c9[0], std::fmod(hsl_of(1)[0] + 0.05f, 1.0f), 1e-6);
    EXPECT_EQ(c9[1], 1.0f);
    EXPECT_NEAR(c9[2], hsl_of(1)[2], 1e-6);
}

TEST_F(ScanManagerWithFixture, ListsEveryPositionUnloadedAndGrey)
{
    ASSERT_EQ(manager_->size(), 2u);
    EXPECT_EQ(tree_->columnCount(), 3);
    // The tree shows the position's name up to the first underscore, not the full name.
    EXPECT_EQ(item(0)->text(0), QString(RegistrationProjectFixture::kPos1).section('_', 0, 0));
    EXPECT_EQ(foreground(0), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(foreground(1), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_TRUE(manager_->scan_by_id(0)->m_hasTrajectory);
    EXPECT_FALSE(manager_->scan_by_id(1)->m_hasTrajectory);
    // Several tests rely on this single thread: one waiting Gate is enough to hold back every
    // load.
    EXPECT_EQ(manager_->pool()->maxThreadCount(), 1);
}

TEST_F(ScanManagerWithFixture, CheckingShowLoadsWithIndicatorThenColoursTheScan)
{
    std::binary_semaphore gate(0);
    // Started before the box is checked, so the gate takes the only thread and the loader waits in
    // the queue behind it.
    manager_->pool()->start(new Gate(gate));
    QSignalSpy loaded(manager_.get(), &ScanPtrVec::signalScanLoaded);
    QSignalSpy shown(manager_.get(), &ScanPtrVec::signalShowChanged);
    // The plain name without the indicator, kept to compare with the changing text of column 0.
    const QString name = item(0)->m_name;

    QElapsedTimer clock;
    clock.start();
    // Column 1 is the show column. Checking it marks the scan as shown and starts the indicator at
    // once, but the text does not change yet.
    item(0)->setCheckState(1, Qt::Checked);
    EXPECT_TRUE(manager_->scan_by_id(0)->m_shown);
    EXPECT_TRUE(item(0)->isLoadingIndicatorRunning());
    EXPECT_EQ(item(0)->text(0), name);
    const QStringList& frames = GroupTreeItemBase::loadingFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(0)->text(0) != name; }, 2000));
    const qint64 first = clock.elapsed();
    // The first frame appears after a delay of about half a second. The lower bound sits a little
    // below that to allow for timer tolerance.
    EXPECT_GE(first, 450);
    EXPECT_EQ(item(0)->text(0), name + "   " + frames[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(0)->text(0).endsWith(frames[1]); }, 2000));
    // Measured from the first frame, so this is the pause between two frames and does not include
    // the initial delay.
    EXPECT_GE(clock.elapsed() - first, 650);
    EXPECT_EQ(foreground(0), QColor(0x7F, 0x7F, 0x7F));

    gate.release();
    // Waiting this way keeps the event loop running, which timers and results from the pool thread
    // need in order to reach the manager.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 30000));
    Scan* scan = manager_->scan_by_id(0);
    ASSERT_TRUE(scan->holds_cloud());
    EXPECT_TRUE(scan->m_loaded);
    // The indicator's frame must be gone from the text, leaving exactly the name that was there
    // before the load.
    EXPECT_EQ(item(0)->text(0), name);
    EXPECT_FALSE(item(0)->isLoadingIndicatorRunning());
    EXPECT_EQ(foreground(0), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_GT(scan->m_radius, 0.0);
    EXPECT_NE(scan->m_radius, 1.0);
    const Vec3f expected = ScanPtrVec::scan_color(0);
    EXPECT_EQ(scan->m_color, expected);
    EXPECT_EQ(scan->render_record().colorHSL, expected);
    // The render record points to the scan's own cloud, not to a copy of its points.
    EXPECT_EQ(scan->render_record().cloud, scan->cloud()->cloud);
    EXPECT_FALSE(scan->m_trajectorySamples.empty());  // the fixture's scan has a trajectory file
    EXPECT_GE(g_calls.uploads.load(), 2);              // unload, then the new cloud
    EXPECT_GT(g_calls.updates.load(), 0);
    // The show signal is delayed and may arrive after the scan is loaded, so it is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 2000));
}

TEST_F(ScanManagerWithFixture, UncheckingDuringALoadStopsTheIndicatorAndTheScanStaysUnshown)
{
    std::binary_semaphore gate(0);
    manager_->pool()->start(new Gate(gate));
    QSignalSpy loaded(manager_.get(), &ScanPtrVec::signalScanLoaded);
    item(0)->setCheckState(1, Qt::Checked);
    // Both changes happen before the event loop runs and while the loader is still queued, so the
    // scan is unchecked long before its result arrives.
    item(0)->setCheckState(1, Qt::Unchecked);
    EXPECT_FALSE(item(0)->isLoadingIndicatorRunning());
    EXPECT_EQ(item(0)->text(0), item(0)->m_name);
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 30000));
    // Unchecking does not cancel the load. The cloud is still delivered and kept, but its arrival
    // must not switch the scan back to shown.
    EXPECT_TRUE(manager_->scan_by_id(0)->holds_cloud());
    EXPECT_FALSE(manager_->scan_by_id(0)->m_shown);
    EXPECT_EQ(item(0)->checkState(1), Qt::Unchecked);
}

TEST_F(ScanManagerWithFixture, APositionWithoutReadablePointsEndsUnloadedAndGrey)
{
    QSignalSpy loaded(manager_.get(), &ScanPtrVec::signalScanLoaded);
    item(1)->setCheckState(1, Qt::Checked);
    // The loaded signal also comes when the load fails, so code waiting for it does not hang. The
    // state of the scan has to be asked separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 30000));
    Scan* scan = manager_->scan_by_id(1);
    EXPECT_FALSE(scan->holds_cloud());
    EXPECT_FALSE(scan->m_loaded);
    // The radius comes from the loader's empty result, which uses 1.0 when there is no cloud.
    EXPECT_EQ(scan->m_radius, 1.0);
    EXPECT_EQ(foreground(1), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(item(1)->text(0), item(1)->m_name);
}

TEST_F(ScanManagerWithFixture, DeletingAnItemWhileItsIndicatorRunsIsSafe)
{
    std::binary_semaphore gate(0);
    manager_->pool()->start(new Gate(gate));
    QSignalSpy loaded(manager_.get(), &ScanPtrVec::signalScanLoaded);
    item(0)->setCheckState(1, Qt::Checked);
    // Deleting a tree item also takes it out of the tree, so item(0) would return null from here
    // on. The remaining checks ask the manager, whose scan outlives the item.
    delete item(0);
    QTest::qWait(1400);  // two indicator steps would have run
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 30000));
    EXPECT_TRUE(manager_->scan_by_id(0)->holds_cloud());
}

TEST_F(ScanManagerWithFixture, BadIdsWarnAndChangeNothing)
{
    LogLines warnings(-1);
    EXPECT_EQ(manager_->scan_by_id(7), nullptr);
    // An index out of range gives null without a message. The three expected lines come from the
    // id lookup above and the two slot calls below.
    EXPECT_EQ(manager_->scan_at(-1), nullptr);
    manager_->slotCheckboxChanged(1, 7, true);
    manager_->slotSetIsShow(-3, true);
    EXPECT_EQ(warnings.lines, (std::vector<std::string>{"Unable to get scan with id 7", "Unable to get scan with id 7",
                                                        "Unable to get scan with id -3"}));
}

TEST_F(ScanManagerWithFixture, BurstOfShowRequestsGivesOneSignalAfterTheLast)
{
    QSignalSpy shown(manager_.get(), &ScanPtrVec::signalShowChanged);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            QTest::qWait(40);
        // Invoked by name through the meta-object. Sender and receiver share a thread, so the slot
        // runs at once and the time taken next lies after the request.
        QMetaObject::invokeMethod(manager_.get(), "slotEmitShowChangedSoon");
        last = clock.elapsed();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 2000));
    // Requests at about 0, 40 and 80 ms must give a signal no earlier than 230 ms, because the
    // waiting time starts again with each request.
    EXPECT_GE(clock.elapsed() - last, 150);
    // Waits longer than one delay, so that a second signal from the earlier requests would show up
    // in the count.
    QTest::qWait(300);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(ScanManagerWithFixture, AMoveableScanDimsTheOthers)
{
    QSignalSpy moved(manager_.get(), &ScanPtrVec::signalMoveablesChanged);
    manager_->slotSetIsMoveable(0, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.count() == 1; }, 2000));
    // The moveable scan keeps full saturation and gets the highlight, which also reaches its
    // render record as the blend value. The other scan drops to a saturation of 0.1 and gets no
    // highlight.
    EXPECT_EQ(manager_->scan_by_id(0)->m_color[1], 1.0f);
    EXPECT_EQ(manager_->scan_by_id(0)->m_moveHighlight, 0.8f);
    EXPECT_EQ(manager_->scan_by_id(1)->m_color[1], 0.1f);
    EXPECT_EQ(manager_->scan_by_id(1)->m_moveHighlight, 0.0f);
    EXPECT_EQ(manager_->scan_by_id(0)->render_record().colorBlend, 0.8f);

    manager_->slotSetIsMoveable(0, false);
    // The spy keeps its first entry, so the second change brings the count to 2. With no moveable
    // scan left, both scans return to full saturation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.count() == 2; }, 2000));
    for (int id : {0, 1}) {
        EXPECT_EQ(manager_->scan_by_id(id)->m_color[1], 1.0f);
        EXPECT_EQ(manager_->scan_by_id(id)->m_moveHighlight, 0.0f);
    }
}

TEST_F(ScanManagerWithFixture, LevelOfDetailGoesOnAboveFifteenMillionShownPoints)
{
    // Builds a loader result by hand, with a cloud of the given size and no useful coordinates,
    // since the switch depends on the number of points.
    const auto result_with = [](int id, std::size_t n) {
        SplatCloudLoaderResult r;
        r.scanId = id;
        r.radius = 1.0;
        r.cloud = std::make_shared<PointData>();
        r.cloud->request_points();
        r.cloud->resize(n);
        return r;
    };
    // Shown scans only: check the items without starting loaders.
    const QSignalBlocker block(tree_.get());
    // Blocking the tree's signals does not keep the check states from changing, so both scans
    // count as shown although no load starts.
    item(0)->setCheckState(1, Qt::Checked);
    item(1)->setCheckState(1, Qt::Checked);
    // Together the two results hold exactly 15,000,000 points, which is not above the limit, so
    // the level of detail stays off.
    QMetaObject::invokeMethod(manager_.get(), "slotScanLoaderFinished", Q_ARG(QVariant, QVariant::fromValue(result_with(0, 15000000))));
    QMetaObject::invokeMethod(manager_.get(), "slotScanLoaderFinished", Q_ARG(QVariant, QVariant::fromValue(result_with(1, 0))));
    EXPECT_FALSE(manager_->scan_by_id(0)->m_lodEnabled);
    EXPECT_FALSE(manager_->scan_by_id(1)->render_record().levelOfDetail);
    // A new result replaces the empty cloud of scan 1 with a single point. The sum is now
    // 15,000,001, and the switch goes on for both scans, not just the large one.
    QMetaObject::invokeMethod(manager_.get(), "slotScanLoaderFinished", Q_ARG(QVariant, QVariant::fromValue(result_with(1, 1))));
    EXPECT_TRUE(manager_->scan_by_id(0)->m_lodEnabled);
    EXPECT_TRUE(manager_->scan_by_id(1)->render_record().levelOfDetail);
    // An unshown scan does not count.
    item(1)->setCheckState(1, Qt::Unchecked);
    // The tree's signals are still blocked, so the manager does not hear of the unchecking and has
    // to be told to count again. The sum falls back to 15,000,000.
    QMetaObject::invokeMethod(manager_.get(), "slotUpdateLODEnable");
    EXPECT_FALSE(manager_->scan_by_id(0)->m_lodEnabled);
}

TEST_F(ScanManagerWithFixture, ScreenshotOfLoadedLoadingAndUnloadedScans)
{
    // A third position so that the tree shows all three states.
    auto third = std::make_shared<ScanProjectData::ScanPos>(*project_->scanPositions[1]);
    third->header.set_string("name", "Pos3");
    third->header.set_string("hash", "Ij90Kl12");
    // Has to happen before the new manager gets the project below, since the tree items are made
    // at that point.
    project_->scanPositions.push_back(third);
    tree_ = std::make_unique<ScanExplorerTreeWidget>();
    manager_ = std::make_unique<ScanPtrVec>();
    manager_->set_spacing(0.004f);
    manager_->set_project(project_, tree_.get());
    QPalette palette = tree_->palette();
    // The background value 48 lies outside both colour tests used later, so background pixels
    // count neither as white nor as grey.
    palette.setColor(QPalette::Base, QColor(0x30, 0x30, 0x30));
    tree_->setPalette(palette);
    tree_->resize(360, 160);
    tree_->expandAll();

    QSignalSpy loaded(manager_.get(), &ScanPtrVec::signalScanLoaded);
    item(0)->setCheckState(1, Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 30000));
    // The gate is made after scan 0 has finished, because it blocks the only thread and would have
    // held back that load too.
    std::binary_semaphore gate(0);
    manager_->pool()->start(new Gate(gate));
    item(1)->setCheckState(1, Qt::Checked);
    // Waits for the first frame, so that the picture shows the indicator and not just the bare
    // name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(1)->text(0) != item(1)->m_name; }, 2000));
    EXPECT_TRUE(item(1)->text(0).endsWith(GroupTreeItemBase::loadingFrames()[0]));

    tree_->show();
    // Lets the pending layout and paint events run before the tree is captured.
    QApplication::processEvents();
    // The checks below read this image in memory. The saved file is for people to look at.
    const QImage image = tree_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/scan-tree.png"));

    // Text pixels of each row's name: near white for the loaded scan, grey for the others.
    const auto count = [&](int id, auto predicate) {
        // The item's rectangle is relative to the viewport, while the image covers the whole
        // widget with its header and frame, so it is moved by the viewport's position.
        const QRect r = tree_->visualItemRect(item(id)).translated(tree_->viewport()->pos());
        int n = 0;
        // Only the name column is scanned, so check boxes in the other columns cannot add pixels
        // of either colour.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.left() + tree_->columnWidth(0) && x < image.width(); ++x)
                n += predicate(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto white = [](const QColor& c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    const auto grey = [](const QColor& c) {
        // Accepts channel values from 116 to 138. Smoothed letter edges blend with the background
        // and fall outside, so mostly the cores of the strokes count.
        return std::abs(c.red() - 0x7F) < 12 && std::abs(c.green() - 0x7F) < 12 && std::abs(c.blue() - 0x7F) < 12;
    };
    EXPECT_GT(count(0, white), 10);
    EXPECT_GT(count(1, grey), 10);
    EXPECT_GT(count(2, grey), 10);
    EXPECT_EQ(count(1, white), 0);
    EXPECT_EQ(count(2, white), 0);
    // The loading row is wider: its name is followed by the indicator frame.
    const auto rightmost = [&](int id) {
        const QRect r = tree_->visualItemRect(item(id)).translated(tree_->viewport()->pos());
        // Stays at -1 when the row has no grey pixel at all, which keeps such a row from looking
        // wide.
        int right = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.left() + tree_->columnWidth(0) && x < image.width(); ++x)
                if (grey(QColor(image.pixel(x, y))))
                    right = std::max(right, x);
        return right;
    };
    EXPECT_GT(rightmost(1), rightmost(2) + 5);
    gate.release();
    // The gate refers to the semaphore in this function, so the pool must be idle before the
    // function returns.
    manager_->pool()->waitForDone();
}

// --- group geo tags, the menu table and ungrouping on a project made in memory -------------

namespace {

// Makes positions S0, S1 and so on without any files. Each has exactly one panorama, so the
// panorama counts in the menu texts equal the number of selected scans.
std::shared_ptr<ScanProjectData> menu_project(int positions)
{
    auto p = std::make_shared<ScanProjectData>();
    for (int i = 0; i < positions; ++i) {
        auto pos = std::make_shared<ScanProjectData::ScanPos>();
        pos->header.set_string("name", "S" + std::to_string(i));
        pos->header.set_string("hash", "H" + std::to_string(i));
        pos->panoramicImages.push_back(std::make_shared<ScanProjectData::PanoramicImage>());
        p->scanPositions.push_back(pos);
    }
    return p;
}

// The same id serves as the group's id, the tag's id and its name, so tag_uuids can tell later
// which tags are left.
void add_group_tag(ScanProjectData& p, const std::vector<std::string>& hierarchy, const std::string& uuid)
{
    auto group = std::make_shared<ScanProjectData::GroupGeoTag>();
    group->header.set_string_vector("groupHierarchy", hierarchy);
    group->header.set_string("uuid", uuid);
    group->geoTag = std::make_shared<GeoTag>();
    group->geoTag->header.set_string("uuid", uuid);
    group->geoTag->header.set_string("name", uuid);
    p.groupGeoTags.push_back(group);
}

std::vector<std::string> tag_uuids(const ScanProjectData& p)
{
    std::vector<std::string> uuids;
    for (const auto& g : p.groupGeoTags) {
        std::string u;
        g->header.get_string("uuid", u);
        uuids.push_back(u);
    }
    return uuids;
}

// The set-up builds a nested group, an empty group and ungrouped scans, so that the menu can be
// tried on each kind of item. The manager is declared after the tree and so is destroyed before
// it.
class ScanMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Testing::widget_app(), nullptr);
        project_ = menu_project(5);
        tree_ = std::make_unique<ScanExplorerTreeWidget>();
        manager_ = std::make_unique<ScanPtrVec>();
        manager_->set_project(project_, tree_.get());
        // Scene / A {S0, S1, B {S2}}, C {}, S3, S4
        a_ = tree_->createGroup(nullptr, "A");
        b_ = tree_->createGroup(a_, "B");
        c_ = tree_->createGroup(nullptr, "C");
        tree_->regroupItems({leaf(0), leaf(1)}, a_);
        tree_->regroupItems({leaf(2)}, b_);
        tree_->resize(300, 600);
        // Items in collapsed groups have no visible rectangle, so the groups must be open for at()
        // to give a point on the row.
        tree_->expandAll();
        prompt_ = std::make_shared<RecordingPrompt>();
        // Keeps the prompt that was set before, so that TearDown can put it back for the tests
        // that follow.
        previous_ = set_user_prompt(prompt_);
    }
    void TearDown() override { set_user_prompt(previous_); }
    QTreeWidgetItem* leaf(int id) const
    {
        QList<QTreeWidgetItem*> leaves;
        tree_->scanItemsOf(tree_->rootItem(), leaves);
        for (QTreeWidgetItem* l : leaves)
            if (static_cast<GroupTreeItemBase*>(l)->id() == id)
                return l;
        return nullptr;
    }
    QPoint at(QTreeWidgetItem* item) const { return tree_->visualItemRect(item).center(); }
    // A point just above the lower edge of the viewport. The tree was made 600 high so that its
    // few rows end above it.
    QPoint empty() const { return QPoint(5, tree_->viewport()->height() - 3); }
    // Replaces the selection first, because the entries depend on both the item under the cursor
    // and the selected items. The caller owns the menu, and its actions live as long as it does.
    std::unique_ptr<QMenu> menu(QPoint pos, const QList<QTreeWidgetItem*>& selection)
    {
        tree_->clearSelection();
        for (QTreeWidgetItem* item : selection)
            item->setSelected(true);
        return manager_->createPopupMenu(pos);
    }

    std::shared_ptr<ScanProjectData> project_;
    std::unique_ptr<ScanExplorerTreeWidget> tree_;
    std::unique_ptr<ScanPtrVec> manager_;
    // Plain pointers to items owned by the tree. They are valid until the group is dissolved or
    // the tree is destroyed.
    GroupTreeItemBase* a_ = nullptr;
    GroupTreeItemBase* b_ = nullptr;
    GroupTreeItemBase* c_ = nullptr;
    std::shared_ptr<RecordingPrompt> prompt_;
    std::shared_ptr<UserPrompt> previous_;
};

}  // namespace

TEST_F(ScanMenu, EntriesFollowTheirConditions)
{
    // Empty space with nothing selected: a new group below the root and the check pairs.
    {
        auto m = menu(empty(), {});
        ASSERT_EQ(tree_->itemAt(empty()), nullptr);
        EXPECT_EQ(menu_texts(*m), (std::vector<std::string>{"New group", "-", "Select Show", "Unselect Show", "-",
                                                            "Select Move", "Unselect Move", "-"}));
        // Building the menu on empty space must not select anything as a side effect, not even the
        // root.
        EXPECT_TRUE(tree_->selectedItems().isEmpty());
    }
    struct Case
    {
        const char* what;
        // Cursor and selection are functions, so the items are looked up when the case runs and
        // not when the table is built.
        std::function<QTreeWidgetItem*()> cursor;
        std::function<QList<QTreeWidgetItem*>()> selection;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Scan counts include nested groups: A holds scans 0 and 1 directly and 2 through B, hence
    // "Delete 3 Scan(s)", and the root counts all 5.
    const std::vector<Case> cases = {
        {"two scans of different groups", [&] { return leaf(3); }, [&] { return QList<QTreeWidgetItem*>{leaf(0), leaf(3)}; },
         {"New group", "Cut", "Unload", "Save 2 Scan(s) to new project", "Delete 2 Scan(s)"},
         {"Add 2 scan(s) to new group", "Rename", "Ungroup"}},
        {"two scans of one group", [&] { return leaf(0); }, [&] { return QList<QTreeWidgetItem*>{leaf(0), leaf(1)}; },
         {"Add 2 scan(s) to new group"}, {"New group"}},
        {"a group with scans", [&] { return a_; }, [&] { return QList<QTreeWidgetItem*>{a_}; },
         {"Rename", "New group", "Ungroup", "Auto align group", "Save Group to new project", "Delete 3 Scan(s)"},
         {"Unload", "Evaluate KyxT Vis-Result"}},
        {"a group without scans", [&] { return c_; }, [&] { return QList<QTreeWidgetItem*>{c_}; },
         {"Rename", "Ungroup"}, {"Save Group to new project", "Unload"}},
        {"the root", [&] { return tree_->rootItem(); }, [&] { return QList<QTreeWidgetItem*>{tree_->rootItem()}; },
         {"New group", "Save Group to new project", "Delete 5 Scan(s)"}, {"Rename", "Ungroup"}},
        {"masking inactive", [&] { return leaf(3); }, [&] { return QList<QTreeWidgetItem*>{leaf(3)}; },
         {"Unload"}, {"Clear deletion mask(s) of 1 panorama(s)", "Split trajectory"}},
    };
    for (const Case& c : cases) {
        auto m = menu(at(c.cursor()), c.selection());
        for (const auto& text : c.present)
            EXPECT_TRUE(has_entry(*m, text)) << c.what << ": " << text;
        for (const auto& text : c.absent)
            EXPECT_FALSE(has_entry(*m, text)) << c.what << ": " << text;
    }

    // Masks: only the two clear entries without a copied mask, all four with one.
    manager_->slotPanoramaMaskingActiveChanged(true);
    {
        auto m = menu(at(leaf(3)), {leaf(3), leaf(4)});
        EXPECT_TRUE(has_entry(*m, "Clear deletion mask(s) of 2 panorama(s)"));
        EXPECT_TRUE(has_entry(*m, "Clear blur mask(s) of 2 panorama(s)"));
        EXPECT_FALSE(has_entry(*m, "Paste deletion mask into 2 panorama(s)"));
    }
    // The mask is a plain int here, since the test checks just the paste entries and the signal's
    // arguments, not the content of the mask.
    manager_->setCopiedMask(std::make_shared<int>(1));
    {
        auto m = menu(at(leaf(3)), {leaf(3)});
        const auto texts = menu_texts(*m);
        const std::vector<std::string> tail(texts.end() - 4, texts.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"Paste deletion mask into 1 panorama(s)", "Paste blur mask into 1 panorama(s)",
                                                  "Clear deletion mask(s) of 1 panorama(s)", "Clear blur mask(s) of 1 panorama(s)"}));
        QSignalSpy spy(manager_.get(), &ScanPtrVec::signalApplyPanoramaMask);
        // Triggering runs the connected code directly, so the signal can be checked on the next
        // line without waiting.
        entry(*m, "Paste blur mask into 1 panorama(s)")->trigger();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<std::vector<int>>(), std::vector<int>{3});
        EXPECT_TRUE(spy.at(0).at(1).toBool());
        EXPECT_EQ(spy.at(0).at(2).value<BinaryStencil::StatusBit>(), BinaryStencil::Blur);
    }

    // The visual-delta check looks at the headers of the group's scans.
    project_->scanPositions[2]->header.set_string("KyxTG2VisDeltaPose", "x");
    // The same group lacked this entry in the table above. The header is set on scan 2, which lies
    // in B, so the search must go down into nested groups.
    EXPECT_TRUE(has_entry(*menu(at(a_), {a_}), "Evaluate KyxT Vis-Result"));
    // Hidden move column: no auto align and no move pair.
    tree_->setColumnHidden(2, true);
    {
        auto m = menu(at(a_), {a_});
        EXPECT_FALSE(has_entry(*m, "Auto align group"));
        EXPECT_FALSE(has_entry(*m, "Select Move"));
    }
}

TEST_F(ScanMenu, ActionsEmitWithTheirScanIds)
{
    QSignalSpy deleted(manager_.get(), &ScanPtrVec::signalDeleteScans);
    auto m = menu(at(a_), {a_});
    // The ids arrive in tree order and include scan 2 from the nested group.
    entry(*m, "Delete 3 Scan(s)")->trigger();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<std::vector<int>>(), (std::vector<int>{0, 1, 2}));

    // Unload unchecks both columns of the selected scans.
    leaf(3)->setCheckState(1, Qt::Checked);
    leaf(3)->setCheckState(2, Qt::Checked);
    auto unload = menu(at(leaf(3)), {leaf(3)});
    entry(*unload, "Unload")->trigger();
    // Both columns were checked before, so this shows that one action clears show and move
    // together.
    EXPECT_EQ(leaf(3)->checkState(1), Qt::Unchecked);
    EXPECT_EQ(leaf(3)->checkState(2), Qt::Unchecked);

    // Select Show checks everything in the selected group.
    auto select = menu(at(a_), {a_});
    entry(*select, "Select Show")->trigger();
    // The action reaches scan 2 inside B but leaves scan 4, which lies outside the selected group,
    // as it was.
    EXPECT_EQ(leaf(0)->checkState(1), Qt::Checked);
    EXPECT_EQ(leaf(2)->checkState(1), Qt::Checked);
    EXPECT_EQ(leaf(4)->checkState(1), Qt::Unchecked);
    // Checking the show boxes has queued loads that this test does not need. This drops those that
    // have not started yet.
    manager_->pool()->clear();
}

TEST_F(ScanMenu, UngroupAsksOnlyForTopGroupsWithGeoTags)
{
    add_group_tag(*project_, {"A"}, "t0");
    add_group_tag(*project_, {"A"}, "t1");
    add_group_tag(*project_, {"A", "B"}, "t2");

    // A nested group never asks; dissolving it still removes its own tag.
    manager_->slotUngroupGroups({b_});
    EXPECT_TRUE(prompt_->questions.empty());
    // The scan moves up to the parent group and not to the root, and A's own two tags are
    // untouched.
    EXPECT_EQ(leaf(2)->parent(), a_);
    EXPECT_EQ(tag_uuids(*project_), (std::vector<std::string>{"t0", "t1"}));

    // No keeps everything.
    prompt_->answer = false;
    manager_->slotUngroupGroups({a_});
    // The count in the question is 2 because B's tag is already gone. After the answer No, both
    // the group and its tags must still be there.
    ASSERT_EQ(prompt_->questions.size(), 1u);
    EXPECT_EQ(prompt_->questions[0].title, "Delete Group Geo Tags");
    EXPECT_EQ(prompt_->questions[0].text,
              "This will permanently delete 2 group geo tag(s).\n\nDo you really want to proceed?");
    EXPECT_FALSE(prompt_->questions[0].default_yes);
    EXPECT_TRUE(prompt_->questions[0].warning);
    EXPECT_EQ(a_->parent(), tree_->rootItem());
    EXPECT_EQ(project_->groupGeoTags.size(), 2u);

    // Yes dissolves the group and deletes its tags.
    prompt_->answer = true;
    manager_->slotUngroupGroups({a_});
    // The prompt keeps its earlier question, so 2 means that exactly one more was asked. The item
    // a_ is not used again after its group has been dissolved.
    EXPECT_EQ(prompt_->questions.size(), 2u);
    EXPECT_EQ(leaf(0)->parent(), tree_->rootItem());
    EXPECT_TRUE(project_->groupGeoTags.empty());

    // An empty list goes straight to the tree.
    manager_->slotUngroupGroups({});
    EXPECT_EQ(prompt_->questions.size(), 2u);
}

TEST_F(ScanMenu, RemovedGroupDeletesExactlyItsTagsAndRenamesRewriteTheRest)
{
    // Tags 2 and 5 belong to X and the other five to Y. The two are apart on purpose: once index 2
    // is removed, t5 moves to index 4, so deleting by the old positions would hit the wrong tag.
    for (int k = 0; k < 7; ++k)
        add_group_tag(*project_, k == 2 || k == 5 ? std::vector<std::string>{"X"} : std::vector<std::string>{"Y"},
                      "t" + std::to_string(k));
    // An empty new hierarchy means that the group is gone, so its tags are deleted. The call
    // further down gives a new hierarchy, and the tags are rewritten instead.
    manager_->slotUpdateGroupGeoTags({"X"}, {});
    EXPECT_EQ(tag_uuids(*project_), (std::vector<std::string>{"t0", "t1", "t3", "t4", "t6"}));
    manager_->slotUpdateGroupGeoTags({"Y"}, {"Z", "W"});
    std::vector<std::string> h;
    // Index 4 is the last of the five tags left, t6, so the rewriting must have reached the end of
    // the list.
    ASSERT_TRUE(project_->groupGeoTags[4]->header.get_string_vector("groupHierarchy", h));
    EXPECT_EQ(h, (std::vector<std::string>{"Z", "W"}));
}
