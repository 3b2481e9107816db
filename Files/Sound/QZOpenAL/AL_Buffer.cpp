// Buffers: records over the caller's sample data, their formats and queries.
#include "Files/Code/Text.h"
#include "Files/Sound/QZOpenAL/AL_Source.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The bytes are those of one sample of one channel, so channels * bytes is a whole frame:
// AL_FORMAT_STEREO16 has 2 and 2, which makes 4.
struct FormatInfo {
  int32_t format;
  int channels;
  int bytes;
  bool bufferData;  // accepted by alBufferData
};

// Rows marked false are refused by alBufferData, but ALFormat_Channels and ALFormat_BytesPerSample
// still answer for them.
constexpr FormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1, true},           {AL_FORMAT_MONO16, 1, 2, true},
    {AL_FORMAT_STEREO8, 2, 1, true},         {AL_FORMAT_STEREO16, 2, 2, true},
    {AL_FORMAT_QUAD8, 4, 1, false},          {AL_FORMAT_QUAD16, 4, 2, false},
    {AL_FORMAT_QUAD32, 4, 4, false},         {AL_FORMAT_51CHN8, 6, 1, false},
    {AL_FORMAT_51CHN16, 6, 2, false},        {AL_FORMAT_51CHN32, 6, 4, false},
    {AL_FORMAT_61CHN8, 7, 1, false},         {AL_FORMAT_61CHN16, 7, 2, false},
    {AL_FORMAT_61CHN32, 7, 4, false},        {AL_FORMAT_71CHN8, 8, 1, false},
    {AL_FORMAT_71CHN16, 8, 2, false},        {AL_FORMAT_71CHN32, 8, 4, false},
    {AL_FORMAT_QUAD8_LOKI, 4, 1, false},     {AL_FORMAT_QUAD16_LOKI, 4, 2, false},
    {AL_FORMAT_MONO_FLOAT32, 1, 4, true},    {AL_FORMAT_STEREO_FLOAT32, 2, 4, true},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8, true}, {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8, true},
};

const FormatInfo* FindFormat(int32_t format) {
  for (const FormatInfo& f : kFormats) {
    if (f.format == format) return &f;
  }
  return nullptr;
}

// At either end of the list the context's own head or tail pointer takes the place of the missing
// neighbour. The record keeps its old links, so it must be freed or linked anew afterwards.
void UnlinkBuffer(ALCcontext* context, ALbuffer* b) {
  (b->prev ? b->prev->next : context->buffers) = b->next;
  (b->next ? b->next->prev : context->buffersTail) = b->prev;
}


// Runs op on the buffer with the context's lock held throughout. Id 0 and unknown ids are passed
// over without recording an error, unlike in alGetBufferi.
template <typename Op>
void WithBuffer(uint32_t id, Op op) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  if (ALbuffer* b = id ? AL_FindBuffer(context, id) : nullptr) op(b);
}
}  // namespace

// The sample data is freed only when AL_MarkBufferDecoded has set the owning flag; otherwise it
// still belongs to the caller. The name always goes with the record.
void AL_FreeBuffer(ALbuffer* b) {
  if (b->flags & AL_BUFFER_OWNS_DATA) QZ_FREE(const_cast<void*>(b->data));
  QZ_FREE(b->name);
  delete b;
}

// An unknown format gives 0, and so does a new buffer's format of 0, so alGetBufferi reads 0
// channels until alBufferData has succeeded.
int ALFormat_Channels(int32_t format) {
  const FormatInfo* f = FindFormat(format);
  return f ? f->channels : 0;
}

int ALFormat_BytesPerSample(int32_t format) {
  const FormatInfo* f = FindFormat(format);
  return f ? f->bytes : 0;
}

ALbuffer* AL_FindBuffer(ALCcontext* context, uint32_t id) {
  for (ALbuffer* b = context->buffers; b; b = b->next) {
    if (b->id == id) return b;
  }
  return nullptr;
}

// Ids count up from 1, which leaves 0 free to mean "no buffer" throughout the library. A new
// record has no data or format yet.
void alGenBuffers(int32_t n, uint32_t* ids) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !ids) return;
  MutexLock lock(context->lock);
  for (int32_t i = 0; i < n; ++i) {
    auto* b = new ALbuffer();
    b->id = context->nextBufferId++;
    b->prev = context->buffersTail;
    (context->buffersTail ? context->buffersTail->next : context->buffers) = b;
    context->buffersTail = b;
    ids[i] = b->id;
  }
}

// A source still holding a deleted buffer lets go of it first.
void alDeleteBuffers(int32_t n, const uint32_t* ids) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !ids) return;
  MutexLock lock(context->lock);
  for (int32_t i = 0; i < n; ++i) {
    // An id listed twice is harmless: the second time it is no longer found and is skipped, like 0
    // and unknown ids.
    ALbuffer* b = ids[i] ? AL_FindBuffer(context, ids[i]) : nullptr;
    if (!b) continue;
    // The order matters: detaching reads the buffer's queue links and unlinking reads its list
    // links, so the record can be freed only after both.
    AL_DetachBuffer(context, b);
    UnlinkBuffer(context, b);
    AL_FreeBuffer(b);
  }
}

bool alIsBuffer(uint32_t id) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || id == 0) return false;
  MutexLock lock(context->lock);
  return AL_FindBuffer(context, id) != nullptr;
}

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency) {
  WithBuffer(id, [=](ALbuffer* b) {
    const FormatInfo* f = FindFormat(format);
    // The first failed check decides the error, and the buffer then keeps its former contents. The
    // size must be whole frames: for AL_FORMAT_STEREO16, 6 bytes fail (6 % 4 is 2), while 8 bytes
    // give 2 frames.
    if (size <= 0 || !data) {
      AL_SetError(AL_INVALID_VALUE);
    } else if (!f || !f->bufferData) {
      AL_SetError(AL_INVALID_ENUM);
    } else if (size % (f->channels * f->bytes) != 0) {
      AL_SetError(AL_INVALID_VALUE);
    } else {
      // Just the pointer is kept, so the memory must stay valid for as long as the buffer uses it.
      b->data = data;
      b->size = size;
      b->format = format;
      b->frequency = frequency;
      b->frameSize = f->channels * f->bytes;
      b->frames = size / b->frameSize;
    }
  });
}

void alGetBufferi(uint32_t id, int32_t param, int32_t* value) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  // The lookup comes first, but a null value pointer is reported ahead of a missing buffer.
  ALbuffer* b = id ? AL_FindBuffer(context, id) : nullptr;
  if (!value) {
    AL_SetError(AL_INVALID_VALUE);
  } else if (!b) {
    AL_SetError(AL_INVALID_NAME);
  } else if (param == AL_FREQUENCY) {
    *value = b->frequency;
  } else if (param == AL_BITS) {
    *value = ALFormat_BytesPerSample(b->format) * 8;
  } else if (param == AL_CHANNELS) {
    *value = ALFormat_Channels(b->format);
  } else if (param == AL_SIZE) {
    *value = b->size;
  } else {
    AL_SetError(AL_INVALID_ENUM);
  }
}

void AL_SetBufferName(uint32_t id, const char* name) {
  WithBuffer(id, [name](ALbuffer* b) {
    // The record owns its name: the old one is freed here and the last one by AL_FreeBuffer.
    QZ_FREE(b->name);
    b->name = String_Duplicate(name);
  });
}

// Hands the sample data over to the buffer. From then on AL_FreeBuffer passes it to QZ_FREE, so it
// must come from a matching allocation and the caller must not free it.
void AL_MarkBufferDecoded(uint32_t id) {
  WithBuffer(id, [](ALbuffer* b) { b->flags |= AL_BUFFER_OWNS_DATA; });
}

// Returns the new buffer's id, or 0 on failure. The data is not copied, and it stays the caller's
// until AL_MarkBufferDecoded is called.
uint32_t AL_CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t rate) {
  uint32_t id = 0;
  alGetError();  // only this call's errors count
  alGenBuffers(1, &id);
  if (alGetError() != 0 || id == 0) return 0;
  // 0 stands for a pair with no format here: 2 channels of 16 bits become AL_FORMAT_STEREO16,
  // while 6 channels or 24 bits leave it at 0.
  int32_t format = 0;
  if (channels == 1 && (bits == 8 || bits == 16)) format = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (channels == 2 && (bits == 8 || bits == 16)) format = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  if (format == 0) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  alBufferData(id, format, data, size, rate);
  // The buffer already exists at this point, so a refused size or null data must delete it again
  // or an empty record would stay in the list.
  if (alGetError() != 0) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  return id;
}
