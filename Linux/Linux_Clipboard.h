// The system clipboard's text, as UTF-8. The SDL back end starts SDL's
// video on first use when there is a display to talk to (DISPLAY or
// WAYLAND_DISPLAY) and uses its clipboard; without a display it holds no
// text and keeps none. The memory back end keeps the text for tests.
// Main thread only.
#pragma once

#include <string>

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasText() = 0;
  // "" when there is none.
  virtual std::string GetText() = 0;
  // An empty text clears the clipboard.
  virtual void SetText(const char* utf8) = 0;
};

class CMemoryClipboard : public IClipboard {
 public:
  std::string text;
  bool HasText() override { return !text.empty(); }
  std::string GetText() override { return text; }
  void SetText(const char* utf8) override { text = utf8 ? utf8 : ""; }
};

// The clipboard in use: the one installed, else the system's.
IClipboard* Clipboard_Get();
// Installs a clipboard (null: the system's again); returns the previous one.
IClipboard* Clipboard_Install(IClipboard* clipboard);
// Closes the video the system clipboard started (at shutdown).
void Clipboard_Shutdown();
