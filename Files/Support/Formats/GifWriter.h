// An animated GIF being recorded: giflib's encoder writing, through its
// output callback, into a grow buffer of the buffer table, with the frames
// collected until the animation is finished. Every frame loops forever
// ("NETSCAPE2.0"), keeps the frame under it (disposal 0) and has no
// transparent colour.
#pragma once

#include <cstdint>
#include <exception>

struct GifFileType;

// The fixed 3-3-2 palette: entry r x 32 + g x 4 + b.
uint32_t Gif_PaletteEntry(int r, int g, int b);  // the colour, red in the low byte
int Gif_PaletteIndex(uint32_t colour);           // red in the low byte

class CGifWriter {
 public:
  // What the encoder's output callback writes to: the buffer, and an error
  // raised while it grew, held until the encoder has returned (no error may
  // leave through its C frames).
  struct COutput {
    int32_t buffer = -1;
    std::exception_ptr error;
  };
  // Sizes outside 1..65,535 do not fit the screen's 16-bit fields.
  static bool ValidSize(int64_t width, int64_t height);

  // A 16,384-byte grow buffer and the encoder on it; Ok() is false (and no
  // buffer is left) when either cannot be made.
  CGifWriter(int32_t width, int32_t height, int background);
  ~CGifWriter();
  CGifWriter(const CGifWriter&) = delete;
  CGifWriter& operator=(const CGifWriter&) = delete;
  bool Ok() const { return m_gif != nullptr; }

  // One frame of the GIF's size. pixels holds width x height words (red in
  // the low byte), covered says which of them the source had (null: all);
  // uncovered ones are the background index, or black to the quantiser.
  // sampleFactor 0: the 3-3-2 palette; 1..30: the quantiser's own palette.
  // Delay in hundredths of a second, held to 0..65,535.
  bool AddFrame(const uint32_t* pixels, const uint8_t* covered, int64_t delay, int sampleFactor);

  // Writes the whole file into the buffer and closes the encoder; the
  // buffer's id (the caller owns it from then on), or -1.
  int32_t Finish();

  int32_t Buffer() const { return m_output.buffer; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

 private:
  GifFileType* m_gif = nullptr;
  COutput m_output;
  int32_t m_width, m_height;
  int m_background;
};
