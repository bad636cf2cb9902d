#version 430 core
#define SPLAT_COLOR
#define SPLAT_INDEX
#define SPLAT_CLIPLINE
#include "BillboardFragment.glsl"
