#version 430 core
#include "PlaneGrid.glsl"

// The scene's linear depth (unit "DepthTexture") and eye-space normals (unit "NormalTexture"):
// the grid shows only in front of the scene, strongest where the scene's surfaces lie
// parallel to the plane. With UnorientedNormals the scene normals' sign is ignored.
uniform sampler2D DepthTexture;
uniform sampler2D NormalTexture;
uniform int UnorientedNormals;

in vec3 vEyePosition;
in vec4 vColor;
in vec2 vTexCoord;
in vec3 vEyeNormal;

out vec4 FragColor;

void main()
{
    if (isClipped(vEyePosition))
        discard;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = offsetLinearDepth(vEyePosition.z);
    float sceneDepth = texelFetch(DepthTexture, pixel, 0).r;
    if (depth > sceneDepth + 1e-5)
        discard;
    vec3 sceneNormal = texelFetch(NormalTexture, pixel, 0).xyz;
    float along = length(sceneNormal) > 0.0 ? dot(normalize(vEyeNormal), normalize(sceneNormal)) : 1.0;
    if (UnorientedNormals != 0)
        along = abs(along);
    vec4 color = gridColor(vColor, vTexCoord);
    FragColor = vec4(color.rgb, color.a * (0.5 + 0.5 * clamp(along, 0.0, 1.0)));
    gl_FragDepth = depth;
}
