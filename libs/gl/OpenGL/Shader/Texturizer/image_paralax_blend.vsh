#version 430 core
// Full-screen pass over the target view; every fragment is one target pixel.
#include "../PostProcess/ScreenQuad.glsl"

void main()
{
    placeScreenQuad();
}
