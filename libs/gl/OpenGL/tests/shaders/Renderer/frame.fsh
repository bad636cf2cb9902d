#version 430 core
// Every frame uniform and the clip planes are active here, so tests can read them back.
#include "../../../Shader/Common/FrameUniforms.glsl"
#include "../../../Shader/Common/Depth.glsl"
#include "../../../Shader/Common/ClipPlanes.glsl"

in vec3 EyePosition;
out vec4 FragColor;

void main()
{
    if (isClipped(EyePosition))
        discard;
    float depth = eyeZToLinearDepth(EyePosition.z);
    vec4 unused = vec4(ScreenSize, NearFar) + Projection[0] + vec4(EyeZToDepth, 0.0);
    FragColor = vec4(gl_FragCoord.xy * InvScreenSize, depth, 1.0) + 1e-30 * unused;
}
