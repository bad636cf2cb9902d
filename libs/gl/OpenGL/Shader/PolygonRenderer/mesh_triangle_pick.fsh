#version 430 core
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 ColorMeshId;
uniform int CullFaces;

in vec3 vEyePosition;
in vec3 vEyeNormal;
flat in vec4 vFaceColor;

out vec4 FragDataColorFace;
out vec4 FragDataColorMesh;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    // Faces turned away from the eye are not pickable while culling is on.
    if (CullFaces != 0 && dot(vEyeNormal, vEyePosition) > 0.0)
        discard;
    FragDataColorFace = vFaceColor;
    FragDataColorMesh = ColorMeshId;
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
