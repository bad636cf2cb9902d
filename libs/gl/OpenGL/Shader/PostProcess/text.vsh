#version 430 core
// A text label: the shared quad (-1..1) placed by the label's model matrix.
uniform mat4 ModelViewProjection;
uniform mat4 ModelMatrix;

in vec2 Vertex;

out vec2 vTexCoord;

void main()
{
    vTexCoord = Vertex * 0.5 + 0.5;
    gl_Position = ModelViewProjection * ModelMatrix * vec4(Vertex, 0.0, 1.0);
}
