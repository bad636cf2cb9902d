#version 430 core
#include "MeshVertex.glsl"

in vec3 Vertex;
in vec3 Normal;

out vec3 vEyePosition;
out vec3 vEyeNormal;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
