#version 430 core
uniform mat4 ModelView;
uniform mat4 ModelViewProjection;

in vec3 Vertex;
in vec4 Color;
in vec2 TexCoord;

out vec3 vEyePosition;
out vec4 vColor;
out vec2 vTexCoord;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vColor = Color;
    vTexCoord = TexCoord;
    gl_Position = ModelViewProjection * vec4(Vertex, 1.0);
}
