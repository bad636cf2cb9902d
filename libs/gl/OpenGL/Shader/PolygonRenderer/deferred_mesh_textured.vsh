#version 430 core
#include "MeshVertex.glsl"

in vec3 Vertex;
in vec3 Normal;
in vec2 TexCoords;

out vec3 vEyePosition;
out vec3 vEyeNormal;
out vec2 vTexCoords;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    vTexCoords = TexCoords;
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
