// Head-light shading of the mesh programs: the light shines along the view axis.
vec3 shadeHeadlight(vec3 color, vec3 eyeNormal)
{
    float diffuse = abs(normalize(eyeNormal).z);
    return color * (0.3 + 0.7 * diffuse);
}

// The face normal as seen: flipped on back faces.
vec3 visibleNormal(vec3 eyeNormal, bool frontFacing)
{
    vec3 n = length(eyeNormal) > 0.0 ? normalize(eyeNormal) : vec3(0.0, 0.0, 1.0);
    return frontFacing ? n : -n;
}
