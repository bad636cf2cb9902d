#version 430 core
#include "MeshFragment.glsl"

in vec3 vEyePosition;
in vec3 vEyeNormal;

out vec4 FragColor;
out vec4 FragNormal;

void main()
{
    if (meshFragmentRejected(vEyePosition))
        discard;
    vec3 n = visibleNormal(vEyeNormal, gl_FrontFacing);
    vec4 base = meshBaseColor();
    FragColor = vec4(shadeHeadlight(base.rgb, n), base.a);
    FragNormal = vec4(n, 1.0);
    gl_FragDepth = offsetLinearDepth(vEyePosition.z);
}
