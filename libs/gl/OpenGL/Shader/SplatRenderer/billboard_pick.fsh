#version 430 core
#define SPLAT_INDEX
#define SPLAT_PICK
#include "BillboardPickFragment.glsl"
