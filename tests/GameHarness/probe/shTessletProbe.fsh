#version 330 core
// The hot-reload probe's shader: a flat red that a reload changes.
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

void main() { out_Colour = vec4(1.0, 0.0, 0.0, 1.0); }
