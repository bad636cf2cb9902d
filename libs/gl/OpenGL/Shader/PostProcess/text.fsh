#version 430 core
// The label's texture tinted by its base colour; fully transparent texels are dropped so
// they leave the depth buffer untouched.
uniform sampler2D Texture;
uniform vec4 BaseColor;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    vec4 color = texture(Texture, vTexCoord) * BaseColor;
    if (color.a < 0.004)
        discard;
    FragColor = color;
}
