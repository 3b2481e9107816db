#version 330 core
// The camera's post-process: the application surface onto the window with
// the run's visual side effects, and the tunnel mask drawn through it.
// Black and white shows the picture's luma; near sight and mouse sight
// blur the picture where their mask is white. Pure white and pure black
// pass unchanged, so the tunnel mask subtracts exactly what it holds.
// The picture is written opaque: what translucent drawing left in the
// surface's alpha must not let the window behind show through.
uniform sampler2D cv_BaseTexture;
uniform sampler2D u_nearSightMaskSampler;  // white where the view is blurred
uniform vec2 u_texelSize;                  // 1/w, 1/h of the application surface
uniform int u_blackAndWhite;
uniform int u_nearSight;
uniform int u_tunnelVision;
uniform int u_mouseSight;
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

// The texel and its eight neighbours, the nearer ones weighted more.
vec3 Blurred(vec2 at) {
  vec3 sum = texture(cv_BaseTexture, at).rgb * 4.0;
  for (int i = 0; i < 4; ++i) {
    vec2 axis = vec2(i == 0 ? 1.0 : i == 1 ? -1.0 : 0.0, i == 2 ? 1.0 : i == 3 ? -1.0 : 0.0);
    vec2 corner = vec2(i < 2 ? 1.0 : -1.0, i == 0 || i == 2 ? 1.0 : -1.0);
    sum += texture(cv_BaseTexture, at + axis * u_texelSize).rgb * 2.0;
    sum += texture(cv_BaseTexture, at + corner * u_texelSize).rgb;
  }
  return sum / 16.0;
}

void main() {
  vec3 colour = texture(cv_BaseTexture, v_TexCoord).rgb;
  bool pure = all(equal(colour, vec3(1.0))) || all(equal(colour, vec3(0.0)));
  if (!pure) {
    if (u_nearSight != 0 || u_mouseSight != 0) {
      float veil = texture(u_nearSightMaskSampler, v_TexCoord).r;
      colour = mix(colour, Blurred(v_TexCoord), veil);
    }
    if (u_blackAndWhite != 0) colour = vec3(dot(colour, kLuma));
  }
  // Tunnel vision is the mask's subtraction alone. Its switch (0 or 1) is
  // still read, so that the camera finds it in the linked program.
  if (u_tunnelVision > 1) colour = vec3(0.0);
  out_Colour = vec4(colour * v_Colour.rgb, 1.0);
}
