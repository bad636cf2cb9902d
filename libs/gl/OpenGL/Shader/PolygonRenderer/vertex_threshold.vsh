#version 430 core
#include "Marker.glsl"

in vec3 Vertex;
in vec4 Color;
in float VertexSize;

out vec3 vEyePosition;
out vec4 vColor;

void main()
{
    vEyePosition = placeMarker(Vertex, VertexSize);
    vColor = Color;
}
