#version 430 core
uniform mat4 ModelViewProjection;

in vec2 Vertex;
in vec3 Color;

out vec3 vColor;

void main()
{
    vColor = Color;
    gl_Position = ModelViewProjection * vec4(Vertex, 0.0, 1.0);
}
