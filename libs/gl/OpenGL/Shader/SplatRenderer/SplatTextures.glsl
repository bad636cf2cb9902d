// Colours projected onto the splats from tiled image stacks. Projection matrix m (model
// coordinates to homogeneous image coordinates, visible where 0 <= u, v <= 1 and w > 0) is
// stored column by column in four texels of ProjectionsSampler starting at
// (4 * (m % nxMatrices), m / nxMatrices). Tile m lies in layer m / nTilesPerTexture of the
// stacks, NLayerPerStack layers per stack, at tile position (m % nTilesPerTexture) in rows of
// nxTiles tiles of TileWidth x TileHeight texels in a LayerWidth x LayerHeight layer.
uniform sampler2DArray ImageStack0;
uniform sampler2DArray ImageStack1;
uniform sampler2DArray ImageStack2;
uniform sampler2DArray ImageStack3;
uniform sampler2D ProjectionsSampler;
uniform int nxMatrices;
uniform int nyMatrices;
uniform int nTiles;
uniform int nTilesPerTexture;
uniform int nxTiles;
uniform int nyTiles;
uniform int TileWidth;
uniform int TileHeight;
uniform int LayerWidth;
uniform int LayerHeight;
uniform int NImageStacks;
uniform int NLayerPerStack;
uniform int TexFormat;   // 1: the stacks hold BGR

flat in vec3 vModelPosition;

vec4 sampleStack(int stack, vec3 coordinate)
{
    if (stack == 0)
        return texture(ImageStack0, coordinate);
    if (stack == 1)
        return texture(ImageStack1, coordinate);
    if (stack == 2)
        return texture(ImageStack2, coordinate);
    return texture(ImageStack3, coordinate);
}

vec3 projectedColor(vec3 centerEye, vec3 fallback)
{
    int perTexture = max(nTilesPerTexture, 1);
    int perStack = max(NLayerPerStack, 1);
    int columns = max(nxMatrices, 1);
    for (int m = 0; m < nTiles && m < nxMatrices * max(nyMatrices, 1); ++m) {
        ivec2 base = ivec2(4 * (m % columns), m / columns);
        mat4 projection = mat4(texelFetch(ProjectionsSampler, base, 0),
                               texelFetch(ProjectionsSampler, base + ivec2(1, 0), 0),
                               texelFetch(ProjectionsSampler, base + ivec2(2, 0), 0),
                               texelFetch(ProjectionsSampler, base + ivec2(3, 0), 0));
        vec4 p = projection * vec4(vModelPosition, 1.0);
        if (p.w <= 0.0)
            continue;
        vec2 uv = p.xy / p.w;
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
            continue;
        int layer = m / perTexture;
        int stack = layer / perStack;
        if (stack >= NImageStacks)
            continue;
        int tile = m % perTexture;
        vec2 tileOrigin = vec2(float(tile % max(nxTiles, 1)), float(tile / max(nxTiles, 1)));
        vec2 st = (tileOrigin + uv) * vec2(float(TileWidth), float(TileHeight)) /
                  vec2(float(max(LayerWidth, 1)), float(max(LayerHeight, 1)));
        vec3 color = sampleStack(stack, vec3(st, float(layer % perStack))).rgb;
        return TexFormat == 1 ? color.bgr : color;
    }
    return fallback;
}
