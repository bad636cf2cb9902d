#version 430 core
#include "ScreenQuad.glsl"

void main()
{
    placeScreenQuad();
}
