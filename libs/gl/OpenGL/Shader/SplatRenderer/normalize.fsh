#version 430 core
// Resolves the accumulated splats: the colour layer holds (colour * weight, weight), the normal
// layer (normal * weight, eye z * weight). Writes colour, unit normal and linear depth where
// any splat contributed, and leaves every other pixel of the target untouched.
uniform sampler2D ColorTex;
uniform sampler2D NormalTex;
uniform vec3 EyeZToDepth;

in vec2 vTexCoord;

out vec4 FragDataColor;
out vec4 FragDataNormal;

void main()
{
    ivec2 size = textureSize(ColorTex, 0);
    ivec2 texel = clamp(ivec2(vTexCoord * vec2(size)), ivec2(0), size - 1);
    vec4 color = texelFetch(ColorTex, texel, 0);
    if (color.a <= 0.0)
        discard;
    vec4 normal = texelFetch(NormalTex, texel, 0);
    float eyeZ = normal.w / color.a;
    vec3 n = length(normal.xyz) > 0.0 ? normalize(normal.xyz) : vec3(0.0, 0.0, 1.0);
    FragDataColor = vec4(color.rgb / color.a, 1.0);
    FragDataNormal = vec4(n, 1.0);
    gl_FragDepth = clamp(eyeZ * EyeZToDepth.x + EyeZToDepth.y, 0.0, 1.0);
}
