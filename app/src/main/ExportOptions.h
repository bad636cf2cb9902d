#pragma once
// The export record the main window's exports fill from the project and an accepted export
// dialog.

#include "Data/DataObject.h"

namespace Xol {

class AppData;
class ExportDialog;

// The project's user frame and scene translation (scene translation on), the file and the type
// of the dialog's selected filter; the user-coordinates flag when that box is checked ("Export
// to user defined coordinates" on standard output). The other options stay off.
ExportTransform export_options_from(const AppData& project, const ExportDialog& dialog,
                                    const FileTypeFilterList& types, const QString& file);

}  // namespace Xol
