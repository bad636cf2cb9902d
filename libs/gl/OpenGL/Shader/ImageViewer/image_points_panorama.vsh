#version 430 core
// Points over the panorama, given as directions in the panorama frame.
#include "PanoramaView.glsl"

in vec3 Vertex;
in vec3 Color;

out vec3 vColor;

void main()
{
    vec3 world = transpose(mat3(PanoramaModelView)) * Vertex;
    vColor = Color * BaseColor.rgb;
    // A direction is a point at infinity: kept just inside the far plane.
    gl_Position = ModelViewNoTranslationProjection * vec4(world, 0.0);
    gl_Position.z = gl_Position.w * 0.9999;
    gl_PointSize = 5.0;
}
