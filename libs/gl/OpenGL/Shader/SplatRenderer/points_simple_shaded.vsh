#version 430 core
#define POINTS_NORMAL
#define POINTS_NORMAL_OUTPUT
#include "PointsVertex.glsl"
