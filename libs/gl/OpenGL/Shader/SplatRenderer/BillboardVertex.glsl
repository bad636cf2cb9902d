// Vertex stage of the billboard programs: one oriented disc per point, drawn as a point
// sprite (or, with SPLAT_INSTANCED, as a 4-vertex strip per instance). Switches, defined
// before the include: SPLAT_COLOR (per-point colour), SPLAT_INDEX, SPLAT_CLIPLINE,
// SPLAT_PICK (per-point pick colour under the name "Color"), SPLAT_INSTANCED.
#include "SplatVertex.glsl"

in vec3 Center;
in vec2 Normal;
in uint Status;
#ifdef SPLAT_INDEX
in uint Index;
#endif
#ifdef SPLAT_CLIPLINE
in vec2 ClipLine;
#endif
#if defined(SPLAT_COLOR) || defined(SPLAT_PICK)
in vec4 Color;
#endif

flat out vec3 vCenterEye;
flat out vec3 vNormalEye;
flat out vec3 vTangent1Eye;
flat out vec3 vTangent2Eye;
flat out float vRadius;
flat out vec4 vColor;
flat out vec4 vClipLine;
flat out uint vIndex;
#ifdef SPLAT_INSTANCED
out vec3 vEyePosition;
#else
flat out mat2 vScreenToDisc;
flat out float vPointSize;
#endif
#ifdef SPLAT_TEXTURED
flat out vec3 vModelPosition;
#endif

void main()
{
    vec3 modelPosition = splatModelPosition(Center);
    vec4 eye = ModelView * vec4(modelPosition, 1.0);
    vec3 normal = decodeNormal(Normal);
    vec3 t1 = anyOrthogonal(normal);
    vec3 t2 = normalize(cross(normal, t1));
    mat3 linear = mat3(ModelView);
    vCenterEye = eye.xyz;
#ifdef SPLAT_TEXTURED
    vModelPosition = modelPosition;
#endif
    vNormalEye = normalize(linear * normal);
    vTangent1Eye = normalize(linear * t1);
    vTangent2Eye = normalize(linear * t2);
    vRadius = splatRadius(eye.xyz);
    vIndex = 65535u;
    bool culled = statusHidden(Status) || backfacing(eye.xyz, vNormalEye);
#ifdef SPLAT_INDEX
    vIndex = Index;
    culled = culled || indexOutside(Index);
#endif
#ifdef SPLAT_CLIPLINE
    vClipLine = decodeClipLine(ClipLine);
#else
    vClipLine = vec4(1.0, 0.0, 0.0, 0.0);
#endif
#if defined(SPLAT_PICK)
    vColor = Color;
#elif defined(SPLAT_COLOR)
    vColor = vec4(pointColor(Color.rgb, Status), 1.0);
#else
    vColor = vec4(pointColor(CloudColor.rgb, Status), 1.0);
#endif
    if (culled) {
        cullVertex();
        return;
    }
#ifdef SPLAT_INSTANCED
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vEyePosition = eye.xyz + vRadius * (corner.x * vTangent1Eye + corner.y * vTangent2Eye);
    gl_Position = Projection * vec4(vEyePosition, 1.0);
#else
    gl_Position = ModelViewProjection * vec4(modelPosition, 1.0);
    // The disc's tangent axes in pixels (the projection linearised at the centre); a disc
    // seen edge-on turns to face the viewer.
    vec2 s1 = projectedAxis(eye.xyz, vRadius * vTangent1Eye);
    vec2 s2 = projectedAxis(eye.xyz, vRadius * vTangent2Eye);
    float det = s1.x * s2.y - s2.x * s1.y;
    if (abs(det) <= 1e-3 * (dot(s1, s1) + dot(s2, s2))) {
        vTangent1Eye = vec3(1.0, 0.0, 0.0);
        vTangent2Eye = vec3(0.0, 1.0, 0.0);
        s1 = projectedAxis(eye.xyz, vRadius * vTangent1Eye);
        s2 = projectedAxis(eye.xyz, vRadius * vTangent2Eye);
        det = s1.x * s2.y - s2.x * s1.y;
    }
    if (abs(det) < 1e-12) {
        cullVertex();
        return;
    }
    vScreenToDisc = inverse(mat2(s1, s2));
    vec2 extent = sqrt(vec2(s1.x * s1.x + s2.x * s2.x, s1.y * s1.y + s2.y * s2.y));
    vPointSize = clamp(2.0 * max(extent.x, extent.y) + 1.0, 1.0, 2048.0);
    gl_PointSize = vPointSize;
#endif
}
