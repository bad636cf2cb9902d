#version 430 core
uniform vec4 BrushColor;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    if (dot(vTexCoord, vTexCoord) > 1.0)
        discard;
    FragColor = BrushColor;
}
