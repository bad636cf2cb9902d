// Uniforms every splat program receives from SplatRenderer::SetSplatUniforms.
uniform mat4 ModelView;
uniform mat4 ModelViewProjection;
uniform float RadiusBaseFactor;        // world radius of a level-0 splat
uniform int BackfaceCulling;
uniform int SplatClipping;             // cut splats at their clip lines
uniform int VisualizeNormals;
uniform vec4 CloudColor;
uniform float CloudColorBlend;         // 0: point colours, 1: the cloud colour
uniform int Fading;                    // 1: additive accumulation pass
uniform int HighlightStatus;           // status bits shown highlighted
uniform float DepthOffset;             // eye-space shift; negative values push splats back
uniform int IndexMinimum;
uniform int IndexMaximum;
uniform float RadiusDistanceScaling;   // > 0: radius = base x this x eye distance
uniform int GrowSubPixelSplats;       // 1: a disc below a pixel grows to reach a pixel centre (viewer)
uniform vec3 IntersectingPlanePosition; // eye space
uniform vec3 IntersectingPlaneNormal;   // eye space

// Cell placement: model position = SptBBmin + (cell + Center) * SptCellSize.
uniform vec3 SptBBmin;
uniform int Spt_nx;
uniform int Spt_ny;
uniform float SptCellSize;
uniform int SptCellId;                 // (z * ny + y) * nx + x
uniform float SptCellRadiusScalingFactor; // 2^level
