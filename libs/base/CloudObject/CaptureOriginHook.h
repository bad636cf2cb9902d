#pragma once
// The capture origins a project load computes: with an active trajectory entry and an active
// cloud whose own pose is the identity (a cloud recorded along that trajectory), every point
// gets the index of the trajectory pose it was captured from.

namespace Xol {

class AppData;

// Installs the load hook on the project.
void installCaptureOriginHook(AppData& project);

}  // namespace Xol
