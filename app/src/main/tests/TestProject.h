#pragma once
// Test projects for the desktop program: a ".tmf" project with one point cloud read from a
// scan file (E57), written by the data layer as the program writes its projects. Used by the
// main window tests and usable by hand through the make-test-project tool.

#include <QString>

#include <cstddef>

namespace Xol::Testing {

// Writes project_file (and its data folder) with the first scan of e57_file as the active
// cloud. False with a reason in error when the scan cannot be read or the project written.
bool makeTestProject(const QString& e57_file, const QString& project_file, QString* error = nullptr);

// makeTestProject plus a sketch entry ("sketch00001") in the cloud's lowest horizontal plane:
// an ortho photo of coloured tiles (DXT1 levels and PNG pictures in the data folder), the
// cloud's points as density points (every tenth plain), an outline of the cloud's box with an
// area label.
bool makeSketchTestProject(const QString& e57_file, const QString& project_file, QString* error = nullptr);

// The same with a gently waved grid of side x side points (1 cm apart) as the cloud.
bool makeGridTestProject(std::size_t side, const QString& project_file, QString* error = nullptr);

}  // namespace Xol::Testing
