// Fragment stage of the depth-only billboard programs. The one output carries the eye
// distance of the splat surface (the colour target of "Billboard Depth" is cleared to the far
// distance); in the blend passes no draw buffer takes it.
#include "SplatFragment.glsl"

out vec4 FragDepthValue;

void main()
{
    vec3 q;
    splatFragment(q);
    FragDepthValue = vec4(-q.z);
}
