#version 430 core
// (eye distance, eye normal) of the nearest point; depth in the linear convention.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"

flat in vec3 vEyePosition;
flat in vec3 vNormalEye;

out vec4 FragData;

void main()
{
    gl_FragDepth = clamp(eyeZToLinearDepth(vEyePosition.z + DepthOffset), 0.0, 1.0);
    FragData = vec4(-vEyePosition.z, vNormalEye);
}
