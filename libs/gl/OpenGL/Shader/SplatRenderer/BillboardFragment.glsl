// Fragment stage of the colour billboard programs. Switches: SPLAT_SIMPLE_SHADED,
// SPLAT_COLOR_TABLE, SPLAT_SPHEREMAP, SPLAT_INTERSECT (splats crossing the intersecting plane
// in the cloud colour), SPLAT_INTERSECT_ONLY (only those), SPLAT_TEXTURED.
#include "SplatFragment.glsl"

#ifdef SPLAT_COLOR_TABLE
uniform sampler1D SplatColorTable;
uniform int SplatColorTableSize;
#endif
#ifdef SPLAT_TEXTURED
#include "SplatTextures.glsl"
#endif

out vec4 FragDataColor;
out vec4 FragDataNormal;

void main()
{
    vec3 q;
    float weight = splatFragment(q);
    vec3 n = facingNormal(q);
    vec3 color = vColor;
#ifdef SPLAT_COLOR_TABLE
    if (int(vIndex) < SplatColorTableSize)
        color = texelFetch(SplatColorTable, int(vIndex), 0).rgb;
#endif
#ifdef SPLAT_TEXTURED
    color = projectedColor(vCenterEye, color);
#endif
#if defined(SPLAT_INTERSECT) || defined(SPLAT_INTERSECT_ONLY)
    float distance = abs(dot(vCenterEye - IntersectingPlanePosition, normalize(IntersectingPlaneNormal)));
    bool crossing = distance <= splatRadiusOf();
#ifdef SPLAT_INTERSECT_ONLY
    if (!crossing)
        discard;
#endif
    if (crossing)
        color = CloudColor.rgb;
#endif
#ifdef SPLAT_SPHEREMAP
    // A lit sphere look-up: diffuse from the normal's facing, a highlight towards the viewer.
    float facing = clamp(n.z, 0.0, 1.0);
    color = color * (0.25 + 0.75 * facing) + vec3(0.35 * pow(facing, 24.0));
#endif
#if defined(SPLAT_SIMPLE_SHADED)
    color *= simpleShading(n, q);
#endif
    if (VisualizeNormals != 0)
        color = n * 0.5 + 0.5;
    if (Fading == 1) {
        FragDataColor = vec4(color * weight, weight);
        FragDataNormal = vec4(n * weight, q.z * weight);
    } else {
        FragDataColor = vec4(color, 1.0);
        FragDataNormal = vec4(n, 1.0);
    }
}
