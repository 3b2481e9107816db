/*
 * Decodes a JPEG held in memory into RGBA pixels through libjpeg. JPEG_Decode allocates one
 * JPEGDecode that holds the library state, the source callbacks' position and the buffers, then
 * runs DecodeSteps under setjmp. A library error formats its text and jumps back there, past the
 * rest of DecodeSteps, so cleanup is done in JPEG_Decode for success and failure alike. An error
 * is shown to the player, while an oversize image only writes a console line; both return null.
 */
#include "Files/Graphics_API/JPEG_Main.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs size_t and FILE first.
#include <jpeglib.h>

#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// manager must stay the first member: libjpeg knows only its address, and OnErrorExit casts that
// back to the whole struct.
struct JPEGError {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Everything a libjpeg error must release lives here, not in locals.
struct JPEGDecode {
  jpeg_decompress_struct info;
  JPEGError error;
  jpeg_source_mgr source;
  const JOCTET* data;
  size_t size;
  uint8_t* row;
  uint8_t* pixels;
  bool tooLarge;
};

void OnErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JPEGError*>(info->err);
  error->manager.format_message(info, error->message);
  // libjpeg does not expect error_exit to return, so control leaves by the jump. No destructors
  // run on the way.
  longjmp(error->jump, 1);
}

// Warnings (damaged but readable data) are not the player's business.
void OnMessage(j_common_ptr, int) {}

// Empty because DecodeSteps sets the buffer itself. libjpeg calls this for each datastream, so
// resetting the position here would make the header loop reread the tables.
void InitSource(j_decompress_ptr) {}

// All the data is there at once; once it is used up an end-of-image marker
// is supplied, so truncated data decode as far as they go.
boolean FillInput(j_decompress_ptr info) {
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = 2;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = info->src;
  // A skip past the end empties the buffer, so the next read calls FillInput and meets the end
  // marker.
  if (static_cast<size_t>(count) > src->bytes_in_buffer) {
    src->next_input_byte += src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void Convert(const uint8_t* row, int components, JDIMENSION width, uint8_t* out) {
  for (JDIMENSION x = 0; x < width; ++x, out += 4) {
    const uint8_t* p = row + static_cast<size_t>(x) * components;
    switch (components) {
      case 3:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
        break;
      case 4:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = p[3];
        break;
      default:
        // Grey is spread over the three colours: 128 becomes 128, 128, 128, 255.
        out[0] = out[1] = out[2] = p[0];
        out[3] = 255;
        break;
    }
  }
}

// The decode proper; false when it stopped (suspension or an oversize image).
bool DecodeSteps(JPEGDecode* d) {
  // This clears info except for a few fields such as err, so err is set before it and src after
  // it.
  jpeg_create_decompress(&d->info);
  d->source.init_source = InitSource;
  d->source.fill_input_buffer = FillInput;
  d->source.skip_input_data = SkipInput;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = TermSource;
  d->source.next_input_byte = d->data;
  d->source.bytes_in_buffer = d->size;
  d->info.src = &d->source;
  int header;
  // A stream may hold only tables, with the image in the next one. If no more data follow, the
  // supplied end marker stands where a start marker is due, which is an error and ends the loop.
  do {
    header = jpeg_read_header(&d->info, FALSE);
  } while (header == JPEG_HEADER_TABLES_ONLY);
  if (header != JPEG_HEADER_OK) return false;
  // Checked before jpeg_start_decompress, which allocates working memory according to the image
  // size.
  if (d->info.image_width > static_cast<JDIMENSION>(IMAGE_MAX_SIDE) ||
      d->info.image_height > static_cast<JDIMENSION>(IMAGE_MAX_SIDE)) {
    d->tooLarge = true;
    return false;
  }
  jpeg_start_decompress(&d->info);
  const JDIMENSION width = d->info.output_width, height = d->info.output_height;
  const int components = d->info.output_components;
  if (width == 0 || height == 0 || width > static_cast<JDIMENSION>(IMAGE_MAX_SIDE) ||
      height > static_cast<JDIMENSION>(IMAGE_MAX_SIDE) || components < 1) {
    d->tooLarge = true;
    return false;
  }
  d->row = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(width) * components));
  d->pixels = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(width) * height * 4));
  while (d->info.output_scanline < height) {
    JSAMPROW rows[1] = {d->row};
    // Taken before the read, which advances output_scanline.
    const JDIMENSION y = d->info.output_scanline;
    if (jpeg_read_scanlines(&d->info, rows, 1) != 1) break;
    Convert(d->row, components, width, d->pixels + static_cast<size_t>(y) * width * 4);
  }
  jpeg_finish_decompress(&d->info);
  return true;
}
}  // namespace

uint8_t* JPEG_Decode(const void* data, size_t size, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!data || size == 0) return nullptr;
  // Relies on zeroed memory: row, pixels and tooLarge are read during cleanup even if DecodeSteps
  // stopped before setting them.
  auto* d = static_cast<JPEGDecode*>(QZ_ALLOC(sizeof(JPEGDecode)));
  d->data = static_cast<const JOCTET*>(data);
  d->size = size;
  d->info.err = jpeg_std_error(&d->error.manager);
  d->error.manager.error_exit = OnErrorExit;
  d->error.manager.emit_message = OnMessage;
  // Locals changed after setjmp have indeterminate values after a longjmp unless volatile. The
  // pointer d is not changed, so it needs none.
  volatile bool ok = false;
  volatile bool failed = false;
  if (setjmp(d->error.jump)) {
    failed = true;
  } else {
    ok = DecodeSteps(d);
  }
  uint8_t* pixels = nullptr;
  if (ok) {
    pixels = d->pixels;
    *width = static_cast<int32_t>(d->info.output_width);
    *height = static_cast<int32_t>(d->info.output_height);
  } else {
    // Drops a partly filled image when an error came in the middle of the rows.
    QZ_FREE(d->pixels);
  }
  jpeg_destroy_decompress(&d->info);
  QZ_FREE(d->row);
  if (d->tooLarge) g_DebugConsole->Write("JPEG image is larger than the largest texture\n");
  // Copied out because the text lives in d, which is freed before the error is shown.
  char message[JMSG_LENGTH_MAX];
  std::snprintf(message, sizeof(message), "%s", failed ? d->error.message : "");
  QZ_FREE(d);
  if (failed) RuntimeError_ShowText(message);
  return pixels;
}
