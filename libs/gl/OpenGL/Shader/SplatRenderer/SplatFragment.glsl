// Fragment-stage helpers of the billboard programs: the point of the splat's disc seen by the
// fragment, clip lines, clip planes and depth.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"
#include "../Common/ClipPlanes.glsl"

flat in vec3 vCenterEye;
flat in vec3 vNormalEye;
flat in vec3 vTangent1Eye;
flat in vec3 vTangent2Eye;
flat in float vRadius;
flat in vec4 vColor;
flat in vec4 vClipLine;
flat in uint vIndex;
#ifdef SPLAT_INSTANCED
in vec3 vEyePosition;
#else
flat in mat2 vScreenToDisc;
flat in float vPointSize;
#endif

// The eye-space point of the disc under this fragment and its squared distance from the
// centre in radii (above 1 outside the disc).
float splatSurfacePoint(out vec3 q)
{
#ifdef SPLAT_INSTANCED
    q = vEyePosition;
    vec3 offset = q - vCenterEye;
    return dot(offset, offset) / max(vRadius * vRadius, 1e-20);
#else
    vec2 pixel = vec2(gl_PointCoord.x - 0.5, 0.5 - gl_PointCoord.y) * vPointSize;
    vec2 disc = vScreenToDisc * pixel;
    q = vCenterEye + vRadius * (disc.x * vTangent1Eye + disc.y * vTangent2Eye);
    return dot(disc, disc);
#endif
}

bool clippedByLine(vec3 q)
{
    if (SplatClipping == 0 || vClipLine.w == 0.0)
        return false;
    vec3 offset = q - vCenterEye;
    vec2 local = vec2(dot(offset, vTangent1Eye), dot(offset, vTangent2Eye));
    return dot(vClipLine.xy, local) + vClipLine.z > 0.0;
}

// The normal turned towards the viewer.
vec3 facingNormal(vec3 q)
{
    vec3 toEye = Projection[2][3] != 0.0 ? -q : vec3(0.0, 0.0, 1.0);
    return dot(vNormalEye, toEye) < 0.0 ? -vNormalEye : vNormalEye;
}

float splatDepth(vec3 q)
{
    return clamp(eyeZToLinearDepth(q.z + DepthOffset), 0.0, 1.0);
}

// Discards fragments outside the disc, beyond the clip line or on a clip plane's removed
// side; otherwise writes the depth and returns the weight of the fragment.
float splatFragment(out vec3 q)
{
    float d2 = splatSurfacePoint(q);
    if (d2 > 1.0 || clippedByLine(q) || isClipped(q))
        discard;
    gl_FragDepth = splatDepth(q);
    return max(1.0 - d2, 1.0 / 256.0);
}

float simpleShading(vec3 n, vec3 q)
{
    vec3 toEye = Projection[2][3] != 0.0 ? normalize(-q) : vec3(0.0, 0.0, 1.0);
    return 0.35 + 0.65 * abs(dot(n, toEye));
}
