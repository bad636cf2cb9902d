#version 430 core
#define SPLAT_INDEX
#define SPLAT_CLIPLINE
#include "BillboardVertex.glsl"
