<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>Versión de la aplicación posiblemente incompatible</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>El archivo de proyecto se creó con una versión más reciente de la aplicación. Abrir y guardar el proyecto puede provocar pérdida de datos.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>¿Continuar de todos modos?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>Eliminar limpieza</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>¿Seguro que desea eliminar?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>Varias etiquetas de tipo</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>Varias etiquetas de área</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation>Definir un lazo de selección. Doble clic para cerrar</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>Mantener para deseleccionar</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>Seleccionar puntos dentro de la esfera</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>Cambiar el radio de la esfera</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>Mover el plano hacia delante y hacia atrás</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>Seleccionar puntos detrás del plano (Intro)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>Elegir algunos puntos para definir un plano</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>Extruir el polígono base</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>Aceptar selección (Intro)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>Mover el polígono base hacia delante y hacia atrás</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>Aceptar el primer desplazamiento (Intro)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>Elegir algunos puntos para definir un polígono. Doble clic para cerrar</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>Seleccione las partes rojas para identificar las operaciones de limpieza que se van a quitar. Quítelas con el botón Aceptar</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>Elegir regiones planas para seleccionar puntos</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>Extruir triángulos</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>Introducir los límites de la extrusión</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>Desplazamiento inferior</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>Desplazamiento superior</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>Desplazamiento del polígono</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Desplazamiento</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>Cargar oclusor</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>Seleccionando puntos ocultos</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>se guardó para %1 puntos, el archivo de puntos contiene %2</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>se guardó para otros puntos de la misma cantidad</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>nombra puntos más allá de los %1 del archivo de puntos</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>sus regiones contienen %1 de los %2 puntos</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>El grafo de regiones de %1 no corresponde a sus puntos (%2). Se aparta: se conservan los %3 puntos, sin regiones; extraiga de nuevo los planos para recuperarlas.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>Plano yz | Eje = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>Plano zx | Eje = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>Plano xy | Eje = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>Nube de puntos</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>Modelo de superficies</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>Malla coloreada</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>Malla de distancias</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>Croquis</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>Modelo de puntos</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>Datos generados</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Plano de planta</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mediciones</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Malla</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>Exportado a</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>Objeto de tipo %1</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>Crear proyecto</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Mostrar más opciones</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nube de puntos</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Limpieza</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densidad</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisión</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normales</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>Unidad de los datos</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>Estándar de pie de los datos</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>Comenzar</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>Exportar tabla</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>Exportar malla</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>Exportar mediciones</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>Exportar puntos</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>Exportar modelo de superficies</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>Exportar plano de planta</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>Exportar croquis</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>Se espera un nombre para cada elemento de planta</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>No se puede procesar un modelo de entrada con huecos</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>Modelo de áreas degenerado</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>No se puede procesar un modelo de estancia con huecos</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>No se puede procesar un modelo de superficie habitable con huecos</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>Estancias conectadas directamente</translation>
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
        <translation>Archivo de estereolitografía</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Archivo de Excel</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>Valores separados por comas</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Ortofoto como archivo Drawing Interchange</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Geometría como archivo Drawing Interchange</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>Datos de puntos ASCII</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>Archivo E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Archivo de texto</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Proyecto de Autodesk ReCap</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Archivo Drawing Interchange</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus: archivo de datos geométricos</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>la carpeta es de solo lectura</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>no se permite escribir en la carpeta</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>no se pudo escribir el archivo</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>Todos los tipos (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>Línea de 1 m</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>Línea de 2 m</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>Línea del techo</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>Seleccionar distribución</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>Seleccionar área de 1 m</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>Seleccionar área de 2 m</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>Seleccionar área del techo</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>Mostrar distribución</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>Mostrar etiquetas de área</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>Mostrar área de 1 m</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>Mostrar área de 2 m</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>Mostrar área del techo</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>Mostrar líneas en cubierta inclinada</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>Mostrar puntos del contorno de 1 m</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>Mostrar puntos del contorno de 2 m</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>Mostrar puntos del techo</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>Mostrar cotas</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>Contorno de 1 m</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>Contorno de 2 m</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>Contorno del techo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>Tamaño de fuente personalizado</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>Texto personalizado</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>Configuración del sello de área</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>Color de fondo del área</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>Configuración del plano de planta</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>SH</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>SP</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>SV</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m² a %2 m (%3 % SP)</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>SU</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Muros</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>Escaleras</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Ventanas</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>Puertas</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mediciones</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>Sellos de área</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurar</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>Superficie de planta</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>Superficie útil</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>Superficie habitable</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>Superficie de ventanas</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Advertencias</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Superficie habitable</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Superficie útil</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Superficie total</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Área contorno de 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Área contorno de 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contorno del techo</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>Propiedades</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>Influencia</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>Importar un archivo *.ini con distintas directrices.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>Cada sección [SECTION_NAME] debe contener los parámetros correspondientes.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>Archivo de ejemplo con dos directrices</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>Calcular directriz</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>Se esperan dos grupos de polilíneas antiparalelas.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>¿Sustituir el grosor de muro medido?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>Grosor de muro:</translation>
    </message>
</context>
<context>
    <name>FloorPlanReportWidget</name>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Superficie habitable</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Superficie útil</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Superficie total</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Área contorno de 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Área contorno de 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contorno del techo</translation>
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
        <translation>Guardar informe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>¿Desea quitar o restablecer la diana &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>Quita la correspondencia detectada o elegida manualmente. La diana no se usará.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>Elimina la diana de la lista.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>Quitar o restablecer diana</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Detectar</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>Resaltar</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>Diana georreferenciada</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>Coordenadas UTM</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>Este</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>Norte</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propiedades</translation>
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
        <translation>Diámetro</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Esfera</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>Tablero de ajedrez</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>Importar archivos con dianas georreferenciadas.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>Las dianas pueden ser &apos;Manual&apos; o &apos;Sphere&apos;.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>Cada línea debe tener el formato</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>Ejemplo con una esfera estándar (0,145 m), una esfera de diámetro 0,1 m y una posición manual con peso 0,5:</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>Diana</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>No detectada</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>Elegida manualmente</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>Detectada en %n escaneo</numerusform>
            <numerusform>Detectada en %n escaneos</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Error medio</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Error máximo</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>Inliers</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Desviación</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>Etiquetas</translation>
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
        <translation>Modelado</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>Añadir nuevos polígonos de superficie planos (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>Añadir nuevos puntos 3D</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>Intersecar dos polígonos de superficie (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>Extruir un polígono de superficie existente (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>Mover vértices de polígonos de superficie (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>Dividir aristas de polígonos de superficie (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>Modelar elementos especiales como puertas y ventanas</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generar</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>Generar un croquis 2D proyectando las caras de los elementos de superficie seleccionados</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>Generar un croquis 2D cortando los elementos de superficie existentes con un plano</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>Generar un croquis 2D cortando la nube de puntos con un plano</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Medición</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>Medir distancias y ángulos entre objetos</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>Generar una malla texturizada que muestra la desviación entre el modelo y la nube de puntos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>Cargar proyecto reciente</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>Recientes</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>Colores de la nube de puntos</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Caja envolvente</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Crear un proyecto nuevo</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>Cargar un proyecto existente</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>Deshacer el último paso de modelado</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>Rehacer el último paso de modelado</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>Mostrar posiciones de escaneo</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>Mostrar / ocultar posiciones de escaneo</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Inspeccionar</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>Inspeccionar el modelo 3D generado</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>Mostrar sistema de coordenadas</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>Mostrar / ocultar sistema de coordenadas</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>Sistema de coordenadas</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>Definir un sistema de coordenadas para las mallas y croquis generados.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>Resaltar regiones</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Las regiones planas se muestran en colores distintos</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Colores reales</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Colorea la nube de puntos con los colores de los puntos</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>Blanco liso</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>Nube de puntos blanca y sombreada</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>Alternar vista general</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>Alejar / sumergirse en la escena</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>Posición de escaneo más cercana</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>Volar a la posición de escaneo más cercana</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Mostrar registro</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>Mostrar el registro de la sesión o registros anteriores</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>Añadir plano de construcción</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>Construir planos para el modelado y las mediciones</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>Informe de áreas</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>Crear una tabla con las áreas de las superficies modeladas.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Definir nombre de archivo de captura</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>Definir el nombre base de las instantáneas. Las instantáneas se numeran de forma consecutiva.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Tomar captura</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>Tomar una instantánea y guardarla con el nombre de archivo indicado.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Mostrar píxeles de panorama no válidos</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>Resaltar los píxeles que no están sobre la geometría escaneada. Estos píxeles suelen mostrar imágenes fantasma o errores de paralaje.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>Modo de proyección</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>Ocultar caras traseras</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>Ocultar superficies vistas desde atrás</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nube de puntos</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>Guardar la nube de puntos fusionada</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Plano de planta</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>Derivar el plano de planta del modelo 3D</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>Malla de superficie densa</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>Generar una malla de superficie densa a partir de la nube de puntos visible</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>Colorear superficies</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>Generar una malla texturizada proyectando la nube de puntos coloreada sobre las superficies modeladas</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>Editar etiquetas definidas por el usuario</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>Informe de superficie habitable</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>Guardar informes de superficie habitable de varios planos de planta</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>Cambiar la configuración global de la aplicación</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>Alineada con los ejes</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>Calcular una caja envolvente alineada con los ejes a partir de los puntos visibles</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>Orientada al objeto</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>Calcular una caja envolvente orientada al objeto a partir de los puntos visibles</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manual de usuario</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>Visitar el sitio web del manual de usuario</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensidades</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Colorea la nube de puntos con las intensidades</translation>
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
        <translation>Puertas</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Ventanas</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Muros</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>Fijar profundidad</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>Fijar anchura</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Adosado</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Abertura</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>Ángulo: </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>Hacia dentro</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>Buhardilla</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Partes</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Mantenga pulsado Ctrl para colocar el elemento en varios lados</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>Puerta corredera</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>Puerta elevadora corredera</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>Puerta de garaje</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>Arrastrar un lado y moverlo a una región plana</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>Arrastrar libremente en la dirección del polígono</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>Arrastrar libremente perpendicular a la interfaz</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>Lados sin definir</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>Seleccione %n muro adyacente a la puerta</numerusform>
            <numerusform>Seleccione %n muros adyacentes a la puerta</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>Arrastre la cara frontal cerca de un marco de puerta y suéltela</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>Seleccione un muro adyacente a la ventana</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>Arrastre la cara frontal cerca de un marco de ventana y suéltela</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>La abertura sobrepasa el borde del muro (%1) y lo partiría en dos.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>Arrastre ese lado hasta el marco de la abertura en el escaneo (con Control a lo largo de su normal) y vuelva a aceptar.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>El muro no admite la abertura.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>Vuelva a arrastrar el frente dentro de la abertura, visto de frente, compruebe que cada lado está sobre el marco y vuelva a aceptar.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>Un muro elegido ya no está en el modelo. Elija los muros de nuevo.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>No están elegidos todos los muros de la abertura. Elija el muro que falta y vuelva a aceptar.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>Un lado de la abertura no tiene superficie (%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Encabezado</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Superficie</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>Tamaño de muestreo</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>Dirección de trazado</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>Delante y detrás</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Delante</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OverlayMeshGeneration</name>
    <message>
        <source>Target edge length</source>
        <translation>Longitud de arista objetivo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OverlayModelIntersection</name>
    <message>
        <source>Project to</source>
        <translation>Proyectar en</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>Define la posición 3D del plano de proyección: el plano base seleccionado o el plano que corta el modelo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OverlayOrthoPhoto</name>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>Ortofoto</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>Muestras de puntos 2D</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>Líneas 2D</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>Proyectar en</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>Define la posición 3D del plano de proyección: el plano base seleccionado o el límite inferior o superior.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Coloreado</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Colores reales</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensidades</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>A 500 píxeles por metro, cada píxel mide 2 por 2 milímetros</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> píxeles por metro</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densidad de puntos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>PointCloudImport</name>
    <message>
        <source>Only one registration project can be imported at a time.</source>
        <translation>Solo se puede importar un proyecto de registro a la vez.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>el archivo no contiene escaneos</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>no se pudo abrir el proyecto</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>no se pudo abrir el escaneo</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>no se pudo leer el archivo</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>los archivos de este tipo no se pueden importar</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>No se puede leer: %1</translation>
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
        <translation>Tiempo restante estimado</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>Paso %1 / %2: </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>Calculando campos de altura</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>Preparando el renderizado</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Renderizando</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>Calcular malla de superficie</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>Extrayendo planos</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>Calcular curvas de nivel</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Leyendo datos</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>Fusionando datos</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>Proyectar en la cuadrícula</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>Proyectar en el plano</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>Recopilando datos de alta resolución</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>Cargando proyecto</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>Leyendo archivo PTX</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>Cargando archivo XYZ</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>Estimación de normales</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>Buscando el sesgo de exposición</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>Inicializando grafo</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>Etiquetado</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>Optimizando polilíneas</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>Calculando normales</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>Proyectar puntos</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Filtrado</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>Calculando distancias entre malla y nube</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>Texturizado</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Cancelando ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>Error al cargar las funciones GL</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>No se pudieron cargar las funciones OpenGL en este equipo. ¿Ha instalado todos los controladores adecuados para la GPU?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>Versión actual de OpenGL: %1.%2; debe ser &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>Puede continuar, pero podrían surgir problemas de visualización</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>El sistema no cumple los requisitos recomendados.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>Confirmar eliminación</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>Los archivos de Autodesk ReCap (.rcp, .rcs) no se pueden usar: esta instalación no admite Autodesk ReCap.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>Ir al error grande anterior</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>Errores grandes</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>Ir al siguiente error grande</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>Cubo de orientación</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>Rotación predeterminada</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>Invertir rueda del ratón</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>Idioma y unidades</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>Cambiar a</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>Unidad de longitud</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>Estándar de pie</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>No se puede añadir un único contorno primario</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>Polígono primario degenerado</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>No se puede fusionar el contorno secundario con el primario</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>No se admite separar el contorno primario en dos componentes</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>No se puede triangular esta configuración.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>No se admite separar el contorno primario en varios componentes</translation>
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
        <translation>Centímetro</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Milímetro</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>Pie</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pulgada</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>Pie y pulgada</translation>
    </message>
    <message>
        <source>International</source>
        <translation>Internacional</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>Topográfico de EE. UU.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>Paso 1: marcar las etiquetas de los tipos que se incluyen</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>Paso 2: diferenciar áreas disjuntas</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>Paso 3: exportar el informe</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>Las áreas no son disjuntas</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>No se puede crear el informe. Se detectó una superficie con varias etiquetas seleccionadas.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>Elegir</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>Girar alrededor de la cámara. Clic para fijar el objetivo.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>Soltar: modo objetivo</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>Mantener: modo objetivo</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>Girar alrededor del objetivo. Clic para fijar el objetivo.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>Ir al objetivo</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>Mantener: modo panorama</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>Soltar: modo panorama</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Desplazar lateralmente</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>Avanzar y retroceder</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Seleccionar un plano base</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Desplace el plano arrastrándolo o introduzca un desplazamiento</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Arrastrar el plano directamente a un punto elegido</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Desplazamiento del plano</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>El conjunto de planos de recorte está lleno: no se pueden añadir más planos</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>Elegir un método para definir un plano</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>Elegir n puntos para definir un plano</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>Limitar el radio de selección de puntos</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>Elegir un punto como punto base</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Desactivar el ajuste a vértices</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>Elegir regiones para definir la normal del plano</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>Introducir el desplazamiento del plano</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Desplace el plano arrastrándolo o introduzca un desplazamiento</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>segundo</translation>
    </message>
    <message>
        <source>first</source>
        <translation>primer</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>Desplace el %1 plano arrastrándolo o introduzca un desplazamiento</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Seleccionar un plano base</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Arrastrar el plano directamente a un punto elegido</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Desplazamiento del plano</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>Añadir puntos del polígono para delimitar la región de interés</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>Esta operación no se puede deshacer.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>Abrir dirección</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>La dirección %1 no es una dirección web. ¿Abrirla de todos modos?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>¿Seguro que desea eliminar el adjunto seleccionado?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>¿Seguro que desea eliminar la geoetiqueta y todos sus adjuntos?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>¿Seguro que desea eliminar %n adjunto?</numerusform>
            <numerusform>¿Seguro que desea eliminar %n adjuntos?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>¿Seguro que desea eliminar %n geoetiqueta y sus adjuntos?</numerusform>
            <numerusform>¿Seguro que desea eliminar %n geoetiquetas y sus adjuntos?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Eliminar todo</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>Separar en un grupo nuevo</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>Importar escaneo de detalle</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>Ir a la ubicación</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>Creado: </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Escáner:</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>por:</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Puntos:</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>Duración del escaneo:</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>elija «Mostrar» para más información</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>Geoetiquetas</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>Vista previa de geoetiquetas</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Escena</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>Geoetiquetas de grupo</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Adjuntos</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>Visualizar distancias punto–malla</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Máx.: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>Mín.: </translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>Cálculo del campo de altura</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 muestra cada </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>Crear puntos de muestra sobre la superficie cerca del polígono seleccionado</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>Crear una malla que aproxima la superficie cerca del polígono seleccionado</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>Crear una malla volumétrica. Un lado es el polígono seleccionado y el otro una malla que aproxima la superficie cerca del polígono seleccionado</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>Generación de malla</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>Intersección del modelo</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Plano base</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>Plano de corte</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>Proyección de puntos</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 punto cada </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Plano base</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>Límite inferior</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Medio</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>Límite superior</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>Crear una imagen ortográfica en color de la región comprendida entre los planos seleccionados.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>Recoger los puntos comprendidos entre los planos seleccionados y guardarlos de forma compacta como puntos de muestra 2D.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>Trazar los puntos comprendidos entre los planos seleccionados y calcular polilíneas 2D.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>Incrustar el croquis en el espacio 3D</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>Marque para colocar el croquis 2D en la posición 3D en que se creó. El archivo .dxf contendrá coordenadas 3D.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>Guardar en coordenadas de usuario</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>Las coordenadas de los objetos se transformarán al sistema de coordenadas definido por el usuario.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>Guardar en milímetros</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>La unidad estándar es el metro. Si se marca, las coordenadas se exportan en milímetros.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>Triangulación estanca</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>Marque para generar una malla estanca en la que los triángulos comparten aristas si los extremos de una arista están en la misma posición (con un umbral inferior a un milímetro).</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>Mostrar los puntos como cruces</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>Los puntos de un croquis 2D se representan como cruces en el dxf.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nombre de archivo:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Tipo de archivo:</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Mostrar más opciones</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>Restringir un punto a una posición o línea</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>Seleccionar líneas para que sigan la dirección de un eje de coordenadas</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>Seleccionar líneas para que coincidan con la primera línea seleccionada</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>Seleccionar dos líneas para que sean perpendiculares entre sí</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>Seleccionar líneas de muros adyacentes para hacerlas paralelas</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>Definir cotas línea–punto y punto–punto</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>Planos de planta</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanSelection</name>
    <message>
        <source>Floorplan initialization error</source>
        <translation>Error al inicializar el plano de planta</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>Localizar huecos y corregirlos, p. ej., con operaciones de mover y dividir</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Seleccionar uno o varios contornos de superficie (elegir de nuevo para deseleccionar)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>Definir la etiqueta de la estancia</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Mueva la vista detrás del plano de proyección para redefinir la vista superior (flecha verde)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>Definir el plano de proyección seleccionando un plano de construcción</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>Nada que aceptar todavía: seleccione primero los suelos de las habitaciones</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>Cada suelo seleccionado necesita una etiqueta de habitación: mantenga Ctrl y haga clic en el suelo para nombrarlo</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>Definir el plano de proyección seleccionando un plano de construcción (su botón «Usar» en el panel lateral)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Archivos recientes</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>Escena</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Grupo nuevo</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>Cerrar polígono</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>Eliminar el último vértice</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>Quitar restricción de plano</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>Quitar restricción de línea</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Eliminar los objetos seleccionados</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>Calcular un campo de altura a partir de la malla o de los puntos</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>Convertir la superficie seleccionada en un modelo de escalera</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>Restricción de plano rodante. Tras añadir un vértice, el plano fijo y el último plano elegido definen una nueva restricción de línea</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>Fijar o liberar la restricción de plano</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>Restricción de plano perpendicular</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>Borrar la selección actual (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>Invertir la selección actual (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>Eliminar los puntos seleccionados (Supr)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>Copiar la selección actual</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>Pegar selección</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>Separar la selección en una limpieza nueva</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>Seleccionar puntos dibujando un lazo en pantalla</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>Seleccionar puntos dentro de una esfera</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>Seleccionar puntos detrás de un plano</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>Seleccionar puntos dentro de un polígono extruido</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>Marcar las partes seleccionadas por error y quitar los pasos que causan esta selección</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>Seleccionar regiones planas</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>Extruir todos los vértices perpendicularmente al plano del polígono</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>Invertir la orientación del polígono (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>Invertir eje</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>Definir como eje x</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>Definir como eje y</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>Definir como eje z</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>Proyectar en la dirección media de la superficie</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>Restablecer el sistema de coordenadas a la identidad</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>Aceptar puntos de escena</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>Definir un plano a partir de un punto base y un eje. El eje puede definirse seleccionando varias regiones orientadas en la misma dirección (p. ej., partes del suelo) o ser perpendicular a la dirección de dos regiones (p. ej., muros)</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>Seleccionar varios puntos para definir un plano de regresión</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>Añadir cotas al plano de planta</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>Alternar entre la distribución rectificada y la medida</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>Seleccionar estancias</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>Seleccionar escaleras</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>Seleccionar balcón / terraza</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurar</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>Mostrar más opciones</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nube de puntos</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>Crear una nube de puntos fusionada nueva o seleccionar una nube de puntos existente.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Limpieza</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>Antes de fusionar, las nubes de puntos se limpian según estos ajustes.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densidad de puntos</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 punto cada</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>desviación de hasta unos milímetros (escaneo láser).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>desviación entre milímetros y centímetros (luz estructurada, tiempo de vuelo).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>desviación de más de unos centímetros (fotogrametría).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizada</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>establecer manualmente la desviación deseada de los puntos respecto a los planos detectados (en metros).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>Precisión de los datos</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>Posiciones del escáner conocidas</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>cada punto «recuerda» la posición desde la que se escaneó. Esto suele ocurrir cuando las nubes de puntos proceden de escaneos individuales (KyxT) o cuando toda la nube se capturó con un escáner móvil (KyxH) que registra su trayectoria.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>Posiciones del escáner desconocidas</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>los puntos ya no contienen información sobre la posición del escáner, como ocurre cuando se fusionan varios escaneos en una sola nube.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>Posiciones del escáner</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Conocidas</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocidas</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>Reutilizar de la entrada</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>cargar las normales existentes del archivo de entrada.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>volver a calcular las normales.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normales</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>Tras la fusión se eliminan los puntos redundantes. Después, cada punto está aproximadamente a esta distancia de su vecino.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>Usar escaneos</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>Sin limpieza</translation>
    </message>
    <message>
        <source>active</source>
        <translation>activo</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Registro de Tarnu</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>Archivo E57</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Archivos de texto</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Proyecto de Autodesk ReCap</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Escaneos de Autodesk ReCap</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Suelte los archivos aquí</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>Soltar %n archivo</numerusform>
            <numerusform>Soltar %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>Archivos no válidos</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>Guardar registros en un archivo</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>Registro mostrado</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>Sesión actual</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>Descargar registros</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>Cerrar el visor de registros</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>Sesión actual</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>Sesión %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>Proyección ortográfica</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>Cambiar a proyección ortográfica</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>Proyección en perspectiva</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>Cambiar a proyección en perspectiva</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>Añadir superficie</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>Añadir puntos</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>Mover vértice</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>Dividir arista</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Extruir</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Elementos</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>Intersecar</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>Visualizar error</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>Intersección de superficies</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>Proyección de puntos</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>Proyección de superficies</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Medir</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Creado</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revisión</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 los desarrolladores de Tessarel. Este programa se proporciona tal cual, sin garantía de ningún tipo.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>Medida: área</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volumen</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Cree un proyecto de modelado nuevo importando nubes de puntos registradas.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Vuelva a un proyecto existente y continúe modelando.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>El proyecto está en uso</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>Cierre la otra instancia que trabaja en este proyecto</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Cargando ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Error al cargar el proyecto</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>El proyecto está dañado o no se pudo cargar</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Cargar proyecto</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>guardado ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar lista</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Guardar proyecto como</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>No se pudieron abrir los archivos de entrada. Evite los caracteres especiales.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>Error al leer las nubes de puntos</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>Error al fusionar las nubes de puntos</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>Error al calcular las regiones</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>Error al generar la malla</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>Error al generar el croquis 2D</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Diana</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panorámica</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>No se puede añadir la caja envolvente</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>No se puede añadir una caja envolvente de extensión nula.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>No se puede añadir la superficie</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>Extrusión degenerada</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>No se puede añadir una extrusión degenerada.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>Error al mover el vértice</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>No se puede crear un elemento de superficie válido</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>No se puede modificar el contorno de la superficie</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>No se puede eliminar el contorno de la superficie</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>Error al eliminar el vértice</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>Error al dividir la arista</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>Error en la intersección de superficies</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>Algunos contornos no se modificaron</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>No se puede modificar %n contorno</numerusform>
            <numerusform>No se pueden modificar %n contornos</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>Colocación no válida</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>No se puede integrar el elemento modelado.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>Eliminar nube de puntos</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>Eliminar modelo de superficies</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>Eliminar malla</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>Eliminar puntos</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>Guardar nube de puntos</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>Exportando nube de puntos ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>¿Seguro que desea eliminar?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>Importar directrices de cálculo</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>Error al importar las directrices</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>Faltan entradas</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Definir nombre de archivo de instantáneas</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>Imágenes (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>Nueva instantánea</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>Obtener la versión más reciente</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>Guardar modelo de superficies</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>Campo de altura</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>Ir a un escaneo. Los píxeles no válidos se muestran en la representación «Colores reales»</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>El modelo es estanco excepto en %n contorno</numerusform>
            <numerusform>El modelo es estanco excepto en %n contornos</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>No se puede calcular un modelo cerrado. Corrija las regiones resaltadas.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>Construcciones</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Vistas</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>Limpiezas</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>Modelos de superficies</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mediciones</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>Mallas</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>Croquis</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Fusionar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Usar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>Ir a</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Establecer</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>Archivo E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Archivo de texto</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Proyecto de Autodesk ReCap</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>No se pudieron cargar estos objetos del proyecto. Se conservan sin cambios en el archivo del proyecto y sus archivos de datos no se sobrescriben:</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>No se pudieron cargar algunos objetos</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>Falta la nube de puntos</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>No se pudo cargar la nube de puntos de este proyecto: sus archivos faltan o están dañados. Esto es lo que deja una importación en el proyecto que no terminó.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>¿Importar de nuevo los escaneos?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>Introduzca un nombre nuevo</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>Limpieza separada</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>No se pudo crear el proyecto</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>Algunos archivos de entrada no se leyeron por completo</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>La intersección falló</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>El plano no corta el modelo de superficies.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>la carpeta %1 no existe.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>no hay permiso para escribir allí.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>la carpeta es de solo lectura.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>el disco está lleno.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>no se indicó ningún motivo.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>No se pudieron guardar los datos generados en %1: %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>Algunos datos del proyecto se apartaron</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>No se pudo exportar la nube de puntos a %1: %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>Posición global</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>Posición local</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>Seleccione planos y puntos para medir distancias o ángulos</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Desactivar el ajuste a vértices</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>Distancia punto–punto</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>Distancia punto–plano</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>Distancia punto–línea</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>Ángulo entre planos</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>Seleccionar el polígono que se extruye</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>Seleccionar el siguiente plano para el corte convexo</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>Cortar desplazando el plano de regresión del polígono</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>Introducir la altura de extrusión</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>Seleccionar la superficie de intersección</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>Seleccionar la superficie primaria</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>Seleccionar uno o varios vértices</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>Activar la selección de un solo vértice</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>Definir la nueva posición</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Desactivar el ajuste a vértices</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>¿Punto duplicado?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>¿Quitar el último punto para obtener un polígono de %1 vértices?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>Añadir punto del polígono plano</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Desactivar el ajuste a vértices</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>Añadir puntos de escena con las etiquetas indicadas</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>Seleccionar la arista o aristas que se dividen</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>Activar la selección de una sola arista</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>Seleccione la nueva posición o pulse Intro para insertar directamente en la arista</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Desactivar el ajuste a vértices</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Seleccionar uno o varios contornos de superficie (elegir de nuevo para deseleccionar)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Mueva la vista detrás del plano de proyección para redefinir la vista superior (flecha verde)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>Definir el plano de proyección seleccionando una construcción o el plano medio del polígono</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use la rueda del ratón para cambiar el radio de selección</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>Definir el origen del sistema de coordenadas</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activar la selección directa de puntos</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>Seleccione planos para definir el eje x o y. Ahora hay %n plano seleccionado</numerusform>
            <numerusform>Seleccione planos para definir el eje x o y. Ahora hay %n planos seleccionados</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>Los planos seleccionados dan una dirección a lo largo del eje z: seleccione otros planos</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>Seleccione planos para definir el eje z. Ahora hay %n plano seleccionado</numerusform>
            <numerusform>Seleccione planos para definir el eje z. Ahora hay %n planos seleccionados</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Xol::RegistrationStatisticsWidget</name>
    <message>
        <source>Scan</source>
        <translation>Escaneo</translation>
    </message>
    <message>
        <source>Error (Deviation)</source>
        <translation>Error (desviación)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Solapamiento</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>Decaimiento del error</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Error medio</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Desviación estándar</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Error máximo</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>Solapamiento con %n nube</numerusform>
            <numerusform>Solapamiento con %n nubes</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>Expandir vista</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>Contraer vista</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Grupo nuevo</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>Añadir %n escaneo a un grupo nuevo</numerusform>
            <numerusform>Añadir %n escaneos a un grupo nuevo</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Desagrupar</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>Alinear grupo automáticamente</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>Evaluar resultado KyxT Vis</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>Dividir trayectoria</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Seleccionar %1</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>Deseleccionar %1</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>Descargar de memoria</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>Guardar grupo en un proyecto nuevo</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>Eliminar %n escaneo</numerusform>
            <numerusform>Eliminar %n escaneos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>Guardar %n escaneo en un proyecto nuevo</numerusform>
            <numerusform>Guardar %n escaneos en un proyecto nuevo</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>Pegar máscara de borrado en %n panorama</numerusform>
            <numerusform>Pegar máscara de borrado en %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>Pegar máscara de desenfoque en %n panorama</numerusform>
            <numerusform>Pegar máscara de desenfoque en %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Borrar la máscara de borrado de %n panorama</numerusform>
            <numerusform>Borrar las máscaras de borrado de %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Borrar la máscara de desenfoque de %n panorama</numerusform>
            <numerusform>Borrar las máscaras de desenfoque de %n panoramas</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>Eliminar geoetiquetas de grupo</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>Se eliminará de forma permanente %n geoetiqueta de grupo.</numerusform>
            <numerusform>Se eliminarán de forma permanente %n geoetiquetas de grupo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>¿Seguro que desea continuar?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Cambiar el idioma y la unidad de longitud requiere reiniciar la aplicación. ¿Desea salir y reiniciar la aplicación ahora?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Cambiar el idioma requiere reiniciar la aplicación. ¿Desea salir y reiniciar la aplicación ahora?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Cambiar la unidad de longitud requiere reiniciar la aplicación. ¿Desea salir y reiniciar la aplicación ahora?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Es necesario reiniciar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>Modo objetivo</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>Modo panorama</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>El polígono no es compatible con el modelo de escalera</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Desplazar lateralmente</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>Avanzar</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Selección múltiple</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>Selección semántica</translation>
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
        <translation>Mayús</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>Botón izquierdo</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>Botón central</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>Botón derecho</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>Rueda del ratón</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>Doble clic derecho</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>Editor de etiquetas</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>Uso</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>Etiqueta nueva</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>Eliminar etiqueta en uso</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>¿Seguro que desea eliminar una etiqueta en uso?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>Exportar etiquetas</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>Importar etiquetas</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>Ya hay una reconstrucción de superficie en curso</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>Excepción capturada: </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>No se puede cargar la nube de puntos</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>La nube de puntos no tiene normales</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>La aplicación no dispone de memoria suficiente</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>No se ha proyectado ningún punto</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>No hay puntos para trazar polilíneas</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>No se ha calculado ninguna polilínea</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>Error al transferir la nube de puntos al proyecto</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>Error al inicializar el proyecto</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>No hay puntos que procesar</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>No se puede guardar el proyecto</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>Se detectó una nube de puntos activa. Esto no debería ocurrir</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>No se pudieron escribir los datos del proyecto.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>El disco está lleno: no se pudieron escribir los datos del proyecto en %1. Libere espacio en el disco e importe de nuevo.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>No se pudieron escribir los datos del proyecto en %1.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>El disco está lleno: %1. Libere espacio en el disco y calcule de nuevo la malla.</translation>
    </message>
</context>
</TS>
