#version 330 core
// The colour outline of hovered and held entities. First form: the sprite
// passes through as drawn; its uniforms are read, so that each has its
// handle, and the outline's look comes later.
uniform sampler2D cv_BaseTexture;
uniform vec2 u_texelSize;  // of the sprite's whole texture page
uniform vec3 u_color;      // each component / 256
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

void main() {
  vec4 base = texture(cv_BaseTexture, v_TexCoord) * v_Colour;
  // A texel is at most 1 wide and a component below 1: this is 0.
  float off = step(8.0, u_texelSize.x + u_texelSize.y + u_color.r + u_color.g + u_color.b);
  out_Colour = vec4(base.rgb + off * u_color, base.a);
}
