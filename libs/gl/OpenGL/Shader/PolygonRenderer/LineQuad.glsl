// Geometry-stage helpers of the line programs: a segment becomes a screen-space quad whose
// width at each end is that end's LineWidth times Scaling, in pixels (at least one pixel), so
// wide and tapered lines exist in a core profile. The segment is first cut at the near plane.
#include "../Common/FrameUniforms.glsl"

uniform float Scaling;

// Cuts the eye-space segment a-b at the near plane; ta and tb are the kept parameter range
// of the original segment. False when the segment lies wholly in front of the near plane.
bool clipSegmentToNear(inout vec3 a, inout vec3 b, out float ta, out float tb)
{
    float limit = -NearFar.x;
    ta = 0.0;
    tb = 1.0;
    bool aBehind = a.z > limit;
    bool bBehind = b.z > limit;
    if (aBehind && bBehind)
        return false;
    vec3 a0 = a;
    vec3 b0 = b;
    if (aBehind) {
        ta = (limit - a0.z) / (b0.z - a0.z);
        a = mix(a0, b0, ta);
    }
    if (bBehind) {
        tb = (limit - a0.z) / (b0.z - a0.z);
        b = mix(a0, b0, tb);
    }
    return true;
}

// The quad corners in clip space: 0, 1 at a, 2, 3 at b (left and right of the direction).
void lineQuadCorners(vec3 a, vec3 b, float widthA, float widthB, out vec4 corners[4])
{
    vec4 ca = Projection * vec4(a, 1.0);
    vec4 cb = Projection * vec4(b, 1.0);
    vec2 sa = ca.xy / ca.w * 0.5 * ScreenSize;
    vec2 sb = cb.xy / cb.w * 0.5 * ScreenSize;
    vec2 d = sb - sa;
    d = dot(d, d) > 1e-12 ? normalize(d) : vec2(1.0, 0.0);
    vec2 n = vec2(-d.y, d.x) * InvScreenSize;   // one pixel across, in NDC per half pixel
    vec2 oa = n * max(widthA * Scaling, 1.0);
    vec2 ob = n * max(widthB * Scaling, 1.0);
    corners[0] = vec4(ca.xy + oa * ca.w, ca.zw);
    corners[1] = vec4(ca.xy - oa * ca.w, ca.zw);
    corners[2] = vec4(cb.xy + ob * cb.w, cb.zw);
    corners[3] = vec4(cb.xy - ob * cb.w, cb.zw);
}
