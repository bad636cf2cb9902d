// The two-byte normal code (azimuth, polar; both arriving normalised to 0..1) and the tangent
// frame rebuilt from it, in which the clip lines of the points are expressed.
const float SPLAT_PI = 3.1415927;
const float SPLAT_TWO_PI = 6.2831855;

vec3 decodeNormal(vec2 code)
{
    float polar = code.y * SPLAT_PI;
    float azimuth = code.x * SPLAT_TWO_PI;
    float s = sin(polar);
    return vec3(cos(azimuth) * s, sin(azimuth) * s, cos(polar));
}

// The coordinate axis of the smallest component of n (later axes win ties), made orthogonal
// to n and normalised.
vec3 anyOrthogonal(vec3 n)
{
    vec3 a = abs(n);
    vec3 w;
    if (a.y > a.x)
        w = a.z > a.x ? vec3(1.0, 0.0, 0.0) - n.x * n : vec3(0.0, 0.0, 1.0) - n.z * n;
    else
        w = a.z > a.y ? vec3(0.0, 1.0, 0.0) - n.y * n : vec3(0.0, 0.0, 1.0) - n.z * n;
    return normalize(w);
}

// Clip line (a, b, c) of a ClipLine code: direction byte as a fraction of the turn, offset
// byte as c + 0.25 in 1/510 steps. The code (x, 0) stands for no clip line.
vec4 decodeClipLine(vec2 code)
{
    float angle = code.x * SPLAT_TWO_PI;
    return vec4(cos(angle), sin(angle), code.y * (255.0 / 510.0) - 0.25, code.y > 0.0 ? 1.0 : 0.0);
}
