#version 430 core
#define SPLAT_COLOR
#define SPLAT_INDEX
#define SPLAT_CLIPLINE
#define SPLAT_SIMPLE_SHADED
#include "BillboardVertex.glsl"
