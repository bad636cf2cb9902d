<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>Potentially incompatible application version</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>Continue anyways?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>Delete Cleanup</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Do you really want to delete?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>Multiple type labels</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>Multiple area labels</translation>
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
        <translation>Define a selection lasso. Double-Click to close</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>Hold to unselect</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>Select points within the sphere</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>Change radius of sphere</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>Move plane back and forth</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>Select points behind plane (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>Pick some points to define a plane</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>Extrude the base polygon</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>Accept selection (Enter)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>Move base polygon back and forth</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>Accept first offset (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>Pick some points to define a polygon. Double-Click to close</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>Pick flat regions to select points</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>Extrude Triangles</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>Input boundaries of the extrusion</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>Lower Offset</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>Upper Offset</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>Polygon offset</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>Load occluder</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>Selecting occluded points</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>it was saved for %1 points, the point file holds %2</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>it was saved for other points of the same count</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>it names points beyond the %1 of the point file</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>its regions hold %1 of the %2 points</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>yz-Plane | Axis = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>zx-Plane | Axis = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>xy-Plane | Axis = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>Point Cloud</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>Surface Model</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>Colored Mesh</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>Distance Mesh</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>Sketch</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>Point Model</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>Generated Data</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Floorplan</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>Exported to</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>Object of type %1</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>Create Project</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Show more options</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Point Cloud</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Cleanup</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normals</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>Unit in data</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>Foot Standard in data</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>Get Started</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>Export Mesh</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>Export Measurements</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>Export Points</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>Export Surface Model</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>Export Floorplan</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>Export Sketch</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>Expecting one name for each floor element</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>Unable to handle input model with holes</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>Degenerated area model</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>Unable to handle room model with holes</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>Unable to handle living-space model with holes</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>Rooms directly connected</translation>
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
        <translation>Stereolithography File</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Excel File</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>Comma-separated values</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Orthophoto as Drawing Interchange File</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Geometry as Drawing Interchange File</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>ASCII Point Data</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 File</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap Project</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Drawing Interchange File</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus - Geometric Data File</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>the folder is read-only</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>the folder may not be written</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>the file could not be written</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>All types (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>1m Line</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>2m Line</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>Ceiling Line</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>Select layout</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>Select 1m area</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>Select 2m area</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>Select ceiling area</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Visualization</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>Show layout</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>Show area labels</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>Show 1m area</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>Show 2m area</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>Show ceiling area</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>Show lines at sloping roof</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>Show 1m contour points</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>Show 2m contour points</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>Show ceiling points</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>Show measurements</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>1m contour</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>2m contour</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>Ceiling contour</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>Custom font size</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>Custom text</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>Area stamp configuration</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>Area ground color</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Restore Default</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>Floorplan configuration</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>LA</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>FA</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>WA</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m² at %2 m (%3% FA)</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>UA</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Walls</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>Stairs</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>Doors</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>Area stamps</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>Floor area</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>Usable area</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>Living area</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>Window area</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Living Area</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Usable Area</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Total Area</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Area 1m Contour</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Area 2m Contour</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Ceiling Contour</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>Influence</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>Import *.ini file with different guidelines.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>Each section [SECTION_NAME] must contain the respective parameters.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>Example file with two guidelines</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>Compute Guideline</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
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
        <translation>Expecting two anti-parallel polyline clusters.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>Override measured wall thickness?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>Wall thickness:</translation>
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
        <translation>Living Area</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Usable Area</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Total Area</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Area 1m Contour</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Area 2m Contour</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Ceiling Contour</translation>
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
        <translation>Save Report</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>Do you want to remove or reset target &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>Removes the detected or manual picked correspondence. Target will not be used.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>Deletes the target from the list.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>Remove or reset target</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>Emphasize</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>Georeferenced Target</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>UTM - Coordinates</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>Easting</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>Northing</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diameter</translation>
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
        <translation>Sphere</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>Checkerboard</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>Import files with georeferenced targets.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>Each line must be formatted according to</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</translation>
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
        <translation>Not detected</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>Manually picked</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>Detected in %n scan</numerusform>
            <numerusform>Detected in %n scans</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Average error</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Maximum error</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>Inliers</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Deviation</translation>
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
        <translation>Labels</translation>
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
        <translation>Modelling</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>Add new planar surface polygons (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>Add new 3D points</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>Intersect two surface polygons (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>Extrude an existing surface polygon (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>Move vertices of surface polygons (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>Split edges of surface polygons (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>Model special elements like doors and windows</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>Generate a 2D Sketch by projecting the faces of the selected surface elements</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>Generate a 2D Sketch by intersecting a plane with existing surface elements</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>Generate a 2D Sketch by intersecting a plane with the point cloud</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>Measure distances and angles between objects</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>Generate a textured mesh to visualize the deviation between model and point cloud</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>Load recent project</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>Load Recent</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>Point Cloud Colors</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Bounding Box</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Create new project</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>Load existing project</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>Undo last modelling step</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>Redo last modelling step</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>Show Scan-Positions</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>Show / Hide Scan-Positions</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Inspect</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>Inspect generated 3D Model</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>Show Coordinate System</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>Show / Hide Coordinate System</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>Coordinate System</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>Define a coordinate system for generated meshes and sketches.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>Highlight Regions</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Planar regions are visualized in separate colors</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>True Colors</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Uses point colors to colorize point cloud</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>Plain White</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>Plain white and shaded point cloud</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>Toggle Overview</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>Zoom out / Dive into Scene</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>Nearest Scan-Position</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>Fly to nearest Scan-Position</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Show Log</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>Show session log or previous logs</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>Add Construction Plane</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>Construct planes for modeling and measurements</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>Area Report</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>Create a table listing the areas of the modelled surfaces.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Set Snapshot Filename</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Take Snapshot</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>Take a snapshot and store it as specified by the filename.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Show Invalid Panorama Pixels</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>Projection Mode</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>Backface Culling</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>Hide surfaces seen from behind</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Point Cloud</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>Save merged point cloud</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Floorplan</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>Derive Floorplan from 3D model</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>Dense Surface Mesh</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>Generate a dense surface mesh from visible point cloud</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>Colorize Surfaces</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>Edit user defined labels</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>Living Space Report</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>Save Living Space Reports from multiple Floorplans</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>Change global application settings</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>Axis aligned</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>Compute an axis aligned bounding box from visible points</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>Object oriented</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>Compute an object oriented bounding box from visible points</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>Visit the user manual website</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensities</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Uses point intensities to colorize point cloud</translation>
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
        <translation>Doors</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Walls</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>Fix Depth</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>Fix Width</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Attached</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>Angle: </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>Inwards</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>Dormer</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Hold down Ctrl to place the element at multiple sides</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>Sliding door</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>Lifting sliding door</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>Garage door</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>Drag a side and move it to a planar region</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>Drag free in polygon direction</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>Drag free in direction orthogonal to interface</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>Undefined sides</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>Select %n wall adjacent to the door</numerusform>
            <numerusform>Select %n walls adjacent to the door</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>Drag the front-facing side close to a door-frame and drop it</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>Select a wall adjacent to the window</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>Drag the front-facing side close to a window-frame and drop it</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>The wall does not take the opening.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>A chosen wall is no longer in the model. Choose the walls again.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>A side of the opening has no area (%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Surface</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>Sampling size</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>Tracing direction</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>Front and Back</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>OverlayMeshGeneration</name>
    <message>
        <source>Target edge length</source>
        <translation>Target edge length</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>OverlayModelIntersection</name>
    <message>
        <source>Project to</source>
        <translation>Project to</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>OverlayOrthoPhoto</name>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>Orthophoto</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>2D Point Samples</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>2D Lines</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>Project to</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Coloring</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>True Colors</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensities</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> pixel per meter</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Point density</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>PointCloudImport</name>
    <message>
        <source>Only one registration project can be imported at a time.</source>
        <translation>Only one registration project can be imported at a time.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>the file holds no scans</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>the project could not be opened</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>the scan could not be opened</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>the file could not be read</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>files of this type cannot be imported</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>Unable to read: %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>Estimated remaining time</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>Step %1 / %2: </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>Computing height fields</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>Prepare rendering</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendering</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>Compute surface mesh</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>Extracting planes</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>Compute Contour Lines</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Reading data</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>Merging data</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>Project to raster</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>Project to plane</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>Collecting high-resolution data</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>Loading project</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>Parsing ptx file</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>Loading xyz file</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>Normal estimate</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>Searching exposure bias</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>Init graph</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>Labeling</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>Optimizing polylines</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>Computing normals</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>Project Points</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Filtering</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Clipping</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>Computing Mesh to Cloud Distances</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>Texturing</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Cancelling ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>Error loading GL functions</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>Current OpenGL version: %1.%2 should be &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>You can proceed, but this might cause visualization problems</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>System does not meet recommended requirements.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>Confirm Deletion</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>Fly to previous large error</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>Large Errors</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>Fly to next large error</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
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
        <translation>Close</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>Orientation Gizmo</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>Default Rotation</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>Reverse Mousewheel</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>Language and Metric</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>Switch to</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>Unit of length</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>Foot Standard</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>Unable to add single, primary boundary</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>Degenerated primary polygon</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>Unable to merge secondary into primary boundary</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>Separating primary boundary into two components not supported</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>Unable to triangulate this configuration.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>Separating primary boundary into multiple components not supported</translation>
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
        <translation>sqm</translation>
    </message>
    <message>
        <source>cqm</source>
        <translation>cqm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>sq. cm.</source>
        <translation>sq. cm.</translation>
    </message>
    <message>
        <source>cu. cm.</source>
        <translation>cu. cm.</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>sq. mm.</source>
        <translation>sq. mm.</translation>
    </message>
    <message>
        <source>cu. mm.</source>
        <translation>cu. mm.</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>sq. ft.</source>
        <translation>sq. ft.</translation>
    </message>
    <message>
        <source>cu. ft.</source>
        <translation>cu. ft.</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>sq. in.</source>
        <translation>sq. in.</translation>
    </message>
    <message>
        <source>cu. in.</source>
        <translation>cu. in.</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimeter</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>Foot</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Inch</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>Foot and Inch</translation>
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
        <translation>Step 1: Check Labels to include types</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>Step 2: Differentiate disjoint areas</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>Step 3: Export the report</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>Areas are not disjoint</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>The report cannot be created. Detected surface with multiple selected labels.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>Rotate around camera. Click to set target.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>Release: Target Mode</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>Hold: Target Mode</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>Rotate around target. Click to set target.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>Move to target</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>Hold: Panorama Mode</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>Release: Panorama Mode</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Move sideways</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>Move back and forth</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Select a base plane</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Offset the plane by dragging it or enter an offset value</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Drag plane directly to a picked point</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Plane offset</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>The clip-plane set is full: no further plane can be added</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>Select a method to define a plane</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>Select n points to define a plane</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>Restrict radius of point-selection</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>Pick a point to define a base point</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disable vertex snapping</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>Pick regions to define the plane normal</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>Type plane offset</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Offset the plane by dragging it or enter an offset value</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>second</translation>
    </message>
    <message>
        <source>first</source>
        <translation>first</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>Offset the %1 plane by dragging it or enter an offset value</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Select a base plane</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Drag plane directly to a picked point</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Plane offset</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>Add points of polygon to outline the region of interest</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>This operation cannot be undone.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>Open Address</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>The address %1 is not a web address. Open it anyway?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>Are you sure you want to delete the selected attachment?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>Are you sure you want to delete the geo tag and all its attachments?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>Are you sure you want to delete %n attachment?</numerusform>
            <numerusform>Are you sure you want to delete %n attachments?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>Are you sure you want to delete %n geo tag and their attachments?</numerusform>
            <numerusform>Are you sure you want to delete %n geo tags and their attachments?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>Detach into New Group</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>Import Detail Scan</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>Navigate to location</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>Created: </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>by:</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>Scan Duration:</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>select &quot;Show&quot; for more information</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>Geo Tags</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>Geo Tags Preview</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Scene</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>Group Geo Tags</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Attachments</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>Visualize Point-to-Mesh Distances</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Compute</translation>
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
        <translation>Height field computation</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 sample per </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>Create sample points lying on the surface near the selected polygon</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>Create a mesh approximating the surface close to the selected polygon</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>Mesh Generation</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>Model Intersection</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Base Plane</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>Cut Plane</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>Point projection</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 point per </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Base Plane</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>Lower Boundary</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>Upper Boundary</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>Create a colored orthographic image of the region enclosed by the selected planes.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>Trace the points enclosed by the selected planes and compute 2D polylines.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>Embed sketch in 3D space</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>Save in user defined coordinates</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>Object coordinates will be transformed to the user defined coordinate system.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>Save in millimeter</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>Standard unit is meter. If checked object coordinates will be exported as millimeter.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>Watertight triangulation</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>Display points as crosses</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>Points in a 2D sketch are represented as crosses in the dxf.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Show more options</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>Constrain a point to a position or line</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>Select lines to make them follow one direction of a coordinate axis</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>Select lines to make them coincident to the first selected line</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>Select two lines to make them orthogonal to each other</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>Select lines of adjacent walls to make them parallel</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>Define line-to-point and point-to-point measurements</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>Floorplans</translation>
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
        <translation>Floorplan initialization error</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>Locate holes and fix them using e.g. move and split operations</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Select one or multiple surface boundaries (pick again for un-select)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>Define the room label</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Move the view behind the projection plane to re-define the top view (green arrow)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>Define the projection plane by selecting a construction plane</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>Nothing to accept yet: select the floors of the rooms first</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>Every selected floor needs one room label: hold Ctrl and click the floor to name it</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Recent files</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>Scene</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>New Group</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>Close polygon</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>Delete last vertex</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>Remove plane-constraint</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>Remove line-constraint</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Delete selected objects</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>Compute mesh or point based height field</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>Convert the selected surface to a stair model</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>Fix or release plane constraint</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>Perpendicular plane-constraint</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>Clear current selection (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>Invert current selection (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>Delete selected points (Del)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>Copy current selection</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>Paste selection</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>Separate selection to new cleanup</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>Select points by drawing a screen lasso</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>Select points within a sphere</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>Select points behind plane</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>Select points inside an extruded polygon</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>Mark wrongly selected parts and remove the steps causing this selection</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>Select flat regions</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>Extrude all vertices perpendicular to the polygons plane</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>Flip polygon orientation (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>Negate Axis</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>Define as x-axis</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>Define as y-axis</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>Define as z-axis</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>Project in average surface direction</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>Set coordinate system to identity</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>Accept scene points</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>Select multiple points to define a regression plane</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>Add distance measurements to floor plan</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>Toggle between rectified and measured layout</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>Select rooms</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>Select stairs</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>Select balcony / terrace</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configure</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>Show more options</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Point Cloud</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>Create a new fused point cloud or select an existing point cloud.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Cleanup</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>Before mergin point-clouds are cleaned according to these settings.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Point density</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 point per</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>deviation up to several millimeters (laser-scanning).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>deviation between millimeters and centimeters (structured light, time-of-flight).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>deviation above several centimeters (photogrammetry).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>manually set the desired deviation of points from the detected planes (in meter).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>Data accuracy</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>Known scanner locations</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>Unknown scanner locations</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>Scanner locations</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Known</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>Re-Use from input</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>load existing normals from input file.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>re-compute normals.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normals</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>Use scans</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>No Cleanup</translation>
    </message>
    <message>
        <source>active</source>
        <translation>active</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Tarnu Registration</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>E57 file</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Text files</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Autodesk ReCap project</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Autodesk ReCap scans</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Drop files here</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>Drop %n file</numerusform>
            <numerusform>Drop %n files</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>Invalid files</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>Save Logs to Archive</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>Displayed Log</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>Current Session</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>Download Logs</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>Close Log Viewer</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>Current session</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>Session %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>Orthographic Projection</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>Switch to orthographic projection</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>Perspective Projection</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>Switch to perspective projection</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>Add Surface</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>Add Points</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>Move Vertex</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>Split Edge</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Extrude</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Elements</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>Intersect</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>Visualize Error</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>Surface Intersection</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>Point Projection</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>Surface Projection</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>Measure: area</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Create a new modelling project by importing registered point-clouds.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Go back to an existing project and continue modelling.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>The project is currently in use</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>Please close the other instance working on this project</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Loading ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Error loading project</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>The project is corrupted or could not be loaded</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Load project</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>saved ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Save project as</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>Could not open input file(s). Please avoid special characters.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>Reading point clouds failed</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>Merging point clouds failed</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>Computing regions failed</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>Mesh generation failed</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>Sketch2D generation failed</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panoramic</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>Bounding box can not be added</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>Unable to add bounding box of zero extent.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>Surface can not be added</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>Degenerated extrusion</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>Unable to add degenerated extrusion.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>Move vertex failed</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>Unable to create valid surface element</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>Unable to alter surface boundary</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>Unable to delete surface boundary</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>Delete vertex failed</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>Split edge failed</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>Surface intersection failed</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>Some boundaries were not altered</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>Unable to alter %n boundaries</numerusform>
            <numerusform>Unable to alter %n boundariess</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>Invalid placement</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>Unable to integrate modeled element.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>Delete Point Cloud</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>Delete Surface Model</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>Delete Mesh</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>Delete Points</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>Save point cloud</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>Exporting point cloud ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Do you really want to delete?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>Import Compute Guidelines</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>Error importing guidelines</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>Missing entries</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Set Snapshot Filename</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>Images (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>New Snapshot</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>Get newest Version</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>Store surface model</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>HeightField</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>The model is watertight exept for %n boundary</numerusform>
            <numerusform>The model is watertight exept for %n boundarys</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>Unable to compute closed model. Please fix highlighted regions.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>Constructions</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Clipping</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>Cleanups</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>Surface Models</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>Meshes</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>Sketches</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>Fly to</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 File</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap Project</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>Some objects could not be loaded</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>Point cloud missing</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>Import the scans again?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>Enter a new name</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>Separated Cleanup</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>Could not create the project</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>Some input files were not read completely</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>Intersection failed</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>The plane does not cut the surface model.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>the folder %1 does not exist.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>there is no permission to write there.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>the folder is read-only.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>the disk is full.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>the writer gave no reason.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>Could not save generated data to %1: %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>Some data of the project was set aside</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>Could not export point cloud to %1: %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>Global Position</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>Local Position</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>Select planes and points to measure distances or angles</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disable vertex snapping</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>Point-point distance</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>Point-plane distance</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>Point-line distance</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>Angle between planes</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>Select polygon to extrude</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>Select next plane for convex cut</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>Cut by offsetting polygon&apos;s regression plane</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>Type extrusion height</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>Select intersecting surface</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>Select primary surface</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>Select vertex or vertices</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>Enable single vertex selection</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>Define new position</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disable vertex snapping</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>Duplicated point?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>Remove last point to get polygon with %1 vertices?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>Add point of planar polygon</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disable vertex snapping</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>Add scene points with specified label(s)</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>Select edge or edges to split</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>Enable single edge selection</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>Select new position or press enter to directly insert on edge(s)</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Disable vertex snapping</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Select one or multiple surface boundaries (pick again for un-select)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Move the view behind the projection plane to re-define the top view (green arrow)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>Define the projection plane by selecting a construction or the polygons average plane</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Use mousewheel to change selection radius</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>Define origin of coordinate system</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Enable direct point picking</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>Select planes to define x or y-axis. Currently %n planes selected</numerusform>
            <numerusform>Select planes to define x or y-axis. Currently %n planes selected</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>The selected planes give a direction along the z-axis: select other planes</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>Select planes to define z-axis. Currently %n plane selected</numerusform>
            <numerusform>Select planes to define z-axis. Currently %n planes selected</numerusform>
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
        <translation>Error (Deviation)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>Error decay</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Average error</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Standard deviation</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Maximum error</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>Overlap to %n clouds</numerusform>
            <numerusform>Overlap to %n clouds</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>Expand View</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>Collapse View</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>New group</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>Add %n scan to new group</numerusform>
            <numerusform>Add %n scans to new group</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>Auto align group</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>Evaluate KyxT Vis-Result</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>Split trajectory</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Select %1</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>Unselect %1</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>Unload</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>Save Group to new project</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>Delete %n Scan</numerusform>
            <numerusform>Delete %n Scans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>Save %n Scan to new project</numerusform>
            <numerusform>Save %n Scans to new project</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>Paste deletion mask into %n panorama</numerusform>
            <numerusform>Paste deletion mask into %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>Paste blur mask into %n panorama</numerusform>
            <numerusform>Paste blur mask into %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Clear deletion mask of %n panorama</numerusform>
            <numerusform>Clear deletion masks of %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Clear blur mask of %n panorama</numerusform>
            <numerusform>Clear blur masks of %n panoramas</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>Delete Group Geo Tags</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>This will permanently delete %n group geo tag.</numerusform>
            <numerusform>This will permanently delete %n group geo tags.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>Do you really want to proceed?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Restart needed</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>Target Mode</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>Panorama Mode</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>Polygon not compatible with stair model</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Move sideways</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>Move forward</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Multiple selection</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>Semantic selection</translation>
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
        <translation>Shift</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>Left Mouse</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>Mid Mouse</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>Right Mouse</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>Mouse Wheel</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>Double Right Mouse</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>Label Editor</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>Useage</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>New Label</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>Delete used label</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>Do you really want to delete a used label?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>Export labels</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>Import labels</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>A surface reconstruction is already running</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>Caught exception: </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>Unable to load the point cloud</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>The point cloud has no normals</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>The application does not have enough memory available</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>No points have been projected</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>No points to trace polylines</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>No polylines have been computed</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>Failed to transfer point cloud to project</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>Failed to initialize project</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>No points to process</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>Unable to save project</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>Active point cloud detected. This should not happen</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>The project&apos;s data could not be written.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>The project&apos;s data could not be written to %1.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>The disk is full: %1. Free some space on the disk and compute the mesh again.</translation>
    </message>
</context>
</TS>
