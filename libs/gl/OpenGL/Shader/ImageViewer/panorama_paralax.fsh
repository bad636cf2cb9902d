#version 430 core
// The panorama seen from its own centre: each pixel looks up the colour in the direction from
// the panorama centre to the scene point that the pixel shows (from the scene's linear depth),
// so that the panorama lines up with the geometry when the eye is off the centre. Pixels
// without geometry look along the viewing ray.
#include "PanoramaView.glsl"
#include "../Common/Depth.glsl"

uniform sampler2D DepthTexture;

in vec3 vWorldDirection;

out vec4 FragColor;

void main()
{
    vec3 direction = mat3(PanoramaModelView) * vWorldDirection;
    float depth = texelFetch(DepthTexture, ivec2(gl_FragCoord.xy), 0).r;
    if (depth < 0.999999) {
        vec3 eye = eyePositionFromLinearDepth(gl_FragCoord.xy, depth);
        vec4 world = InvModelView * vec4(eye, 1.0);
        direction = (PanoramaModelView * world).xyz;
    }
    FragColor = panoramaColor(direction);
}
