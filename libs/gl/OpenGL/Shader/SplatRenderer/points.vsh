#version 430 core
#define POINTS_COLOR
#define POINTS_NORMAL_OUTPUT
#include "PointsVertex.glsl"
