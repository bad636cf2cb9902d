// Vertex-stage helpers of the splat programs.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"
#include "SplatFrame.glsl"

vec3 splatModelPosition(vec3 center)
{
    int nx = max(Spt_nx, 1);
    int ny = max(Spt_ny, 1);
    int x = SptCellId % nx;
    int y = (SptCellId / nx) % ny;
    int z = SptCellId / (nx * ny);
    return SptBBmin + (vec3(float(x), float(y), float(z)) + center) * SptCellSize;
}

float splatRadius(vec3 centerEye)
{
    float radius = RadiusBaseFactor * SptCellRadiusScalingFactor;
    if (RadiusDistanceScaling > 0.0)
        radius *= 1.0 + RadiusDistanceScaling * length(centerEye);
    return radius;
}

bool isPerspective()
{
    return Projection[2][3] != 0.0;
}

// The pixel offset of centre + axis from the centre, from the projection's derivative at
// the centre (exact for small discs).
vec2 projectedAxis(vec3 centerEye, vec3 axis)
{
    const float step = 0.01;
    vec4 a = Projection * vec4(centerEye, 1.0);
    vec4 b = Projection * vec4(centerEye + step * axis, 1.0);
    return (b.xy / b.w - a.xy / a.w) * (0.5 / step) * ScreenSize;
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
