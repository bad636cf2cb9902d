#version 430 core
#include "PanoramaView.glsl"

in vec2 Vertex;

out vec3 vWorldDirection;

void main()
{
    vWorldDirection = panoramaCornerDirection(Vertex);
    gl_Position = vec4(Vertex, 0.0, 1.0);
}
