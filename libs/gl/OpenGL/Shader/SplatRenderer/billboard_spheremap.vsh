#version 430 core
#define SPLAT_COLOR
#define SPLAT_SPHEREMAP
#include "BillboardVertex.glsl"
