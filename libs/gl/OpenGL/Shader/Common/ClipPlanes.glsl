// Clip planes in eye coordinates, set by Renderer::SetClipPlaneUniforms. A point p lies on the
// removed side of plane (n, d) when dot(n, p) + d > 0.
#define MAX_CLIP_PLANES 8

uniform int NumClipPlanes;
uniform vec4 ClipPlanes[MAX_CLIP_PLANES];

bool isClipped(vec3 eyePosition)
{
    int count = min(NumClipPlanes, MAX_CLIP_PLANES);
    for (int i = 0; i < count; ++i)
    {
        if (dot(ClipPlanes[i], vec4(eyePosition, 1.0)) > 0.0)
            return true;
    }
    return false;
}
