#version 430 core
// Loaded with the other full-screen programs but drawn by no pass: copies its input.
uniform sampler2D Texture;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    FragColor = texture(Texture, vTexCoord);
}
