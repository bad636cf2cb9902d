#version 430 core
#include "MeshFragment.glsl"

in vec3 vEyePosition;
in vec2 vTexCoords;

out vec4 FragColor;
out vec4 FragNormal;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    vec4 color = texture(Texture, vTexCoords) * BaseColor;
    if (color.a < 0.01)
        discard;
    FragColor = color;
    FragNormal = vec4(0.0, 0.0, 1.0, 1.0);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
