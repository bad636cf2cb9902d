#version 430 core
uniform mat4 ModelView;

in vec3 Vertex;
in vec4 Color;
in float LineWidth;

out vec3 vEyePosition;
out vec4 vColor;
out float vWidth;

void main()
{
    vEyePosition = (ModelView * vec4(Vertex, 1.0)).xyz;
    vColor = Color;
    vWidth = LineWidth;
    gl_Position = vec4(vEyePosition, 1.0);
}
