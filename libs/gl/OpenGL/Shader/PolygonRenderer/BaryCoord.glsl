// Barycentric coordinates of a corner from its code 1, 2, 4.
vec3 baryFromCode(uint code)
{
    return vec3(code == 1u ? 1.0 : 0.0, code == 2u ? 1.0 : 0.0, code == 4u ? 1.0 : 0.0);
}
