// The get-started page (layout, recent links with escaped file URLs, show and resize rules) and
// the about box.
#include "Widgets/AboutBox.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/MainWindowForm.h"
#include "Widgets/QIdControls.h"
#include "Utils/tests/TestApp.h"

#include "Data/RecentFiles.h"
#include "XolBuildInfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Makes a real file, since set_files drops paths that do not exist. The absolute path returned is
// the form in which a clicked link must come back.
QString touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("{}");
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

TEST(GetStartedWidgetTest, FormLayoutAndDescriptions)
{
    // Qt needs the application object before the first widget is built.
    Xol::Testing::widget_app();
    RecentFiles recent;
    QWidget area;
    GetStartedWidget page(&recent, &area);
    // isHidden reads the page's own flag. isVisible would be false here anyway, because the parent
    // is not shown.
    EXPECT_TRUE(page.isHidden());
    auto* column = page.findChild<QWidget*>("widget");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->minimumWidth(), 450);
    EXPECT_EQ(column->maximumWidth(), 450);
    for (const char* name : {"mp_b_create", "mp_b_load"}) {
        auto* b = page.findChild<QIdPushButtonImage*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->minimumSize(), QSize(100, 100));
        EXPECT_EQ(b->maximumSize(), QSize(100, 100));
        EXPECT_EQ(b->id(), -1);
        // A resource that cannot be loaded gives a null pixmap of width 0.
        EXPECT_EQ(b->pixmap().width(), 100) << "icon resource missing: " << name;
    }
    EXPECT_EQ(page.create_button(), page.findChild<QWidget*>("mp_b_create"));
    EXPECT_EQ(page.load_button(), page.findChild<QWidget*>("mp_b_load"));
    auto* headline = page.findChild<QLabel*>("mp_label_headline");
    EXPECT_EQ(headline->text(), "Get Started");
    EXPECT_EQ(headline->font().pointSize(), 24);

    page.set_descriptions("Create a new <b>thing</b>.", "Go back.");
    for (const char* name : {"mp_te_create", "mp_te_load"}) {
        auto* te = page.findChild<QTextEdit*>(name);
        EXPECT_EQ(te->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(te->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(te->isReadOnly());
        EXPECT_EQ(te->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_EQ(te->height(), 100);
    }
    // The bold tags must be gone from the plain text, which shows that the description was read as
    // mark-up and not printed as typed.
    const QString plain = page.findChild<QTextEdit*>("mp_te_create")->toPlainText();
    EXPECT_TRUE(plain.startsWith("Create")) << plain.toStdString();
    EXPECT_TRUE(plain.endsWith("Create a new thing.")) << plain.toStdString();
    EXPECT_TRUE(GetStartedWidget::description_html("H", "T").startsWith(
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">"));
}

// The two names are awkward on purpose. "house.final.tmf" may lose only its last suffix, and the
// other holds characters with a meaning in HTML and in URLs.
TEST(GetStartedWidgetTest, RecentLinksEscapedAndRoundTripped)
{
    Xol::Testing::widget_app();
    QTemporaryDir dir;
    const QString twoDots = touch(dir.filePath("house.final.tmf"));
    const QString odd = touch(dir.filePath("a & b <c> \"#1\".tmf"));
    RecentFiles recent;
    QWidget area;
    area.resize(800, 600);
    GetStartedWidget page(&recent, &area);

    // Empty list: neither heading nor rule.
    page.update_recent_files();
    EXPECT_TRUE(page.recent_files_text().isEmpty());

    recent.set_files({twoDots, odd, dir.filePath("gone.tmf")});
    // set_files keeps existing files only; a file removed later is still listed.
    recent.files << dir.filePath("removed.later.tmf");
    page.update_recent_files();
    const QString text = page.recent_files_text();
    EXPECT_TRUE(text.startsWith("<hr><span style=\"font-size:16pt;\">Recent files</span><ul>"));
    EXPECT_TRUE(text.contains(">house.final</a>")) << text.toStdString();
    // Below the short name stands the full path, which has to be escaped as well.
    EXPECT_TRUE(text.contains("<span style=\"font-size:10pt;\">" + twoDots.toHtmlEscaped() + "</span>"));
    EXPECT_TRUE(text.contains(">removed.later</a>"));
    EXPECT_FALSE(text.contains("<c>"));   // names never become mark-up
    EXPECT_TRUE(text.contains("a &amp; b &lt;c&gt; &quot;#1&quot;</a>"));

    // Each link comes back as the absolute path, unchanged.
    QSignalSpy spy(&page, &GetStartedWidget::signalOpenRecent);
    auto* label = page.findChild<QLabel*>("mp_l_recent_files");
    for (const QString& path : {twoDots, odd}) {
        // Emits the label's own signal in place of a mouse click. Full encoding turns "#" into
        // "%23"; left bare, it would start a URL fragment and cut the path short.
        emit label->linkActivated(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        // takeLast needs a non-empty list. It also removes the entry, so the next path starts with
        // an empty spy.
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.takeLast()[0].toString(), path);
    }
}

// Goes through hidden, shown and hidden again on one page. The parent is shown first, since a
// child counts as visible only when its parents are.
TEST(GetStartedWidgetTest, ShowFitsTheParentAndHiddenResizesNothing)
{
    Xol::Testing::widget_app();
    RecentFiles recent;
    QWidget area;
    area.resize(640, 480);
    area.show();
    GetStartedWidget page(&recent, &area);
    const QSize hiddenSize = page.size();
    area.resize(700, 500);
    // While the page is hidden this slot leaves its size alone, so the 700 x 500 expected below
    // can come only from slotShow, which reads the parent's size at that moment.
    page.slotParentResized();
    EXPECT_EQ(page.size(), hiddenSize);
    page.slotShow();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.size(), QSize(700, 500));
    area.resize(720, 520);
    page.slotParentResized();
    EXPECT_EQ(page.size(), QSize(720, 520));
    page.slotHide();
    EXPECT_FALSE(page.isVisible());
}

// Checks the texts first and then the finished message box, including labels inside it that Qt
// creates itself.
TEST(AboutBoxTest, HeadingIconDateAndLabels)
{
    Xol::Testing::widget_app();
    EXPECT_EQ(aboutHeading(), "<h2>Tessarel v4.2.0</h2>");
    // The build time in the fixed format, whatever the locale.
    const QLocale saved;
    // The default locale is shared by the whole process, so it is put back before the first check
    // on the result. German writes dates in another order, so a locale-dependent format would show
    // up.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString time = aboutBuildTime();
    QLocale::setDefault(saved);
    // The macro separates date and time with a "T", where the box shows a blank.
    QString expected = QStringLiteral(XOL_BUILD_TIME);
    expected.replace('T', ' ');
    EXPECT_EQ(time, expected);
    EXPECT_TRUE(aboutInformativeText().startsWith("<br>Created: " + expected + "<br><br>Revision: " +
                                                  XOL_SOURCE_REVISION + "<br><br>"));

    QWidget parent;
    // Declared after its parent, the box is destroyed first and takes itself off the parent's
    // child list. In the other order the parent would delete it and the pointer would delete it
    // again.
    std::unique_ptr<QMessageBox> box(createAboutBox(&parent));
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_EQ(box->text(), "<h2>Tessarel v4.2.0</h2>");
    EXPECT_EQ(box->textFormat(), Qt::RichText);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->iconPixmap().size(), QSize(196, 196));
    // This and the two names looked up below are object names from inside QMessageBox. They are no
    // public interface, so the asserts report it if a Qt release renames them.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pointSize(), 16);
    EXPECT_EQ(label->font().weight(), QFont::Bold);
    auto* icon = box->findChild<QLabel*>("qt_msgboxex_icon_label");
    ASSERT_NE(icon, nullptr);
    // A minimum height on the icon label keeps the layout from squeezing the 196-pixel picture.
    EXPECT_GE(icon->minimumHeight(), 180);
    auto* info = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->minimumWidth(), 360);
}

// Fills a bare main window from the form and runs setupToolButtonImages on it, so no other part of
// the application is needed.
TEST(ToolButtonImagesTest, EveryButtonGetsItsIconCaptionAndSize)
{
    Xol::Testing::widget_app();
    QMainWindow window;
    Ui::MainWindow form;
    form.setupUi(&window);
    setupToolButtonImages(form);
    // Pairs each button with the caption it must show. A button added to the tool panel needs a
    // row here to be covered.
    const std::pair<QIdPushButtonImage*, const char*> rows[] = {
        {form.mp_b_surface_add, "Add Surface"}, {form.mp_b_point_add, "Add Points"},
        {form.mp_b_move_vertex, "Move Vertex"}, {form.mp_b_edge_split, "Split Edge"},
        {form.mp_b_extrude_perpendicular, "Extrude"}, {form.mp_b_modeling_elements, "Elements"},
        {form.mp_b_intersect_surface, "Intersect"}, {form.mp_b_color_code_error, "Visualize Error"},
        {form.mp_b_compute_sketch_from_mesh, "Surface Intersection"},
        {form.mp_b_compute_sketch_from_pointcloud, "Point Projection"},
        {form.mp_b_compute_sketch_from_selected_faces, "Surface Projection"}, {form.mp_b_measurements, "Measure"},
    };
    for (const auto& [button, caption] : rows) {
        // Names the button in a failure message, as all rows share the same checks.
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->caption(), caption);
        EXPECT_EQ(button->pixmap().width(), 130);   // the icon resource was found
        // Equal minimum and maximum sizes fix the button, so a layout cannot stretch it away from
        // its 130-pixel picture.
        EXPECT_EQ(button->minimumSize(), QSize(130, 90));
        EXPECT_EQ(button->maximumSize(), QSize(130, 90));
        // The icon sits inside its 36-pixel border: the left edge stays transparent.
        EXPECT_EQ(button->pixmap().toImage().pixelColor(2, 30).alpha(), 0);
    }
    // Leaves 30 pixels beyond the 90-pixel height of a button.
    EXPECT_EQ(form.mp_gb_modelling->minimumHeight(), 120);
}
