// Vertex stage of the full-screen passes: the quad is given in clip space with texture
// coordinates 0..1.
in vec2 Vertex;
in vec2 TexCoord;

out vec2 vTexCoord;

void placeScreenQuad()
{
    vTexCoord = TexCoord;
    gl_Position = vec4(Vertex, 0.0, 1.0);
}
