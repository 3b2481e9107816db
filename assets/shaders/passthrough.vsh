#version 330 core
// The vertex program of the game's shaders: the runner's textured,
// coloured 2-D vertices through the world-view-projection matrix.
uniform mat4 cv_Matrices[5];  // view, projection, world, world-view, world-view-projection
uniform float qz_FlipY;       // -1 while drawing into a texture
in vec3 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec2 v_TexCoord;
out vec4 v_Colour;

// The runner's clip depth (0..w) in the device's (-w..w); y flipped into textures.
vec4 qz_Clip(vec4 p) { return vec4(p.x, p.y * qz_FlipY, p.z * 2.0 - p.w, p.w); }

void main() {
  v_TexCoord = in_TEXCOORD0;
  v_Colour = in_COLOR0;
  gl_Position = qz_Clip(cv_Matrices[4] * vec4(in_POSITION0, 1.0));
}
