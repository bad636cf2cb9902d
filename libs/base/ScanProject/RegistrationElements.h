#pragma once
// The scan-registration items that the viewer draws besides scans and georeferenced targets:
// point correspondences between panoramas and the registration base plane. Only what their
// render-object sets read is kept here.

#include "Utils/VectorTypes.h"

#include <memory>
#include <vector>

namespace Xol {

// A correspondence observed in a panorama; the kinds derive from it.
struct PanoCorrespondenceBase
{
    virtual ~PanoCorrespondenceBase() = default;
};

// A scene point seen in a panorama along a direction (in the panorama's frame).
struct PanoPointCorrespondence : PanoCorrespondenceBase
{
    bool valid = false;    // the observation is complete
    bool visible = false;  // shown in the viewer
    Vec3uc color{255, 255, 255};
    float size = 6.0f;     // marker size in pixels
    Vec3f direction{1.0f, 0.0f, 0.0f};
    Vec3f point{0.0f, 0.0f, 0.0f};
};

// The correspondences of one panorama (factory entry 12 draws them).
struct PanoCorrespondenceList
{
    std::vector<std::shared_ptr<PanoCorrespondenceBase>> correspondences;
};

// A horizontal square that registration aligns scans on (factory entry 10 draws it).
struct RegistrationBasePlane
{
    bool shown = false;
    bool emphasizeAxis = false;
    bool emphasizePlane = false;
    double size = 0.0;
    Vec3d position{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 1.0};
};

}  // namespace Xol
