// Vertex stage of the billboard programs: one oriented disc per point, drawn as a point
// sprite (or, with SPLAT_INSTANCED, as a 4-vertex strip per instance). Switches, defined
// before the include: SPLAT_COLOR (per-point colour), SPLAT_INDEX, SPLAT_CLIPLINE,
// SPLAT_PICK (per-point pick colour under the name "Color"), SPLAT_INSTANCED.
//
// The fragment stage gets the disc as its centre and two axes (radius times the tangent
// frame, eye space); a fragment's disc coordinates (u, v) place it at centre + u axis1 +
// v axis2, inside the disc where u^2 + v^2 <= 1. Few flat outputs keep the per-point set-up
// cheap.
#include "SplatVertex.glsl"
#include "../Common/ClipPlanes.glsl"

in vec3 Center;
in vec2 Normal;
in uint Status;
#ifdef SPLAT_INDEX
in uint Index;
#endif
#ifdef SPLAT_CLIPLINE
in vec2 ClipLine;
#endif
#if defined(SPLAT_COLOR) || defined(SPLAT_PICK)
in vec4 Color;
#endif

// Smallest radius of a disc's image, in pixels: every point within it of the centre of a
// pixel square (half its diagonal) reaches that pixel's centre.
const float kMinSplatPixelRadius = 0.75;

flat out vec3 vCenterEye;
flat out vec3 vAxis1;
flat out vec3 vAxis2;
#ifdef SPLAT_PICK
flat out vec4 vColor;
#else
flat out vec3 vColor;
#endif
flat out vec3 vClipLine;   // (a, b, c) in disc coordinates; beyond where a u + b v + c > 0
// The clip planes that cut through the disc, as lines in disc coordinates like the clip line.
#define SPLAT_PLANE_LINES 3
flat out vec3 vPlaneLines[SPLAT_PLANE_LINES];
#ifdef SPLAT_COLOR_TABLE
flat out uint vIndex;
#endif
#ifdef SPLAT_INSTANCED
out vec2 vDisc;
#else
flat out mat2 vPointToDisc; // gl_PointCoord - 0.5 to disc coordinates
#endif
#ifdef SPLAT_TEXTURED
flat out vec3 vModelPosition;
#endif

// The clip planes against the disc centre + u axis1 + v axis2 (u^2 + v^2 <= 1): a plane's value
// there is c + u g.x + v g.y, a line in disc coordinates. Planes that keep the whole disc are
// left out and the fragments test only the lines of the planes that cut it, the deepest cuts
// when more planes than lines cut one disc (at most three do at a corner of a clip box).
// False when one plane removes the whole disc.
bool clipPlanesOnDisc(vec3 center, vec3 axis1, vec3 axis2)
{
    for (int k = 0; k < SPLAT_PLANE_LINES; ++k)
        vPlaneLines[k] = vec3(0.0, 0.0, -1.0);
    int count = min(NumClipPlanes, MAX_CLIP_PLANES);
    for (int i = 0; i < count; ++i) {
        vec4 plane = ClipPlanes[i];
        vec3 line = vec3(dot(plane.xyz, axis1), dot(plane.xyz, axis2), dot(plane, vec4(center, 1.0)));
        float reach = length(line.xy);
        if (line.z - reach > 0.0)
            return false;
        // Kept sorted by the share of the disc removed (c over the reach), the least last.
        for (int k = 0; k < SPLAT_PLANE_LINES && line.z + reach > 0.0; ++k) {
            vec3 other = vPlaneLines[k];
            float otherReach = length(other.xy);
            if (other.z + otherReach <= 0.0 || line.z * otherReach > other.z * reach) {
                vPlaneLines[k] = line;
                line = other;
                reach = otherReach;
            }
        }
    }
    return true;
}

// A disc smaller than a pixel on screen would miss the pixel centres around it and draw
// nothing (a sparse cloud seen from afar): it grows to a disc facing the viewer that reaches
// the nearest pixel centre wherever it lies, without its clip line. True when it grew.
bool growSubPixelDisc(vec4 clipCenter, inout vec3 axis1, inout vec3 axis2)
{
    // Only the viewer asks for it: processing renders (occlusion, ortho photos) keep the
    // discs' true size.
    if (GrowSubPixelSplats == 0)
        return false;
    if (max(length(projectedAxis(clipCenter, axis1)), length(projectedAxis(clipCenter, axis2))) >= kMinSplatPixelRadius)
        return false;
    float pixelsPerUnit = min(length(projectedAxis(clipCenter, vec3(1.0, 0.0, 0.0))),
                              length(projectedAxis(clipCenter, vec3(0.0, 1.0, 0.0))));
    if (!(pixelsPerUnit > 0.0))
        return false;
    float grown = kMinSplatPixelRadius / pixelsPerUnit;
    axis1 = vec3(grown, 0.0, 0.0);
    axis2 = vec3(0.0, grown, 0.0);
    vClipLine = vec3(0.0, 0.0, -1.0);
    return true;
}

void main()
{
    vec3 modelPosition = splatModelPosition(Center);
    vec4 eye = ModelView * vec4(modelPosition, 1.0);
    vec3 normal = decodeNormal(Normal);
    vec3 t1 = anyOrthogonal(normal);
    vec3 t2 = cross(normal, t1);
    mat3 linear = mat3(ModelView);
    float radius = splatRadius(eye.xyz);
    vCenterEye = eye.xyz;
    vAxis1 = radius * (linear * t1);
    vAxis2 = radius * (linear * t2);
#ifdef SPLAT_TEXTURED
    vModelPosition = modelPosition;
#endif
    bool culled = statusHidden(Status) || backfacing(eye.xyz, linear * normal);
#ifdef SPLAT_INDEX
    culled = culled || indexOutside(Index);
#endif
#ifdef SPLAT_COLOR_TABLE
    vIndex = Index;
#endif
    vClipLine = vec3(0.0, 0.0, -1.0);
#ifdef SPLAT_CLIPLINE
    vec4 line = decodeClipLine(ClipLine);
    if (SplatClipping != 0 && line.w > 0.0)
        vClipLine = vec3(line.xy * radius, line.z);
#endif
#if defined(SPLAT_PICK)
    vColor = Color;
#elif defined(SPLAT_COLOR)
    vColor = pointColor(Color.rgb, Status);
#else
    vColor = pointColor(CloudColor.rgb, Status);
#endif
    if (culled) {
        cullVertex();
        return;
    }
#ifdef SPLAT_INSTANCED
    growSubPixelDisc(Projection * eye, vAxis1, vAxis2);
    if (!clipPlanesOnDisc(eye.xyz, vAxis1, vAxis2)) {
        cullVertex();
        return;
    }
    vDisc = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    gl_Position = Projection * vec4(eye.xyz + vDisc.x * vAxis1 + vDisc.y * vAxis2, 1.0);
#else
    gl_Position = Projection * eye;
    // The disc's axes in pixels (the projection linearised at the centre); a disc seen
    // edge-on turns to face the viewer and loses its clip line.
    vec2 s1 = projectedAxis(gl_Position, vAxis1);
    vec2 s2 = projectedAxis(gl_Position, vAxis2);
    float det = s1.x * s2.y - s2.x * s1.y;
    if (abs(det) <= 1e-3 * (dot(s1, s1) + dot(s2, s2))) {
        vAxis1 = vec3(radius, 0.0, 0.0);
        vAxis2 = vec3(0.0, radius, 0.0);
        vClipLine = vec3(0.0, 0.0, -1.0);
        s1 = projectedAxis(gl_Position, vAxis1);
        s2 = projectedAxis(gl_Position, vAxis2);
        det = s1.x * s2.y - s2.x * s1.y;
    }
    if (growSubPixelDisc(gl_Position, vAxis1, vAxis2)) {
        s1 = projectedAxis(gl_Position, vAxis1);
        s2 = projectedAxis(gl_Position, vAxis2);
        det = s1.x * s2.y - s2.x * s1.y;
    }
    if (abs(det) < 1e-12 || !clipPlanesOnDisc(eye.xyz, vAxis1, vAxis2)) {
        cullVertex();
        return;
    }
    vec2 extent = sqrt(vec2(s1.x * s1.x + s2.x * s2.x, s1.y * s1.y + s2.y * s2.y));
    float size = clamp(2.0 * max(extent.x, extent.y) + 1.0, 1.0, 2048.0);
    // Point coordinates run downwards; pixels (and the axes' images) upwards.
    vPointToDisc = inverse(mat2(s1, s2)) * mat2(size, 0.0, 0.0, -size);
    gl_PointSize = size;
#endif
}
