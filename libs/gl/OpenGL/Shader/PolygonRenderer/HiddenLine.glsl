// Edge coverage of the hidden-line programs from interpolated barycentric coordinates.
// 1 on the triangle's edges (LineWidth pixels wide), 0 inside.
float edgeCoverage(vec3 bary, float width)
{
    vec3 d = fwidth(bary);
    vec3 a = smoothstep(vec3(0.0), d * max(width, 0.5), bary);
    return 1.0 - min(min(a.x, a.y), a.z);
}
