#version 430 core
#include "MeshVertex.glsl"
#include "ScreenIcon.glsl"
#include "../Common/FrameUniforms.glsl"

in vec3 Vertex;
in vec2 TexCoords;

out vec3 vEyePosition;
out vec2 vTexCoords;

void main()
{
    vEyePosition = iconEyePosition(ModelView, Vertex, TexCoords);
    vTexCoords = TexCoords * 0.5 + 0.5;
    gl_Position = Projection * vec4(vEyePosition, 1.0);
}
