#version 430 core
#include "MeshFragment.glsl"
#include "HiddenLine.glsl"

in vec3 vEyePosition;
in vec3 vEyeNormal;
in vec2 vTexCoords;
noperspective in vec3 vBary;

out vec4 FragColor;
out vec4 FragNormal;

void main()
{
    if (meshFragmentRejected(vEyePosition))
        discard;
    vec3 n = visibleNormal(vEyeNormal, gl_FrontFacing);
    vec4 face = texture(Texture, vTexCoords) * BaseColor;
    FragColor = mix(face, SecondaryBaseColor, edgeCoverage(vBary, LineWidth));
    FragNormal = vec4(n, 1.0);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
