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
#endif

// The eye-space point of the disc under this fragment and its squared distance from the
// centre in radii (above 1 outside the disc).
float splatSurfacePoint(out vec3 q)
{
#ifdef SPLAT_INSTANCED
    q = vEyePosition;
#else
    vec2 ndc = gl_FragCoord.xy * InvScreenSize * 2.0 - 1.0;
    vec4 a = InvProjection * vec4(ndc, -1.0, 1.0);
    vec4 b = InvProjection * vec4(ndc, 1.0, 1.0);
    a.xyz /= a.w;
    b.xyz /= b.w;
    vec3 dir = b.xyz - a.xyz;
    float denominator = dot(vNormalEye, dir);
    if (abs(denominator) < 1e-6 * length(dir)) {
        // Seen edge-on: the disc facing the viewer instead.
        vec3 n = -normalize(dir);
        q = a.xyz + dir * (dot(n, vCenterEye - a.xyz) / dot(n, dir));
    } else {
        q = a.xyz + dir * (dot(vNormalEye, vCenterEye - a.xyz) / denominator);
    }
#endif
    vec3 offset = q - vCenterEye;
    return dot(offset, offset) / max(vRadius * vRadius, 1e-20);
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
