#version 430 core
#include "MeshVertex.glsl"

in vec3 Vertex;
in vec3 Normal;
in vec3 VColor;

out vec3 vEyePosition;
out vec3 vEyeNormal;
out vec3 vColor;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    vColor = VColor;
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
