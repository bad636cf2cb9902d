<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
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
        <source>Get Started</source>
        <translation>Inizia</translation>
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
        <source>Tessarel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Modelling</source>
        <translation>Modellazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Add new planar surface polygons (A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Add new 3D points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Intersect two surface polygons (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Extrude an existing surface polygon (E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Move vertices of surface polygons (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Split edges of surface polygons (S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Model special elements like doors and windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../MainWindow.ui" line="34"/>
        <source>Generate</source>
        <translation>Genera</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Measurement</source>
        <translation>Misurazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Measure distances and angles between objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="30"/>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Load recent project</source>
        <translation>Carica progetto recente</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Load Recent</source>
        <translation>Recenti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="32"/>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <source>View</source>
        <translation>Visualizza</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <source>Point Cloud Colors</source>
        <translation>Colori della nuvola di punti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="34"/>
        <source>Bounding Box</source>
        <translation>Riquadro di delimitazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="37"/>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <source>Create new project</source>
        <translation>Crea un nuovo progetto</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <source>Load existing project</source>
        <translation>Carica un progetto esistente</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="40"/>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Undo last modelling step</source>
        <translation>Annulla l&apos;ultimo passo di modellazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Redo last modelling step</source>
        <translation>Ripeti l&apos;ultimo passo di modellazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>Show Scan-Positions</source>
        <translation>Mostra posizioni di scansione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>Show / Hide Scan-Positions</source>
        <translation>Mostra / nascondi posizioni di scansione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>Inspect</source>
        <translation>Ispeziona</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>Inspect generated 3D Model</source>
        <translation>Ispeziona il modello 3D generato</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>Show Coordinate System</source>
        <translation>Mostra sistema di coordinate</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>Show / Hide Coordinate System</source>
        <translation>Mostra / nascondi sistema di coordinate</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <source>Coordinate System</source>
        <translation>Sistema di coordinate</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>Highlight Regions</source>
        <translation>Evidenzia regioni</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Le regioni planari sono visualizzate in colori distinti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>True Colors</source>
        <translation>Colori reali</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Colora la nuvola di punti con i colori dei punti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>F3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>Plain White</source>
        <translation>Bianco semplice</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>Plain white and shaded point cloud</source>
        <translation>Nuvola di punti bianca e ombreggiata</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Toggle Overview</source>
        <translation>Attiva/disattiva panoramica</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Zoom out / Dive into Scene</source>
        <translation>Allontana / immergiti nella scena</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>Nearest Scan-Position</source>
        <translation>Posizione di scansione più vicina</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>Fly to nearest Scan-Position</source>
        <translation>Vola alla posizione di scansione più vicina</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <source>Show Log</source>
        <translation>Mostra registro</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <source>Show session log or previous logs</source>
        <translation>Mostra il registro della sessione o i registri precedenti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <source>Add Construction Plane</source>
        <translation>Aggiungi piano di costruzione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <source>Construct planes for modeling and measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <source>Area Report</source>
        <translation>Report delle aree</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <source>Set Snapshot Filename</source>
        <translation>Imposta nome file istantanea</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>Take Snapshot</source>
        <translation>Scatta istantanea</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Mostra pixel di panorama non validi</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <source>Projection Mode</source>
        <translation>Modalità di proiezione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <source>O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <source>Backface Culling</source>
        <translation>Nascondi facce posteriori</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <source>Hide surfaces seen from behind</source>
        <translation>Nascondi le superfici viste da dietro</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <source>Point Cloud</source>
        <translation>Nuvola di punti</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <source>Save merged point cloud</source>
        <translation>Salva la nuvola di punti unita</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <source>Floorplan</source>
        <translation>Pianta</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <source>Derive Floorplan from 3D model</source>
        <translation>Ricava la pianta dal modello 3D</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <source>Dense Surface Mesh</source>
        <translation>Mesh di superficie densa</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <source>Colorize Surfaces</source>
        <translation>Colora superfici</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <source>Labels</source>
        <translation>Etichette</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <source>Edit user defined labels</source>
        <translation>Modifica le etichette definite dall&apos;utente</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <source>Living Space Report</source>
        <translation>Report della superficie abitabile</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <source>Change global application settings</source>
        <translation>Modifica le impostazioni globali dell&apos;applicazione</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <source>Axis aligned</source>
        <translation>Allineato agli assi</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <source>Object oriented</source>
        <translation>Orientato all&apos;oggetto</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="69"/>
        <source>Support</source>
        <translation>Supporto</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <source>User Manual</source>
        <translation>Manuale utente</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <source>Visit the user manual website</source>
        <translation>Visita il sito del manuale utente</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <source>Intensities</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Colora la nuvola di punti con le intensità</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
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
        <translation>Memoria</translation>
    </message>
    <message>
        <location filename="../ProgressBar.cpp" line="245"/>
        <source>Estimated remaining time</source>
        <translation>Tempo rimanente stimato</translation>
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
    <name>QMessageBox</name>
    <message>
        <location filename="../../main/Startup.cpp" line="19"/>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/Startup.cpp" line="23"/>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/main.cpp" line="124"/>
        <source>System does not meet recommended requirements.</source>
        <translation>Il sistema non soddisfa i requisiti consigliati.</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="21"/>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="35"/>
        <source>Navigation</source>
        <translation>Navigazione</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="39"/>
        <source>Orientation Gizmo</source>
        <translation>Cubo di orientamento</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="41"/>
        <source>Default Rotation</source>
        <translation>Rotazione predefinita</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="43"/>
        <source>Reverse Mousewheel</source>
        <translation>Inverti rotellina del mouse</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="59"/>
        <source>Language and Metric</source>
        <translation>Lingua e unità</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="63"/>
        <source>Switch to</source>
        <translation>Passa a</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="65"/>
        <source>Unit of length</source>
        <translation>Unità di lunghezza</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="67"/>
        <source>Foot Standard</source>
        <translation>Standard del piede</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="81"/>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="82"/>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <location filename="../GetStartedWidget.cpp" line="74"/>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="75"/>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="88"/>
        <source>Recent files</source>
        <translation>File recenti</translation>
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
        <translation>Nuvola di punti</translation>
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
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../ImportWidget.cpp" line="126"/>
        <source>Drop %n file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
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
    <name>Xol::LogWidget</name>
    <message>
        <location filename="../LogWidget.cpp" line="35"/>
        <source>Save Logs to Archive</source>
        <translation>Salva i registri in un archivio</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="141"/>
        <source>Displayed Log</source>
        <translation>Registro visualizzato</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="144"/>
        <source>Current Session</source>
        <translation>Sessione corrente</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="146"/>
        <source>Download Logs</source>
        <translation>Scarica registri</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="153"/>
        <source>Close Log Viewer</source>
        <translation>Chiudi visualizzatore registri</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <location filename="../MainWindowForm.cpp" line="14"/>
        <source>Orthographic Projection</source>
        <translation>Proiezione ortografica</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="15"/>
        <source>Switch to orthographic projection</source>
        <translation>Passa alla proiezione ortografica</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="17"/>
        <source>Perspective Projection</source>
        <translation>Proiezione prospettica</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="18"/>
        <source>Switch to perspective projection</source>
        <translation>Passa alla proiezione prospettica</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="26"/>
        <source>Add Surface</source>
        <translation>Aggiungi superficie</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="27"/>
        <source>Add Points</source>
        <translation>Aggiungi punti</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="28"/>
        <source>Move Vertex</source>
        <translation>Sposta vertice</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="29"/>
        <source>Split Edge</source>
        <translation>Dividi spigolo</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="30"/>
        <source>Extrude</source>
        <translation>Estrudi</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="31"/>
        <source>Elements</source>
        <translation>Elementi</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="32"/>
        <source>Intersect</source>
        <translation>Interseca</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="33"/>
        <source>Visualize Error</source>
        <translation>Visualizza errore</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="35"/>
        <source>Surface Intersection</source>
        <translation>Intersezione di superfici</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="37"/>
        <source>Point Projection</source>
        <translation>Proiezione di punti</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="39"/>
        <source>Surface Projection</source>
        <translation>Proiezione di superfici</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="40"/>
        <location filename="../SelectionMeasures.cpp" line="68"/>
        <source>Measure</source>
        <translation>Misura</translation>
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
        <translation>Informazioni</translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="64"/>
        <source>Measure: area</source>
        <translation>Misura: area</translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="69"/>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="160"/>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Crea un nuovo progetto di modellazione importando nuvole di punti registrate.</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="161"/>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Torna a un progetto esistente e continua la modellazione.</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="289"/>
        <source>The project is currently in use</source>
        <translation>Il progetto è attualmente in uso</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="290"/>
        <source>Please close the other instance working on this project</source>
        <translation>Chiudi l&apos;altra istanza che sta lavorando su questo progetto</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="299"/>
        <source>Loading ...</source>
        <translation>Caricamento ...</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="305"/>
        <source>Error loading project</source>
        <translation>Errore durante il caricamento del progetto</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="305"/>
        <source>The project is corrupted or could not be loaded</source>
        <translation>Il progetto è danneggiato o non è stato possibile caricarlo</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="329"/>
        <source>Load project</source>
        <translation>Carica progetto</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="394"/>
        <source>saved ...</source>
        <translation>salvato ...</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="394"/>
        <source>Project</source>
        <translation>Progetto</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="450"/>
        <source>Clear List</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="36"/>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="68"/>
        <source>Save project as</source>
        <translation>Salva progetto come</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="99"/>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="199"/>
        <source>Reading point clouds failed</source>
        <translation>Lettura delle nuvole di punti non riuscita</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="200"/>
        <source>Merging point clouds failed</source>
        <translation>Unione delle nuvole di punti non riuscita</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="201"/>
        <source>Computing regions failed</source>
        <translation>Calcolo delle regioni non riuscito</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="202"/>
        <source>Mesh generation failed</source>
        <translation>Generazione della mesh non riuscita</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="203"/>
        <source>Sketch2D generation failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="172"/>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica della lingua e dell&apos;unità di lunghezza richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="175"/>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica della lingua richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="178"/>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica dell&apos;unità di lunghezza richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="180"/>
        <source>Restart needed</source>
        <translation>Riavvio necessario</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="181"/>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="182"/>
        <source>No</source>
        <translation>No</translation>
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
