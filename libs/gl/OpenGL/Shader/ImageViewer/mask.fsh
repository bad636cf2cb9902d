#version 430 core
// A mask layer over the image. The layer holds image row y (from the top) in its row y, so it
// is read upside down on the quad.
uniform sampler2D ImageTexture;
uniform float BlendAlpha;
uniform vec3 BlendColor;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    float value = texture(ImageTexture, vec2(vTexCoord.x, 1.0 - vTexCoord.y)).r;
    FragColor = vec4(BlendColor, BlendAlpha * value);
}
