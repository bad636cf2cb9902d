#pragma once
// Objects placed in the scene by a position and an orientation, and the GL camera built on
// them: view matrix from the pose, projection (perspective by horizontal field of view,
// orthographic by frustum size, or an explicit matrix) and the viewport size.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

namespace Xol {

class MoveableObject {
public:
    MoveableObject() = default;
    virtual ~MoveableObject() = default;

    // pose = m, all 16 values as given; the position is unchanged.
    void set_matrix(const Matrix4x4& m) { m_matrix = m; }
    const Matrix4x4& matrix() const { return m_matrix; }
    void set_position(const Vec3d& p) { m_position = p; }
    const Vec3d& position() const { return m_position; }

    // The pose with its translation replaced by -(R position), R the pose's 3 x 3 rows.
    Matrix4x4 world_to_object_matrix() const;

    // Position in world coordinates.
    Vec3d m_position{0.0, 0.0, 0.0};
    // World-to-object rotation in the upper 3 x 3 part (rows: the object's x, y and z axes
    // in world coordinates); the translation column is kept at zero.
    Matrix4x4 m_matrix;
    // Carried with the object; not read by the object itself.
    float m_userParameter = 500.0f;
};

class GLCamera : public MoveableObject {
public:
    enum ProjectionMode { Orthographic = 0, Perspective = 1, Explicit = 2 };

    GLCamera() = default;
    ~GLCamera() override = default;

    // Viewport width and height in pixels.
    virtual Vec2i viewport_size() const { return m_viewportSize; }
    // World-to-camera matrix (per eye when a stereo mode is set).
    virtual Matrix4x4 view_matrix() const;
    // The projection for the current mode; the same projection serves both stereo eyes.
    virtual Matrix4x4 projection_matrix() const;

    // position = translation of the inverse of v; pose = v without translation. Returns the
    // result of the inversion (on false the position is v's own translation column).
    bool set_pose(const Matrix4x4& v);
    // Stores the viewport; aspect = width / height and the orthographic width follows the
    // orthographic height. A viewport without area (a collapsed viewer) keeps aspect and
    // orthographic size.
    void set_viewport(int width, int height);
    // Horizontal field of view in degrees; switches to perspective.
    void set_fov(float degrees);
    // Horizontal field of view from a vertical one; switches to perspective; returns the new
    // horizontal value.
    float set_vertical_fov(float degrees);
    float vertical_fov() const;
    // Near and far plane; infinite and NaN values are ignored.
    void set_near(float value);
    void set_far(float value);
    // Explicit projection; switches to mode 2.
    void set_projection_matrix(const Matrix4x4& m);
    Matrix4x4 compute_projection() const;
    Matrix4x4 stereo_view_matrix(bool left, int stereoMode) const;

    void set_projection_mode(int mode) { m_projectionMode = mode; }
    int projection_mode() const { return m_projectionMode; }
    void set_stereo_mode(int mode) { m_stereoMode = mode; }
    int stereo_mode() const { return m_stereoMode; }
    void set_eye(int eye) { m_eye = eye; }
    int eye() const { return m_eye; }
    void set_eye_separation(float s) { m_eyeSeparation = s; }
    float eye_separation() const { return m_eyeSeparation; }
    float fov() const { return m_horizontalFov; }
    float aspect() const { return m_aspect; }
    float near_plane() const { return m_nearPlane; }
    float far_plane() const { return m_farPlane; }
    void set_ortho_size(const Vec2d& size) { m_orthoSize = size; }
    const Vec2d& ortho_size() const { return m_orthoSize; }
    const Matrix4x4& explicit_projection() const { return m_projectionMatrix; }

    int m_projectionMode = Perspective;
    int m_stereoMode = 0;
    int m_eye = 0;
    float m_horizontalFov = 80.0f;
    float m_aspect = 1.3333333f;
    float m_eyeSeparation = 0.064f;
    float m_nearPlane = 0.001f;
    float m_farPlane = 1000.0f;
    // Width and height of the orthographic view volume (set by callers before they choose
    // orthographic projection; a new camera starts with the 4:3 box of height 1).
    Vec2d m_orthoSize{1.3333333, 1.0};
    Vec2i m_viewportSize{1, 1};
    Matrix4x4 m_projectionMatrix;
};

// Near plane for a scene extent: -10 extent for orthographic projection (mode 0), else
// min(0.001 extent, 0.05).
float near_plane_for_extent(int projectionMode, float extent);
// Far plane for a scene extent: 10 extent.
float far_plane_for_extent(float extent);
// (width, height) of the view at the given distance for a field of view in degrees.
Vec2d frustum_size(double distance, double fovDegrees, double aspect);

}  // namespace Xol
