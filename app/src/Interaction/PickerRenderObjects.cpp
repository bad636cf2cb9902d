/*
 * Turns a finished OverlayBuild into the render objects of a PickerRenderObjects record. Each
 * upload clears the record first and then fills only what the build contains, so nothing drawn for
 * an earlier state remains. Two things outlive a clear on purpose: the pool of label objects,
 * which is reused, and the sphere's own colour, which is kept while a build overrides it.
 */
#include "Interaction/PickerRenderObjects.h"

#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <QColor>
#include <QString>

namespace Xol {

// A sphere passed in is shared with its other holders, so hiding, moving or colouring it here
// shows there too; with null the record makes its own.
PickerRenderObjects::PickerRenderObjects(std::shared_ptr<SelectionSphere> sphere)
    : planes(std::make_shared<PlaneRenderObject>()),
      solidPlanes(std::make_shared<PlaneRenderObject>()),
      points(std::make_shared<VertexRenderObject>()),
      lines(std::make_shared<LineRenderObject>()),
      plainLines(std::make_shared<LineRenderObject>()),
      cursorSphere(sphere ? std::move(sphere) : std::make_shared<SelectionSphere>()),
      shadeMesh(std::make_shared<MeshRenderObject>()),
      mesh(std::make_shared<MeshRenderObject>())
{
    cursorSphere->m_visible = false;
}

PickerRenderObjects::~PickerRenderObjects() = default;

// Leaves the label pool and the sphere's position, scale and colour alone. The mesh object is
// emptied here as well, but upload does not refill it.
void PickerRenderObjects::clear()
{
    planes->clear();
    solidPlanes->clear();
    points->clear();
    points->m_scaling = 1.0f;
    lines->clear();
    lines->m_scaling = 1.0f;
    plainLines->clear();
    plainLines->m_scaling = 1.0f;
    texts.clear();
    shadeMesh->releaseBuffers();
    mesh->releaseBuffers();
    cursorSphere->m_visible = false;
}

// Carries the record's planeSize into the build, so quads and lines are sized for this record;
// everything else starts at its default.
OverlayBuild overlayBuildFor(const PickerRenderObjects& record)
{
    OverlayBuild build;
    build.planeSize = record.planeSize;
    return build;
}

// The depth offset of an empty list is not applied, so that object keeps the one from its last
// non-empty upload.
void upload(PickerRenderObjects& record, const OverlayBuild& build)
{
    record.clear();
    const OverlayBuild::DepthOffsets& offsets = build.depthOffsets;
    if (!build.lines.empty()) {
        record.lines->m_depthOffset = offsets.lines;
        record.lines->addLines(build.lines);
    }
    if (!build.plainLines.empty()) {
        record.plainLines->m_depthOffset = offsets.plainLines;
        record.plainLines->addLines(build.plainLines);
    }
    if (!build.points.empty()) {
        record.points->m_depthOffset = offsets.points;
        record.points->addVertices(build.points);
    }
    if (!build.planes.empty()) {
        record.planes->m_depthOffset = offsets.planes;
        record.planes->addPolygons(build.planes);
    }
    if (!build.solidPlanes.empty()) {
        record.solidPlanes->m_depthOffset = offsets.solidPlanes;
        record.solidPlanes->addPolygons(build.solidPlanes);
    }
    // The set flag decides, not the mesh content, so squares added by appendShadeSquare alone are
    // not uploaded.
    if (build.shadeMesh.set) {
        record.shadeMesh->m_baseColor = build.shadeMesh.baseColor;
        record.shadeMesh->m_secondaryBaseColor = build.shadeMesh.secondaryBaseColor;
        record.shadeMesh->uploadMesh(build.shadeMesh.mesh, AttribInterpolation::Flat,
                                     MeshAttrib::Vertex | MeshAttrib::Normal);
        record.shadeMesh->m_depthOffset = build.shadeMesh.depthOffset;
    }
    for (std::size_t i = 0; i < build.labels.size(); ++i) {
        const OverlayBuild::Label& l = build.labels[i];
        // The pool grows by one object when i reaches its end, so i is a valid index afterwards.
        // Uploads with 3, 1 and 2 labels create three objects in total, and texts lists just those
        // in use.
        if (i == record.labelPool.size()) {
            auto made = std::make_shared<LineAlignedTextRenderObject>(l.start, l.end, true, double(l.offset));
            made->createTexture();
            record.labelPool.push_back(std::move(made));
        }
        LineAlignedTextRenderObject& label = *record.labelPool[i];
        // A pooled label may still carry another segment's values, so each field is written again.
        label.m_start = l.start;
        label.m_end = l.end;
        label.m_offset = l.offset;
        label.m_hidden = false;
        const QString text = QString::fromStdString(l.text);
        // Text is set again only when it changed, which spares the work on repeated uploads. The
        // empty check covers a label whose text is still empty: it would compare equal to an empty
        // string and never be set.
        if (label.m_text != text || label.m_text.isEmpty())
            label.setText(text, QColor(255, 255, 255, 255), QStringLiteral("Sans"), 512, 24, 500);
        record.texts.push_back(record.labelPool[i]);
    }
    const OverlayBuild::CursorSphere& sphere = build.cursorSphere;
    if (sphere.moved) record.cursorSphere->setPosition(sphere.position);
    if (sphere.scaled) record.cursorSphere->setScale(sphere.scale);
    if (sphere.colored) {
        // Saved only on the first override; otherwise a second coloured upload would store the
        // override as the sphere's own colour. A white sphere coloured red, then green, turns
        // white again at the next upload without a colour.
        if (!record.sphereOwnColor) record.sphereOwnColor = record.cursorSphere->m_baseColor;
        record.cursorSphere->m_baseColor = sphere.color;
    } else if (record.sphereOwnColor) {
        record.cursorSphere->m_baseColor = *record.sphereOwnColor;
        record.sphereOwnColor.reset();
    }
    // Written every time, so a build that never shows the sphere hides it.
    record.cursorSphere->m_visible = sphere.visible;
}

}  // namespace Xol
