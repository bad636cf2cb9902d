#version 430 core
#include "MarkerFragment.glsl"

// x: the value (red channel of the vertex colour) below which a marker is not drawn; y: the
// value shown fully in the base colour (markers between blend from white).
uniform vec4 Thresholds;

in vec3 vEyePosition;
in vec4 vColor;

out vec4 FragColor;

void main()
{
    float value = vColor.r;
    if (value < Thresholds.x || markerRadius() > 1.0 || isClipped(vEyePosition))
        discard;
    float range = Thresholds.y - Thresholds.x;
    float t = range > 0.0 ? clamp((value - Thresholds.x) / range, 0.0, 1.0) : 1.0;
    FragColor = vec4(mix(vec3(1.0), BaseColor.rgb, t), BaseColor.a * vColor.a);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
