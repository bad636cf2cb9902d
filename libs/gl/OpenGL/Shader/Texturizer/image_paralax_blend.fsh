#version 430 core
// Blends one calibrated source image into the target view.
//
// The target depth texture holds linear depth (0 at the near plane, 1 at the far plane) of
// the surface every target pixel sees. The fragment rebuilds that surface point, projects it
// into the source image and compares its distance from the source camera with the source's
// own depth there: when the source sees something clearly nearer, the point is hidden from
// it (parallax) and the source adds nothing. Points outside the image, within its border or
// masked out by the source stencil add nothing either. Elsewhere the source colour is
// written with a weight that rises from 0 at the border to 1 over the blend margin, so that
// overlapping images fade into each other instead of meeting at a seam.
//
// With additive blending (colour * weight, weight) the framebuffer accumulates the weighted
// sum; FragStencil.g counts the sources that contributed (the blender itself reads the
// coverage from the accumulated weight, which is above 0 exactly where a source adds colour).
#include "../Common/Depth.glsl"

uniform mat4 ModelView;
uniform mat4 ModelViewProjection;
uniform mat4 InvModelView;

uniform sampler2D TrgDepthTex;
uniform sampler2D SrcColorTex;
uniform sampler2D SrcDepthTex;
uniform sampler2D SrcStencilTex;
uniform int UseSrcStencil;
uniform mat4 SrcModelviewProjection;   // world to (u w, v w, w); v counted from the top row
uniform mat4 SrcModelview;             // world to source camera (x right, y down, z forward)
uniform float Bordertx;
uniform float Borderty;
uniform float BlendMarginx;
uniform float BlendMarginy;

in vec2 vTexCoord;

out vec4 FragColor;
out vec4 FragStencil;

// Depth differences up to RelativeTolerance of the distance (and at least the absolute part)
// count as the same surface: splat depths are not exact, a surface the splats sample is
// uncertain by about a disc radius along a ray.
uniform float RelativeTolerance;
const float kAbsoluteTolerance = 0.03;

void main()
{
    ivec2 size = textureSize(TrgDepthTex, 0);
    ivec2 texel = clamp(ivec2(vTexCoord * vec2(size)), ivec2(0), size - 1);
    float depth = texelFetch(TrgDepthTex, texel, 0).r;
    if (depth >= 1.0 - 1e-6)
        discard;   // no surface

    vec3 eye = eyePositionFromLinearDepth(vec2(texel) + 0.5, depth);
    vec4 world = InvModelView * vec4(eye, 1.0);

    vec4 projected = SrcModelviewProjection * world;
    if (projected.z <= 1e-6)
        discard;   // behind the source camera
    vec2 uv = projected.xy / projected.z;
    vec2 border = vec2(Bordertx, Borderty);
    vec2 inside = min(uv - border, (vec2(1.0) - border) - uv);
    if (inside.x <= 0.0 || inside.y <= 0.0)
        discard;   // outside the image or within its border

    if (UseSrcStencil != 0 && textureLod(SrcStencilTex, uv, 0.0).r < 0.5)
        discard;

    // Parallax: the source's depth image is stored bottom row first. Its depth there is the
    // farthest of the four texels around the point: splats facing the scanner turn a surface
    // at a grazing angle into a saw whose depth jumps at every disc's edge by more than the
    // tolerance, and one nearest texel would hide points a fraction of a texel from a jump.
    float pointDistance = (SrcModelview * world).z;
    vec4 around = textureGather(SrcDepthTex, vec2(uv.x, 1.0 - uv.y), 0);
    float sourceDistance = max(max(around.x, around.y), max(around.z, around.w));
    float tolerance = max(kAbsoluteTolerance, RelativeTolerance * pointDistance);
    if (sourceDistance < pointDistance - tolerance)
        discard;

    vec2 margin = max(vec2(BlendMarginx, BlendMarginy), vec2(1e-6));
    vec2 ramp = clamp(inside / margin, 0.0, 1.0);
    float weight = max(ramp.x * ramp.y, 1e-4);

    // The colour image has one level: sampled bilinearly at level 0 without derivatives (they
    // are unbounded in the quads at the edge of the image's view).
    vec3 color = textureLod(SrcColorTex, uv, 0.0).rgb;
    FragColor = vec4(color, weight);
    FragStencil = vec4(weight, 1.0, 0.0, 1.0);
}
