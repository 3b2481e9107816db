// Kept apart from the device: the GLX header brings in Xlib's macros.
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdio>

#include "Linux/Linux_GL.h"
#include "Linux/Linux_GPUDevice.h"

namespace {
constexpr uint64_t kMegabyte = 1024 * 1024;

// Whether the current context is GLX's and answers the renderer queries.
bool CanQueryRenderer() {
  // The GLX context test comes first: with none current, as under EGL, there is no GLX display or
  // screen to ask about the extension.
  if (!glXGetCurrentContext()) return false;
  Display* display = glXGetCurrentDisplay();
  if (!display || !epoxy_has_glx(display)) return false;
  return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer");
}

// A refused query gives 0, the value GPUAdapterInfo uses for unknown.
unsigned int Query(int attribute) {
  unsigned int value = 0;
  return glXQueryCurrentRendererIntegerMESA(attribute, &value) ? value : 0;
}
}  // namespace

void LinuxGL_QueryRenderer(GPUAdapterInfo* info) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::snprintf(info->description, sizeof info->description, "%s", renderer ? renderer : "");
  // The description is already filled by now; the ids and memory sizes keep the caller's values on
  // this return.
  if (!CanQueryRenderer()) return;
  info->vendorId = Query(GLX_RENDERER_VENDOR_ID_MESA);
  info->deviceId = Query(GLX_RENDERER_DEVICE_ID_MESA);
  // Video memory is reported in megabytes. The product is 64-bit because 4096 MB is already 2^32
  // bytes.
  const uint64_t memory = uint64_t(Query(GLX_RENDERER_VIDEO_MEMORY_MESA)) * kMegabyte;
  if (Query(GLX_RENDERER_UNIFIED_MEMORY_ARCHITECTURE_MESA)) {
    info->sharedSystemMemory = memory;
  } else {
    info->dedicatedVideoMemory = memory;
  }
}
