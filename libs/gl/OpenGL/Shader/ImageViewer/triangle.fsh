#version 430 core
// One triangle of a lasso fill; BrushSolid 0 draws it half transparent.
uniform vec3 BrushColor;
uniform int BrushSolid;

out vec4 FragColor;

void main()
{
    FragColor = vec4(BrushColor, BrushSolid != 0 ? 1.0 : 0.5);
}
