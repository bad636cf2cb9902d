#version 430 core
#include "MeshVertex.glsl"
#include "ScreenIcon.glsl"
#include "../Common/FrameUniforms.glsl"

in vec3 Vertex;
in vec2 TexCoords;
in vec4 Color;

out vec3 vEyePosition;
flat out vec4 vFaceColor;

void main()
{
    vEyePosition = iconEyePosition(ModelView, Vertex, TexCoords);
    vFaceColor = Color;
    gl_Position = Projection * vec4(vEyePosition, 1.0);
}
