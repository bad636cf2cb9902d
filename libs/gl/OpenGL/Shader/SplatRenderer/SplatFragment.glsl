// Fragment-stage helpers of the billboard programs: the point of the splat's disc seen by the
// fragment, clip lines, clip planes and depth.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"
#include "../Common/ClipPlanes.glsl"

flat in vec3 vCenterEye;
flat in vec3 vAxis1;
flat in vec3 vAxis2;
#ifdef SPLAT_PICK
flat in vec4 vColor;
#else
flat in vec3 vColor;
#endif
flat in vec3 vClipLine;
#define SPLAT_PLANE_LINES 3
flat in vec3 vPlaneLines[SPLAT_PLANE_LINES];
#ifdef SPLAT_COLOR_TABLE
flat in uint vIndex;
#endif
#ifdef SPLAT_INSTANCED
in vec2 vDisc;
#else
flat in mat2 vPointToDisc;
#endif

// The fragment's disc coordinates and eye-space point.
vec2 splatDisc(out vec3 q)
{
#ifdef SPLAT_INSTANCED
    vec2 disc = vDisc;
#else
    vec2 disc = vPointToDisc * (gl_PointCoord - 0.5);
#endif
    q = vCenterEye + disc.x * vAxis1 + disc.y * vAxis2;
    return disc;
}

float splatRadiusOf()
{
    return length(vAxis1);
}

// The disc's normal turned towards the viewer.
vec3 facingNormal(vec3 q)
{
    vec3 n = normalize(cross(vAxis1, vAxis2));
    vec3 toEye = Projection[2][3] != 0.0 ? -q : vec3(0.0, 0.0, 1.0);
    return dot(n, toEye) < 0.0 ? -n : n;
}

float splatDepth(vec3 q)
{
    return clamp(eyeZToLinearDepth(q.z + DepthOffset), 0.0, 1.0);
}

// Discards fragments outside the disc, beyond the clip line or on a clip plane's removed
// side; otherwise writes the depth and returns the weight of the fragment.
float splatFragment(out vec3 q)
{
    vec2 disc = splatDisc(q);
    float d2 = dot(disc, disc);
    // The clip line and the clip planes that cut the disc, as lines in disc coordinates: a
    // loop over the planes per fragment would cost the software rasteriser more than the
    // whole disc test, even with no plane set.
    float beyond = dot(vClipLine.xy, disc) + vClipLine.z;
    for (int k = 0; k < SPLAT_PLANE_LINES; ++k)
        beyond = max(beyond, dot(vPlaneLines[k].xy, disc) + vPlaneLines[k].z);
    if (d2 > 1.0 || beyond > 0.0)
        discard;
    gl_FragDepth = splatDepth(q);
    return max(1.0 - d2, 1.0 / 256.0);
}

float simpleShading(vec3 n, vec3 q)
{
    vec3 toEye = Projection[2][3] != 0.0 ? normalize(-q) : vec3(0.0, 0.0, 1.0);
    return 0.35 + 0.65 * abs(dot(n, toEye));
}
