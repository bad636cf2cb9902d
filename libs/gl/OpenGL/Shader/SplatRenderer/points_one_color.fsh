#version 430 core
#define POINTS_OWN_SIZE
#include "PointsFragment.glsl"
