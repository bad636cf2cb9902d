#version 430 core
// One direction of a separable 9-tap Gaussian; uDirection.xy is one texel along the axis.
uniform sampler2D Texture;
uniform vec4 uDirection;

in vec2 vTexCoord;

out vec4 FragColor;

const float weights[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);

void main()
{
    vec4 sum = texture(Texture, vTexCoord) * weights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 offset = uDirection.xy * float(i);
        sum += texture(Texture, vTexCoord + offset) * weights[i];
        sum += texture(Texture, vTexCoord - offset) * weights[i];
    }
    FragColor = sum;
}
