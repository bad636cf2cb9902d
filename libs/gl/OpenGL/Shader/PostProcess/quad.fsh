#version 430 core
// Copies a texture; optionally its depth texture into the depth buffer and a display gamma.
// The output alpha is the texture's alpha times "alpha" (for the SSAO texture: the occlusion).
uniform sampler2D Texture;
uniform sampler2D DepthTexture;
uniform float alpha;
uniform int copyDepth;
uniform int GammaCorrection;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    vec4 color = texture(Texture, vTexCoord);
    if (GammaCorrection != 0)
        color.rgb = pow(max(color.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    FragColor = vec4(color.rgb, color.a * alpha);
    gl_FragDepth = copyDepth != 0 ? texture(DepthTexture, vTexCoord).r : gl_FragCoord.z;
}
