#version 330 core
// The hit flash: what is drawn turns white, keeping the texel's alpha.
uniform sampler2D cv_BaseTexture;
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

void main() { out_Colour = vec4(1.0, 1.0, 1.0, texture(cv_BaseTexture, v_TexCoord).a * v_Colour.a); }
