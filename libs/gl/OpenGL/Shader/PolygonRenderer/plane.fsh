#version 430 core
#include "PlaneGrid.glsl"

in vec3 vEyePosition;
in vec4 vColor;
in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    FragColor = gridColor(vColor, vTexCoord);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
