#version 430 core
// Screen-space ambient occlusion from linear depths and eye-space normals. Each of the 64
// kernel samples (a hemisphere about +z) is turned onto the pixel's normal with a random
// rotation from the tiled 8 x 8 noise texture; a sample counts as occluded when the scene at
// its screen position lies in front of it within the radius. Output: the unoccluded fraction
// in every channel (alpha too, for the multiplying copy).
#include "../Common/Depth.glsl"

uniform sampler2D TextureDepths;
uniform sampler2D TextureNormals;
uniform sampler2D TextureNoise;
uniform vec3 samples[64];
uniform vec2 SSAOSize;
uniform float ssaoRadius;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    float depth = texture(TextureDepths, vTexCoord).r;
    vec3 normal = texture(TextureNormals, vTexCoord).xyz;
    if (depth >= 1.0 || dot(normal, normal) < 1e-6) {
        FragColor = vec4(1.0);
        return;
    }
    normal = normalize(normal);
    vec3 position = eyePositionFromLinearDepth(vTexCoord * ScreenSize, depth);
    vec3 random = vec3(texture(TextureNoise, vTexCoord * SSAOSize / 8.0).xy, 0.0);
    vec3 tangent = random - normal * dot(random, normal);
    tangent = dot(tangent, tangent) > 1e-8 ? normalize(tangent) : normalize(cross(normal, vec3(0.0, 1.0, 0.3)));
    mat3 tbn = mat3(tangent, cross(normal, tangent), normal);

    // Depths are read unfiltered: blending depths across an edge would invent surfaces.
    ivec2 depthSize = textureSize(TextureDepths, 0);
    float occlusion = 0.0;
    for (int i = 0; i < 64; ++i) {
        vec3 s = position + tbn * samples[i] * ssaoRadius;
        vec4 clip = Projection * vec4(s, 1.0);
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0))))
            continue;
        float sceneZ = linearDepthToEyeZ(texelFetch(TextureDepths, ivec2(uv * vec2(depthSize)), 0).r);
        float range = smoothstep(0.0, 1.0, ssaoRadius / max(abs(position.z - sceneZ), 1e-6));
        occlusion += (sceneZ >= s.z + 0.02 * ssaoRadius ? 1.0 : 0.0) * range;
    }
    float ao = 1.0 - occlusion / 64.0;
    FragColor = vec4(ao);
}
