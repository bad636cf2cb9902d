// Fragment-stage helpers of the plane programs: the grid texture on unit "Texture" (one
// repeat per grid step) lifts the quad colour's opacity on the grid lines.
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"

uniform vec4 BaseColor;
uniform sampler2D Texture;

vec4 gridColor(vec4 quadColor, vec2 texCoord)
{
    float grid = texture(Texture, texCoord).r;
    vec4 color = quadColor * BaseColor;
    return vec4(color.rgb, color.a * mix(0.25, 1.0, grid));
}
