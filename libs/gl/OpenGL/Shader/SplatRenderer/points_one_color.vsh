#version 430 core
#define POINTS_OWN_SIZE
#include "PointsVertex.glsl"
