// Vertex stage of the marker programs: the size is VertexSize times Scaling, in pixels.
#include "../Common/FrameUniforms.glsl"

uniform mat4 ModelView;
uniform float Scaling;

vec3 placeMarker(vec3 vertex, float size)
{
    vec3 eye = (ModelView * vec4(vertex, 1.0)).xyz;
    gl_Position = Projection * vec4(eye, 1.0);
    gl_PointSize = max(size * Scaling, 1.0);
    return eye;
}
