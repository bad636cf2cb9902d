#version 430 core
// The brush square: with RoundMask only its inscribed disc; solid for painting, a ring for the
// cursor.
uniform int RoundMask;
uniform vec3 BrushColor;
uniform int BrushSolid;

in vec2 vTexCoord;

out vec4 FragColor;

void main()
{
    vec2 p = vTexCoord * 2.0 - 1.0;
    float r = RoundMask != 0 ? length(p) : max(abs(p.x), abs(p.y));
    if (r > 1.0)
        discard;
    if (BrushSolid == 0 && r < 0.9)
        discard;
    FragColor = vec4(BrushColor, 1.0);
}
