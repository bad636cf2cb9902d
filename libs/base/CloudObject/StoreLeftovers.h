#pragma once
// Point-store files that an import killed part-way leaves in a project's data folder: the
// import's working store ("_<id>oocbin", a chunk folder, and "_tmp<id>.oocbin" with its chunk
// folder "_tmp<id>" of an existing-cloud copy), which only a running import uses, and a cloud's
// store "<id>.oocbin" whose entry never reached the project file or whose points never did
// (the import's first project file names the cloud before its point file is written).

#include <QStringList>

namespace Xol {

class AppData;

// Removes those files of the project's data folder that no entry of the project names (an
// entry kept unread names them only while its point file "<id>.bin" is there), each logged; only these names with an id the program writes are touched, and
// nothing outside the data folder. Called when a project has opened (no import runs then).
// Returns the removed paths.
QStringList remove_store_leftovers(const AppData& project);

}  // namespace Xol
