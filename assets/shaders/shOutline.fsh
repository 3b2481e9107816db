#version 330 core
// The colour outline of hovered and held entities: the sprite as drawn,
// and a one-texel rim in u_color around its opaque texels, at the drawing's
// alpha. Outlined frames carry a clear texel of padding on every side, so
// the rim stays inside the frame.
uniform sampler2D cv_BaseTexture;
uniform vec2 u_texelSize;  // of the sprite's whole texture page
uniform vec3 u_color;      // each component / 256
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

void main() {
  vec4 base = texture(cv_BaseTexture, v_TexCoord) * v_Colour;
  if (texture(cv_BaseTexture, v_TexCoord).a > 0.0) {
    out_Colour = base;
    return;
  }
  float near = max(max(texture(cv_BaseTexture, v_TexCoord + vec2(u_texelSize.x, 0.0)).a,
                       texture(cv_BaseTexture, v_TexCoord - vec2(u_texelSize.x, 0.0)).a),
                   max(texture(cv_BaseTexture, v_TexCoord + vec2(0.0, u_texelSize.y)).a,
                       texture(cv_BaseTexture, v_TexCoord - vec2(0.0, u_texelSize.y)).a));
  out_Colour = near >= 1.0 ? vec4(u_color, v_Colour.a) : base;
}
