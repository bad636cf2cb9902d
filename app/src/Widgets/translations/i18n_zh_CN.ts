<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Cleanup</name>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="26"/>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="27"/>
        <location filename="../HudWidgetCleanup.cpp" line="31"/>
        <location filename="../HudWidgetCleanup.cpp" line="35"/>
        <location filename="../HudWidgetCleanup.cpp" line="42"/>
        <location filename="../HudWidgetCleanup.cpp" line="53"/>
        <location filename="../HudWidgetCleanup.cpp" line="56"/>
        <source>Hold to unselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="29"/>
        <source>Select points within the sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="30"/>
        <location filename="../HudWidgetCleanup.cpp" line="38"/>
        <location filename="../HudWidgetCleanup.cpp" line="52"/>
        <source>Change radius of sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="32"/>
        <source>Move plane back and forth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="34"/>
        <source>Select points behind plane (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="37"/>
        <source>Pick some points to define a plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="40"/>
        <source>Extrude the base polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="41"/>
        <source>Accept selection (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="44"/>
        <source>Move base polygon back and forth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="45"/>
        <source>Accept first offset (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="47"/>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="50"/>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="55"/>
        <source>Pick flat regions to select points</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <location filename="../DialogStartScreen.ui" line="13"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_DialogStartScreen.h" line="151"/>
        <source>Get Started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="89"/>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="90"/>
        <source>Influence</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="139"/>
        <source>Compute Guideline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="141"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../MainWindow.ui" line="7"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="510"/>
        <source>Tessarel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="681"/>
        <source>Modelling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="683"/>
        <source>Add new planar surface polygons (A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="687"/>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="690"/>
        <source>Add new 3D points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="697"/>
        <source>Intersect two surface polygons (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="701"/>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="704"/>
        <source>Extrude an existing surface polygon (E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="708"/>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="711"/>
        <source>Move vertices of surface polygons (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="715"/>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="718"/>
        <source>Split edges of surface polygons (S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="722"/>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="725"/>
        <source>Model special elements like doors and windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../MainWindow.ui" line="34"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="728"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="760"/>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="730"/>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="734"/>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="738"/>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="741"/>
        <source>Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="743"/>
        <source>Measure distances and angles between objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="747"/>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="30"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="750"/>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="751"/>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="752"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="754"/>
        <source>Load recent project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="756"/>
        <source>Load Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="32"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="757"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="758"/>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="759"/>
        <source>Point Cloud Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="34"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="761"/>
        <source>Bounding Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="37"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="514"/>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="515"/>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="517"/>
        <source>Create new project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="519"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="521"/>
        <source>Load existing project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="40"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="523"/>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="524"/>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="526"/>
        <source>Undo last modelling step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="529"/>
        <source>Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="531"/>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="533"/>
        <source>Redo last modelling step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="536"/>
        <source>Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="538"/>
        <source>Show Scan-Positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="540"/>
        <source>Show / Hide Scan-Positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="543"/>
        <source>P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="545"/>
        <source>Inspect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="547"/>
        <source>Inspect generated 3D Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="550"/>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="552"/>
        <source>Show Coordinate System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="554"/>
        <source>Show / Hide Coordinate System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="557"/>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="559"/>
        <source>Coordinate System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="561"/>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="563"/>
        <source>Highlight Regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="565"/>
        <source>Planar regions are visualized in separate colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="568"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="570"/>
        <source>True Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="572"/>
        <source>Uses point colors to colorize point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="575"/>
        <source>F3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="577"/>
        <source>Plain White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="579"/>
        <source>Plain white and shaded point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="582"/>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="584"/>
        <source>Toggle Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="586"/>
        <source>Zoom out / Dive into Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="589"/>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="591"/>
        <source>Nearest Scan-Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="593"/>
        <source>Fly to nearest Scan-Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="596"/>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="598"/>
        <source>Show Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="600"/>
        <source>Show session log or previous logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="602"/>
        <source>Add Construction Plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="604"/>
        <source>Construct planes for modeling and measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="606"/>
        <source>Area Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="608"/>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="610"/>
        <source>Set Snapshot Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="612"/>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="614"/>
        <source>Take Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="616"/>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="619"/>
        <source>F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="621"/>
        <source>Show Invalid Panorama Pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="623"/>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="625"/>
        <source>Projection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="627"/>
        <source>O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="629"/>
        <source>Backface Culling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="631"/>
        <source>Hide surfaces seen from behind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="633"/>
        <source>Point Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="635"/>
        <source>Save merged point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="637"/>
        <source>Floorplan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="639"/>
        <source>Derive Floorplan from 3D model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="641"/>
        <source>Dense Surface Mesh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="643"/>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="645"/>
        <source>Colorize Surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="647"/>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="649"/>
        <source>Labels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="651"/>
        <source>Edit user defined labels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="653"/>
        <source>Living Space Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="655"/>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="657"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="659"/>
        <source>Change global application settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="661"/>
        <source>Axis aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="663"/>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="665"/>
        <source>Object oriented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="667"/>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="69"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="669"/>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="670"/>
        <source>User Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="672"/>
        <source>Visit the user manual website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="674"/>
        <source>Intensities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="676"/>
        <source>Uses point intensities to colorize point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <location filename="../../../../build-49/app/src/Widgets/XolAppWidgets_autogen/include/ui_MainWindow.h" line="679"/>
        <source>F4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <location filename="../MultiSelectBox.cpp" line="97"/>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MultiSelectBox.cpp" line="100"/>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <location filename="../MultiSelectBox.cpp" line="83"/>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MultiSelectBox.cpp" line="84"/>
        <source>Header</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <location filename="../ProgressBar.cpp" line="223"/>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ProgressBar.cpp" line="245"/>
        <source>Estimated remaining time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <location filename="../QGLViewerWidget.cpp" line="101"/>
        <source>Error loading GL functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../QGLViewerWidget.cpp" line="102"/>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <location filename="../GetStartedWidget.cpp" line="74"/>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="75"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="88"/>
        <source>Recent files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <location filename="../HudWidget.cpp" line="30"/>
        <source>Close polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="31"/>
        <source>Delete last vertex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="32"/>
        <source>Remove plane-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="33"/>
        <source>Remove line-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="34"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="35"/>
        <source>Delete selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="36"/>
        <source>Compute mesh or point based height field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="37"/>
        <source>Convert the selected surface to a stair model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="38"/>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="39"/>
        <source>Fix or release plane constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="40"/>
        <source>Perpendicular plane-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="41"/>
        <source>Clear current selection (C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="42"/>
        <source>Invert current selection (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="43"/>
        <source>Delete selected points (Del)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="44"/>
        <source>Copy current selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="45"/>
        <source>Paste selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="46"/>
        <source>Separate selection to new cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="47"/>
        <source>Select points by drawing a screen lasso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="48"/>
        <source>Select points within a sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="49"/>
        <source>Select points behind plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="50"/>
        <source>Select points inside an extruded polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="51"/>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="52"/>
        <source>Select flat regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="53"/>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="54"/>
        <source>Flip polygon orientation (F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="55"/>
        <source>Negate Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="56"/>
        <source>Define as x-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="57"/>
        <source>Define as y-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="58"/>
        <source>Define as z-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="59"/>
        <source>Project in average surface direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="60"/>
        <source>Set coordinate system to identity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="61"/>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="62"/>
        <source>Accept scene points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="63"/>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="64"/>
        <source>Select multiple points to define a regression plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="65"/>
        <source>Add distance measurements to floor plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="66"/>
        <source>Toggle between rectified and measured layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="67"/>
        <source>Select rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="68"/>
        <source>Select stairs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="69"/>
        <source>Select balcony / terrace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="70"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <location filename="../ImportWidget.cpp" line="346"/>
        <location filename="../ImportWidget.cpp" line="497"/>
        <source>Show more options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="349"/>
        <source>Point Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="351"/>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="356"/>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="358"/>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="362"/>
        <source>Point density</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="368"/>
        <source>%1 point per</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="372"/>
        <location filename="../ImportWidget.cpp" line="380"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="372"/>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="373"/>
        <location filename="../ImportWidget.cpp" line="381"/>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="374"/>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="375"/>
        <location filename="../ImportWidget.cpp" line="382"/>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="375"/>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="376"/>
        <location filename="../ImportWidget.cpp" line="383"/>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="377"/>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="379"/>
        <source>Data accuracy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="396"/>
        <source>Known scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="397"/>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="400"/>
        <source>Unknown scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="401"/>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="404"/>
        <source>Scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="405"/>
        <source>Known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="406"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="409"/>
        <location filename="../ImportWidget.cpp" line="414"/>
        <source>Re-Use from input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="410"/>
        <source>load existing normals from input file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="410"/>
        <location filename="../ImportWidget.cpp" line="415"/>
        <source>Compute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="411"/>
        <source>re-compute normals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="413"/>
        <source>Normals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="419"/>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="598"/>
        <source>Use scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="602"/>
        <source>No Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="669"/>
        <source>active</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <location filename="../ImportWidget.cpp" line="84"/>
        <source>Tarnu Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="85"/>
        <source>E57 file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="86"/>
        <source>Text files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="87"/>
        <source>Autodesk ReCap project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="88"/>
        <source>Autodesk ReCap scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="94"/>
        <location filename="../ImportWidget.cpp" line="114"/>
        <source>Drop files here</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ImportWidget.cpp" line="96"/>
        <source>%n file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../ImportWidget.cpp" line="126"/>
        <source>Drop %n file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="128"/>
        <source>Invalid files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <location filename="../MainWindowForm.cpp" line="14"/>
        <source>Orthographic Projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="15"/>
        <source>Switch to orthographic projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="17"/>
        <source>Perspective Projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="18"/>
        <source>Switch to perspective projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="26"/>
        <source>Add Surface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="27"/>
        <source>Add Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="28"/>
        <source>Move Vertex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="29"/>
        <source>Split Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="30"/>
        <source>Extrude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="31"/>
        <source>Elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="32"/>
        <source>Intersect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="33"/>
        <source>Visualize Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="35"/>
        <source>Surface Intersection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="37"/>
        <source>Point Projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="39"/>
        <source>Surface Projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="40"/>
        <location filename="../SelectionMeasures.cpp" line="68"/>
        <source>Measure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="37"/>
        <source>Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="37"/>
        <source>Revision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="39"/>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="48"/>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="64"/>
        <source>Measure: area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="69"/>
        <source>volume</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::StatusBar</name>
    <message>
        <location filename="../StatusBar.cpp" line="60"/>
        <source>Ctrl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="61"/>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="62"/>
        <source>Alt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="65"/>
        <source>Left Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="66"/>
        <source>Mid Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="67"/>
        <source>Right Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="68"/>
        <source>Mouse Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="69"/>
        <source>Double Right Mouse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
