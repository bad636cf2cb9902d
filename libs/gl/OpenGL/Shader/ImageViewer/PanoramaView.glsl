// Shared by the panorama passes: the viewing direction of a full-screen quad corner and the
// panorama colour seen in a world direction.
uniform mat4 ModelViewNoTranslationProjection;     // P x view rotation
uniform mat4 InvModelViewNoTranslationProjection;
uniform mat4 PanoramaModelView;                    // world to panorama frame
uniform mat4 InvModelView;                         // eye to world
uniform samplerCube CubeMapTexture;
uniform samplerCube CubeMapMatte;                  // 1 where the panorama's pixel is invalid
uniform vec4 BaseColor;                            // alpha fades the panorama
uniform vec4 BrushColor;                           // colour of the invalid pixels

// The world direction (relative to the eye) through a clip-space position on the near plane.
vec3 panoramaCornerDirection(vec2 clip)
{
    vec4 p = InvModelViewNoTranslationProjection * vec4(clip, -1.0, 1.0);
    return p.xyz / p.w;
}

vec4 panoramaColor(vec3 panoramaDirection)
{
    vec3 color = texture(CubeMapTexture, panoramaDirection).rgb;
    float matte = texture(CubeMapMatte, panoramaDirection).r;
    color = mix(color, BrushColor.rgb, clamp(matte * BrushColor.a, 0.0, 1.0));
    return vec4(color * BaseColor.rgb, BaseColor.a);
}
