#version 430 core
#include "LineQuad.glsl"

layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

in vec3 vEyePosition[];
in vec4 vColor[];
in float vWidth[];

out vec3 gEyePosition;
flat out vec4 gColor;

void main()
{
    vec3 a = vEyePosition[0];
    vec3 b = vEyePosition[1];
    float ta, tb;
    if (!clipSegmentToNear(a, b, ta, tb))
        return;
    vec4 corners[4];
    lineQuadCorners(a, b, mix(vWidth[0], vWidth[1], ta), mix(vWidth[0], vWidth[1], tb), corners);
    for (int i = 0; i < 4; ++i) {
        gl_Position = corners[i];
        gEyePosition = i >= 2 ? b : a;
        gColor = vColor[0];
        EmitVertex();
    }
    EndPrimitive();
}
