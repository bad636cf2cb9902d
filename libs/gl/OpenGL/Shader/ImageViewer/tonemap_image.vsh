#version 430 core
uniform mat4 ModelViewProjection;

in vec2 Vertex;
in vec2 TexCoord;

out vec2 vTexCoord;

void main()
{
    vTexCoord = TexCoord;
    gl_Position = ModelViewProjection * vec4(Vertex, 0.0, 1.0);
}
