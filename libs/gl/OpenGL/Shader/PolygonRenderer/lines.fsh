#version 430 core
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 BaseColor;
uniform float DashDistance;   // dash period in scene units; not above 0: solid

in vec3 gEyePosition;
in vec4 gColor;
in float gDistance;

out vec4 FragColor;

void main()
{
    if (isClipped(gEyePosition))
        discard;
    if (DashDistance > 0.0 && mod(gDistance, DashDistance) > 0.5 * DashDistance)
        discard;
    FragColor = gColor * BaseColor;
    gl_FragDepth = offsetLinearDepth(gEyePosition.z);
}
