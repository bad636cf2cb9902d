#version 430 core
#include "MarkerFragment.glsl"

uniform int VertexShadingMode;   // 0 flat disc, 1 shaded like a sphere

in vec3 vEyePosition;
in vec4 vColor;

out vec4 FragColor;

void main()
{
    float r = markerRadius();
    if (r > 1.0 || isClipped(vEyePosition))
        discard;
    vec4 color = vColor * BaseColor;
    if (VertexShadingMode == 1)
        color.rgb *= 0.55 + 0.45 * sqrt(max(1.0 - r * r, 0.0));
    FragColor = color;
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
