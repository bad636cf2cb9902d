#version 430 core
// Visibility of scan points from a camera: each point writes its eye distance and eye normal.
#include "SplatVertex.glsl"

in vec3 Center;
in vec2 Normal;

flat out vec3 vEyePosition;
flat out vec3 vNormalEye;

void main()
{
    vec3 modelPosition = splatModelPosition(Center);
    vec4 eye = ModelView * vec4(modelPosition, 1.0);
    vEyePosition = eye.xyz;
    vNormalEye = normalize(mat3(ModelView) * decodeNormal(Normal));
    gl_Position = ModelViewProjection * vec4(modelPosition, 1.0);
    gl_PointSize = splatPointSize(eye.xyz, splatRadius(eye.xyz));
}
