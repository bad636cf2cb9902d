#version 430 core
// Test program for the shared includes: a full-screen quad that writes the frame uniforms
// and the clip-plane test into its outputs.
#include "../../../Shader/Common/Depth.glsl"
#include "../../../Shader/Common/ClipPlanes.glsl"

in vec2 Vertex;
out vec3 EyePosition;

void main()
{
    vec4 eye = InvProjection * vec4(Vertex, 0.0, 1.0);
    EyePosition = eye.xyz / eye.w;
    gl_Position = vec4(Vertex, 0.0, 1.0);
}
