#version 330 core
// The camera's post-process: the application surface onto the window, and
// the tunnel mask drawn through it. First form: the picture passes
// through, opaque. Every uniform and sampler the camera sets is read, so
// that each has its handle; the side effects' looks come later.
uniform sampler2D cv_BaseTexture;
uniform sampler2D u_nearSightMaskSampler;  // white where near sight has taken the view
uniform vec2 u_texelSize;                  // 1/w, 1/h of the application surface
uniform int u_blackAndWhite;
uniform int u_nearSight;
uniform int u_tunnelVision;
uniform int u_mouseSight;
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 out_Colour;

void main() {
  vec4 base = texture(cv_BaseTexture, v_TexCoord);
  vec4 mask = texture(u_nearSightMaskSampler, v_TexCoord);
  // The switches are 0 or 1 and a texel is at most 1 wide: this is 0.
  float off = step(8.0, float(u_blackAndWhite + u_nearSight + u_tunnelVision + u_mouseSight) +
                            u_texelSize.x + u_texelSize.y);
  out_Colour = vec4(base.rgb * v_Colour.rgb + off * mask.rgb, 1.0);
}
