#version 430 core
// Fast approximate anti-aliasing (luma edge search along the local gradient); with
// PerformFXAA 0 a plain copy. texcoordOffset is one texel.
uniform sampler2D Texture;
uniform vec2 texcoordOffset;
uniform int PerformFXAA;

in vec2 vTexCoord;

out vec4 FragColor;

const float SpanMax = 8.0;
const float ReduceMul = 1.0 / 8.0;
const float ReduceMin = 1.0 / 128.0;

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main()
{
    vec4 center = texture(Texture, vTexCoord);
    if (PerformFXAA == 0) {
        FragColor = center;
        return;
    }
    float lumaNW = luma(texture(Texture, vTexCoord + vec2(-1.0, -1.0) * texcoordOffset).rgb);
    float lumaNE = luma(texture(Texture, vTexCoord + vec2(1.0, -1.0) * texcoordOffset).rgb);
    float lumaSW = luma(texture(Texture, vTexCoord + vec2(-1.0, 1.0) * texcoordOffset).rgb);
    float lumaSE = luma(texture(Texture, vTexCoord + vec2(1.0, 1.0) * texcoordOffset).rgb);
    float lumaM = luma(center.rgb);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float dirReduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * ReduceMul, ReduceMin);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + dirReduce);
    dir = clamp(dir * rcpDirMin, vec2(-SpanMax), vec2(SpanMax)) * texcoordOffset;

    vec4 a = 0.5 * (texture(Texture, vTexCoord + dir * (1.0 / 3.0 - 0.5)) +
                    texture(Texture, vTexCoord + dir * (2.0 / 3.0 - 0.5)));
    vec4 b = a * 0.5 + 0.25 * (texture(Texture, vTexCoord + dir * -0.5) + texture(Texture, vTexCoord + dir * 0.5));
    float lumaB = luma(b.rgb);
    FragColor = (lumaB < lumaMin || lumaB > lumaMax) ? a : b;
}
