#version 430 core
#include "MeshVertex.glsl"
#include "BaryCoord.glsl"

in vec3 Vertex;
in vec3 Normal;
in vec2 TexCoords;
in uint BaryCoord;

out vec3 vEyePosition;
out vec3 vEyeNormal;
out vec2 vTexCoords;
noperspective out vec3 vBary;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vEyeNormal = mat3(InvTransModelView) * Normal;
    vTexCoords = TexCoords;
    vBary = baryFromCode(BaryCoord);
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
