// Vertex stage of the point programs: one square point per vertex. Switches: POINTS_COLOR,
// POINTS_NORMAL (shaded by the normal), POINTS_OWN_SIZE (the program sizes its points).
#include "SplatVertex.glsl"

in vec3 Center;
in uint Status;
#ifdef POINTS_COLOR
in vec3 Color;
#endif
#ifdef POINTS_NORMAL
in vec2 Normal;
#endif

flat out vec3 vColor;
flat out vec3 vNormalEye;
flat out vec3 vEyePosition;

void main()
{
    vec3 modelPosition = splatModelPosition(Center);
    vec4 eye = ModelView * vec4(modelPosition, 1.0);
    vEyePosition = eye.xyz;
#ifdef POINTS_COLOR
    vColor = pointColor(Color, Status);
#else
    vColor = pointColor(CloudColor.rgb, Status);
#endif
    vNormalEye = vec3(0.0, 0.0, 1.0);
#ifdef POINTS_NORMAL
    vNormalEye = normalize(mat3(ModelView) * decodeNormal(Normal));
    if (backfacing(eye.xyz, vNormalEye)) {
        cullVertex();
        return;
    }
#endif
    if (statusHidden(Status)) {
        cullVertex();
        return;
    }
    gl_Position = ModelViewProjection * vec4(modelPosition, 1.0);
#ifdef POINTS_OWN_SIZE
    gl_PointSize = splatPointSize(eye.xyz, splatRadius(eye.xyz));
#endif
}
