// Per-frame camera values, set by Renderer::SetFrameUniforms.
uniform vec3 EyeZToDepth;     // 1 / (near - far), near / (near - far), near - far
uniform mat4 Projection;
uniform mat4 InvProjection;
uniform vec2 ScreenSize;      // viewport width, height in pixels
uniform vec2 InvScreenSize;   // 1 / width, 1 / height
uniform vec2 NearFar;         // near, far
