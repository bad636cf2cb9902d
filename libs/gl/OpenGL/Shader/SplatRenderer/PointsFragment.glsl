// Fragment stage of the point programs. POINTS_NORMAL_OUTPUT adds the normal output.
#include "SplatUniforms.glsl"
#include "../Common/Depth.glsl"
#include "../Common/ClipPlanes.glsl"

flat in vec3 vColor;
flat in vec3 vNormalEye;
flat in vec3 vEyePosition;

out vec4 FragDataColor;
#ifdef POINTS_NORMAL_OUTPUT
out vec4 FragDataNormal;
#endif

void main()
{
    if (isClipped(vEyePosition))
        discard;
    gl_FragDepth = clamp(eyeZToLinearDepth(vEyePosition.z + DepthOffset), 0.0, 1.0);
    vec3 n = vNormalEye.z < 0.0 ? -vNormalEye : vNormalEye;
    vec3 color = vColor;
#ifdef POINTS_NORMAL
    color *= 0.35 + 0.65 * abs(n.z);
#endif
    if (VisualizeNormals != 0)
        color = n * 0.5 + 0.5;
    FragDataColor = vec4(color, 1.0);
#ifdef POINTS_NORMAL_OUTPUT
    FragDataNormal = vec4(n, 1.0);
#endif
}
