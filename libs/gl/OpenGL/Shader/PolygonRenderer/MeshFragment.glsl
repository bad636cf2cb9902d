// Uniforms shared by the mesh fragment stages.
#include "../Common/ClipPlanes.glsl"
#include "../Common/DepthOffset.glsl"
#include "MeshShading.glsl"

uniform vec4 BaseColor;
uniform vec4 SecondaryBaseColor;
uniform int CullFaces;
uniform int ColorCodeFrontAndBack;
uniform float LineWidth;
uniform sampler2D Texture;

// Clip planes and face culling; true when the fragment is dropped.
bool meshFragmentRejected(vec3 eyePosition)
{
    return isClipped(eyePosition) || (CullFaces != 0 && !gl_FrontFacing);
}

// Base colour, or the secondary colour on back faces when front and back are colour-coded.
vec4 meshBaseColor()
{
    return (ColorCodeFrontAndBack != 0 && !gl_FrontFacing) ? SecondaryBaseColor : BaseColor;
}
