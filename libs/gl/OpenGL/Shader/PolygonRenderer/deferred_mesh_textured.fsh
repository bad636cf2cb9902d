#version 430 core
#include "MeshFragment.glsl"

in vec3 vEyePosition;
in vec3 vEyeNormal;
in vec2 vTexCoords;

out vec4 FragColor;
out vec4 FragNormal;

void main()
{
    if (meshFragmentRejected(vEyePosition))
        discard;
    vec3 n = visibleNormal(vEyeNormal, gl_FrontFacing);
    vec4 color = texture(Texture, vTexCoords) * meshBaseColor();
    // Textures show their own lighting; the normal only darkens grazing faces slightly.
    FragColor = vec4(color.rgb * (0.85 + 0.15 * abs(n.z)), color.a);
    FragNormal = vec4(n, 1.0);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
