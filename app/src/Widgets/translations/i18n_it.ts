<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>Versione dell&apos;applicazione potenzialmente incompatibile</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>Il file di progetto è stato creato con una versione più recente dell&apos;applicazione. Aprire e salvare il progetto può causare la perdita di dati.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>Continuare comunque?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>Elimina pulizia</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Eliminare davvero?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>Più etichette di tipo</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>Più etichette di area</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation>Definire un lazo di selezione. Doppio clic per chiudere</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>Tenere premuto per deselezionare</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>Seleziona i punti all&apos;interno della sfera</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>Modifica il raggio della sfera</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>Sposta il piano avanti e indietro</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>Seleziona i punti dietro il piano (Invio)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>Scegliere alcuni punti per definire un piano</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>Estrudi il poligono di base</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>Accetta la selezione (Invio)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>Sposta il poligono di base avanti e indietro</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>Accetta il primo offset (Invio)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>Scegliere alcuni punti per definire un poligono. Doppio clic per chiudere</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>Selezionare le parti rosse per individuare le operazioni di pulizia da rimuovere. Rimuoverle con il pulsante Accetta</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>Scegliere regioni piane per selezionare i punti</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>Estrudi triangoli</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>Inserire i limiti dell&apos;estrusione</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>Offset inferiore</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>Offset superiore</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>Offset del poligono</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>Carica occlusore</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>Selezione dei punti occlusi</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>è stato salvato per %1 punti, il file dei punti ne contiene %2</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>è stato salvato per altri punti dello stesso numero</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>nomina punti oltre i %1 del file dei punti</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>le sue regioni contengono %1 dei %2 punti</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>Il grafo delle regioni di %1 non corrisponde ai suoi punti (%2). Viene messo da parte: tutti i %3 punti sono mantenuti, senza regioni; estrarre di nuovo i piani per recuperarle.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>Piano yz | Asse = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>Piano zx | Asse = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>Piano xy | Asse = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>Nuvola di punti</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>Modello di superfici</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>Mesh colorata</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>Mesh delle distanze</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>Schizzo</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>Modello di punti</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>Dati generati</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Pianta</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Misure</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>Esportato in</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>Oggetto di tipo %1</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>Crea progetto</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Mostra altre opzioni</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuvola di punti</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Pulizia</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densità</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisione</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normali</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>Unità dei dati</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>Standard del piede dei dati</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>Inizia</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>Esporta tabella</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>Esporta mesh</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>Esporta misure</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>Esporta punti</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>Esporta modello di superfici</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>Esporta pianta</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>Esporta schizzo</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>È atteso un nome per ogni elemento di piano</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>Impossibile gestire un modello di input con fori</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>Modello di aree degenere</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>Impossibile gestire un modello di locale con fori</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>Impossibile gestire un modello di superficie abitabile con fori</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>Locali collegati direttamente</translation>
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
        <translation>File di stereolitografia</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>File Excel</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>Valori separati da virgole</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Ortofoto come file Drawing Interchange</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Geometria come file Drawing Interchange</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>Dati di punti ASCII</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>File E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>File di testo</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Progetto Autodesk ReCap</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>File Drawing Interchange</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus - file di dati geometrici</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>la cartella è di sola lettura</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>il disco è pieno</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>non è consentito scrivere nella cartella</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>non è stato possibile scrivere il file</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>Tutti i tipi (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>Linea a 1 m</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>Linea a 2 m</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>Linea del soffitto</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>Seleziona la disposizione</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>Seleziona l&apos;area a 1 m</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>Seleziona l&apos;area a 2 m</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>Seleziona l&apos;area del soffitto</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Visualizzazione</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>Mostra la disposizione</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>Mostra le etichette delle aree</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>Mostra l&apos;area a 1 m</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>Mostra l&apos;area a 2 m</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>Mostra l&apos;area del soffitto</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>Mostra le linee sotto tetto inclinato</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>Mostra i punti del contorno a 1 m</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>Mostra i punti del contorno a 2 m</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>Mostra i punti del soffitto</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>Mostra le quote</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>Contorno a 1 m</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>Contorno a 2 m</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>Contorno del soffitto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>Dimensione carattere personalizzata</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>Testo personalizzato</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>Configurazione del timbro d&apos;area</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>Colore di fondo dell&apos;area</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>Configurazione della pianta</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>SA</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>SP</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>SF</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m² a %2 m (%3% SP)</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>SU</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Muri</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Finestre</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>Porte</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Misure</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>Timbri d&apos;area</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configura</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>Superficie di pavimento</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>Superficie utile</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>Superficie abitabile</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>Superficie finestrata</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Avvisi</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Superficie abitabile</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Superficie utile</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Superficie totale</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Area contorno a 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Area contorno a 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contorno del soffitto</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>Influenza</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>Importa un file *.ini con diverse linee guida.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>Ogni sezione [SECTION_NAME] deve contenere i relativi parametri.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>File di esempio con due linee guida</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>Calcola linea guida</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>Sono attesi due gruppi di polilinee antiparallele.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>Sostituire lo spessore del muro misurato?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>Spessore del muro:</translation>
    </message>
</context>
<context>
    <name>FloorPlanReportWidget</name>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Superficie abitabile</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Superficie utile</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Superficie totale</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Area contorno a 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Area contorno a 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contorno del soffitto</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>GeoCoordStatisticWidget</name>
    <message>
        <source>Save Report</source>
        <translation>Salva report</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>Rimuovere o reimpostare il target &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reimposta</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>Rimuove la corrispondenza rilevata o scelta manualmente. Il target non verrà usato.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>Elimina il target dall&apos;elenco.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>Rimuovi o reimposta target</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Rileva</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>Evidenzia</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>Target georeferenziato</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>Coordinate UTM</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>Est</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>Nord</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diametro</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Sfera</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>Scacchiera</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>Importa file con target georeferenziati.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>I target possono essere &apos;Manual&apos; o &apos;Sphere&apos;.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>Ogni riga deve avere il formato</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>Esempio con una sfera standard (0,145 m), una sfera di diametro 0,1 m e una posizione manuale con peso 0,5:</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Non rilevato</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>Scelto manualmente</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>Rilevato in %n scansione</numerusform>
            <numerusform>Rilevato in %n scansioni</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Errore medio</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Errore massimo</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Risultato</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>Inlier</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Deviazione</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>Etichette</translation>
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
        <translation>Modellazione</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>Aggiungi nuovi poligoni di superficie piani (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>Aggiungi nuovi punti 3D</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>Interseca due poligoni di superficie (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>Estrudi un poligono di superficie esistente (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>Sposta i vertici dei poligoni di superficie (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>Dividi gli spigoli dei poligoni di superficie (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>Modella elementi speciali come porte e finestre</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Genera</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>Genera uno schizzo 2D proiettando le facce degli elementi di superficie selezionati</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>Genera uno schizzo 2D intersecando un piano con gli elementi di superficie esistenti</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>Genera uno schizzo 2D intersecando un piano con la nuvola di punti</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Misurazione</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>Misura distanze e angoli tra oggetti</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>Genera una mesh texturizzata che mostra la deviazione tra modello e nuvola di punti</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>Carica progetto recente</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>Recenti</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Visualizza</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>Colori della nuvola di punti</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Riquadro di delimitazione</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Crea un nuovo progetto</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>Carica un progetto esistente</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>Annulla l&apos;ultimo passo di modellazione</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>Ripeti l&apos;ultimo passo di modellazione</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>Mostra posizioni di scansione</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>Mostra / nascondi posizioni di scansione</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Ispeziona</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>Ispeziona il modello 3D generato</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>Mostra sistema di coordinate</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>Mostra / nascondi sistema di coordinate</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>Sistema di coordinate</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>Definisci un sistema di coordinate per le mesh e gli schizzi generati.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>Evidenzia regioni</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Le regioni planari sono visualizzate in colori distinti</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Colori reali</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Colora la nuvola di punti con i colori dei punti</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>Bianco semplice</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>Nuvola di punti bianca e ombreggiata</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>Attiva/disattiva panoramica</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>Allontana / immergiti nella scena</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>Posizione di scansione più vicina</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>Vola alla posizione di scansione più vicina</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Mostra registro</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>Mostra il registro della sessione o i registri precedenti</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>Aggiungi piano di costruzione</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>Costruisci piani per la modellazione e le misure</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>Report delle aree</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>Crea una tabella con le aree delle superfici modellate.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Imposta nome file istantanea</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>Imposta il nome base delle istantanee. Le istantanee vengono poi numerate in sequenza.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Scatta istantanea</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>Scatta un&apos;istantanea e salvala con il nome file indicato.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Mostra pixel di panorama non validi</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>Evidenzia i pixel che non si trovano sulla geometria scansionata. Tali pixel mostrano di solito immagini fantasma o errori di parallasse.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>Modalità di proiezione</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>Nascondi facce posteriori</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>Nascondi le superfici viste da dietro</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuvola di punti</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>Salva la nuvola di punti unita</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Pianta</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>Ricava la pianta dal modello 3D</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>Mesh di superficie densa</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>Genera una mesh di superficie densa dalla nuvola di punti visibile</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>Colora superfici</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>Genera una mesh texturizzata proiettando la nuvola di punti colorata sulle superfici modellate</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etichette</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>Modifica le etichette definite dall&apos;utente</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>Report della superficie abitabile</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>Salva i report della superficie abitabile di più piante</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>Modifica le impostazioni globali dell&apos;applicazione</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>Allineato agli assi</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>Calcola un riquadro di delimitazione allineato agli assi dai punti visibili</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>Orientato all&apos;oggetto</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>Calcola un riquadro di delimitazione orientato all&apos;oggetto dai punti visibili</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Supporto</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manuale utente</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>Visita il sito del manuale utente</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Colora la nuvola di punti con le intensità</translation>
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
        <translation>Porte</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Finestre</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Muri</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>Fissa profondità</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>Fissa larghezza</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Addossato</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Apertura</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>Angolo: </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>Verso l&apos;interno</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>Abbaino</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Parti</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Tenere premuto Ctrl per posizionare l&apos;elemento su più lati</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>Porta scorrevole</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>Porta alzante scorrevole</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>Porta del garage</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Basso</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>Trascinare un lato e spostarlo su una regione piana</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>Trascinare liberamente nella direzione del poligono</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>Trascinare liberamente in direzione ortogonale all&apos;interfaccia</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>Lati non definiti</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>Selezionare %n muro adiacente alla porta</numerusform>
            <numerusform>Selezionare %n muri adiacenti alla porta</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>Trascinare il lato frontale vicino a un telaio di porta e rilasciarlo</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>Selezionare un muro adiacente alla finestra</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>Trascinare il lato frontale vicino a un telaio di finestra e rilasciarlo</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>L&apos;apertura supera il bordo del muro (%1) e lo dividerebbe in due.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>Trascinare quel lato sul telaio dell&apos;apertura nella scansione (con Ctrl lungo la sua normale), poi accettare di nuovo.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>Il muro non accoglie l&apos;apertura.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>Trascinare di nuovo il fronte nell&apos;apertura, vista di fronte, verificare che ogni lato sia sul telaio, poi accettare di nuovo.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>Un muro scelto non è più nel modello. Scegliere di nuovo i muri.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>Non tutti i muri dell&apos;apertura sono scelti. Scegliere il muro mancante, poi accettare di nuovo.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>Un lato dell&apos;apertura non ha superficie (%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuovo</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Intestazione</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Superficie</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>Dimensione di campionamento</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>Direzione di tracciamento</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>Fronte e retro</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Fronte</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Lunghezza spigolo obiettivo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Proietta su</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>Definisce la posizione 3D del piano di proiezione: il piano base selezionato o il piano che taglia il modello.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Crea</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>Ortofoto</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>Campioni di punti 2D</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>Linee 2D</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>Proietta su</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>Definisce la posizione 3D del piano di proiezione: il piano base selezionato o il limite inferiore o superiore.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Colorazione</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Colori reali</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>A 500 pixel per metro ogni pixel misura 2 per 2 millimetri</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> pixel per metro</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densità dei punti</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>È possibile importare un solo progetto di registrazione alla volta.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>il file non contiene scansioni</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>impossibile aprire il progetto</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>impossibile aprire la scansione</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>impossibile leggere il file</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>i file di questo tipo non possono essere importati</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>Impossibile leggere: %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>Tempo rimanente stimato</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>Passo %1 / %2: </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>Calcolo dei campi di altezza</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>Preparazione del rendering</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendering</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>Calcola mesh di superficie</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>Estrazione dei piani</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>Calcola curve di livello</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Lettura dei dati</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>Unione dei dati</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>Proietta sulla griglia</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n ora</numerusform>
            <numerusform>%n ore</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minuti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n secondo</numerusform>
            <numerusform>%n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>Proietta sul piano</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>Raccolta dei dati ad alta risoluzione</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>Caricamento del progetto</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>Lettura del file PTX</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>Caricamento del file XYZ</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>Stima delle normali</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>Ricerca del bias di esposizione</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>Inizializzazione del grafo</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>Etichettatura</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>Ottimizzazione delle polilinee</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>Calcolo delle normali</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>Proietta punti</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Filtraggio</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Ritaglio</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>Calcolo delle distanze mesh–nuvola</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>Texturizzazione</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Annullamento in corso ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>Errore nel caricamento delle funzioni GL</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>Impossibile caricare le funzioni OpenGL su questo computer. Sono installati tutti i driver adatti alla GPU?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>Versione OpenGL attuale: %1.%2, deve essere &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>È possibile proseguire, ma potrebbero verificarsi problemi di visualizzazione</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>Il sistema non soddisfa i requisiti consigliati.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>Conferma eliminazione</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>I file Autodesk ReCap (.rcp, .rcs) non possono essere usati: questa installazione non supporta Autodesk ReCap.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>Vai all&apos;errore grande precedente</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>Errori grandi</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>Vai all&apos;errore grande successivo</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigazione</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>Cubo di orientamento</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>Rotazione predefinita</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>Inverti rotellina del mouse</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>Lingua e unità</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>Passa a</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>Unità di lunghezza</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>Standard del piede</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>Impossibile aggiungere un unico contorno primario</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>Poligono primario degenere</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>Impossibile unire il contorno secondario a quello primario</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>La separazione del contorno primario in due componenti non è supportata</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>Impossibile triangolare questa configurazione.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>La separazione del contorno primario in più componenti non è supportata</translation>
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
        <translation>Metro</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimetro</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Millimetro</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>Piede</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pollice</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>Piede e pollice</translation>
    </message>
    <message>
        <source>International</source>
        <translation>Internazionale</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>Agrimensura USA</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>Passo 1: spuntare le etichette dei tipi da includere</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>Passo 2: distinguere le aree disgiunte</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>Passo 3: esportare il report</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>Le aree non sono disgiunte</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>Impossibile creare il report. È stata rilevata una superficie con più etichette selezionate.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>Scegli</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>Ruota attorno alla fotocamera. Clic per impostare il target.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>Rilascia: modalità target</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>Tieni premuto: modalità target</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>Ruota attorno al target. Clic per impostare il target.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>Vai al target</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>Tieni premuto: modalità panorama</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>Rilascia: modalità panorama</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Sposta lateralmente</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>Sposta avanti e indietro</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Seleziona un piano base</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Spostare il piano trascinandolo o inserire un offset</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Trascina il piano direttamente su un punto scelto</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Offset del piano</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>L&apos;insieme dei piani di taglio è pieno: non è possibile aggiungere altri piani</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>Scegli un metodo per definire un piano</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>Scegliere n punti per definire un piano</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>Limita il raggio di selezione dei punti</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>Scegliere un punto come punto base</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disabilita l&apos;aggancio ai vertici</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>Scegliere regioni per definire la normale del piano</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>Inserire l&apos;offset del piano</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Spostare il piano trascinandolo o inserire un offset</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>secondo</translation>
    </message>
    <message>
        <source>first</source>
        <translation>primo</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>Spostare il %1 piano trascinandolo o inserire un offset</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Seleziona un piano base</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Trascina il piano direttamente su un punto scelto</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Offset del piano</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>Aggiungere punti del poligono per delimitare la regione di interesse</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>Questa operazione non può essere annullata.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>Apri indirizzo</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>L&apos;indirizzo %1 non è un indirizzo web. Aprirlo comunque?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>Eliminare davvero l&apos;allegato selezionato?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>Eliminare davvero il geotag e tutti i suoi allegati?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>Eliminare davvero %n allegato?</numerusform>
            <numerusform>Eliminare davvero %n allegati?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>Eliminare davvero %n geotag e i relativi allegati?</numerusform>
            <numerusform>Eliminare davvero %n geotag e i relativi allegati?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Elimina tutto</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>Sposta in un nuovo gruppo</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>Importa scansione di dettaglio</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>Vai alla posizione</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>Creato: </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>da:</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Punti:</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>Durata della scansione:</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>scegliere &quot;Mostra&quot; per maggiori informazioni</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>Geotag</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>Anteprima geotag</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Scena</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>Geotag di gruppo</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorie</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Allegati</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>Visualizza le distanze punto–mesh</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calcola</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>Min: </translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>Calcolo del campo di altezza</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 campione ogni </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>Crea punti campione sulla superficie vicino al poligono selezionato</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>Crea una mesh che approssima la superficie vicino al poligono selezionato</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>Crea una mesh volumetrica. Un lato è il poligono selezionato, l&apos;altro una mesh che approssima la superficie vicino al poligono selezionato</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>Generazione mesh</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>Intersezione del modello</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Piano base</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>Piano di taglio</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>Proiezione di punti</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 punto ogni </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Piano base</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>Limite inferiore</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>Limite superiore</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>Crea un&apos;immagine ortografica a colori della regione racchiusa dai piani selezionati.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>Raccogli i punti racchiusi dai piani selezionati e salvali in forma compatta come punti campione 2D.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>Traccia i punti racchiusi dai piani selezionati e calcola polilinee 2D.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>Incorpora lo schizzo nello spazio 3D</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>Spuntare per collocare lo schizzo 2D nella posizione 3D in cui è stato creato. Il file .dxf conterrà coordinate 3D.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>Salva in coordinate utente</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>Le coordinate degli oggetti saranno trasformate nel sistema di coordinate definito dall&apos;utente.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>Salva in millimetri</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>L&apos;unità standard è il metro. Se spuntato, le coordinate degli oggetti vengono esportate in millimetri.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>Triangolazione a tenuta</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>Spuntare per generare una mesh a tenuta in cui i triangoli condividono spigoli se gli estremi di uno spigolo si trovano nella stessa posizione (entro una soglia inferiore al millimetro).</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>Mostra i punti come croci</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>I punti di uno schizzo 2D sono rappresentati come croci nel dxf.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nome file:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Tipo di file:</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Mostra altre opzioni</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>Vincola un punto a una posizione o a una linea</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>Selezionare linee per allinearle a un asse di coordinate</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>Selezionare linee per farle coincidere con la prima linea selezionata</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>Selezionare due linee per renderle ortogonali tra loro</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>Selezionare linee di muri adiacenti per renderle parallele</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>Definisci quote linea–punto e punto–punto</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>Piante</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanSelection</name>
    <message>
        <source>Floorplan initialization error</source>
        <translation>Errore di inizializzazione della pianta</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>Individuare i fori e correggerli, ad es. con le operazioni di spostamento e divisione</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Selezionare uno o più contorni di superficie (scegliere di nuovo per deselezionare)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>Definisci l&apos;etichetta del locale</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Spostare la vista dietro il piano di proiezione per ridefinire la vista dall&apos;alto (freccia verde)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accetta</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>Definire il piano di proiezione selezionando un piano di costruzione</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>Niente da accettare ancora: selezionare prima i pavimenti dei locali</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>Ogni pavimento selezionato richiede un&apos;etichetta di locale: tenere premuto Ctrl e fare clic sul pavimento per nominarlo</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>Definire il piano di proiezione selezionando un piano di costruzione (il suo pulsante «Usa» nel pannello laterale)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>File recenti</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>Scena</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nuovo gruppo</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>Chiudi poligono</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>Elimina l&apos;ultimo vertice</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>Rimuovi vincolo di piano</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>Rimuovi vincolo di linea</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reimposta</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Elimina gli oggetti selezionati</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>Calcola un campo di altezza dalla mesh o dai punti</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>Converti la superficie selezionata in un modello di scala</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>Vincolo di piano mobile. Dopo l&apos;aggiunta di un vertice, il piano fisso e l&apos;ultimo piano scelto definiscono un nuovo vincolo di linea</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>Fissa o rilascia il vincolo di piano</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>Vincolo di piano perpendicolare</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>Cancella la selezione corrente (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>Inverti la selezione corrente (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>Elimina i punti selezionati (Canc)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>Copia la selezione corrente</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>Incolla selezione</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>Separa la selezione in una nuova pulizia</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>Seleziona punti disegnando un lazo sullo schermo</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>Seleziona i punti all&apos;interno di una sfera</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>Seleziona i punti dietro un piano</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>Seleziona i punti all&apos;interno di un poligono estruso</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>Marca le parti selezionate per errore e rimuovi i passi che causano questa selezione</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>Seleziona regioni piane</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>Estrudi tutti i vertici perpendicolarmente al piano del poligono</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>Inverti l&apos;orientamento del poligono (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>Inverti asse</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>Definisci come asse x</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>Definisci come asse y</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>Definisci come asse z</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>Proietta nella direzione media della superficie</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>Reimposta il sistema di coordinate all&apos;identità</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accetta</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>Accetta punti della scena</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>Definisci un piano da un punto base e un asse. L&apos;asse può essere definito selezionando più regioni orientate nella stessa direzione (ad es. parti di pavimento) oppure essere ortogonale alla direzione di due regioni (ad es. muri)</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>Selezionare più punti per definire un piano di regressione</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>Aggiungi quote alla pianta</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>Alterna tra disposizione rettificata e misurata</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>Seleziona locali</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>Seleziona scale</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>Seleziona balcone / terrazza</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configura</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>Mostra altre opzioni</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuvola di punti</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>Crea una nuova nuvola di punti unita o seleziona una nuvola di punti esistente.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Pulizia</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>Prima dell&apos;unione le nuvole di punti vengono pulite secondo queste impostazioni.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densità dei punti</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 punto ogni</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>deviazione fino a qualche millimetro (scansione laser).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>deviazione tra millimetri e centimetri (luce strutturata, tempo di volo).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>deviazione oltre qualche centimetro (fotogrammetria).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzata</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>impostare manualmente la deviazione desiderata dei punti dai piani rilevati (in metri).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>Precisione dei dati</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>Posizioni dello scanner note</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>ogni punto &quot;ricorda&quot; la posizione da cui è stato scansionato. Di solito è così quando le nuvole di punti provengono da singole scansioni (KyxT) o quando l&apos;intera nuvola è stata acquisita con uno scanner mobile (KyxH) che registra la propria traiettoria.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>Posizioni dello scanner sconosciute</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>i punti non contengono più informazioni sulla posizione dello scanner, come accade quando più scansioni vengono unite in un&apos;unica nuvola.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>Posizioni dello scanner</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Sconosciute</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>Riusa dall&apos;input</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>carica le normali esistenti dal file di input.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calcola</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>ricalcola le normali.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normali</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>Dopo l&apos;unione i punti ridondanti vengono rimossi. Ogni punto ha poi circa questa distanza dal suo vicino.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>Usa scansioni</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>Nessuna pulizia</translation>
    </message>
    <message>
        <source>active</source>
        <translation>attivo</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Registrazione Tarnu</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>File E57</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>File di testo</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Progetto Autodesk ReCap</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Scansioni Autodesk ReCap</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Rilascia qui i file</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n file</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>Rilascia %n file</numerusform>
            <numerusform>Rilascia %n file</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>File non validi</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>Salva i registri in un archivio</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>Registro visualizzato</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>Sessione corrente</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>Scarica registri</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>Chiudi visualizzatore registri</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>Sessione corrente</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>Sessione %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>Proiezione ortografica</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>Passa alla proiezione ortografica</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>Proiezione prospettica</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>Passa alla proiezione prospettica</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>Aggiungi superficie</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>Aggiungi punti</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>Sposta vertice</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>Dividi spigolo</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Estrudi</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Elementi</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>Interseca</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>Visualizza errore</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>Intersezione di superfici</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>Proiezione di punti</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>Proiezione di superfici</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Misura</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Creato</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revisione</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 gli sviluppatori di Tessarel. Questo programma è fornito così com&apos;è, senza alcun tipo di garanzia.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>Misura: area</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Crea un nuovo progetto di modellazione importando nuvole di punti registrate.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Torna a un progetto esistente e continua la modellazione.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>Il progetto è attualmente in uso</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>Chiudi l&apos;altra istanza che sta lavorando su questo progetto</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Caricamento ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Errore durante il caricamento del progetto</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>Il progetto è danneggiato o non è stato possibile caricarlo</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Carica progetto</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>salvato ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Progetto</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Salva progetto come</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>Impossibile aprire i file di input. Evitare i caratteri speciali.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>Lettura delle nuvole di punti non riuscita</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>Unione delle nuvole di punti non riuscita</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>Calcolo delle regioni non riuscito</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>Generazione della mesh non riuscita</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>Generazione dello schizzo 2D non riuscita</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panoramica</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigazione</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>Impossibile aggiungere il riquadro di delimitazione</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>Impossibile aggiungere un riquadro di delimitazione di estensione nulla.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>Impossibile aggiungere la superficie</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>Estrusione degenere</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>Impossibile aggiungere un&apos;estrusione degenere.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>Spostamento del vertice non riuscito</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>Impossibile creare un elemento di superficie valido</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>Impossibile modificare il contorno della superficie</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>Impossibile eliminare il contorno della superficie</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>Eliminazione del vertice non riuscita</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>Divisione dello spigolo non riuscita</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>Intersezione delle superfici non riuscita</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>Alcuni contorni non sono stati modificati</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>Impossibile modificare %n contorno</numerusform>
            <numerusform>Impossibile modificare %n contorni</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>Posizionamento non valido</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>Impossibile integrare l&apos;elemento modellato.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>Elimina nuvola di punti</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>Elimina modello di superfici</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>Elimina mesh</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>Elimina punti</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>Salva nuvola di punti</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>Esportazione della nuvola di punti ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Eliminare davvero?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>Importa linee guida di calcolo</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>Errore nell&apos;importazione delle linee guida</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>Voci mancanti</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Imposta nome file istantanee</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>Immagini (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>Nuova istantanea</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>Ottieni la versione più recente</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>Salva modello di superfici</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>Campo di altezza</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>Vai a una scansione. I pixel non validi sono mostrati nel rendering &quot;Colori reali&quot;</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>Il modello è a tenuta tranne che per %n contorno</numerusform>
            <numerusform>Il modello è a tenuta tranne che per %n contorni</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>Impossibile calcolare un modello chiuso. Correggere le regioni evidenziate.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>Costruzioni</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Viste</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Ritaglio</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>Pulizie</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>Modelli di superfici</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Misure</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>Schizzi</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplica</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Unisci</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Usa</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>Vola a</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Imposta</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>File E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>File di testo</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Progetto Autodesk ReCap</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>Questi oggetti del progetto non sono stati caricati. Restano invariati nel file del progetto e i loro file di dati non vengono sovrascritti:</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>Alcuni oggetti non sono stati caricati</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>Nuvola di punti mancante</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>Impossibile caricare la nuvola di punti di questo progetto: i suoi file mancano o sono danneggiati. È ciò che lascia un&apos;importazione nel progetto che non è terminata.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>Importare di nuovo le scansioni?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>Inserire un nuovo nome</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>Pulizia separata</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>Impossibile creare il progetto</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>Alcuni file di input non sono stati letti completamente</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>Intersezione non riuscita</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>Il piano non taglia il modello di superfici.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>la cartella %1 non esiste.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>non si hanno i permessi di scrittura.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>la cartella è di sola lettura.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>il disco è pieno.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>nessun motivo indicato.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>Impossibile salvare i dati generati in %1: %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>Alcuni dati del progetto sono stati messi da parte</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>Impossibile esportare la nuvola di punti in %1: %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>Posizione globale</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>Posizione locale</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>Selezionare piani e punti per misurare distanze o angoli</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disabilita l&apos;aggancio ai vertici</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>Distanza punto–punto</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>Distanza punto–piano</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>Distanza punto–linea</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>Angolo tra piani</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>Selezionare il poligono da estrudere</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>Selezionare il piano successivo per il taglio convesso</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>Taglia spostando il piano di regressione del poligono</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>Inserire l&apos;altezza di estrusione</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>Selezionare la superficie intersecante</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>Selezionare la superficie primaria</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>Selezionare uno o più vertici</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>Abilita la selezione di un singolo vertice</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>Definisci la nuova posizione</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disabilita l&apos;aggancio ai vertici</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>Punto duplicato?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>Rimuovere l&apos;ultimo punto per ottenere un poligono con %1 vertici?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>Aggiungi punto del poligono piano</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disabilita l&apos;aggancio ai vertici</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>Aggiungi punti della scena con le etichette indicate</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>Selezionare lo spigolo o gli spigoli da dividere</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>Abilita la selezione di un singolo spigolo</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>Scegliere la nuova posizione o premere Invio per inserire direttamente sullo spigolo</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disabilita l&apos;aggancio ai vertici</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Selezionare uno o più contorni di superficie (scegliere di nuovo per deselezionare)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Spostare la vista dietro il piano di proiezione per ridefinire la vista dall&apos;alto (freccia verde)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accetta</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>Definire il piano di proiezione selezionando una costruzione o il piano medio del poligono</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Usare la rotella del mouse per cambiare il raggio di selezione</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>Definisci l&apos;origine del sistema di coordinate</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Abilita la selezione diretta dei punti</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>Selezionare piani per definire l&apos;asse x o y. Attualmente %n piano selezionato</numerusform>
            <numerusform>Selezionare piani per definire l&apos;asse x o y. Attualmente %n piani selezionati</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>I piani selezionati danno una direzione lungo l&apos;asse z: selezionare altri piani</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>Selezionare piani per definire l&apos;asse z. Attualmente %n piano selezionato</numerusform>
            <numerusform>Selezionare piani per definire l&apos;asse z. Attualmente %n piani selezionati</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Xol::RegistrationStatisticsWidget</name>
    <message>
        <source>Scan</source>
        <translation>Scansione</translation>
    </message>
    <message>
        <source>Error (Deviation)</source>
        <translation>Errore (deviazione)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Sovrapposizione</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>Decadimento dell&apos;errore</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Errore medio</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Deviazione standard</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Errore massimo</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>Sovrapposizione con %n nuvola</numerusform>
            <numerusform>Sovrapposizione con %n nuvole</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>Espandi vista</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>Comprimi vista</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Nuovo gruppo</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>Aggiungi %n scansione a un nuovo gruppo</numerusform>
            <numerusform>Aggiungi %n scansioni a un nuovo gruppo</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Separa gruppo</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>Allinea gruppo automaticamente</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>Valuta risultato KyxT Vis</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>Dividi traiettoria</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Taglia</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Seleziona %1</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>Deseleziona %1</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>Scarica dalla memoria</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>Salva gruppo in un nuovo progetto</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>Elimina %n scansione</numerusform>
            <numerusform>Elimina %n scansioni</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>Salva %n scansione in un nuovo progetto</numerusform>
            <numerusform>Salva %n scansioni in un nuovo progetto</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>Incolla maschera di cancellazione in %n panorama</numerusform>
            <numerusform>Incolla maschera di cancellazione in %n panorami</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>Incolla maschera di sfocatura in %n panorama</numerusform>
            <numerusform>Incolla maschera di sfocatura in %n panorami</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Cancella la maschera di cancellazione di %n panorama</numerusform>
            <numerusform>Cancella le maschere di cancellazione di %n panorami</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Cancella la maschera di sfocatura di %n panorama</numerusform>
            <numerusform>Cancella le maschere di sfocatura di %n panorami</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>Elimina geotag di gruppo</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>Verrà eliminato definitivamente %n geotag di gruppo.</numerusform>
            <numerusform>Verranno eliminati definitivamente %n geotag di gruppo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>Procedere davvero?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica della lingua e dell&apos;unità di lunghezza richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica della lingua richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>La modifica dell&apos;unità di lunghezza richiede il riavvio dell&apos;applicazione. Vuoi uscire e riavviare l&apos;applicazione ora?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Riavvio necessario</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Disattivato</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>Modalità target</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>Modalità panorama</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>Poligono non compatibile con il modello di scala</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Sposta lateralmente</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>Sposta in avanti</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Selezione multipla</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>Selezione semantica</translation>
    </message>
</context>
<context>
    <name>Xol::StatusBar</name>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Maiusc</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>Tasto sinistro</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>Tasto centrale</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>Tasto destro</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>Rotella del mouse</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>Doppio clic destro</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>Editor etichette</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>Utilizzo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>Nuova etichetta</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>Elimina etichetta in uso</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>Eliminare davvero un&apos;etichetta in uso?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>Esporta etichette</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>Importa etichette</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>Una ricostruzione di superficie è già in corso</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>Eccezione intercettata: </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>Impossibile caricare la nuvola di punti</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>La nuvola di punti non ha normali</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>L&apos;applicazione non dispone di memoria sufficiente</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>Nessun punto è stato proiettato</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>Nessun punto per tracciare polilinee</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>Nessuna polilinea è stata calcolata</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>Trasferimento della nuvola di punti nel progetto non riuscito</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>Inizializzazione del progetto non riuscita</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>Nessun punto da elaborare</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>Impossibile salvare il progetto</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>Rilevata una nuvola di punti attiva. Questo non dovrebbe accadere</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>Impossibile scrivere i dati del progetto.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>Il disco è pieno: impossibile scrivere i dati del progetto in %1. Liberare spazio sul disco e importare di nuovo.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>Impossibile scrivere i dati del progetto in %1.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annullato</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>Il disco è pieno: %1. Liberare spazio sul disco e calcolare di nuovo la mesh.</translation>
    </message>
</context>
</TS>
