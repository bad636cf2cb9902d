#version 430 core
#define POINTS_NORMAL
#define POINTS_NORMAL_OUTPUT
#include "PointsFragment.glsl"
