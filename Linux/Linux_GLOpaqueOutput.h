#pragma once

// Whether a pixel program's source writes alpha 1 to its colour output in
// every pixel it does not leave undrawn: a blend that keeps an opaque
// source is then the identity, and the device can draw without reading the
// target. Conservative: any construct the scan does not follow answers false.
bool LinuxGL_WritesOpaqueColour(const char* source, const char* output);
