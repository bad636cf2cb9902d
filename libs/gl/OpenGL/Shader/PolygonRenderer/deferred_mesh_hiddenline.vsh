#version 430 core
#include "MeshVertex.glsl"
#include "BaryCoord.glsl"

in vec3 Vertex;
in vec3 Normal;
in uint BaryCoord;

out vec3 vEyePosition;
out vec3 vEyeNormal;
noperspective out vec3 vBary;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    vBary = baryFromCode(BaryCoord);
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
