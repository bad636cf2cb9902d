#version 430 core
#include "Marker.glsl"

in vec3 Vertex;
in float VertexSize;
in vec4 Color;   // the marker's id colour

out vec3 vEyePosition;
flat out vec4 vColor;

void main()
{
    vEyePosition = placeMarker(Vertex, VertexSize);
    vColor = Color;
}
