/*
 * Appends to the shared plane list, which stays as it was when a plane is refused.
 */
#include "OpenGL/ClipPlanes.h"

#include <iostream>

namespace Xol {

bool ClipPlanes::add_plane(const std::array<double, 4>& plane)
{
    if (m_planes.size() >= kMaxPlanes) {
        std::cerr << "Error adding clipplane. Maximum number exceeded" << std::endl;
        return false;
    }
    m_planes.push_back(plane);
    return true;
}

}  // namespace Xol
