#version 430 core
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 ColorMeshId;

in vec3 vEyePosition;
flat in vec4 vFaceColor;

out vec4 FragDataColorFace;
out vec4 FragDataColorMesh;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    FragDataColorFace = vFaceColor;
    FragDataColorMesh = ColorMeshId;
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
