#pragma once
// The render-object sets of scan registration: georeferenced targets with their detections and
// deviation labels, point correspondences between panoramas, and the registration base plane.
// Their factory entries (11, 12 and 10) are filled by registerRegistrationRenderObjectFactories.

#include "Data/DrawableData.h"

#include <memory>
#include <vector>

namespace Xol {

class GeoreferencedTargetVec;
class LinePlaneAlignedTextRenderObject;
class LineRenderObject;
class PlaneRenderObject;
class TextRenderObject;
class VertexRenderObject;
struct PanoCorrespondenceList;
struct RegistrationBasePlane;

// Entries 10 (RegistrationBasePlane*), 11 (GeoreferencedTargetVec, a drawable) and 12
// (PanoCorrespondenceList*).
void registerRegistrationRenderObjectFactories();

// Per target: a red marker at its marker position, a green one at its located position, green
// markers and lines to the detections (with more than one detection), a red-green line and a
// deviation label while the two positions are within 1 unit, else a name label.
class GeoreferencedTargetsROS : public RenderObjectBase
{
public:
    explicit GeoreferencedTargetsROS(GeoreferencedTargetVec* targets);
    ~GeoreferencedTargetsROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    // Shows (code != 0) or hides markers, lines and labels; updateGL hides them.
    bool updateGLPart(int code) override;

    std::shared_ptr<VertexRenderObject> mp_markers;
    std::shared_ptr<LineRenderObject> mp_lines;
    std::vector<std::shared_ptr<LinePlaneAlignedTextRenderObject>> m_labels;

private:
    GeoreferencedTargetVec* m_targets = nullptr;
};

// Per point correspondence: the tip of its ray from the panorama centre, the point, its foot
// on the ray and the lines between them. The upload parameters' "ModelMatrix" places the
// panorama (the identity without it).
class PanoCorrespondencesROS : public RenderObjectBase
{
public:
    explicit PanoCorrespondencesROS(PanoCorrespondenceList* correspondences);
    ~PanoCorrespondencesROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;

    std::shared_ptr<VertexRenderObject> mp_rayTips;
    std::shared_ptr<VertexRenderObject> mp_points;
    std::shared_ptr<VertexRenderObject> mp_feet;
    std::shared_ptr<LineRenderObject> mp_lines;
    std::vector<std::shared_ptr<TextRenderObject>> m_labels;

private:
    PanoCorrespondenceList* m_correspondences = nullptr;
};

// A translucent square with its outline coloured by axis, corner markers and a vertical axis.
class RegistrationBasePlaneROS : public RenderObjectBase
{
public:
    explicit RegistrationBasePlaneROS(RegistrationBasePlane* plane);
    ~RegistrationBasePlaneROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;

    std::shared_ptr<PlaneRenderObject> mp_plane;
    std::shared_ptr<LineRenderObject> mp_outline;
    std::shared_ptr<VertexRenderObject> mp_corners;
    std::shared_ptr<LineRenderObject> mp_axis;

private:
    RegistrationBasePlane* m_plane = nullptr;
};

}  // namespace Xol
