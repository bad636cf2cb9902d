#version 430 core
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 ColorObjectId;

in vec3 vEyePosition;
flat in vec4 vColor;

out vec4 FragDataColorPrimitive;
out vec4 FragDataColorObject;

void main()
{
    if (length(gl_PointCoord * 2.0 - 1.0) > 1.0 || isClipped(vEyePosition))
        discard;
    FragDataColorPrimitive = vColor;
    FragDataColorObject = ColorObjectId;
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
