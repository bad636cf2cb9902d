<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>Version de l&apos;application potentiellement incompatible</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>Le fichier de projet a été créé avec une version plus récente de l&apos;application. Ouvrir et enregistrer le projet peut entraîner une perte de données.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>Continuer quand même ?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>Supprimer le nettoyage</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Voulez-vous vraiment supprimer ?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>Plusieurs étiquettes de type</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>Plusieurs étiquettes de surface</translation>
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
        <translation>Définir un lasso de sélection. Double-clic pour fermer</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>Maintenir pour désélectionner</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>Sélectionner les points dans la sphère</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>Modifier le rayon de la sphère</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>Déplacer le plan d&apos;avant en arrière</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>Sélectionner les points derrière le plan (Entrée)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>Choisir quelques points pour définir un plan</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>Extruder le polygone de base</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>Valider la sélection (Entrée)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>Déplacer le polygone de base d&apos;avant en arrière</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>Valider le premier décalage (Entrée)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>Choisir quelques points pour définir un polygone. Double-clic pour fermer</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>Sélectionner les parties rouges pour identifier les opérations de nettoyage à supprimer. Supprimer les opérations avec le bouton Valider</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>Choisir des régions planes pour sélectionner des points</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>Extruder les triangles</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>Saisir les limites de l&apos;extrusion</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>Décalage inférieur</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>Décalage supérieur</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>Décalage du polygone</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>Charger l&apos;occulteur</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>Sélection des points occultés</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>il a été enregistré pour %1 points, le fichier de points en contient %2</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>il a été enregistré pour d&apos;autres points du même nombre</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>il désigne des points au-delà des %1 du fichier de points</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>ses régions contiennent %1 des %2 points</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>Le graphe de régions de %1 ne correspond pas à ses points (%2). Il est mis de côté : les %3 points sont conservés, sans régions ; extrayez de nouveau les plans pour les retrouver.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>Plan yz | Axe = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>Plan zx | Axe = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>Plan xy | Axe = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>Nuage de points</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>Modèle de surfaces</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>Maillage coloré</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>Maillage des distances</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>Croquis</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>Modèle de points</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>Données générées</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Plan d&apos;étage</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Maillage</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>Exporté vers</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>Objet de type %1</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>Créer un projet</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Afficher plus d&apos;options</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuage de points</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Nettoyage</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densité</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Précision</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normales</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>Unité des données</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>Norme du pied des données</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>Commencer</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>Exporter le tableau</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>Exporter le maillage</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>Exporter les mesures</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>Exporter les points</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>Exporter le modèle de surfaces</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>Exporter le plan d&apos;étage</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>Exporter le croquis</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>Un nom attendu pour chaque élément d&apos;étage</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>Impossible de traiter un modèle d&apos;entrée avec des trous</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>Modèle de surfaces dégénéré</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>Impossible de traiter un modèle de pièce avec des trous</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>Impossible de traiter un modèle de surface habitable avec des trous</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>Pièces directement reliées</translation>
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
        <translation>Fichier stéréolithographie</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Fichier Excel</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>Valeurs séparées par des virgules</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Orthophoto en fichier Drawing Interchange</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Géométrie en fichier Drawing Interchange</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>Données de points ASCII</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>Fichier E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Fichier texte</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Projet Autodesk ReCap</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Fichier Drawing Interchange</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus – fichier de données géométriques</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>le dossier est en lecture seule</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>l&apos;écriture dans le dossier n&apos;est pas permise</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>le fichier n&apos;a pas pu être écrit</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>Tous les types (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>Ligne à 1 m</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>Ligne à 2 m</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>Ligne de plafond</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>Sélectionner le plan</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>Sélectionner la surface à 1 m</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>Sélectionner la surface à 2 m</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>Sélectionner la surface de plafond</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>Afficher le plan</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>Afficher les étiquettes de surface</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>Afficher la surface à 1 m</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>Afficher la surface à 2 m</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>Afficher la surface de plafond</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>Afficher les lignes sous toit en pente</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>Afficher les points du contour à 1 m</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>Afficher les points du contour à 2 m</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>Afficher les points du plafond</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>Afficher les cotes</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>Contour à 1 m</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>Contour à 2 m</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>Contour du plafond</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>Taille de police personnalisée</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>Texte personnalisé</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>Configuration du tampon de surface</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>Couleur de fond de la surface</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>Configuration du plan d&apos;étage</translation>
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
        <translation>SF</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m² à %2 m (%3 % SP)</translation>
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
        <translation>Murs</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>Escaliers</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenêtres</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>Portes</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>Tampons de surface</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurer</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>Surface de plancher</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>Surface utile</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>Surface habitable</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>Surface des fenêtres</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Avertissements</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>Surface habitable</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Surface utile</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Surface totale</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Surface contour à 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Surface contour à 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contour du plafond</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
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
        <translation>Importer un fichier *.ini contenant plusieurs directives.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>Chaque section [SECTION_NAME] doit contenir les paramètres correspondants.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>Exemple de fichier avec deux directives</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>Calculer la directive</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>Deux groupes de polylignes antiparallèles attendus.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>Remplacer l&apos;épaisseur de mur mesurée ?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>Épaisseur de mur :</translation>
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
        <translation>Surface habitable</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>Surface utile</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>Surface totale</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>Surface contour à 1 m</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>Surface contour à 2 m</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>Contour du plafond</translation>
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
        <translation>Enregistrer le rapport</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>Voulez-vous supprimer ou réinitialiser la cible &apos;%1&apos; ?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>Supprime la correspondance détectée ou choisie manuellement. La cible ne sera pas utilisée.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>Supprime la cible de la liste.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>Supprimer ou réinitialiser la cible</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Détecter</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>Mettre en évidence</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>Cible géoréférencée</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>Coordonnées UTM</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>Abscisse (Est)</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>Ordonnée (Nord)</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diamètre</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>Manuelle</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Sphère</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>Damier</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>Importer des fichiers de cibles géoréférencées.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>Les cibles peuvent être &apos;Manual&apos; ou &apos;Sphere&apos;.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>Chaque ligne doit respecter le format</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>Exemple avec une sphère standard (0,145 m), une sphère de diamètre 0,1 m et une position manuelle de poids 0,5 :</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>Cible</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Non détectée</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>Choisie manuellement</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>Détectée dans %n scan</numerusform>
            <numerusform>Détectée dans %n scans</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Erreur moyenne</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Erreur maximale</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>Points conformes</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Écart</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>Étiquettes</translation>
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
        <translation>Modélisation</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>Ajouter de nouveaux polygones de surface plans (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>Ajouter de nouveaux points 3D</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>Intersecter deux polygones de surface (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>Extruder un polygone de surface existant (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>Déplacer les sommets des polygones de surface (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>Diviser les arêtes des polygones de surface (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>Modéliser des éléments particuliers comme les portes et fenêtres</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Générer</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>Générer un croquis 2D en projetant les faces des éléments de surface sélectionnés</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>Générer un croquis 2D en coupant les éléments de surface existants par un plan</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>Générer un croquis 2D en coupant le nuage de points par un plan</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>Mesurer distances et angles entre objets</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>Générer un maillage texturé qui montre l&apos;écart entre le modèle et le nuage de points</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>Charger un projet récent</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>Couleurs du nuage de points</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Boîte englobante</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Créer un nouveau projet</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>Charger un projet existant</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>Annuler la dernière étape de modélisation</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>Rétablir la dernière étape de modélisation</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>Afficher les positions de scan</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>Afficher / masquer les positions de scan</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Inspecter</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>Inspecter le modèle 3D généré</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>Afficher le système de coordonnées</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>Afficher / masquer le système de coordonnées</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>Système de coordonnées</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>Définir un système de coordonnées pour les maillages et croquis générés.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>Mettre en évidence les régions</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>Les régions planes sont affichées dans des couleurs distinctes</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Couleurs réelles</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>Colore le nuage de points avec les couleurs des points</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>Blanc uni</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>Nuage de points blanc et ombré</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>Basculer la vue d&apos;ensemble</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>Dézoomer / plonger dans la scène</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>Position de scan la plus proche</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>Aller à la position de scan la plus proche</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Afficher le journal</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>Afficher le journal de la session ou les journaux précédents</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>Ajouter un plan de construction</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>Construire des plans pour la modélisation et les mesures</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>Rapport des surfaces</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>Créer un tableau des aires des surfaces modélisées.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Définir le nom de fichier des captures</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>Définir le nom de base des images instantanées. Les instantanés sont ensuite numérotés à la suite.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Prendre une capture</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>Prendre un instantané et l&apos;enregistrer sous le nom de fichier indiqué.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>Afficher les pixels de panorama non valides</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>Mettre en évidence les pixels qui ne se trouvent pas sur la géométrie scannée. Ces pixels montrent souvent des images fantômes ou des erreurs de parallaxe.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>Mode de projection</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>Élimination des faces arrière</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>Masquer les surfaces vues de dos</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuage de points</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>Enregistrer le nuage de points fusionné</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>Plan d&apos;étage</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>Dériver le plan d&apos;étage du modèle 3D</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>Maillage de surface dense</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>Générer un maillage de surface dense à partir du nuage de points visible</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>Coloriser les surfaces</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>Générer un maillage texturé en projetant le nuage de points coloré sur les surfaces modélisées</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Étiquettes</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>Modifier les étiquettes définies par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>Rapport de surface habitable</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>Enregistrer les rapports de surface habitable de plusieurs plans d&apos;étage</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>Modifier les paramètres globaux de l&apos;application</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>Alignée sur les axes</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>Calculer une boîte englobante alignée sur les axes à partir des points visibles</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>Orientée objet</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>Calculer une boîte englobante orientée objet à partir des points visibles</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manuel d&apos;utilisation</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>Ouvrir le site du manuel d&apos;utilisation</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensités</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>Colore le nuage de points avec les intensités</translation>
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
        <translation>Portes</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenêtres</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>Murs</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>Fixer la profondeur</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>Fixer la largeur</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Attaché</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Ouverture</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>Angle : </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>Vers l&apos;intérieur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>Lucarne</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Parties</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Maintenir Ctrl pour placer l&apos;élément sur plusieurs côtés</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>Porte coulissante</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>Porte levante-coulissante</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>Porte de garage</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>Faire glisser un côté vers une région plane</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>Faire glisser librement dans la direction du polygone</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>Faire glisser librement perpendiculairement à l&apos;interface</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>Côtés non définis</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>Sélectionner %n mur adjacent à la porte</numerusform>
            <numerusform>Sélectionner %n murs adjacents à la porte</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>Faire glisser la face avant près d&apos;un cadre de porte et la déposer</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>Sélectionner un mur adjacent à la fenêtre</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>Faire glisser la face avant près d&apos;un cadre de fenêtre et la déposer</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>L&apos;ouverture dépasse le bord du mur (%1) et couperait le mur en deux.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>Faites glisser ce côté sur le cadre de l&apos;ouverture dans le scan (avec Ctrl le long de sa normale), puis validez à nouveau.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>Le mur n&apos;accepte pas l&apos;ouverture.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>Faites glisser à nouveau la face avant dans l&apos;ouverture, vue de face, vérifiez que chaque côté repose sur le cadre, puis validez à nouveau.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>Un mur choisi n&apos;est plus dans le modèle. Choisissez à nouveau les murs.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>Tous les murs de l&apos;ouverture ne sont pas choisis. Choisissez le mur manquant, puis validez à nouveau.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>Un côté de l&apos;ouverture n&apos;a pas de surface (%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>En-tête</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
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
        <translation>Taille d&apos;échantillonnage</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>Sens du tracé</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>Avant et arrière</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Longueur d&apos;arête cible</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Projeter sur</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>Définit la position 3D du plan de projection : le plan de base sélectionné ou le plan qui coupe le modèle.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Créer</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>Orthophoto</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>Échantillons de points 2D</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>Lignes 2D</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>Projeter sur</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>Définit la position 3D du plan de projection : le plan de base sélectionné ou la limite inférieure ou supérieure.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Coloration</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>Couleurs réelles</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>Intensités</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>À 500 pixels par mètre, chaque pixel mesure 2 millimètres sur 2</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> pixels par mètre</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densité de points</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Un seul projet de recalage peut être importé à la fois.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>le fichier ne contient aucun scan</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>le projet n&apos;a pas pu être ouvert</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>le scan n&apos;a pas pu être ouvert</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>le fichier n&apos;a pas pu être lu</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>les fichiers de ce type ne peuvent pas être importés</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>Lecture impossible : %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>Mémoire</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>Temps restant estimé</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>Étape %1 / %2 : </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>Calcul des champs de hauteur</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>Préparation du rendu</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendu</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>Calculer le maillage de surface</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>Extraction des plans</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>Calculer les courbes de niveau</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Lecture des données</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>Fusion des données</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>Projeter sur la grille</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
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
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>Projeter sur le plan</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>Collecte des données haute résolution</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>Chargement du projet</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>Lecture du fichier PTX</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>Chargement du fichier XYZ</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>Estimation des normales</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>Recherche du biais d&apos;exposition</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>Initialisation du graphe</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>Étiquetage</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>Optimisation des polylignes</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>Calcul des normales</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>Projeter les points</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Filtrage</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>Calcul des distances maillage–nuage</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>Texturation</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Annulation ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>Erreur de chargement des fonctions GL</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>Impossible de charger les fonctions OpenGL sur cette machine. Avez-vous installé tous les pilotes adaptés au GPU ?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>Version OpenGL actuelle : %1.%2, doit être &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>Vous pouvez continuer, mais des problèmes d&apos;affichage peuvent survenir</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>Le système ne répond pas aux exigences recommandées.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>Confirmer la suppression</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>Les fichiers Autodesk ReCap (.rcp, .rcs) ne peuvent pas être utilisés : cette installation ne prend pas en charge Autodesk ReCap.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>Aller à la grande erreur précédente</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>Grandes erreurs</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>Aller à la grande erreur suivante</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>Cube d&apos;orientation</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>Rotation par défaut</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>Inverser la molette</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>Langue et unités</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>Passer à</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>Unité de longueur</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>Norme du pied</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>Impossible d&apos;ajouter une seule limite primaire</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>Polygone primaire dégénéré</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>Impossible de fusionner la limite secondaire dans la limite primaire</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>La séparation de la limite primaire en deux composantes n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>Impossible de trianguler cette configuration.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>La séparation de la limite primaire en plusieurs composantes n&apos;est pas prise en charge</translation>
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
        <translation>Mètre</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimètre</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Millimètre</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>Pied</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pouce</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>Pied et pouce</translation>
    </message>
    <message>
        <source>International</source>
        <translation>International</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>Arpentage US</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>Étape 1 : cocher les étiquettes des types à inclure</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>Étape 2 : distinguer les surfaces disjointes</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>Étape 3 : exporter le rapport</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>Les surfaces ne sont pas disjointes</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>Impossible de créer le rapport. Une surface avec plusieurs étiquettes sélectionnées a été détectée.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>Choisir</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>Tourner autour de la caméra. Cliquer pour définir la cible.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>Relâcher : mode cible</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>Maintenir : mode cible</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>Tourner autour de la cible. Cliquer pour définir la cible.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>Aller à la cible</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>Maintenir : mode panorama</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>Relâcher : mode panorama</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Déplacer latéralement</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>Avancer et reculer</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Sélectionner un plan de base</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Décaler le plan en le faisant glisser ou saisir un décalage</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Faire glisser le plan directement sur un point choisi</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Décalage du plan</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>L&apos;ensemble des plans de coupe est plein : aucun autre plan ne peut être ajouté</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>Choisir une méthode pour définir un plan</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>Choisir n points pour définir un plan</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>Limiter le rayon de sélection des points</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>Choisir un point comme point de base</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Désactiver l&apos;accrochage aux sommets</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>Choisir des régions pour définir la normale du plan</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>Saisir le décalage du plan</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>Décaler le plan en le faisant glisser ou saisir un décalage</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>deuxième</translation>
    </message>
    <message>
        <source>first</source>
        <translation>premier</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>Décaler le %1 plan en le faisant glisser ou saisir un décalage</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>Sélectionner un plan de base</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>Faire glisser le plan directement sur un point choisi</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>Décalage du plan</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>Ajouter des points de polygone pour délimiter la zone d&apos;intérêt</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>Cette opération est irréversible.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>Ouvrir l&apos;adresse</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>L&apos;adresse %1 n&apos;est pas une adresse web. L&apos;ouvrir quand même ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>Voulez-vous vraiment supprimer la pièce jointe sélectionnée ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>Voulez-vous vraiment supprimer la géobalise et toutes ses pièces jointes ?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>Voulez-vous vraiment supprimer %n pièce jointe ?</numerusform>
            <numerusform>Voulez-vous vraiment supprimer %n pièces jointes ?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>Voulez-vous vraiment supprimer %n géobalise et ses pièces jointes ?</numerusform>
            <numerusform>Voulez-vous vraiment supprimer %n géobalises et leurs pièces jointes ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Tout supprimer</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>Détacher dans un nouveau groupe</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>Importer un scan de détail</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>Aller à l&apos;emplacement</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>Créé : </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Scanner :</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>par :</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Points :</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>Durée du scan :</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>choisir « Afficher » pour plus d&apos;informations</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>Géobalises</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>Aperçu des géobalises</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Scène</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>Géobalises de groupe</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Pièces jointes</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>Visualiser les distances point–maillage</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max. : </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calculer</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>Min. : </translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>Calcul du champ de hauteur</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 échantillon par </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>Créer des points d&apos;échantillonnage sur la surface près du polygone sélectionné</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>Créer un maillage approchant la surface près du polygone sélectionné</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>Créer un maillage volumique. Un côté est le polygone sélectionné, l&apos;autre un maillage approchant la surface près du polygone sélectionné</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>Génération de maillage</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>Intersection de modèle</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Plan de base</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>Plan de coupe</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>Projection de points</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 point par </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>Plan de base</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>Limite inférieure</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Milieu</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>Limite supérieure</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>Créer une image orthographique colorée de la zone comprise entre les plans sélectionnés.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>Collecter les points compris entre les plans sélectionnés et les enregistrer de façon compacte comme points d&apos;échantillonnage 2D.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>Tracer les points compris entre les plans sélectionnés et calculer des polylignes 2D.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>Intégrer le croquis dans l&apos;espace 3D</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>Cocher pour placer le croquis 2D à la position 3D où il a été créé. Le fichier .dxf contiendra des coordonnées 3D.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>Enregistrer en coordonnées utilisateur</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>Les coordonnées des objets seront transformées dans le système de coordonnées défini par l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>Enregistrer en millimètres</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>L&apos;unité standard est le mètre. Si coché, les coordonnées des objets sont exportées en millimètres.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>Triangulation étanche</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>Cocher pour générer un maillage étanche dont les triangles partagent des arêtes communes si les extrémités d&apos;une arête sont à la même position (à un seuil inférieur au millimètre près).</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>Afficher les points comme des croix</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>Les points d&apos;un croquis 2D sont représentés par des croix dans le fichier dxf.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nom du fichier :</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Type de fichier :</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>Afficher plus d&apos;options</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>Contraindre un point à une position ou une ligne</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>Sélectionner des lignes pour les aligner sur un axe de coordonnées</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>Sélectionner des lignes pour les faire coïncider avec la première ligne sélectionnée</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>Sélectionner deux lignes pour les rendre perpendiculaires</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>Sélectionner les lignes de murs adjacents pour les rendre parallèles</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>Définir des cotes ligne–point et point–point</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>Plans d&apos;étage</translation>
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
        <translation>Erreur d&apos;initialisation du plan d&apos;étage</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>Localiser les trous et les corriger, p. ex. par déplacement et division</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Sélectionner une ou plusieurs limites de surface (choisir à nouveau pour désélectionner)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>Définir l&apos;étiquette de la pièce</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Placer la vue derrière le plan de projection pour redéfinir la vue de dessus (flèche verte)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>Définir le plan de projection en sélectionnant un plan de construction</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>Rien à valider pour l&apos;instant : sélectionnez d&apos;abord les sols des pièces</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>Chaque sol sélectionné doit avoir un nom de pièce : maintenez Ctrl et cliquez sur le sol pour le nommer</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>Définir le plan de projection en sélectionnant un plan de construction (son bouton « Utiliser » dans le panneau latéral)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Fichiers récents</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>Scène</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nouveau groupe</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>Fermer le polygone</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>Supprimer le dernier sommet</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>Supprimer la contrainte de plan</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>Supprimer la contrainte de ligne</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Supprimer les objets sélectionnés</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>Calculer un champ de hauteur à partir du maillage ou des points</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>Convertir la surface sélectionnée en modèle d&apos;escalier</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>Contrainte de plan glissante. Après l&apos;ajout d&apos;un sommet, le plan fixe et le dernier plan choisi définissent une nouvelle contrainte de ligne</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>Fixer ou libérer la contrainte de plan</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>Contrainte de plan perpendiculaire</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>Effacer la sélection actuelle (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>Inverser la sélection actuelle (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>Supprimer les points sélectionnés (Suppr)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>Copier la sélection actuelle</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>Coller la sélection</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>Séparer la sélection dans un nouveau nettoyage</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>Sélectionner des points en traçant un lasso à l&apos;écran</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>Sélectionner les points dans une sphère</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>Sélectionner les points derrière un plan</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>Sélectionner les points dans un polygone extrudé</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>Marquer les parties sélectionnées à tort et supprimer les étapes qui en sont la cause</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>Sélectionner des régions planes</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>Extruder tous les sommets perpendiculairement au plan du polygone</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>Inverser l&apos;orientation du polygone (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>Inverser l&apos;axe</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>Définir comme axe x</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>Définir comme axe y</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>Définir comme axe z</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>Projeter dans la direction moyenne de la surface</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>Réinitialiser le système de coordonnées à l&apos;identité</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>Valider les points de scène</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>Définir un plan à partir d&apos;un point de base et d&apos;un axe. L&apos;axe peut être défini en sélectionnant plusieurs régions orientées dans la même direction (p. ex. des parties de sol) ou être perpendiculaire à la direction de deux régions (p. ex. des murs)</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>Sélectionner plusieurs points pour définir un plan de régression</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>Ajouter des cotes au plan d&apos;étage</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>Basculer entre le plan rectifié et le plan mesuré</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>Sélectionner les pièces</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>Sélectionner les escaliers</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>Sélectionner balcon / terrasse</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurer</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>Afficher plus d&apos;options</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuage de points</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>Créer un nouveau nuage de points fusionné ou sélectionner un nuage de points existant.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Nettoyage</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>Avant la fusion, les nuages de points sont nettoyés selon ces paramètres.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>Densité de points</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 point par</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>écart jusqu&apos;à quelques millimètres (lasergrammétrie).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>écart entre millimètres et centimètres (lumière structurée, temps de vol).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>écart supérieur à quelques centimètres (photogrammétrie).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>définir manuellement l&apos;écart souhaité des points par rapport aux plans détectés (en mètres).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>Précision des données</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>Positions du scanner connues</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>chaque point « connaît » la position depuis laquelle il a été scanné. C&apos;est généralement le cas lorsque les nuages de points proviennent de scans individuels (KyxT) ou que tout le nuage a été acquis avec un scanner mobile (KyxH) qui enregistre sa trajectoire.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>Positions du scanner inconnues</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>les points ne portent plus d&apos;information sur la position du scanner, par exemple lorsque plusieurs scans ont été fusionnés en un seul nuage.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>Positions du scanner</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Connues</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnues</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>Reprendre de l&apos;entrée</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>charger les normales existantes du fichier d&apos;entrée.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calculer</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>recalculer les normales.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>Normales</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>Après la fusion, les points redondants sont supprimés. Chaque point est ensuite à peu près à cette distance de son voisin.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>Utiliser les scans</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>Aucun nettoyage</translation>
    </message>
    <message>
        <source>active</source>
        <translation>actif</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Recalage Tarnu</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>Fichier E57</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Fichiers texte</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Projet Autodesk ReCap</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Scans Autodesk ReCap</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Déposer les fichiers ici</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>Déposer %n fichier</numerusform>
            <numerusform>Déposer %n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>Fichiers non valides</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>Enregistrer les journaux dans une archive</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>Journal affiché</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>Session actuelle</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>Télécharger les journaux</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>Fermer l&apos;afficheur de journaux</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>Session actuelle</translation>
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
        <translation>Projection orthographique</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>Passer en projection orthographique</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>Projection en perspective</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>Passer en projection en perspective</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>Ajouter une surface</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>Ajouter des points</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>Déplacer un sommet</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>Diviser une arête</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Extruder</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>Intersecter</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>Visualiser l&apos;écart</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>Intersection de surfaces</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>Projection de points</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>Projection de surfaces</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Mesurer</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Créé</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Révision</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 les développeurs de Tessarel. Ce programme est fourni tel quel, sans garantie d&apos;aucune sorte.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>Mesure : surface</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>Créez un nouveau projet de modélisation en important des nuages de points recalés.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>Revenez à un projet existant et poursuivez la modélisation.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>Le projet est actuellement utilisé</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>Veuillez fermer l&apos;autre instance qui travaille sur ce projet</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Chargement ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Erreur lors du chargement du projet</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>Le projet est endommagé ou n&apos;a pas pu être chargé</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>Charger un projet</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>enregistré ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Effacer la liste</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Enregistrer le projet sous</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>Impossible d&apos;ouvrir le ou les fichiers d&apos;entrée. Veuillez éviter les caractères spéciaux.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>La lecture des nuages de points a échoué</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>La fusion des nuages de points a échoué</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>Le calcul des régions a échoué</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>La génération du maillage a échoué</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>Échec de la génération du croquis 2D</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Cible</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panoramique</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>Impossible d&apos;ajouter la boîte englobante</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>Impossible d&apos;ajouter une boîte englobante d&apos;étendue nulle.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>Impossible d&apos;ajouter la surface</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>Extrusion dégénérée</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>Impossible d&apos;ajouter une extrusion dégénérée.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>Échec du déplacement du sommet</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>Impossible de créer un élément de surface valide</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>Impossible de modifier la limite de la surface</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>Impossible de supprimer la limite de la surface</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>Échec de la suppression du sommet</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>Échec de la division de l&apos;arête</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>Échec de l&apos;intersection des surfaces</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>Certaines limites n&apos;ont pas été modifiées</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>Impossible de modifier %n limite</numerusform>
            <numerusform>Impossible de modifier %n limites</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>Placement non valide</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>Impossible d&apos;intégrer l&apos;élément modélisé.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>Supprimer le nuage de points</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>Supprimer le modèle de surfaces</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>Supprimer le maillage</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>Supprimer les points</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>Enregistrer le nuage de points</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>Exportation du nuage de points ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>Voulez-vous vraiment supprimer ?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>Importer les directives de calcul</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>Erreur lors de l&apos;importation des directives</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>Entrées manquantes</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>Définir le nom de fichier des instantanés</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>Images (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>Nouvel instantané</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>Obtenir la dernière version</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>Enregistrer le modèle de surfaces</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>Champ de hauteur</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>Aller à un scan. Les pixels non valides sont affichés en rendu « Couleurs réelles »</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>Le modèle est étanche sauf pour %n limite</numerusform>
            <numerusform>Le modèle est étanche sauf pour %n limites</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>Impossible de calculer un modèle fermé. Veuillez corriger les zones mises en évidence.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>Constructions</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Vues</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>Nettoyages</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>Modèles de surfaces</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>Maillages</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>Croquis</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Fusionner</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Utiliser</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>Aller à</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Définir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>Fichier E57</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Fichier texte</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Projet Autodesk ReCap</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>Ces objets du projet n&apos;ont pas pu être chargés. Ils restent inchangés dans le fichier du projet et leurs fichiers de données ne sont pas écrasés :</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>Certains objets n&apos;ont pas pu être chargés</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>Nuage de points manquant</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>Le nuage de points de ce projet n&apos;a pas pu être chargé : ses fichiers sont manquants ou endommagés. C&apos;est ce que laisse une importation dans le projet qui ne s&apos;est pas terminée.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>Importer à nouveau les scans ?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>Saisissez un nouveau nom</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>Nettoyage séparé</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>Le projet n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>Certains fichiers d&apos;entrée n&apos;ont pas été lus entièrement</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>L&apos;intersection a échoué</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>Le plan ne coupe pas le modèle de surfaces.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>le dossier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>l&apos;écriture n&apos;y est pas autorisée.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>le dossier est en lecture seule.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>le disque est plein.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>aucune raison n&apos;a été donnée.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>Impossible d&apos;enregistrer les données générées dans %1 : %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>Certaines données du projet ont été mises de côté</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>Impossible d&apos;exporter le nuage de points vers %1 : %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>Position globale</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>Position locale</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>Sélectionner des plans et des points pour mesurer des distances ou des angles</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Désactiver l&apos;accrochage aux sommets</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>Distance point–point</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>Distance point–plan</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>Distance point–ligne</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>Angle entre plans</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>Sélectionner le polygone à extruder</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>Sélectionner le plan suivant pour la coupe convexe</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>Couper en décalant le plan de régression du polygone</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>Saisir la hauteur d&apos;extrusion</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>Sélectionner la surface sécante</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>Sélectionner la surface primaire</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>Sélectionner un ou plusieurs sommets</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>Activer la sélection d&apos;un seul sommet</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>Définir la nouvelle position</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Désactiver l&apos;accrochage aux sommets</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>Point en double ?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>Supprimer le dernier point pour obtenir un polygone à %1 sommets ?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>Ajouter un point du polygone plan</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Désactiver l&apos;accrochage aux sommets</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>Ajouter des points de scène avec les étiquettes indiquées</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>Sélectionner la ou les arêtes à diviser</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>Activer la sélection d&apos;une seule arête</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>Choisir la nouvelle position ou appuyer sur Entrée pour insérer directement sur l&apos;arête</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>Désactiver l&apos;accrochage aux sommets</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>Sélectionner une ou plusieurs limites de surface (choisir à nouveau pour désélectionner)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>Placer la vue derrière le plan de projection pour redéfinir la vue de dessus (flèche verte)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>Définir le plan de projection en sélectionnant une construction ou le plan moyen du polygone</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>Utiliser la molette pour modifier le rayon de sélection</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>Définir l&apos;origine du système de coordonnées</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>Activer la sélection directe de points</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>Sélectionner des plans pour définir l&apos;axe x ou y. Actuellement %n plan sélectionné</numerusform>
            <numerusform>Sélectionner des plans pour définir l&apos;axe x ou y. Actuellement %n plans sélectionnés</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>Les plans sélectionnés donnent une direction selon l&apos;axe z : sélectionner d&apos;autres plans</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>Sélectionner des plans pour définir l&apos;axe z. Actuellement %n plan sélectionné</numerusform>
            <numerusform>Sélectionner des plans pour définir l&apos;axe z. Actuellement %n plans sélectionnés</numerusform>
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
        <translation>Erreur (écart)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Recouvrement</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>Décroissance de l&apos;erreur</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>Erreur moyenne</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Écart type</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>Erreur maximale</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>Recouvrement avec %n nuage</numerusform>
            <numerusform>Recouvrement avec %n nuages</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>Vers</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>Développer la vue</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>Réduire la vue</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Nouveau groupe</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>Ajouter %n scan à un nouveau groupe</numerusform>
            <numerusform>Ajouter %n scans à un nouveau groupe</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Dissocier</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>Aligner le groupe automatiquement</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>Évaluer le résultat KyxT Vis</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>Diviser la trajectoire</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Sélectionner %1</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>Désélectionner %1</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>Décharger</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>Enregistrer le groupe dans un nouveau projet</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>Supprimer %n scan</numerusform>
            <numerusform>Supprimer %n scans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>Enregistrer %n scan dans un nouveau projet</numerusform>
            <numerusform>Enregistrer %n scans dans un nouveau projet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>Coller le masque de suppression dans %n panorama</numerusform>
            <numerusform>Coller le masque de suppression dans %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>Coller le masque de flou dans %n panorama</numerusform>
            <numerusform>Coller le masque de flou dans %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Effacer le masque de suppression de %n panorama</numerusform>
            <numerusform>Effacer les masques de suppression de %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>Effacer le masque de flou de %n panorama</numerusform>
            <numerusform>Effacer les masques de flou de %n panoramas</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>Supprimer les géobalises de groupe</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>Cette action supprimera définitivement %n géobalise de groupe.</numerusform>
            <numerusform>Cette action supprimera définitivement %n géobalises de groupe.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>Voulez-vous vraiment continuer ?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changer la langue et l&apos;unité de longueur nécessite un redémarrage de l&apos;application. Voulez-vous quitter et redémarrer l&apos;application maintenant ?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changer la langue nécessite un redémarrage de l&apos;application. Voulez-vous quitter et redémarrer l&apos;application maintenant ?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>Changer l&apos;unité de longueur nécessite un redémarrage de l&apos;application. Voulez-vous quitter et redémarrer l&apos;application maintenant ?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Redémarrage nécessaire</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petit</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grand</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>Mode cible</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>Mode panorama</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>Polygone incompatible avec le modèle d&apos;escalier</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>Déplacer latéralement</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>Avancer</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>Sélection multiple</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>Sélection sémantique</translation>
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
        <translation>Maj</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>Bouton gauche</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>Bouton du milieu</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>Bouton droit</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>Molette</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>Double-clic droit</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>Éditeur d&apos;étiquettes</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>Utilisation</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>Nouvelle étiquette</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>Supprimer une étiquette utilisée</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>Voulez-vous vraiment supprimer une étiquette utilisée ?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>Exporter les étiquettes</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>Importer les étiquettes</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>Une reconstruction de surface est déjà en cours</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>Exception interceptée : </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>Impossible de charger le nuage de points</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>Le nuage de points n&apos;a pas de normales</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>L&apos;application ne dispose pas de suffisamment de mémoire</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>Aucun point n&apos;a été projeté</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>Aucun point pour tracer des polylignes</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>Aucune polyligne n&apos;a été calculée</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>Échec du transfert du nuage de points dans le projet</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>Échec de l&apos;initialisation du projet</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>Aucun point à traiter</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>Impossible d&apos;enregistrer le projet</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>Nuage de points actif détecté. Cela ne devrait pas arriver</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>Les données du projet n&apos;ont pas pu être écrites.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>Le disque est plein : les données du projet n&apos;ont pas pu être écrites dans %1. Libérez de l&apos;espace sur le disque et importez à nouveau.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>Les données du projet n&apos;ont pas pu être écrites dans %1.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>Le disque est plein : %1. Libérez de l&apos;espace sur le disque et calculez de nouveau le maillage.</translation>
    </message>
</context>
</TS>
