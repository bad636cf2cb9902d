// Fragment stage of "billboard_pick": the point's own pick colour and the cloud's id colour.
#include "SplatFragment.glsl"

uniform vec4 ColorCloudId;

out vec4 FragDataColorPoint;
out vec4 FragDataColorCloud;

void main()
{
    vec3 q;
    splatFragment(q);
    FragDataColorPoint = vColor;
    FragDataColorCloud = ColorCloudId;
}
