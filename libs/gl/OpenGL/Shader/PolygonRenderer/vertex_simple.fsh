#version 430 core
#include "MarkerFragment.glsl"

in vec3 vEyePosition;
in vec4 vColor;

out vec4 FragColor;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    FragColor = vColor * BaseColor;
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
