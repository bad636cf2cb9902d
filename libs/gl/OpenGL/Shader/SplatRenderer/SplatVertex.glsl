// Vertex-stage helpers of the splat programs.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"
#include "SplatFrame.glsl"

vec3 splatModelPosition(vec3 center)
{
    // Float arithmetic is exact for every grid index below 2^24 and much cheaper per vertex
    // than integer division.
    float nx = float(max(Spt_nx, 1));
    float ny = float(max(Spt_ny, 1));
    float id = float(SptCellId);
    float z = floor((id + 0.5) / (nx * ny));
    float rest = id - z * nx * ny;
    float y = floor((rest + 0.5) / nx);
    float x = rest - y * nx;
    return SptBBmin + (vec3(x, y, z) + center) * SptCellSize;
}

float splatRadius(vec3 centerEye)
{
    float radius = RadiusBaseFactor * SptCellRadiusScalingFactor;
    // A scan seen from (near) its own position: the splat covers the angle between
    // neighbouring scan rays, so its radius grows linearly with the distance.
    if (RadiusDistanceScaling > 0.0)
        radius *= RadiusDistanceScaling * length(centerEye);
    return radius;
}

bool isPerspective()
{
    return Projection[2][3] != 0.0;
}

// The pixel offset of centre + axis from the centre under the projection linearised at the
// centre (exact for small discs); clipCenter is Projection * (centre, 1).
vec2 projectedAxis(vec4 clipCenter, vec3 axis)
{
    vec4 d = Projection * vec4(axis, 0.0);
    return (d.xy * clipCenter.w - clipCenter.xy * d.w) / (clipCenter.w * clipCenter.w) * 0.5 * ScreenSize;
}

// Side of the screen square that holds the splat's disc, in pixels.
float splatPointSize(vec3 centerEye, float radius)
{
    float w = isPerspective() ? max(-centerEye.z - radius, NearFar.x) : 1.0;
    float scale = max(abs(Projection[0][0]) * ScreenSize.x, abs(Projection[1][1]) * ScreenSize.y);
    return clamp(radius * scale / w + 1.0, 1.0, 2048.0);
}

bool statusHidden(uint status)
{
    return (status & 1u) != 0u;
}

bool indexOutside(uint index)
{
    int i = int(index);
    return i < IndexMinimum || i > IndexMaximum;
}

bool backfacing(vec3 centerEye, vec3 normalEye)
{
    vec3 toEye = isPerspective() ? -centerEye : vec3(0.0, 0.0, 1.0);
    return BackfaceCulling != 0 && dot(normalEye, toEye) < 0.0;
}

vec3 pointColor(vec3 color, uint status)
{
    vec3 c = mix(color, CloudColor.rgb, clamp(CloudColorBlend, 0.0, 1.0));
    if (HighlightStatus != 0 && (int(status) & HighlightStatus) != 0)
        c = mix(c, vec3(1.0, 0.15, 0.1), 0.6);
    return c;
}

// Places the vertex outside the clip volume, so that nothing of it is drawn.
void cullVertex()
{
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
    gl_PointSize = 1.0;
}
