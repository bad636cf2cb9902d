#version 430 core
#include "PanoramaView.glsl"

in vec3 vWorldDirection;

out vec4 FragColor;

void main()
{
    FragColor = panoramaColor(mat3(PanoramaModelView) * vWorldDirection);
}
