// The debugger link's packets: the IDE's commands and requests, their
// replies, the records that describe the game in them, the code blocks of
// watches and breakpoint conditions. Every address the IDE sends is looked
// up among the live objects, arrays and loaded code; none is dereferenced
// on trust.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RValue;
class IBuffer;
class qzSocket;
class QZObjectBase;
class CInstance;

// A bounded reader over a packet: reads past the end answer 0 and set the
// shortfall flag, so a truncated packet never reads outside its bytes.
class CDebugReader {
 public:
  CDebugReader(const uint8_t* bytes, int64_t length) : m_bytes(bytes), m_length(length) {}
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  double F64();
  // A text of the IDE (u32 count, the bytes); the count includes its NUL,
  // a missing NUL is added. False when the bytes are not all there.
  bool Text(std::string* out);
  // count bytes at the position (null when they are not all there).
  const uint8_t* Bytes(int64_t count);
  int64_t Left() const { return m_length - m_position; }
  bool Short() const { return m_short; }
  // Cuts a count to the items of itemBytes each that the packet can still hold.
  uint32_t Fit(uint32_t count, int64_t itemBytes) const;

 private:
  const uint8_t* m_bytes;
  int64_t m_length;
  int64_t m_position = 0;
  bool m_short = false;
};

// Typed writes at the reply's position.
void Debug_WriteU16(IBuffer* b, uint32_t v);
void Debug_WriteU32(IBuffer* b, uint32_t v);
void Debug_WriteS32(IBuffer* b, int32_t v);
void Debug_WriteU64(IBuffer* b, uint64_t v);
void Debug_WriteF32(IBuffer* b, float v);
void Debug_WriteF64(IBuffer* b, double v);
// u32 length with the NUL, the bytes and the NUL; null as "<null>".
void Debug_WriteString(IBuffer* b, const char* text);
void Debug_WriteRValue(const RValue* value, IBuffer* b);
void Debug_WriteInstance(IBuffer* b, CInstance* instance);
void Debug_WriteObjectList(IBuffer* b, QZObjectBase* object, bool asked);
void Debug_WriteObjectVariables(IBuffer* b, QZObjectBase* object, bool asked);
void Debug_WriteGlobals(IBuffer* b, bool asked);
void Debug_WriteRoomInstances(IBuffer* b, bool asked);
void Debug_WriteDSCounts(IBuffer* b);
int32_t Debug_WriteRange(IBuffer* b, int32_t size, int32_t* start);
void Debug_WriteDSContents(IBuffer* b, int32_t kind, int32_t id, int32_t start);
void Debug_WriteDSGrid(IBuffer* b, int32_t id, int32_t startColumn);
bool Debug_SetDSValue(int32_t kind, int32_t id, int32_t index, int32_t index2, const RValue* value);
void Debug_WriteBufferPage(IBuffer* b, int32_t id, uint32_t page);
void Debug_WriteSurfacePixels(IBuffer* b, int32_t id, bool texture);
void Debug_WriteCurrentFrame(IBuffer* b, int32_t flags);
void Debug_WriteGlobalData(IBuffer* b, int32_t flags);
void Debug_WriteVMCallStack(IBuffer* b, bool asked);
void Debug_WriteSurfaces(IBuffer* b, bool full);
void Debug_WriteLastError(IBuffer* b);
void Debug_WriteGameStatus(IBuffer* b, uint32_t sequence, int32_t flags);
// u32 memory in use (the heap's used blocks less the free pooled bytes, the
// link's receive buffer, this reply buffer and the console capture) and u64
// the free pooled bytes (the allocator's pools and the variable cells).
void Debug_WriteMemoryFigures(IBuffer* b);
void Debug_SendGameInfo(qzSocket* client, IBuffer* reply);

// A live script object or array at the address, or null.
QZObjectBase* Debug_FindLiveObject(uint64_t address);

// One packet from the IDE (header included); shorter than 16 bytes: dropped.
void ProcessDebugPacket(qzSocket* client, IBuffer* reply, const uint8_t* bytes, int64_t length);
// Answers one request of the kind from the reader into the reply.
void Debug_ReadCommand(int32_t kind, IBuffer* reply, CDebugReader* request);
// Applies a breakpoint list (command 9).
void Debug_SetBreakpoints(const uint8_t* bytes, int64_t length);
// Runs a code block (watch or condition) read from the reader; false when
// the block was malformed or raised an error (out: "Unable to evaluate").
bool Debug_EvaluateCodeBlock(CDebugReader* block, RValue* out);
// Reads a code block and patches its bytecode (variable and function ids,
// string pushes); false when a site or string use lies outside the code.
bool Debug_ReadCodeBlock(CDebugReader* block, std::vector<uint8_t>* code, std::vector<std::string>* strings);
// The reply's header {magic, 0, command} at position 0 / its length patched
// and the bytes sent in one write.
void Debug_BeginReply(IBuffer* reply, uint32_t command);
void Debug_SendReply(qzSocket* client, IBuffer* reply);
