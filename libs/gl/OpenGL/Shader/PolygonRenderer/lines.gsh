#version 430 core
#include "LineQuad.glsl"

layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

in vec3 vEyePosition[];
in vec4 vColor[];
in float vWidth[];

out vec3 gEyePosition;
out vec4 gColor;
out float gDistance;   // scene units along the segment from its first vertex

void main()
{
    vec3 a = vEyePosition[0];
    vec3 b = vEyePosition[1];
    float ta, tb;
    if (!clipSegmentToNear(a, b, ta, tb))
        return;
    float len = length(vEyePosition[1] - vEyePosition[0]);
    float wa = mix(vWidth[0], vWidth[1], ta);
    float wb = mix(vWidth[0], vWidth[1], tb);
    vec4 corners[4];
    lineQuadCorners(a, b, wa, wb, corners);
    for (int i = 0; i < 4; ++i) {
        bool atB = i >= 2;
        float t = atB ? tb : ta;
        gl_Position = corners[i];
        gEyePosition = atB ? b : a;
        gColor = mix(vColor[0], vColor[1], t);
        gDistance = t * len;
        EmitVertex();
    }
    EndPrimitive();
}
