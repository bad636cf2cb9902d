#version 430 core
// The image as uploaded (its last row first, so that it stands upright on the quad).
uniform sampler2D ImageTexture;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    FragColor = vec4(texture(ImageTexture, vTexCoord).rgb, 1.0);
}
