#version 430 core
#include "MeshVertex.glsl"

in vec3 Vertex;
in vec3 Normal;
in vec4 Color;

out vec3 vEyePosition;
out vec3 vEyeNormal;
flat out vec4 vFaceColor;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    vFaceColor = Color;
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
