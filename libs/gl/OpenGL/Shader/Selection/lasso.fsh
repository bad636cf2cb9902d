#version 430 core
// The lasso outline.
out vec4 FragColor;

void main()
{
    FragColor = vec4(1.0, 0.85, 0.0, 1.0);
}
