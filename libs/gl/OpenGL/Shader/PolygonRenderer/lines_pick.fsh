#version 430 core
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 ColorObjectId;

in vec3 gEyePosition;
flat in vec4 gColor;

out vec4 FragDataColorPrimitive;
out vec4 FragDataColorObject;

void main()
{
    if (isClipped(gEyePosition))
        discard;
    FragDataColorPrimitive = gColor;
    FragDataColorObject = ColorObjectId;
    gl_FragDepth = offsetLinearDepth(gEyePosition.z);
}
