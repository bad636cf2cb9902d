#version 430 core
// Full-screen quad of the resolve pass of the blended splats.
in vec2 Vertex;
in vec2 TexCoord;

out vec2 vTexCoord;

void main()
{
    vTexCoord = TexCoord;
    gl_Position = vec4(Vertex, 0.0, 1.0);
}
