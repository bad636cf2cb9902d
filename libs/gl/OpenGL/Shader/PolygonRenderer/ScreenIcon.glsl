// Screen icons: the four corners of an icon quad sit at the marker with texture coordinates
// (+-1, +-1). The quad opens in eye space, facing the camera, IconSize scene units per
// texture-coordinate unit; IconOrigin is the anchor in texture coordinates ((0, -1): the
// icon stands on the marker).
uniform float IconSize;
uniform vec2 IconOrigin;

vec3 iconEyePosition(mat4 modelView, vec3 vertex, vec2 corner)
{
    vec3 eye = (modelView * vec4(vertex, 1.0)).xyz;
    return eye + vec3((corner - IconOrigin) * IconSize, 0.0);
}
