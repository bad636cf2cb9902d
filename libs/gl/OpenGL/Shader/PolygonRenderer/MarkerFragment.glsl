// Fragment-stage helpers of the marker programs.
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 BaseColor;

// Distance of the fragment from the marker centre, 1 at the inscribed circle.
float markerRadius()
{
    return length(gl_PointCoord * 2.0 - 1.0);
}
