#version 430 core
uniform mat4 ModelViewProjection;

in vec2 Vertex;

void main()
{
    gl_Position = ModelViewProjection * vec4(Vertex, 0.0, 1.0);
}
