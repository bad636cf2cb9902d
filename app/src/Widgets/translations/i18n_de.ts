<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>Möglicherweise inkompatible Programmversion</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>Die Projektdatei wurde mit einer neueren Programmversion erstellt. Öffnen und Speichern des Projekts kann zu Datenverlust führen.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>Trotzdem fortfahren?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>Bereinigung löschen</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>Mehrere Typbeschriftungen</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>Mehrere Flächenbeschriftungen</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation>Auswahl-Lasso festlegen. Doppelklick zum Schließen</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>Halten zum Abwählen</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>Punkte innerhalb der Kugel auswählen</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>Kugelradius ändern</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>Ebene vor und zurück verschieben</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>Punkte hinter der Ebene auswählen (Eingabe)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>Einige Punkte wählen, um eine Ebene festzulegen</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>Basispolygon extrudieren</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>Auswahl übernehmen (Eingabe)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>Basispolygon vor und zurück verschieben</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>Ersten Versatz übernehmen (Eingabe)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>Einige Punkte wählen, um ein Polygon festzulegen. Doppelklick zum Schließen</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>Rote Teile auswählen, um zu entfernende Bereinigungsschritte zu bestimmen. Mit der Schaltfläche „Übernehmen“ entfernen</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>Ebene Regionen wählen, um Punkte auszuwählen</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>Dreiecke extrudieren</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>Grenzen der Extrusion eingeben</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>Unterer Versatz</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>Oberer Versatz</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>Polygonversatz</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>Verdecker laden</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>Verdeckte Punkte werden ausgewählt</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>sie wurde für %1 Punkte gespeichert, die Punktdatei enthält %2</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>sie wurde für andere Punkte gleicher Anzahl gespeichert</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>sie nennt Punkte jenseits der %1 der Punktdatei</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>ihre Regionen enthalten %1 der %2 Punkte</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>Der Regionsgraph von %1 gehört nicht zu seinen Punkten (%2). Er wird beiseitegelegt: alle %3 Punkte bleiben erhalten, ohne Regionen; extrahieren Sie die Ebenen erneut, um sie zurückzubekommen.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>yz-Ebene | Achse = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>zx-Ebene | Achse = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>xy-Ebene | Achse = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>Punktwolke</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>Flächenmodell</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>Farbiges Netz</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>Abstandsnetz</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>Skizze</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>Punktmodell</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>Erzeugte Daten</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Grundriss</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>Exportiert nach</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>Objekt vom Typ %1</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>Projekt erstellen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Weitere Optionen anzeigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Punktwolke</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Bereinigung</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normalen</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>Einheit der Daten</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>Fuß-Standard der Daten</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>Los geht&apos;s</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>Tabelle exportieren</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>Netz exportieren</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>Messungen exportieren</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>Punkte exportieren</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>Flächenmodell exportieren</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>Grundriss exportieren</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>Skizze exportieren</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>Für jedes Geschosselement wird genau ein Name erwartet</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>Eingabemodell mit Löchern kann nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>Entartetes Flächenmodell</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>Raummodell mit Löchern kann nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>Wohnflächenmodell mit Löchern kann nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>Räume direkt verbunden</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Alias / Wavefront</source>
        <translation>Alias / Wavefront</translation>
    </message>
    <message>
        <source>Object File Format</source>
        <translation>Object File Format</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Stereolithography File</source>
        <translation>Stereolithografie-Datei</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Excel-Datei</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>Kommagetrennte Werte</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Orthofoto als Drawing-Interchange-Datei</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Geometrie als Drawing-Interchange-Datei</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>ASCII-Punktdaten</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57-Datei</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Textdatei</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk-ReCap-Projekt</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Drawing-Interchange-Datei</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus – Geometriedatei</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>der Ordner ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>die Festplatte ist voll</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>in den Ordner darf nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>Alle Typen (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>1-m-Linie</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>2-m-Linie</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>Deckenlinie</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>Grundriss auswählen</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>1-m-Fläche auswählen</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>2-m-Fläche auswählen</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>Deckenfläche auswählen</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>Grundriss anzeigen</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>Flächenbeschriftungen anzeigen</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>1-m-Fläche anzeigen</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>2-m-Fläche anzeigen</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>Deckenfläche anzeigen</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>Linien an Dachschrägen anzeigen</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>1-m-Konturpunkte anzeigen</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>2-m-Konturpunkte anzeigen</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>Deckenpunkte anzeigen</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>Bemaßungen anzeigen</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>1-m-Kontur</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>2-m-Kontur</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>Deckenkontur</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>Eigene Schriftgröße</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>Eigener Text</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>Flächenstempel einrichten</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>Grundfarbe der Fläche</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>Grundriss einrichten</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>WF</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>GF</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>FF</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> – (!) %1 m² bei %2 m (%3 % GF)</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>NF</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Wände</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>Treppen</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>Türen</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>Flächenstempel</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Einrichten</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>Grundfläche</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>Nutzfläche</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>Wohnfläche</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>Fensterfläche</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Wohnfläche</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Nutzfläche</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Gesamtfläche</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Fläche 1-m-Kontur</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Fläche 2-m-Kontur</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Deckenkontur</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>Einfluss</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>*.ini-Datei mit verschiedenen Richtlinien importieren.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>Jeder Abschnitt [SECTION_NAME] muss die jeweiligen Parameter enthalten.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>Beispieldatei mit zwei Richtlinien</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>Richtlinie berechnen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>Zwei gegenläufige Polylinien-Gruppen erwartet.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>Gemessene Wandstärke überschreiben?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>Wandstärke:</translation>
    </message>
</context>
<context>
    <name>FloorPlanReportWidget</name>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Wohnfläche</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Nutzfläche</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Gesamtfläche</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Fläche 1-m-Kontur</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Fläche 2-m-Kontur</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Deckenkontur</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
</context>
<context>
    <name>GeoCoordStatisticWidget</name>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>Möchten Sie die Zielmarke &apos;%1&apos; entfernen oder zurücksetzen?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>Entfernt die erkannte oder manuell gewählte Zuordnung. Die Zielmarke wird nicht verwendet.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>Löscht die Zielmarke aus der Liste.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>Zielmarke entfernen oder zurücksetzen</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennen</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>Hervorheben</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>Georeferenzierte Zielmarke</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>UTM-Koordinaten</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>Rechtswert</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>Hochwert</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Gewicht</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Kugel</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>Schachbrett</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>Dateien mit georeferenzierten Zielmarken importieren.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>Zielmarken können &apos;Manual&apos; oder &apos;Sphere&apos; sein.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>Jede Zeile muss folgendes Format haben</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>Beispiel mit einer Standardkugel (0,145 m), einer Kugel mit Durchmesser 0,1 m und einer manuellen Position mit Gewicht 0,5:</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>Zielmarke</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Nicht erkannt</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>Manuell gewählt</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>In %n Scan erkannt</numerusform>
            <numerusform>In %n Scans erkannt</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Mittlerer Fehler</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Maximaler Fehler</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>Inlier</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Abweichung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>Beschriftungen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tessarel</source>
        <translation>Tessarel</translation>
    </message>
    <message>
        <source>Modelling</source>
        <translation>Modellierung</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>Neue ebene Flächenpolygone hinzufügen (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>Neue 3D-Punkte hinzufügen</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>Zwei Flächenpolygone verschneiden (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>Vorhandenes Flächenpolygon extrudieren (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>Eckpunkte von Flächenpolygonen verschieben (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>Kanten von Flächenpolygonen teilen (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>Besondere Elemente wie Türen und Fenster modellieren</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>2D-Skizze durch Projektion der Flächen der ausgewählten Flächenelemente erzeugen</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>2D-Skizze durch Schnitt einer Ebene mit vorhandenen Flächenelementen erzeugen</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>2D-Skizze durch Schnitt einer Ebene mit der Punktwolke erzeugen</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>Abstände und Winkel zwischen Objekten messen</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>Texturiertes Netz erzeugen, das die Abweichung zwischen Modell und Punktwolke zeigt</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>Zuletzt geöffnetes Projekt laden</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>Punktwolkenfarben</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Begrenzungsquader</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Neues Projekt erstellen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>Vorhandenes Projekt laden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>Letzten Modellierschritt rückgängig machen</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>Letzten Modellierschritt wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>Scanpositionen anzeigen</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>Scanpositionen ein-/ausblenden</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>Erzeugtes 3D-Modell prüfen</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>Koordinatensystem anzeigen</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>Koordinatensystem ein-/ausblenden</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>Koordinatensystem</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>Koordinatensystem für erzeugte Netze und Skizzen festlegen.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>Regionen hervorheben</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Ebene Regionen werden in eigenen Farben dargestellt</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Echtfarben</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Färbt die Punktwolke mit den Punktfarben</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>Einfach weiß</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>Weiße, schattierte Punktwolke</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>Übersicht umschalten</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>Herauszoomen / in die Szene eintauchen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>Nächste Scanposition</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>Zur nächsten Scanposition fliegen</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>Protokoll dieser oder früherer Sitzungen anzeigen</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>Konstruktionsebene hinzufügen</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>Ebenen für Modellierung und Messungen konstruieren</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>Flächenbericht</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>Tabelle mit den Flächen der modellierten Flächen erstellen.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Dateiname für Schnappschüsse festlegen</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>Basisnamen der Schnappschuss-Bilder festlegen. Schnappschüsse werden dann fortlaufend nummeriert.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Schnappschuss aufnehmen</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>Schnappschuss aufnehmen und unter dem angegebenen Dateinamen speichern.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Ungültige Panoramapixel anzeigen</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>Pixel hervorheben, die nicht auf ursprünglich gescannter Geometrie liegen. Solche Pixel zeigen meist Geisterbilder oder Parallaxenfehler.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>Projektionsart</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>Rückseiten ausblenden</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>Von hinten gesehene Flächen ausblenden</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Punktwolke</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>Zusammengeführte Punktwolke speichern</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Grundriss</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>Grundriss aus dem 3D-Modell ableiten</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>Dichtes Oberflächennetz</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>Dichtes Oberflächennetz aus der sichtbaren Punktwolke erzeugen</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>Flächen einfärben</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>Texturiertes Netz durch Projektion der farbigen Punktwolke auf die modellierten Flächen erzeugen</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Beschriftungen</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>Benutzerdefinierte Beschriftungen bearbeiten</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>Wohnflächenbericht</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>Wohnflächenberichte aus mehreren Grundrissen speichern</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>Globale Programmeinstellungen ändern</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>Achsenparallel</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>Achsenparallelen Begrenzungsquader aus den sichtbaren Punkten berechnen</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>Objektorientiert</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>Objektorientierten Begrenzungsquader aus den sichtbaren Punkten berechnen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>Webseite des Benutzerhandbuchs öffnen</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensitäten</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Färbt die Punktwolke mit den Punktintensitäten</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
</context>
<context>
    <name>ModelingElementConfigWidgetUI</name>
    <message>
        <source>Doors</source>
        <translation>Türen</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Wände</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>Tiefe fixieren</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>Breite fixieren</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Angesetzt</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Öffnung</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>Winkel: </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>Nach innen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>Gaube</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Teile</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Strg gedrückt halten, um das Element an mehreren Seiten zu platzieren</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>Schiebetür</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>Hebeschiebetür</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>Garagentor</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>Eine Seite ziehen und auf eine ebene Region verschieben</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>Frei in Polygonrichtung ziehen</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>Frei senkrecht zur Anschlussfläche ziehen</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>Nicht festgelegte Seiten</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>%n an die Tür angrenzende Wand auswählen</numerusform>
            <numerusform>%n an die Tür angrenzende Wände auswählen</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>Die Vorderseite nahe an einen Türrahmen ziehen und loslassen</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>Eine an das Fenster angrenzende Wand auswählen</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>Die Vorderseite nahe an einen Fensterrahmen ziehen und loslassen</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>Die Öffnung reicht über den Rand der Wand hinaus (%1) und würde die Wand zerteilen.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>Ziehen Sie diese Seite auf den Rahmen der Öffnung im Scan (mit Strg entlang ihrer Normale) und bestätigen Sie erneut.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>Die Wand nimmt die Öffnung nicht auf.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>Ziehen Sie die Vorderseite erneut in die Öffnung, gerade von vorn gesehen, prüfen Sie, dass jede Seite auf dem Rahmen liegt, und bestätigen Sie erneut.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>Eine gewählte Wand ist nicht mehr im Modell. Wählen Sie die Wände erneut.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>Nicht jede Wand der Öffnung ist gewählt. Wählen Sie die fehlende Wand und bestätigen Sie erneut.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>Eine Seite der Öffnung hat keine Fläche (%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopfzeile</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>Abtastgröße</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>Verfolgungsrichtung</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>Vorne und hinten</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Vorne</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OverlayMeshGeneration</name>
    <message>
        <source>Target edge length</source>
        <translation>Ziel-Kantenlänge</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OverlayModelIntersection</name>
    <message>
        <source>Project to</source>
        <translation>Projizieren auf</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>Legt die 3D-Lage der Projektionsebene fest: die gewählte Basisebene oder die Ebene, die das Modell schneidet.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OverlayOrthoPhoto</name>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>Orthofoto</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>2D-Punktproben</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>2D-Linien</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>Projizieren auf</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>Legt die 3D-Lage der Projektionsebene fest: die gewählte Basisebene oder die untere bzw. obere Grenze.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Einfärbung</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Echtfarben</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensitäten</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>Bei 500 Pixeln pro Meter ist jedes Pixel 2 mal 2 Millimeter groß</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> Pixel pro Meter</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Punktdichte</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PointCloudImport</name>
    <message>
        <source>Only one registration project can be imported at a time.</source>
        <translation>Es kann nur ein Registrierungsprojekt auf einmal importiert werden.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>die Datei enthält keine Scans</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>das Projekt konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>der Scan konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>Dateien dieses Typs können nicht importiert werden</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>Geschätzte Restzeit</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>Schritt %1 / %2: </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>Höhenfelder werden berechnet</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>Rendern wird vorbereitet</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendern</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>Oberflächennetz berechnen</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>Ebenen werden extrahiert</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>Höhenlinien berechnen</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Daten werden gelesen</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>Daten werden zusammengeführt</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>Auf Raster projizieren</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>Auf Ebene projizieren</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>Hochaufgelöste Daten werden gesammelt</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>Projekt wird geladen</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>PTX-Datei wird gelesen</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>XYZ-Datei wird geladen</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>Normalenschätzung</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>Belichtungsversatz wird gesucht</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>Graph wird initialisiert</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>Polylinien werden optimiert</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>Normalen werden berechnet</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>Punkte projizieren</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Filtern</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>Abstände zwischen Netz und Punktwolke werden berechnet</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>Texturierung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Wird abgebrochen ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>Fehler beim Laden der GL-Funktionen</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>Die OpenGL-Funktionen konnten auf diesem Rechner nicht geladen werden. Sind alle passenden Treiber für die Grafikkarte installiert?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>Aktuelle OpenGL-Version: %1.%2, erforderlich ist &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>Sie können fortfahren, es kann aber zu Darstellungsproblemen kommen</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>Das System erfüllt nicht die empfohlenen Anforderungen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>Löschen bestätigen</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>Autodesk-ReCap-Dateien (.rcp, .rcs) können nicht verwendet werden: Diese Installation unterstützt Autodesk ReCap nicht.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>Zum vorherigen großen Fehler fliegen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>Große Fehler</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>Zum nächsten großen Fehler fliegen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>Orientierungswürfel</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>Standarddrehung</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>Mausrad umkehren</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>Sprache und Maßeinheit</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>Wechseln zu</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>Längeneinheit</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>Fuß-Standard</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>Einzelne primäre Begrenzung kann nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>Entartetes primäres Polygon</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>Sekundäre Begrenzung kann nicht mit der primären zusammengeführt werden</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>Aufteilen der primären Begrenzung in zwei Teile wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>Diese Anordnung kann nicht trianguliert werden.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>Aufteilen der primären Begrenzung in mehrere Teile wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>UnitConverter</name>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>sqm</source>
        <translation>m2</translation>
    </message>
    <message>
        <source>cqm</source>
        <translation>m3</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>sq. cm.</source>
        <translation>cm2</translation>
    </message>
    <message>
        <source>cu. cm.</source>
        <translation>cm3</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>sq. mm.</source>
        <translation>mm2</translation>
    </message>
    <message>
        <source>cu. mm.</source>
        <translation>mm3</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>sq. ft.</source>
        <translation>ft2</translation>
    </message>
    <message>
        <source>cu. ft.</source>
        <translation>ft3</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>sq. in.</source>
        <translation>in2</translation>
    </message>
    <message>
        <source>cu. in.</source>
        <translation>in3</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>Fuß</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>Fuß und Zoll</translation>
    </message>
    <message>
        <source>International</source>
        <translation>International</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>US Survey</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>Schritt 1: Beschriftungen der einzubeziehenden Typen ankreuzen</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>Schritt 2: Getrennte Flächen unterscheiden</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>Schritt 3: Bericht exportieren</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>Flächen sind nicht überschneidungsfrei</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>Der Bericht kann nicht erstellt werden. Eine Fläche mit mehreren ausgewählten Beschriftungen wurde gefunden.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>Um die Kamera drehen. Klicken, um das Ziel zu setzen.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoomen</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>Loslassen: Zielmodus</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>Halten: Zielmodus</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>Um das Ziel drehen. Klicken, um das Ziel zu setzen.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>Zum Ziel bewegen</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>Halten: Panoramamodus</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>Loslassen: Panoramamodus</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Seitlich bewegen</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>Vor und zurück bewegen</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Basisebene auswählen</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Ebene durch Ziehen versetzen oder einen Versatz eingeben</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Ebene direkt zu einem gewählten Punkt ziehen</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Ebenenversatz</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>Die Schnittebenen sind voll: Es kann keine weitere Ebene hinzugefügt werden</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>Methode zum Festlegen einer Ebene wählen</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>n Punkte wählen, um eine Ebene festzulegen</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>Radius der Punktauswahl begrenzen</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>Einen Punkt als Basispunkt wählen</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Einrasten an Eckpunkten deaktivieren</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>Regionen wählen, um die Ebenennormale festzulegen</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>Ebenenversatz eingeben</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Ebene durch Ziehen versetzen oder einen Versatz eingeben</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>zweite</translation>
    </message>
    <message>
        <source>first</source>
        <translation>erste</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>Die %1 Ebene durch Ziehen versetzen oder einen Versatz eingeben</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Basisebene auswählen</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Ebene direkt zu einem gewählten Punkt ziehen</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Ebenenversatz</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>Polygonpunkte hinzufügen, um den interessierenden Bereich zu umreißen</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>Dieser Vorgang kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>Adresse öffnen</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>Die Adresse %1 ist keine Webadresse. Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>Möchten Sie den ausgewählten Anhang wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>Möchten Sie den Geo-Tag und alle seine Anhänge wirklich löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>Möchten Sie %n Anhang wirklich löschen?</numerusform>
            <numerusform>Möchten Sie %n Anhänge wirklich löschen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>Möchten Sie %n Geo-Tag und seine Anhänge wirklich löschen?</numerusform>
            <numerusform>Möchten Sie %n Geo-Tags und ihre Anhänge wirklich löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>In neue Gruppe verschieben</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>Detailscan importieren</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>Zum Ort navigieren</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>Erstellt: </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>von:</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Punkte:</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>Scandauer:</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>„Anzeigen“ wählen für weitere Informationen</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>Geo-Tags</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>Geo-Tag-Vorschau</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Szene</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>Gruppen-Geo-Tags</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Anhänge</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>Abstände Punkt–Netz anzeigen</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max.: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>Min.: </translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>Höhenfeldberechnung</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 Probe pro </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>Probepunkte auf der Oberfläche nahe dem gewählten Polygon erzeugen</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>Netz erzeugen, das die Oberfläche nahe dem gewählten Polygon annähert</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>Volumennetz erzeugen. Eine Seite ist das gewählte Polygon, die andere ein Netz, das die Oberfläche nahe dem gewählten Polygon annähert</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>Netzerzeugung</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>Modellschnitt</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Basisebene</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>Schnittebene</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>Punktprojektion</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 Punkt pro </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Basisebene</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>Untere Grenze</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>Obere Grenze</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>Farbiges orthografisches Bild des von den gewählten Ebenen eingeschlossenen Bereichs erzeugen.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>Die von den gewählten Ebenen eingeschlossenen Punkte sammeln und kompakt als 2D-Probepunkte speichern.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>Die von den gewählten Ebenen eingeschlossenen Punkte nachzeichnen und 2D-Polylinien berechnen.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>Skizze in den 3D-Raum einbetten</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>Ankreuzen, um die 2D-Skizze an der 3D-Position zu platzieren, an der sie erstellt wurde. Die .dxf-Datei enthält dann 3D-Koordinaten.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>In benutzerdefinierten Koordinaten speichern</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>Objektkoordinaten werden in das benutzerdefinierte Koordinatensystem transformiert.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>In Millimetern speichern</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>Standardeinheit ist Meter. Wenn angekreuzt, werden Objektkoordinaten in Millimetern exportiert.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>Wasserdichte Triangulierung</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>Ankreuzen, um ein wasserdichtes Netz zu erzeugen, in dem Dreiecke gemeinsame Kanten teilen, wenn die Endpunkte einer Kante an derselben Position liegen (bis zu einer Schwelle unter einem Millimeter).</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>Punkte als Kreuze darstellen</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>Punkte einer 2D-Skizze werden in der DXF-Datei als Kreuze dargestellt.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Weitere Optionen anzeigen</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>Einen Punkt an eine Position oder Linie binden</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>Linien wählen, damit sie einer Koordinatenachse folgen</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>Linien wählen, damit sie mit der ersten gewählten Linie zusammenfallen</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>Zwei Linien wählen, damit sie senkrecht zueinander stehen</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>Linien angrenzender Wände wählen, damit sie parallel werden</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>Bemaßungen Linie–Punkt und Punkt–Punkt festlegen</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>Grundrisse</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanSelection</name>
    <message>
        <source>Floorplan initialization error</source>
        <translation>Fehler beim Initialisieren des Grundrisses</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>Löcher finden und z. B. mit Verschieben und Teilen beheben</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Eine oder mehrere Flächenbegrenzungen wählen (erneut wählen zum Abwählen)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>Raumbeschriftung festlegen</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Ansicht hinter die Projektionsebene bewegen, um die Draufsicht neu festzulegen (grüner Pfeil)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>Projektionsebene durch Wahl einer Konstruktionsebene festlegen</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>Noch nichts zu übernehmen: zuerst die Böden der Räume wählen</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>Jeder gewählte Boden braucht eine Raumbezeichnung: Strg halten und den Boden anklicken, um ihn zu benennen</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>Projektionsebene durch Wahl einer Konstruktionsebene festlegen (ihre Schaltfläche „Verwenden“ in der Seitenleiste)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>Szene</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Neue Gruppe</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>Polygon schließen</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>Letzten Eckpunkt löschen</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>Ebenenbindung entfernen</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>Linienbindung entfernen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Ausgewählte Objekte löschen</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>Netz- oder punktbasiertes Höhenfeld berechnen</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>Gewählte Fläche in ein Treppenmodell umwandeln</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>Rollende Ebenenbindung. Nach dem Hinzufügen eines Eckpunkts legen die feste und die zuletzt gewählte Ebene eine neue Linienbindung fest</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>Ebenenbindung festlegen oder lösen</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>Senkrechte Ebenenbindung</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>Aktuelle Auswahl aufheben (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>Aktuelle Auswahl umkehren (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>Ausgewählte Punkte löschen (Entf)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>Aktuelle Auswahl kopieren</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>Auswahl einfügen</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>Auswahl in neue Bereinigung übernehmen</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>Punkte mit einem Bildschirm-Lasso auswählen</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>Punkte innerhalb einer Kugel auswählen</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>Punkte hinter einer Ebene auswählen</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>Punkte innerhalb eines extrudierten Polygons auswählen</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>Falsch ausgewählte Teile markieren und die verursachenden Schritte entfernen</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>Ebene Regionen auswählen</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>Alle Eckpunkte senkrecht zur Polygonebene extrudieren</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>Polygonausrichtung umkehren (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>Achse umkehren</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>Als x-Achse festlegen</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>Als y-Achse festlegen</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>Als z-Achse festlegen</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>In mittlerer Flächenrichtung projizieren</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>Koordinatensystem auf Identität setzen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>Szenenpunkte übernehmen</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>Eine Ebene aus einem Basispunkt und einer Achse festlegen. Die Achse kann durch Wahl mehrerer gleich ausgerichteter Regionen (z. B. Bodenstücke) festgelegt werden oder senkrecht zur Richtung zweier Regionen (z. B. Wände) stehen</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>Mehrere Punkte wählen, um eine Ausgleichsebene festzulegen</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>Bemaßungen zum Grundriss hinzufügen</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>Zwischen rektifiziertem und gemessenem Grundriss umschalten</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>Räume auswählen</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>Treppen auswählen</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>Balkon / Terrasse auswählen</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Einrichten</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>Weitere Optionen anzeigen</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Punktwolke</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>Neue zusammengeführte Punktwolke erstellen oder vorhandene Punktwolke wählen.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Bereinigung</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>Vor dem Zusammenführen werden die Punktwolken gemäß diesen Einstellungen bereinigt.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Punktdichte</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 Punkt pro</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>Abweichung bis zu einigen Millimetern (Laserscanning).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>Abweichung zwischen Millimetern und Zentimetern (Streifenlicht, Time-of-Flight).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>Abweichung über einigen Zentimetern (Photogrammetrie).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>gewünschte Abweichung der Punkte von den erkannten Ebenen manuell festlegen (in Metern).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>Datengenauigkeit</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>Bekannte Scannerstandorte</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>Jeder Punkt „kennt“ die Position, von der aus er gescannt wurde. Das trifft in der Regel zu, wenn Punktwolken aus Einzelscans stammen (KyxT) oder die gesamte Punktwolke mit einem mobilen Scanner (KyxH) aufgenommen wurde, der seine Trajektorie aufzeichnet.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>Unbekannte Scannerstandorte</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>Die Punkte tragen keine Information über die Scannerposition mehr, etwa wenn mehrere Scans zu einer Wolke zusammengeführt wurden.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>Scannerstandorte</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Bekannt</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>Aus der Eingabe übernehmen</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>vorhandene Normalen aus der Eingabedatei laden.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>Normalen neu berechnen.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normalen</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>Nach dem Zusammenführen werden redundante Punkte entfernt. Danach hat jeder Punkt ungefähr diesen Abstand zu seinem Nachbarn.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>Scans verwenden</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>Keine Bereinigung</translation>
    </message>
    <message>
        <source>active</source>
        <translation>aktiv</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Tarnu-Registrierung</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>E57-Datei</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Autodesk-ReCap-Projekt</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Autodesk-ReCap-Scans</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Dateien hier ablegen</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>%n Datei ablegen</numerusform>
            <numerusform>%n Dateien ablegen</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>Ungültige Dateien</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>Protokolle in Archiv speichern</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>Angezeigtes Protokoll</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>Aktuelle Sitzung</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>Protokolle herunterladen</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>Protokollansicht schließen</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>Aktuelle Sitzung</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>Sitzung %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>Orthografische Projektion</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>Zur orthografischen Projektion wechseln</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>Perspektivische Projektion</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>Zur perspektivischen Projektion wechseln</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>Fläche hinzufügen</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>Punkte hinzufügen</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>Eckpunkt verschieben</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>Kante teilen</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Extrudieren</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Elemente</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>Verschneiden</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>Abweichung anzeigen</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>Flächenschnitt</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>Punktprojektion</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>Flächenprojektion</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 die Tessarel-Entwickler. Dieses Programm wird ohne Mängelgewähr und ohne jegliche Garantie bereitgestellt.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>Messung: Fläche</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Erstellen Sie ein neues Modellierprojekt, indem Sie registrierte Punktwolken importieren.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Öffnen Sie ein vorhandenes Projekt und modellieren Sie weiter.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>Das Projekt wird gerade verwendet</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>Bitte schließen Sie die andere Programminstanz, die an diesem Projekt arbeitet</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Laden ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Fehler beim Laden des Projekts</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>Das Projekt ist beschädigt oder konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>gespeichert ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Projekt speichern unter</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>Eingabedatei(en) konnten nicht geöffnet werden. Bitte Sonderzeichen vermeiden.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>Lesen der Punktwolken fehlgeschlagen</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>Zusammenführen der Punktwolken fehlgeschlagen</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>Berechnen der Regionen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>Netzerzeugung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>Erzeugung der 2D-Skizze fehlgeschlagen</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Zielmarke</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>Begrenzungsquader kann nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>Ein Begrenzungsquader ohne Ausdehnung kann nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>Fläche kann nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>Entartete Extrusion</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>Entartete Extrusion kann nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>Verschieben des Eckpunkts fehlgeschlagen</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>Kein gültiges Flächenelement erzeugbar</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>Flächenbegrenzung kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>Flächenbegrenzung kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>Löschen des Eckpunkts fehlgeschlagen</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>Teilen der Kante fehlgeschlagen</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>Flächenschnitt fehlgeschlagen</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>Einige Begrenzungen wurden nicht geändert</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>%n Begrenzung kann nicht geändert werden</numerusform>
            <numerusform>%n Begrenzungen können nicht geändert werden</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>Ungültige Platzierung</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>Modelliertes Element kann nicht eingefügt werden.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>Punktwolke löschen</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>Flächenmodell löschen</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>Netz löschen</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>Punkte löschen</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>Punktwolke speichern</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>Punktwolke wird exportiert ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Wirklich löschen?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>Berechnungsrichtlinien importieren</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>Fehler beim Importieren der Richtlinien</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>Fehlende Einträge</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Dateiname für Schnappschüsse festlegen</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>Bilder (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>Neuer Schnappschuss</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>Neueste Version holen</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>Flächenmodell speichern</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>Höhenfeld</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>Zu einem Scan bewegen. Ungültige Pixel werden bei der Darstellung „Echtfarben“ angezeigt</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>Das Modell ist bis auf %n Begrenzung wasserdicht</numerusform>
            <numerusform>Das Modell ist bis auf %n Begrenzungen wasserdicht</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>Geschlossenes Modell kann nicht berechnet werden. Bitte die hervorgehobenen Bereiche beheben.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>Konstruktionen</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>Bereinigungen</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>Flächenmodelle</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>Netze</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>Skizzen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>Hinfliegen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57-Datei</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Textdatei</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk-ReCap-Projekt</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>Diese Objekte des Projekts konnten nicht geladen werden. Sie bleiben in der Projektdatei unverändert, und ihre Datendateien werden nicht überschrieben:</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>Einige Objekte konnten nicht geladen werden</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>Punktwolke fehlt</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>Die Punktwolke dieses Projekts konnte nicht geladen werden: Ihre Dateien fehlen oder sind beschädigt. Das hinterlässt ein Import in das Projekt, der nicht abgeschlossen wurde.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>Die Scans erneut importieren?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>Neuen Namen eingeben</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>Abgetrennte Bereinigung</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>Das Projekt konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>Einige Eingabedateien wurden nicht vollständig gelesen</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>Schnitt fehlgeschlagen</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>Die Ebene schneidet das Flächenmodell nicht.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>dort fehlt die Schreibberechtigung.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>der Ordner ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>ohne Angabe eines Grundes.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>Die erzeugten Daten konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>Einige Daten des Projekts wurden beiseitegelegt</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>Die Punktwolke konnte nicht nach %1 exportiert werden: %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>Globale Position</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>Lokale Position</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>Ebenen und Punkte wählen, um Abstände oder Winkel zu messen</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Einrasten an Eckpunkten deaktivieren</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>Abstand Punkt–Punkt</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>Abstand Punkt–Ebene</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>Abstand Punkt–Linie</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>Winkel zwischen Ebenen</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>Zu extrudierendes Polygon wählen</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>Nächste Ebene für konvexen Schnitt wählen</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>Durch Versetzen der Ausgleichsebene des Polygons schneiden</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>Extrusionshöhe eingeben</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>Schneidende Fläche wählen</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>Primäre Fläche wählen</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>Eckpunkt oder Eckpunkte wählen</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>Auswahl einzelner Eckpunkte aktivieren</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>Neue Position festlegen</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Einrasten an Eckpunkten deaktivieren</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>Doppelter Punkt?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>Letzten Punkt entfernen, um ein Polygon mit %1 Eckpunkten zu erhalten?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>Punkt des ebenen Polygons hinzufügen</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Einrasten an Eckpunkten deaktivieren</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>Szenenpunkte mit angegebener Beschriftung hinzufügen</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>Zu teilende Kante(n) wählen</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>Auswahl einzelner Kanten aktivieren</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>Neue Position wählen oder Eingabe drücken, um direkt auf der Kante einzufügen</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Einrasten an Eckpunkten deaktivieren</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Eine oder mehrere Flächenbegrenzungen wählen (erneut wählen zum Abwählen)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Ansicht hinter die Projektionsebene bewegen, um die Draufsicht neu festzulegen (grüner Pfeil)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>Projektionsebene durch Wahl einer Konstruktionsebene oder der mittleren Polygonebene festlegen</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Mit dem Mausrad den Auswahlradius ändern</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>Ursprung des Koordinatensystems festlegen</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Direkte Punktwahl aktivieren</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>Ebenen wählen, um die x- oder y-Achse festzulegen. Zurzeit ist %n Ebene gewählt</numerusform>
            <numerusform>Ebenen wählen, um die x- oder y-Achse festzulegen. Zurzeit sind %n Ebenen gewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>Die gewählten Ebenen ergeben eine Richtung entlang der z-Achse: Andere Ebenen wählen</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>Ebenen wählen, um die z-Achse festzulegen. Zurzeit ist %n Ebene gewählt</numerusform>
            <numerusform>Ebenen wählen, um die z-Achse festzulegen. Zurzeit sind %n Ebenen gewählt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Xol::RegistrationStatisticsWidget</name>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Error (Deviation)</source>
        <translation>Fehler (Abweichung)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Überlappung</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>Fehlerabfall</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Mittlerer Fehler</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Standardabweichung</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Maximaler Fehler</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>Überlappung mit %n Wolke</numerusform>
            <numerusform>Überlappung mit %n Wolken</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>Nach</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>Ansicht erweitern</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>Ansicht reduzieren</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>%n Scan zu neuer Gruppe hinzufügen</numerusform>
            <numerusform>%n Scans zu neuer Gruppe hinzufügen</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>Gruppe automatisch ausrichten</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>KyxT-Vis-Ergebnis auswerten</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>Trajektorie teilen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>%1 auswählen</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>%1 abwählen</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>Entladen</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>Gruppe in neuem Projekt speichern</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>%n Scan löschen</numerusform>
            <numerusform>%n Scans löschen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>%n Scan in neuem Projekt speichern</numerusform>
            <numerusform>%n Scans in neuem Projekt speichern</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>Löschmaske in %n Panorama einfügen</numerusform>
            <numerusform>Löschmaske in %n Panoramen einfügen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>Unschärfemaske in %n Panorama einfügen</numerusform>
            <numerusform>Unschärfemaske in %n Panoramen einfügen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Löschmaske von %n Panorama entfernen</numerusform>
            <numerusform>Löschmasken von %n Panoramen entfernen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Unschärfemaske von %n Panorama entfernen</numerusform>
            <numerusform>Unschärfemasken von %n Panoramen entfernen</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>Gruppen-Geo-Tags löschen</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>Dies löscht %n Gruppen-Geo-Tag dauerhaft.</numerusform>
            <numerusform>Dies löscht %n Gruppen-Geo-Tags dauerhaft.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>Möchten Sie wirklich fortfahren?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Eine Änderung der Sprache und der Längeneinheit erfordert einen Neustart des Programms. Möchten Sie das Programm jetzt beenden und neu starten?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Eine Änderung der Sprache erfordert einen Neustart des Programms. Möchten Sie das Programm jetzt beenden und neu starten?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Eine Änderung der Längeneinheit erfordert einen Neustart des Programms. Möchten Sie das Programm jetzt beenden und neu starten?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Neustart erforderlich</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>Zielmodus</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>Panoramamodus</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>Polygon passt nicht zum Treppenmodell</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Seitlich bewegen</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>Vorwärts bewegen</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Mehrfachauswahl</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>Semantische Auswahl</translation>
    </message>
</context>
<context>
    <name>Xol::StatusBar</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>Linke Maustaste</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>Mittlere Maustaste</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>Rechte Maustaste</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>Mausrad</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>Doppelklick rechts</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>Beschriftungseditor</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>Verwendung</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>Neue Beschriftung</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>Verwendete Beschriftung löschen</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>Möchten Sie eine verwendete Beschriftung wirklich löschen?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>Beschriftungen exportieren</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>Beschriftungen importieren</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>Eine Oberflächenrekonstruktion läuft bereits</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>Ausnahme abgefangen: </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>Die Punktwolke kann nicht geladen werden</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>Die Punktwolke hat keine Normalen</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>Dem Programm steht nicht genügend Speicher zur Verfügung</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>Es wurden keine Punkte projiziert</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>Keine Punkte zum Nachzeichnen von Polylinien</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>Es wurden keine Polylinien berechnet</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>Punktwolke konnte nicht in das Projekt übertragen werden</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>Projekt konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>Keine Punkte zu verarbeiten</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>Projekt kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>Aktive Punktwolke erkannt. Das sollte nicht passieren</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>Die Daten des Projekts konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>Der Datenträger ist voll: Die Daten des Projekts konnten nicht nach %1 geschrieben werden. Geben Sie Speicherplatz auf dem Datenträger frei und importieren Sie erneut.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>Die Daten des Projekts konnten nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>Die Festplatte ist voll: %1. Geben Sie Speicherplatz frei und berechnen Sie das Netz erneut.</translation>
    </message>
</context>
</TS>
