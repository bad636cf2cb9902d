#version 430 core
#define SPLAT_INDEX
#define SPLAT_CLIPLINE
#define SPLAT_COLOR_TABLE
#define SPLAT_SIMPLE_SHADED
#include "BillboardFragment.glsl"
