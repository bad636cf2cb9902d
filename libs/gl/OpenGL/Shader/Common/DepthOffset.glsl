// The depth every polygon, line and marker program writes: the linear depth of the fragment
// after moving it DepthOffset scene units towards the camera (a positive offset draws the
// fragment in front of geometry at the same place).
#include "Depth.glsl"

uniform float DepthOffset;

float offsetLinearDepth(float eyeZ)
{
    return clamp(eyeZToLinearDepth(eyeZ + DepthOffset), 0.0, 1.0);
}
