#version 430 core
#define SPLAT_INDEX
#define SPLAT_CLIPLINE
#define SPLAT_INTERSECT_ONLY
#include "BillboardVertex.glsl"
