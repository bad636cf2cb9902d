// The main window's form: the 35 actions with their texts, tooltips, shortcuts, check states
// and menus, the menu tree, the window size, the tool buttons, the projection action text and
// the compiled icons and catalogues.
#include "Widgets/MainWindowForm.h"
#include "Utils/tests/TestApp.h"

#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// One expected action. Strings use "" rather than null for "none", because the checks read the
// first character to tell whether a value is given.
struct ActionRow
{
    // The Qt object name, which is how the test finds the action in the window.
    const char* name;
    const char* text;
    const char* tooltip;  // "" = none
    const char* shortcut; // "" = none
    int check;            // -1 not checkable, 0 unchecked, 1 checked
    const char* menu;     // object name of the menu, "" = none
};

// Rows are looked up by name, so their order here does not matter; the order inside the menus is
// checked in MenuTreeTitlesAndOrder. A new action needs a row here and a higher count in the test
// below.
const ActionRow kActions[] = {
    {"mp_actionFileQuit", "Quit", "", "", -1, "mp_menuFile"},
    {"mp_actionFileCreate", "Create", "Create new project", "", -1, "mp_menuFile"},
    {"mp_actionFileLoad", "Load", "Load existing project", "", -1, "mp_menuFile"},
    {"mp_actionHelpAbout", "About", "", "", -1, "mp_menuHelp"},
    {"mp_actionEditUndo", "Undo", "Undo last modelling step", "Ctrl+Z", -1, "mp_menuEdit"},
    {"mp_actionEditRedo", "Redo", "Redo last modelling step", "Ctrl+Y", -1, "mp_menuEdit"},
    {"mp_actionViewShowScanPositions", "Show Scan-Positions", "Show / Hide Scan-Positions", "P", 1, "mp_menuView"},
    {"mp_actionViewInspect", "Inspect", "Inspect generated 3D Model", "V", 0, "mp_menuView"},
    {"mp_actionViewShowCoordSystem", "Show Coordinate System", "Show / Hide Coordinate System", "C", 1, "mp_menuView"},
    {"mp_actionEditCoordinateSystem", "Coordinate System", "Define a coordinate system for generated meshes and sketches.", "", -1, "mp_menuEdit"},
    {"mp_actionViewColorsPlanarRegions", "Highlight Regions", "Planar regions are visualized in separate colors", "F2", 0, "mp_menuViewColors"},
    {"mp_actionViewColorsTrueColors", "True Colors", "Uses point colors to colorize point cloud", "F3", 0, "mp_menuViewColors"},
    {"mp_actionViewColorsPlainWhite", "Plain White", "Plain white and shaded point cloud", "F1", 1, "mp_menuViewColors"},
    {"mp_actionViewToggleOverview", "Toggle Overview", "Zoom out / Dive into Scene", "Space", -1, "mp_menuView"},
    {"mp_actionViewFlyToNearestScanPos", "Nearest Scan-Position", "Fly to nearest Scan-Position", "N", -1, ""},
    {"mp_actionHelpShowLog", "Show Log", "Show session log or previous logs", "", -1, "mp_menuHelp"},
    {"mp_actionEditAddConstructionPlane", "Add Construction Plane", "Construct planes for modeling and measurements", "", -1, "mp_menuEdit"},
    {"mp_actionFileSaveAreaReport", "Area Report", "Create a table listing the areas of the modelled surfaces.", "", -1, "mp_menuFileExport"},
    {"mp_actionViewSetSnapshotFileName", "Set Snapshot Filename", "Set the base name of the snapshot image. Snapshots then have consecutive numbers.", "", -1, "mp_menuView"},
    {"mp_actionViewTakeSnapshot", "Take Snapshot", "Take a snapshot and store it as specified by the filename.", "F5", -1, "mp_menuView"},
    {"mp_actionViewShowPanoramaInvalidPixels", "Show Invalid Panorama Pixels", "Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.", "", 0, "mp_menuView"},
    {"mp_actionViewProjectionMode", "Projection Mode", "", "O", -1, "mp_menuView"},
    {"mp_actionViewBackfaceCulling", "Backface Culling", "Hide surfaces seen from behind", "", 1, "mp_menuView"},
    {"mp_actionFileSavePointCloud", "Point Cloud", "Save merged point cloud", "", -1, "mp_menuFileExport"},
    {"mp_actionGenerateFloorplan", "Floorplan", "Derive Floorplan from 3D model", "", -1, "mp_menuGenerate"},
    {"mp_actionGenerateSurfaceMesh", "Dense Surface Mesh", "Generate a dense surface mesh from visible point cloud", "", -1, "mp_menuGenerate"},
    {"mp_actionGenerateColoredSurfaces", "Colorize Surfaces", "Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces", "", -1, "mp_menuGenerate"},
    {"mp_actionEditLabels", "Labels", "Edit user defined labels", "", -1, "mp_menuEdit"},
    {"mp_actionFileSaveFloorPlanReport", "Living Space Report", "Save Living Space Reports from multiple Floorplans", "", -1, "mp_menuFileExport"},
    {"mp_actionEditSettings", "Settings", "Change global application settings", "", -1, "mp_menuEdit"},
    {"mp_actionGenerateAABB", "Axis aligned", "Compute an axis aligned bounding box from visible points", "", -1, "menuBounding_Box"},
    {"mp_actionGenerateOOBB", "Object oriented", "Compute an object oriented bounding box from visible points", "", -1, "menuBounding_Box"},
    {"mp_actionHelpSupport", "Support", "", "", -1, "mp_menuHelp"},
    {"mp_actionHelpUserManual", "User Manual", "Visit the user manual website", "", -1, "mp_menuHelp"},
    {"mp_actionViewColorsIntensities", "Intensities", "Uses point intensities to colorize point cloud", "F4", 0, "mp_menuViewColors"},
};

// Texts of a menu's entries ("-" for a separator, the title for a submenu).
QStringList entries(QMenu* menu)
{
    QStringList out;
    // A submenu shows up in actions() as its own menu action, whose text is the submenu's title,
    // so only separators need a case of their own.
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// GoogleTest builds a new fixture object for each test, so every test starts with a freshly set up
// window and a changed action text does not carry over to the next.
class Form : public ::testing::Test
{
protected:
    // The form is set up in the body, when the application and the window both exist.
    Form() : app(Xol::Testing::widget_app()) { ui.setupUi(&window); }
    // Declared before `window` so that it is initialised first; a QMainWindow cannot be created
    // without the application.
    QApplication* app;
    QMainWindow window;
    Ui::MainWindow ui;
};

}  // namespace

TEST_F(Form, TheThirtyFiveActions)
{
    // Only direct children of the window are taken. Separators and submenu actions belong to their
    // menus and would otherwise be in the list; the name prefix then filters what is left.
    const QList<QAction*> actions = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    int count = 0;
    for (QAction* a : actions)
        if (a->objectName().startsWith("mp_action")) ++count;
    EXPECT_EQ(count, 35);
    // The two counts work together. The window has 35 such actions and the table has 35 rows, so
    // once each row is found by its name, an action without a row would show up as a wrong count.
    ASSERT_EQ(std::size(kActions), 35u);
    for (const ActionRow& row : kActions) {
        // Adds the action's name to any failure message inside the loop, where the line number
        // alone would not tell which row failed.
        SCOPED_TRACE(row.name);
        auto* a = window.findChild<QAction*>(row.name);
        // An ASSERT, because the pointer is used right below. A missing action therefore ends the
        // test and the rows after it are not looked at.
        ASSERT_NE(a, nullptr);
        // findChild() searches the entire tree, so finding the action does not prove that the
        // window is its direct parent.
        EXPECT_EQ(a->parent(), &window);
        EXPECT_EQ(a->text(), row.text);
        // A row without a tooltip is not compared, because QAction::toolTip() falls back to a text
        // derived from the action's text when none was set. "Quit" would therefore not give an
        // empty string.
        if (*row.tooltip) EXPECT_EQ(a->toolTip(), row.tooltip);
        // An empty string makes an empty key sequence, so rows without a key also check that the
        // action has none.
        EXPECT_EQ(a->shortcut(), QKeySequence(row.shortcut));
        // One number covers two properties: -1 expects a plain action, 0 a checkable one that is
        // off, and 1 a checkable one that is on. The checked state is compared only for the last
        // two.
        EXPECT_EQ(a->isCheckable(), row.check >= 0);
        if (row.check >= 0) EXPECT_EQ(a->isChecked(), row.check == 1);
        EXPECT_TRUE(a->icon().isNull());
        QStringList menus;
        // Lists the objects the action was added to; anything that is not a menu is passed over.
        // Comparing with a list of one name also catches an action that sits in two menus.
        for (QObject* w : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(w)) menus << m->objectName();
        // Reads the first character: for "" that is the terminating zero, so the row expects the
        // action to be in no menu.
        if (*row.menu)
            EXPECT_EQ(menus, QStringList{row.menu});
        else
            EXPECT_TRUE(menus.isEmpty());
    }
}

TEST_F(Form, MenuTreeTitlesAndOrder)
{
    QStringList bar;
    // The bar holds the menu action of each top-level menu, so these texts are the menu titles
    // from left to right.
    for (QAction* a : ui.mp_menuBar->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"File", "Edit", "Generate", "View", "Help"}));
    // "Load Recent" and "Export" are submenus and appear here by title; their own contents are
    // checked in the next lines.
    EXPECT_EQ(entries(ui.mp_menuFile), (QStringList{"Create", "Load", "Load Recent", "Export", "-", "Quit"}));
    // No project is listed in a fresh form, so the separator is the submenu's only entry.
    EXPECT_EQ(entries(ui.mp_menuFileLoadRecent), (QStringList{"-"}));
    EXPECT_EQ(ui.mp_menuFileLoadRecent->toolTip(), "Load recent project");
    EXPECT_EQ(entries(ui.mp_menuFileExport), (QStringList{"Point Cloud", "Area Report", "Living Space Report"}));
    EXPECT_EQ(entries(ui.mp_menuEdit), (QStringList{"Coordinate System", "Labels", "Add Construction Plane", "-", "Undo",
                                                    "Redo", "-", "Settings"}));
    EXPECT_EQ(entries(ui.mp_menuGenerate),
              (QStringList{"Floorplan", "Colorize Surfaces", "Dense Surface Mesh", "Bounding Box"}));
    EXPECT_EQ(entries(ui.menuBounding_Box), (QStringList{"Axis aligned", "Object oriented"}));
    // "Nearest Scan-Position" is absent, in line with the empty menu in its kActions row. "Point
    // Cloud Colors" is the title of the submenu checked next.
    EXPECT_EQ(entries(ui.mp_menuView),
              (QStringList{"Point Cloud Colors", "Projection Mode", "-", "Toggle Overview", "-", "Show Scan-Positions",
                           "Show Coordinate System", "Show Invalid Panorama Pixels", "Backface Culling", "Inspect", "-",
                           "Set Snapshot Filename", "Take Snapshot"}));
    EXPECT_EQ(entries(ui.mp_menuViewColors),
              (QStringList{"Plain White", "Highlight Regions", "True Colors", "Intensities"}));
    EXPECT_EQ(entries(ui.mp_menuHelp), (QStringList{"User Manual", "Support", "Show Log", "About"}));
    // The fixture does not show the window, so this is the geometry from setting up the form: as
    // wide as the 1624 of the window, and 21 high.
    EXPECT_EQ(ui.mp_menuBar->geometry(), QRect(0, 0, 1624, 21));
}

TEST_F(Form, WindowLayoutAndToolButtons)
{
    EXPECT_EQ(window.size(), QSize(1624, 872));
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.windowTitle(), "Tessarel");
    EXPECT_EQ(window.centralWidget(), ui.centralwidget);
    EXPECT_EQ(ui.centralwidget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(ui.verticalLayout->spacing(), 5);
    EXPECT_EQ(ui.horizontalLayout_2->spacing(), 6);
    EXPECT_EQ(ui.horizontalLayout_2->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(ui.mp_gb_modelling->title(), "Modelling");
    // 16777215 is Qt's QWIDGETSIZE_MAX, the default that means no limit. The width keeps that
    // default, while the height is two less and so differs from it.
    EXPECT_EQ(ui.mp_gb_modelling->maximumSize(), QSize(16777215, 16777213));
    EXPECT_EQ(ui.mp_gb_generate->title(), "Generate");
    EXPECT_EQ(ui.mp_gb_measurement->title(), "Measurement");
    // Together with the next line this keeps the tree between 250 and 400 wide, at least 250 high
    // and without an upper limit on its height.
    EXPECT_EQ(ui.mp_app_data_tree->minimumSize(), QSize(250, 250));
    EXPECT_EQ(ui.mp_app_data_tree->maximumSize(), QSize(400, 16777215));
    // Only the width has a lower bound; a height of 0 sets none.
    EXPECT_EQ(ui.mp_frame_gl_widget->minimumSize(), QSize(250, 0));
    EXPECT_EQ(ui.mp_frame_gl_widget->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(ui.mp_frame_gl_widget->frameShadow(), QFrame::Raised);
    EXPECT_EQ(window.statusBar(), ui.mp_statusBar);

    // An expected tool button. It holds the form's own pointer rather than an object name, so
    // renaming a button in the form breaks the build here instead of failing a lookup at run time.
    struct Button
    {
        QPushButton* button;
        const char* shortcut;
        bool checkable;
    };
    const Button buttons[] = {
        {ui.mp_b_surface_add, "A", true}, {ui.mp_b_point_add, "", true}, {ui.mp_b_intersect_surface, "I", true},
        {ui.mp_b_extrude_perpendicular, "E", true}, {ui.mp_b_move_vertex, "M", true}, {ui.mp_b_edge_split, "S", true},
        // No key: "E" belongs to the extrude button.
        {ui.mp_b_modeling_elements, "", true}, {ui.mp_b_compute_sketch_from_selected_faces, "", true},
        {ui.mp_b_compute_sketch_from_mesh, "", true}, {ui.mp_b_compute_sketch_from_pointcloud, "", true},
        {ui.mp_b_measurements, "", true}, {ui.mp_b_color_code_error, "", false},
    };
    // What the twelve buttons have in common is checked in the loop; only the key and the
    // checkable flag come from the table.
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        // In Qt, setting a button's text replaces its shortcut with the mnemonic of that text, or
        // clears it. A label added after the shortcut was set would therefore show up here as well
        // as in the text check.
        EXPECT_EQ(b.button->shortcut(), QKeySequence(b.shortcut));
        EXPECT_EQ(b.button->isCheckable(), b.checkable);
        EXPECT_TRUE(b.button->text().isEmpty());
        // The buttons have no label, so the tooltip is the only place where they say in words what
        // they do.
        EXPECT_FALSE(b.button->toolTip().isEmpty());
        EXPECT_EQ(b.button->minimumSize(), QSize(100, 124));
        // Without a focus policy, clicking a tool button does not take the keyboard focus away
        // from the widget that has it.
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
    }
    // The key in brackets is part of the tooltip text and has to agree with the "A" in the table
    // above.
    EXPECT_EQ(ui.mp_b_surface_add->toolTip(), "Add new planar surface polygons (A)");
    EXPECT_EQ(ui.mp_b_color_code_error->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
}

TEST_F(Form, ProjectionActionNamesTheProjectionItSwitchesTo)
{
    QAction* a = ui.mp_actionViewProjectionMode;
    // The number describes the projection in use and the text names the other one, so 1 offers the
    // orthographic projection and 0 the perspective one.
    updateProjectionActionText(a, 1);
    EXPECT_EQ(a->text(), "Orthographic Projection");
    EXPECT_EQ(a->toolTip(), "Switch to orthographic projection");
    updateProjectionActionText(a, 0);
    EXPECT_EQ(a->text(), "Perspective Projection");
    EXPECT_EQ(a->toolTip(), "Switch to perspective projection");
    // Of the values tried here only 1 offers the orthographic projection; 2 gives the same text as
    // 0.
    updateProjectionActionText(a, 2);
    EXPECT_EQ(a->text(), "Perspective Projection");
    updateProjectionActionText(nullptr, 1);  // no action: nothing happens
}

// A plain TEST without the fixture: resources are read by path, so no window or form has to be set
// up.
TEST(FormResources, IconsAndSevenCataloguesAreCompiledIn)
{
    // Called to have the application in place; the returned pointer is not needed.
    Xol::Testing::widget_app();
    for (const char* icon : {"IconAddingSurfaces", "IconAddPoint", "IconMoveVertices", "IconSplitEdges", "IconExtrude",
                             "IconElements", "IconIntersectSurfaces", "IconDistanceMesh", "IconSketchMesh",
                             "IconSketchPointCloud", "IconSketchSelection", "IconRuler"}) {
        SCOPED_TRACE(icon);
        // The icon is looked up here with ":" and in the next line with ":/". Both spellings lead
        // to the root of the resource tree.
        EXPECT_TRUE(QFile::exists(QString(":") + icon));
        // Goes further than the existence check: the data must also decode to an image, which
        // needs a matching image format reader in Qt.
        EXPECT_FALSE(QImage(QString(":/") + icon).isNull());
    }
    // Each code is the end of a resource name, so "de" is loaded as ":/i18n_de". load() also tries
    // the name with ".qm" added.
    for (const char* code : {"de", "en", "es", "fr", "it", "ko", "zh_CN"}) {
        SCOPED_TRACE(code);
        // The translator is local and never installed, so loading a catalogue does not change the
        // texts that other tests compare.
        QTranslator translator;
        EXPECT_TRUE(translator.load(QString(":/i18n_") + code));
    }
}
