// The job panels: the overlay base (covers its parent, hidden until shown), each panel's form
// with its object names, texts, ranges and defaults, the records Ok sends, the visibility rules
// of the modes, the error-mesh panel's "Jet" colour bar and minimum text, and a screenshot of
// each panel over a window.
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"

#include "QtWidgets/LengthSpinBox.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "Widgets/ProcessingPanels.h"

#include "ui_OverlayHeightField.h"
#include "ui_OverlayMeshGeneration.h"
#include "ui_OverlayModelIntersection.h"
#include "ui_OverlayOrthoPhoto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;

namespace {

// A plain window the panels cover, shown at a fixed size.
struct PanelsHost
{
    // The window is created in the body, after widget_app, because a plain QWidget member would be
    // built before the application exists. EXPECT is used since an ASSERT cannot return from a
    // constructor.
    PanelsHost()
    {
        Xol::Testing::widget_app();
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        // A flat colour gives the screenshots an even background, against which the title's pixels
        // are told apart.
        window->setStyleSheet("background-color: rgb(40, 60, 90);");
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<QWidget> window;
};

// The five panels over one host window.
struct PanelsSet
{
    // Declared first, the host is built before the panels and destroyed after them. The panels are
    // children of its window: if the window went first, it would delete objects that are members
    // here.
    PanelsHost host;
    DialogErrorMeshComputation error{host.window.get()};
    DialogHeightField height{host.window.get()};
    DialogMeshGeneration mesh{host.window.get()};
    DialogModelIntersection intersection{host.window.get()};
    DialogOrthoPhoto ortho{host.window.get()};
};

// The text of the label in column 0 and the object name and class of the control in column 1 of
// one grid row.
struct PanelsGridRow
{
    // The position of an entry in the list given to panelsExpectGrid is its row in the grid.
    // controlClass needs the namespace, as in "Xol::LengthSpinBox", because the meta-object knows
    // the class under that name.
    const char* label;
    const char* labelText;
    const char* control;
    const char* controlClass;
};

// Checks the grid from row 0 downwards for as many rows as are given. It looks at the layout and
// not at visibility, so rows hidden by a mode are found too. A failed ASSERT ends this helper but
// not the test that called it.
void panelsExpectGrid(QWidget* form, const std::vector<PanelsGridRow>& rows)
{
    auto* grid = form->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(form->findChild<QPushButton*>(QStringLiteral("mp_b_cancel")), nullptr);
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("mp_b_cancel"))->text(), "Cancel");
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("mp_b_ok"))->text(), "Ok");
    for (int r = 0; r < int(rows.size()); ++r) {
        SCOPED_TRACE(rows[r].label);
        QLayoutItem* l = grid->itemAtPosition(r, 0);
        QLayoutItem* c = grid->itemAtPosition(r, 1);
        // A cell can be empty, or hold a spacer or layout without a widget. The lines below
        // dereference all of these.
        ASSERT_TRUE(l && l->widget() && c && c->widget());
        EXPECT_EQ(l->widget()->objectName(), rows[r].label);
        EXPECT_EQ(qobject_cast<QLabel*>(l->widget())->text(), rows[r].labelText);
        EXPECT_EQ(c->widget()->objectName(), rows[r].control);
        // inherits also accepts classes derived from the named one. The actual class name is
        // printed on failure.
        EXPECT_TRUE(c->widget()->inherits(rows[r].controlClass)) << c->widget()->metaObject()->className();
    }
}

// Collects the entries in order, so one comparison covers texts, order and count.
QStringList panelsItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// An entry without data reads as 0, so it is the values above 0 that prove the data was set.
QList<int> panelsItemData(const QComboBox* box)
{
    QList<int> data;
    for (int i = 0; i < box->count(); ++i) data << box->itemData(i).toInt();
    return data;
}

// One row of the table of length boxes: name labels a failure, and the rest is what the box must
// report. The prefix is read from the inner mp_doubleBox.
struct PanelsLengthCase
{
    const char* name;
    LengthSpinBox* box;
    const char* prefix;
    double minimum, maximum, value;
};

// Works for panels whose form has mp_b_cancel. The hidden state is recorded inside the signal
// handler, because after the click the panel would be hidden in either order.
template <class Panel>
void panelsExpectCancelHidesFirst(Panel& panel)
{
    SCOPED_TRACE(panel.titleLabel()->text().toStdString());
    // Shown first, so that the hidden state seen later must come from the click.
    panel.slotShow();
    int cancels = 0;
    bool hiddenAtCancel = false;
    // The handler refers to local variables while the panel lives on after this function, so the
    // connection has to be cut before returning.
    QMetaObject::Connection c = QObject::connect(&panel, &Panel::signalCancel, [&] {
        ++cancels;
        hiddenAtCancel = panel.isHidden();
    });
    panel.form().mp_b_cancel->click();
    QObject::disconnect(c);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(hiddenAtCancel);
}

}  // namespace

// Uses the mesh panel as the example for behaviour that the overlay base provides, and takes it
// from hidden through shown and resized back to hidden.
TEST(ProcessingPanels, OverlayCoversItsParentOnlyWhileShown)
{
    PanelsHost host;
    DialogMeshGeneration panel(host.window.get());
    EXPECT_TRUE(panel.isHidden());
    // The overlay is a child inside the host window and not a window of its own.
    EXPECT_FALSE(panel.isWindow());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_MouseTracking));
    // Without a system background Qt does not fill the panel before painting, so the view beneath
    // stays visible.
    EXPECT_TRUE(panel.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_EQ(panel.backgroundWidget()->objectName(), "mp_widgetBackground");
    // The colour comes from the palette, which varies with the desktop style, so the expected
    // sheet is built from it. An alpha of 128 out of 255 is about half transparent. The selector
    // names the background widget, so child widgets do not take the colour.
    const QColor w = panel.backgroundWidget()->palette().color(QPalette::Window);
    EXPECT_EQ(panel.styleSheet(), QString("QWidget#mp_widgetBackground{ background-color: rgba(%1,%2,%3,128); }")
                                      .arg(w.red())
                                      .arg(w.green())
                                      .arg(w.blue()));
    QLabel* title = panel.titleLabel();
    EXPECT_EQ(title->text(), "Mesh Generation");
    EXPECT_EQ(title->font().pointSize(), 18);
    EXPECT_EQ(title->minimumWidth(), 350);
    EXPECT_EQ(title->minimumHeight(), 34);
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);

    // Hidden: a resize of the viewer leaves the panel's size alone.
    const QSize before = panel.size();
    panel.slotParentResized();
    EXPECT_EQ(panel.size(), before);
    panel.slotShow();
    EXPECT_TRUE(panel.isVisible());
    // The position is in the parent's coordinates, so (0, 0) is the window's top left corner.
    EXPECT_EQ(panel.geometry(), QRect(QPoint(0, 0), host.window->size()));
    host.window->resize(1200, 760);
    // Lets the resize events be handled before the slot reads the new size.
    QTest::qWait(20);
    panel.slotParentResized();
    EXPECT_EQ(panel.size(), QSize(1200, 760));
    panel.slotHide();
    EXPECT_TRUE(panel.isHidden());
}

// Reads texts, ranges and defaults from panels that were never shown, so none of them may depend
// on slotShow.
TEST(ProcessingPanels, FormsHaveTheirRowsTextsRangesAndDefaults)
{
    PanelsSet set;
    PanelsHost& host = set.host;
    DialogHeightField& height = set.height;
    DialogMeshGeneration& mesh = set.mesh;
    DialogModelIntersection& intersection = set.intersection;
    DialogOrthoPhoto& ortho = set.ortho;
    EXPECT_EQ(height.titleLabel()->text(), "Height field computation");
    EXPECT_EQ(intersection.titleLabel()->text(), "Model Intersection");
    EXPECT_EQ(ortho.titleLabel()->text(), "Point projection");
    // Equal minimum and maximum fix the content's height.
    EXPECT_EQ(height.contentWidget()->minimumHeight(), 300);
    EXPECT_EQ(height.contentWidget()->maximumHeight(), 300);

    // The tracing direction row has to be in the grid although the starting mode hides it.
    panelsExpectGrid(height.formWidget(), {{"label", "Create", "mp_cb_mode", "QComboBox"},
                                           {"mp_l_ortho_resolution", "Sampling size", "mp_sb_sampling_size",
                                            "Xol::LengthSpinBox"},
                                           {"mp_l_tracing_direction_label", "Tracing direction",
                                            "mp_cb_tracing_direction", "QComboBox"}});
    panelsExpectGrid(mesh.formWidget(), {{"mp_l_target_edge_length", "Target edge length",
                                          "mp_sb_target_edge_length", "Xol::LengthSpinBox"}});
    panelsExpectGrid(intersection.formWidget(), {{"label_2", "Project to", "mp_cb_project_to", "QComboBox"}});
    panelsExpectGrid(ortho.formWidget(), {{"label", "Create", "mp_cb_mode", "QComboBox"},
                                          {"label_2", "Project to", "mp_cb_project_to", "QComboBox"},
                                          {"mp_l_coloring", "Coloring", "mp_cb_coloring", "QComboBox"},
                                          {"mp_l_ortho_resolution", "Resolution", "mp_sb_ortho_resolution",
                                           "QSpinBox"},
                                          {"mp_l_point_density", "Point density", "mp_sb_point_density",
                                           "Xol::LengthSpinBox"}});

    // The order of the entries is part of the contract, because the records carry m_mode and
    // m_tracing_direction as plain numbers: choosing entry 1 sends 1. Reordering them would change
    // what a record means.
    EXPECT_EQ(panelsItems(height.form().mp_cb_mode), QStringList({"Points", "Surface", "Volume"}));
    EXPECT_EQ(panelsItems(height.form().mp_cb_tracing_direction), QStringList({"Front and Back", "Front", "Back"}));
    EXPECT_EQ(height.form().mp_cb_mode->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(height.form().mp_cb_mode->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(mesh.form().mp_sb_target_edge_length->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(panelsItems(intersection.form().mp_cb_project_to), QStringList({"Base Plane", "Cut Plane"}));
    // The data equal the entry positions, so m_project_to is 1 for "Cut Plane" whichever of the
    // two is read.
    EXPECT_EQ(panelsItemData(intersection.form().mp_cb_project_to), QList<int>({0, 1}));
    EXPECT_EQ(intersection.form().mp_cb_project_to->toolTip(),
              "Define the 3D location of the projection plane. It can be the selected base plane or plane used to "
              "cut the model.");
    EXPECT_EQ(panelsItems(ortho.form().mp_cb_mode), QStringList({"Orthophoto", "2D Point Samples", "2D Lines"}));
    EXPECT_EQ(panelsItems(ortho.form().mp_cb_project_to),
              QStringList({"Base Plane", "Lower Boundary", "Middle", "Upper Boundary"}));
    EXPECT_EQ(panelsItemData(ortho.form().mp_cb_project_to), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(ortho.form().mp_cb_project_to->toolTip(),
              "Define the 3D location of the projection plane. It can be the selected base plane or the lower or "
              "upper bound.");
    EXPECT_EQ(panelsItems(ortho.form().mp_cb_coloring), QStringList({"True Colors", "Intensities"}));
    // The default and its tooltip belong together: 1000 millimeters divided by 500 pixels are 2
    // millimeters a pixel.
    QSpinBox* resolution = ortho.form().mp_sb_ortho_resolution;
    EXPECT_EQ(resolution->minimum(), 1);
    EXPECT_EQ(resolution->maximum(), 1000);
    EXPECT_EQ(resolution->value(), 500);
    EXPECT_EQ(resolution->suffix(), " pixel per meter");
    EXPECT_EQ(resolution->toolTip(), "At 500 pixel per meter each pixel has a size of 2 by 2 millimeters");

    DialogErrorMeshComputation& error = set.error;
    // The boxes have the same checks but different ranges, so they share a table.
    const PanelsLengthCase boxes[] = {
        {"error maximum", error.maximumBox(), "Max: ", 0.001, 1.0, 0.1},
        {"sampling size", height.form().mp_sb_sampling_size, "1 sample per ", 0.01, 100.0, 0.1},
        {"target edge length", mesh.form().mp_sb_target_edge_length, "", 0.001, 1.0, 0.005},
        {"point density", ortho.form().mp_sb_point_density, "1 point per ", 0.001, 1.0, 0.005},
    };
    for (const PanelsLengthCase& c : boxes) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.box->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(c.box->maximum(), c.maximum);
        EXPECT_DOUBLE_EQ(c.box->value(), c.value);
        // Three decimals are needed for the smallest steps used here. With two, a default of 0.005
        // or a minimum of 0.001 could not be kept.
        EXPECT_EQ(c.box->mp_doubleBox->decimals(), 3);
        EXPECT_EQ(c.box->mp_doubleBox->prefix(), c.prefix);
    }

    // The records of untouched panels are the defaults.
    EXPECT_EQ(height.config().m_mode, 0);
    EXPECT_EQ(height.config().m_tracing_direction, 0);
    EXPECT_DOUBLE_EQ(height.config().m_sampling_size, 0.1);
    EXPECT_DOUBLE_EQ(mesh.config().m_target_edge_length, 0.005);
    EXPECT_EQ(intersection.config().m_project_to, 0);
    const DialogOrthoPhoto::OrthoConfig o = ortho.config();
    EXPECT_EQ(o.m_mode, 0);
    EXPECT_DOUBLE_EQ(o.m_pixel_size, 0.002);
    EXPECT_DOUBLE_EQ(o.m_point_density, 0.005);
    EXPECT_EQ(o.m_project_to, 0);
    EXPECT_EQ(o.m_coloring, 0);
}

// Ok sends the record of the controls and leaves the panel up; Cancel hides it, then reports.
TEST(ProcessingPanels, OkSendsTheRecordAndCancelHidesFirst)
{
    // The height field panel goes through the full path with a shown panel and a real mouse event.
    // The other panels stay hidden and use click(), which does not need a visible button.
    PanelsSet set;
    PanelsHost& host = set.host;
    DialogHeightField& height = set.height;
    DialogMeshGeneration& mesh = set.mesh;
    DialogModelIntersection& intersection = set.intersection;
    DialogOrthoPhoto& ortho = set.ortho;

    height.slotShow();
    height.form().mp_cb_mode->setCurrentIndex(1);
    // The tracing direction is set while mode 1 hides its row, and the record must still contain
    // 2.
    height.form().mp_cb_tracing_direction->setCurrentIndex(2);  // sent in every mode
    height.form().mp_sb_sampling_size->setValue(0.25);
    DialogHeightField::HeightFieldConfig heightRecord;
    int heightCount = 0;
    // The record is copied inside the handler, since the reference need not outlive the signal.
    QObject::connect(&height, &DialogHeightField::signalConfigSelected,
                     [&](const DialogHeightField::HeightFieldConfig& c) { heightRecord = c, ++heightCount; });
    QTest::mouseClick(height.form().mp_b_ok, Qt::LeftButton);
    // An exact count, as a button connected twice would send the record twice.
    ASSERT_EQ(heightCount, 1);
    EXPECT_EQ(heightRecord.m_mode, 1);
    EXPECT_EQ(heightRecord.m_tracing_direction, 2);
    EXPECT_DOUBLE_EQ(heightRecord.m_sampling_size, 0.25);
    EXPECT_TRUE(height.isVisible());

    DialogMeshGeneration::MeshGenerationConfig meshRecord;
    QObject::connect(&mesh, &DialogMeshGeneration::signalConfigSelected,
                     [&](const DialogMeshGeneration::MeshGenerationConfig& c) { meshRecord = c; });
    // 0.015 differs from the default 0.005, so the record must come from the box and not from a
    // fresh config.
    mesh.setTargetEdgeLength(0.015);
    mesh.form().mp_b_ok->click();
    EXPECT_DOUBLE_EQ(meshRecord.m_target_edge_length, 0.015);
    // Out of range values are clamped by the box.
    mesh.setTargetEdgeLength(5.0);
    // The range is 0.001 to 1, so 5.0 ends at its top and the 0.0 below at its bottom.
    EXPECT_DOUBLE_EQ(mesh.config().m_target_edge_length, 1.0);
    mesh.setTargetEdgeLength(0.0);
    EXPECT_DOUBLE_EQ(mesh.config().m_target_edge_length, 0.001);

    DialogModelIntersection::ModelIntersectionConfig cut;
    QObject::connect(&intersection, &DialogModelIntersection::signalConfigSelected,
                     [&](const DialogModelIntersection::ModelIntersectionConfig& c) { cut = c; });
    intersection.form().mp_cb_project_to->setCurrentIndex(1);
    intersection.form().mp_b_ok->click();
    EXPECT_EQ(cut.m_project_to, 1);

    DialogOrthoPhoto::OrthoConfig photo;
    QObject::connect(&ortho, &DialogOrthoPhoto::signalConfigSelected,
                     [&](const DialogOrthoPhoto::OrthoConfig& c) { photo = c; });
    // Mode 2 hides the coloring row, yet the record is expected to carry the chosen coloring 1 all
    // the same.
    ortho.form().mp_cb_mode->setCurrentIndex(2);
    ortho.form().mp_cb_project_to->setCurrentIndex(3);
    ortho.form().mp_cb_coloring->setCurrentIndex(1);
    ortho.form().mp_sb_point_density->setValue(0.02);
    ortho.form().mp_b_ok->click();
    EXPECT_EQ(photo.m_mode, 2);
    EXPECT_EQ(photo.m_project_to, 3);
    EXPECT_EQ(photo.m_coloring, 1);
    EXPECT_DOUBLE_EQ(photo.m_point_density, 0.02);

    // Cancel: the panel is hidden already when signalCancel arrives.
    panelsExpectCancelHidesFirst(height);
    panelsExpectCancelHidesFirst(mesh);
    panelsExpectCancelHidesFirst(intersection);
    panelsExpectCancelHidesFirst(ortho);
}

// The pixel size is the inverse of the resolution, whose box clamps to 1 .. 1000.
TEST(ProcessingPanels, OrthoPixelSizeIsTheInverseOfTheResolution)
{
    PanelsHost host;
    DialogOrthoPhoto ortho(host.window.get());
    // typed is what is put into the box and pixel what must come out. 1000 gives 1 / 1000 = 0.001.
    // 0 is raised to 1 and gives 1.0, and 2000 is lowered to 1000, so the division never sees a
    // zero.
    const struct
    {
        int typed;
        double pixel;
    } cases[] = {{1, 1.0}, {500, 0.002}, {1000, 0.001}, {0, 1.0}, {2000, 0.001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ortho.form().mp_sb_ortho_resolution->setValue(c.typed);
        EXPECT_DOUBLE_EQ(ortho.config().m_pixel_size, c.pixel);
    }
}

// Rows by mode: resolution only for ortho photos, colouring only there and only with
// intensities, point density for the two sketch modes.
TEST(ProcessingPanels, OrthoModesShowTheirRows)
{
    PanelsHost host;
    DialogOrthoPhoto ortho(host.window.get());
    // isVisible is true for a control only while its panel is shown, so the checks below need this
    // call.
    ortho.slotShow();
    Ui::OverlayOrthoPhoto& f = ortho.form();
    // The table crosses modes with intensities. The third row turns intensities on in mode 1,
    // where coloring must stay hidden all the same.
    const struct
    {
        int mode;
        bool intensities;
        bool coloring, resolution, density;
        const char* tip;
    } cases[] = {
        {0, true, true, true, false,
         "Create a colored orthographic image of the region enclosed by the selected planes."},
        {0, false, false, true, false,
         "Create a colored orthographic image of the region enclosed by the selected planes."},
        {1, true, false, false, true,
         "Collect the points enclosed by the selected planes and compactly store them as 2D sample points."},
        {2, true, false, false, true, "Trace the points enclosed by the selected planes and compute 2D polylines."},
        {2, false, false, false, true, "Trace the points enclosed by the selected planes and compute 2D polylines."},
    };
    // The cases run on one panel in sequence, so every row also tests the change from the one
    // before it. Mode and intensities are both set each time, and nothing is carried over from an
    // earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " intensities " << c.intensities);
        f.mp_cb_mode->setCurrentIndex(c.mode);
        ortho.setHasIntensities(c.intensities);
        EXPECT_EQ(f.mp_cb_coloring->isVisible(), c.coloring);
        // A label must follow its control, or the form would show a caption with nothing beside
        // it.
        EXPECT_EQ(f.mp_l_coloring->isVisible(), c.coloring);
        EXPECT_EQ(f.mp_sb_ortho_resolution->isVisible(), c.resolution);
        EXPECT_EQ(f.mp_l_ortho_resolution->isVisible(), c.resolution);
        EXPECT_EQ(f.mp_sb_point_density->isVisible(), c.density);
        EXPECT_EQ(f.mp_l_point_density->isVisible(), c.density);
        EXPECT_EQ(f.mp_cb_mode->toolTip(), c.tip);
    }
    // Without intensities a chosen "Intensities" goes back to "True Colors".
    f.mp_cb_mode->setCurrentIndex(0);
    // Intensities are switched on before the entry is chosen, so that "Intensities" is a valid
    // choice until the next call takes it away.
    ortho.setHasIntensities(true);
    f.mp_cb_coloring->setCurrentIndex(1);
    ortho.setHasIntensities(false);
    // Otherwise the record would go on asking for intensities the data no longer have.
    EXPECT_EQ(f.mp_cb_coloring->currentIndex(), 0);
    EXPECT_EQ(ortho.config().m_coloring, 0);
    EXPECT_FALSE(ortho.hasIntensities());
}

TEST(ProcessingPanels, HeightFieldShowsTheTracingDirectionOnlyForVolumes)
{
    PanelsHost host;
    DialogHeightField height(host.window.get());
    height.slotShow();
    Ui::OverlayHeightField& f = height.form();
    // The first entry is chosen without any change of index, so the row and the tooltip must be
    // right from the start and not just after a change.
    EXPECT_FALSE(f.mp_cb_tracing_direction->isVisible());
    EXPECT_EQ(f.mp_cb_mode->toolTip(), "Create sample points lying on the surface near the selected polygon");
    // Starts with mode 2 because the box already stands at 0, and a combo box reports only real
    // changes. Going down to 0 then also tests that the row is hidden again.
    const struct
    {
        int mode;
        bool tracing;
        const char* tip;
    } cases[] = {
        {2, true,
         "Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the "
         "surface close to the selected polygon"},
        {1, false, "Create a mesh approximating the surface close to the selected polygon"},
        {0, false, "Create sample points lying on the surface near the selected polygon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        f.mp_cb_mode->setCurrentIndex(c.mode);
        EXPECT_EQ(f.mp_cb_tracing_direction->isVisible(), c.tracing);
        EXPECT_EQ(f.mp_l_tracing_direction_label->isVisible(), c.tracing);
        EXPECT_EQ(f.mp_cb_mode->toolTip(), c.tip);
    }
}

// The minimum field names minus the maximum in the current unit; the bar runs through "Jet"
// over the central column's width, redrawn also while the panel is hidden.
TEST(ProcessingPanels, ErrorMeshPanelLabelsTheRangeAndDrawsTheJetBar)
{
    PanelsHost host;
    DialogErrorMeshComputation panel(host.window.get());
    EXPECT_EQ(panel.titleLabel()->text(), "Visualize Point-to-Mesh Distances");
    EXPECT_EQ(panel.contentWidget()->minimumHeight(), 150);
    EXPECT_EQ(panel.contentWidget()->maximumHeight(), 150);
    EXPECT_EQ(panel.zeroLabel()->text(), "0 m");
    // The minimum is derived from the maximum and cannot be typed. The default maximum of 0.1
    // gives "-0.100" with three decimals.
    EXPECT_TRUE(panel.minimumField()->isReadOnly());
    EXPECT_EQ(panel.minimumField()->text(), "Min: -0.100 m");
    panel.maximumBox()->setValue(0.25);
    // The text must follow a new maximum at once, without Ok or a new show.
    EXPECT_EQ(panel.minimumField()->text(), "Min: -0.250 m");
    EXPECT_DOUBLE_EQ(panel.maximumDistance(), 0.25);
    // One fixed width for the two fields and the two buttons keeps them lined up.
    for (QWidget* w : std::initializer_list<QWidget*>{panel.maximumBox(), panel.minimumField(), panel.cancelButton(),
                                                      panel.computeButton()}) {
        EXPECT_EQ(w->minimumWidth(), 200);
        EXPECT_EQ(w->maximumWidth(), 200);
    }
    EXPECT_EQ(panel.computeButton()->text(), "Compute");
    EXPECT_EQ(panel.cancelButton()->text(), "Cancel");
    // Out of range maxima are clamped.
    panel.maximumBox()->setValue(7.0);
    // As the maximum cannot fall below 0.001, the range from minus to plus the maximum is never
    // empty.
    EXPECT_DOUBLE_EQ(panel.maximumDistance(), 1.0);
    panel.maximumBox()->setValue(0.0);
    EXPECT_DOUBLE_EQ(panel.maximumDistance(), 0.001);

    panel.slotShow();
    // The column gets its final width only when the layout has run. The slot is called afterwards
    // so that the bar is drawn for that width.
    QTest::qWait(20);
    panel.slotParentResized();
    const int w = panel.centralColumn()->geometry().width();
    // The samples below are quarters of the width, so the bar must be wide enough to keep them
    // well apart.
    ASSERT_GT(w, 100);
    const QImage bar = panel.colorBarLabel()->pixmap().toImage();
    ASSERT_EQ(bar.size(), QSize(w, 25));
    // With the range 0 to w - 1 a pixel column is its own value. For w = 600 the columns checked
    // are 0, 150, 300, 450 and 599.
    const ColorCoderHeatmap jet("Jet", 0.0f, float(w - 1));
    for (const int x : {0, w / 4, w / 2, (3 * w) / 4, w - 1}) {
        SCOPED_TRACE(x);
        const Vec3uc c = jet.color_rgb8(float(x));
        // Row 12 is the middle of the 25 rows.
        EXPECT_EQ(bar.pixel(x, 12), qRgb(c[0], c[1], c[2]));
    }
    // Fixed colours, which do not rely on the colour coder used as reference above. The corners
    // lie in the first and the last row, so the bar must also fill its full height.
    EXPECT_EQ(bar.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bar.pixel(w - 1, 24), qRgb(255, 0, 0));

    // Hidden: the bar is redrawn but the panel keeps its size.
    panel.slotHide();
    // Emptied first, so that a pixmap found later can come only from a redraw.
    panel.colorBarLabel()->clear();
    const QSize kept = panel.size();
    host.window->resize(700, 500);
    panel.slotParentResized();
    EXPECT_EQ(panel.size(), kept);
    EXPECT_FALSE(panel.colorBarLabel()->pixmap().isNull());

    // Cancel hides.
    panel.slotShow();
    panel.cancelButton()->click();
    EXPECT_TRUE(panel.isHidden());
}

// Besides saving the pictures, this checks in each one that the title was really drawn.
TEST(ProcessingPanels, ScreenshotsOfTheFivePanels)
{
    PanelsSet set;
    PanelsHost& host = set.host;
    // Mode 2 brings the tracing direction row into the picture, which the starting mode would
    // leave out.
    set.height.form().mp_cb_mode->setCurrentIndex(2);
    // Pointers to the shared base are enough, as the loop uses nothing that is special to one
    // panel.
    const std::pair<AppDialogBase*, const char*> panels[] = {{&set.error, "panel_error_mesh.png"},
                                                             {&set.height, "panel_height_field.png"},
                                                             {&set.mesh, "panel_mesh_generation.png"},
                                                             {&set.intersection, "panel_model_intersection.png"},
                                                             {&set.ortho, "panel_ortho_photo.png"}};
    for (const auto& [panel, file] : panels) {
        SCOPED_TRACE(file);
        panel->slotShow();
        QTest::qWait(30);
        // Grabbing the window draws its children too, so the half transparent panel appears over
        // the window's colour.
        const QImage shot = host.window->grab().toImage();
        ASSERT_TRUE(shot.save(widgetTestOutputDir() + "/" + file));
        // The title is drawn in the middle of the window: its row differs from the corner.
        const QRect title = panel->titleLabel()->geometry().translated(panel->titleLabel()->parentWidget()->mapTo(
            host.window.get(), QPoint(0, 0)));
        // The title's rectangle was moved from its parent's coordinates to those of the window. It
        // must lie inside the picture, because the loop below reads pixels from it.
        ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(title));
        // Counts the pixels on the title's middle row that differ from the one at (2, 2), which
        // shows bare background. More than 10 is a low bar for a title at least 350 pixels wide,
        // so it does not depend on the font.
        int inked = 0;
        for (int x = title.left(); x < title.right(); ++x)
            if (shot.pixel(x, title.center().y()) != shot.pixel(2, 2)) ++inked;
        EXPECT_GT(inked, 10);
        // Hidden again, so that the panels do not pile up in the next picture.
        panel->slotHide();
    }
}
