#version 430 core
// The image through a Reinhard curve; with ShowCurve the curve itself is drawn in the lower
// left quarter of the image.
uniform sampler2D ImageTexture;
uniform int ShowCurve;

in vec2 vTexCoord;

out vec4 FragColor;

float tonemapCurve(float x)
{
    return 2.0 * x / (1.0 + x);
}

void main()
{
    vec3 color = texture(ImageTexture, vTexCoord).rgb;
    color = vec3(tonemapCurve(color.r), tonemapCurve(color.g), tonemapCurve(color.b));
    if (ShowCurve != 0 && vTexCoord.x < 0.25 && vTexCoord.y < 0.25) {
        float x = vTexCoord.x * 4.0;
        float y = vTexCoord.y * 4.0;
        if (abs(y - tonemapCurve(x)) < 0.02)
            color = vec3(1.0, 1.0, 0.0);
    }
    FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
