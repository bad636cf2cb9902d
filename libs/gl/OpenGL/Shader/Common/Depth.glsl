// Linear depth: 0 at the near plane, 1 at the far plane. Every program that writes into the
// shared depth targets writes this value, so splats, meshes and lines depth-test alike.
#include "FrameUniforms.glsl"

// Eye-space z (negative in front of the camera) to linear depth.
float eyeZToLinearDepth(float eyeZ)
{
    return eyeZ * EyeZToDepth.x + EyeZToDepth.y;
}

// Linear depth back to eye-space z.
float linearDepthToEyeZ(float depth)
{
    return depth * EyeZToDepth.z - NearFar.x;
}

// The eye-space position of a pixel centre (window coordinates) at a linear depth.
vec3 eyePositionFromLinearDepth(vec2 fragCoord, float depth)
{
    float eyeZ = linearDepthToEyeZ(depth);
    vec2 ndc = fragCoord * InvScreenSize * 2.0 - 1.0;
    vec4 ray = InvProjection * vec4(ndc, -1.0, 1.0);
    ray.xyz /= ray.w;
    return ray.xyz * (eyeZ / ray.z);
}
