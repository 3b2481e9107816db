// The debugger link's larger replies: the game status, the paused state
// with the current frame and the call stack, the surfaces, and the game
// information (code, objects, scripts, functions, rooms, time lines).
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Networking/qzServer.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/OS/OS_Variables.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_Record.h"
#include "Files/Run/Run_State.h"
#include "Files/Debug/DebugInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Appends the parts of the debugger replies to a buffer, so the order of the writes is the layout
// the reader has to follow. Where a count is known only once its items are out, a zero is put down
// first and overwritten afterwards. Bits in the flags choose what is sent; surfaces, a call stack
// or a draw state left out still leave zero or all-ones words in their place. Some writers use up
// what they send: the frame-rate samples and the pending error are cleared once written.
class CPatch {
 public:
  // The position is taken before the placeholder is written, so m_at is the placeholder's own
  // first byte.
  explicit CPatch(IBuffer* b) : m_b(b), m_at(b->Position()) { Debug_WriteU32(b, 0); }
  // Goes back to the placeholder, overwrites it and returns to where writing had got to. With a
  // placeholder at 100 and data up to 140, bytes 100 to 103 change and the next write lands at
  // 140. Patches can therefore be nested, as in WriteObjects.
  void Write(uint32_t v) {
    const int32_t end = m_b->Position();
    m_b->Seek(0, m_at);
    Debug_WriteU32(m_b, v);
    m_b->Seek(0, end);
  }

 private:
  IBuffer* m_b;
  int32_t m_at;
};

// Widened to 64 bits whatever the pointer size, so the field has the same width in every build.
uint64_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Self or other outside script-object mode: an instance's id, else all
// ones and the value.
void WriteSelfOrOther(IBuffer* b, QZObjectBase* o) {
  // Kind 1 is what makes the cast to CInstance valid. A null object falls through and is sent as
  // all ones followed by an unset value.
  if (o && o->m_objectKind == 1) return Debug_WriteU32(b, static_cast<uint32_t>(static_cast<CInstance*>(o)->id));
  Debug_WriteU32(b, 0xFFFFFFFFu);
  RValue v = RValue_MakeUnset();
  if (o) RValue_SetObject(&v, o);
  Debug_WriteRValue(&v, b);
}

// The script-object mode form: the value alone, with no id and no all-ones marker before it.
void WriteValueOf(IBuffer* b, QZObjectBase* o) {
  RValue v;
  RValue_SetObject(&v, o);
  Debug_WriteRValue(&v, b);
}

}  // namespace

void Debug_WriteMemoryFigures(IBuffer* b) {
  const int64_t pooled = MemoryManager_GetPoolFreeBytes() + RValueCells_GetFreeBytes();
  // The heap less what the link itself holds: the IDE sees the game's use.
  int64_t used = MemoryManager_MeasureUsage();
  // The server's buffer counts only while there is a server; the reply being built and the capture
  // store are taken off in either case.
  if (const qzServer* server = g_DebuggerLink.server) used -= server->m_bufferSize;
  used -= b->Size() + Debug_CaptureCapacity();
  // The subtraction can go below zero, which as an unsigned number would read as a huge figure, so
  // it is cut to 0.
  Debug_WriteU32(b, static_cast<uint32_t>(used > 0 ? used : 0));
  Debug_WriteU64(b, static_cast<uint64_t>(pooled));
}

// Builds the periodic status. The flags do not only choose output: they also set the profiler and
// the frame-rate wait for the frames that follow.
void Debug_WriteGameStatus(IBuffer* b, uint32_t sequence, int32_t flags) {
  CDebuggerLink& link = g_DebuggerLink;
  Debug_WriteU32(b, link.paused ? 1 : 0);
  Debug_WriteU32(b, sequence);
  // Two layouts share this place: the list of samples with the last second's frame count, or one
  // average. The output lines further down depend on the same switch, so both tests must agree
  // within one reply.
  if (g_BreakpointConditions) {
    Debug_WriteU32(b, static_cast<uint32_t>(link.fpsSamples.size()));
    for (float f : link.fpsSamples) Debug_WriteF32(b, f);
    Debug_WriteS32(b, g_FramesLastSecond);
    // Emptied after sending, so the next status holds only newer samples.
    link.fpsSamples.clear();
  } else {
    // No sample since the last status: 0 rather than a division by zero.
    Debug_WriteS32(b, link.fpsCount > 0 ? static_cast<int32_t>(link.fpsSum / static_cast<float>(link.fpsCount)) : 0);
    link.fpsSum = 0;
    link.fpsCount = 0;
  }
  Debug_WriteMemoryFigures(b);
  if (g_BreakpointConditions) Debug_WriteOutputLines(b);
  Debug_WriteCapturedText(b);
  // Bit 1 is applied before the profiler writes its part below. Bit 2 works the other way round:
  // setting it turns the wait off, so flags of 3 mean profiler on and no wait.
  Profiler::SetActive((flags & 1) != 0);
  link.frameRateWait = (flags & 2) == 0;
  Profiler::WriteToBuffer(b);
}

void Debug_WriteSurfaces(IBuffer* b, bool full) {
  // The two zeros are the same two counts the full form starts with, so the reader needs no
  // special case.
  if (!full) {
    Debug_WriteU32(b, 0);
    Debug_WriteU32(b, 0);
    return;
  }
  // Both placeholders are made before any item, in this order: texture count, surface count, then
  // the texture ids, then pairs of surface id and texture.
  CPatch textures(b), surfaces(b);
  uint32_t t = 0, s = 0;
  for (int32_t i = 0; i < GR_Texture_Count(); ++i)
    if (GR_Texture_Exists(i)) {
      Debug_WriteS32(b, i);
      ++t;
    }
  HashIterator<Surface> it = GR_Surface_Iterate();
  while (Surface* surface = GR_Surface_IterNext(&it)) {
    Debug_WriteS32(b, surface->id);
    Debug_WriteS32(b, surface->texture);
    ++s;
  }
  textures.Write(t);
  surfaces.Write(s);
}

void Debug_WriteLastError(IBuffer* b) {
  CDebuggerLink& link = g_DebuggerLink;
  // The text must be written before it is cleared below, since the pointer leads into the string
  // itself.
  Debug_WriteString(b, link.hasPendingError ? link.pendingError.c_str() : "");
  link.hasPendingError = false;
  link.pendingError.clear();
}

void Debug_WriteVMCallStack(IBuffer* b, bool asked) {
  // All ones says the stack was not asked for, which a count of 0 could not tell apart from an
  // empty one.
  if (!asked) return Debug_WriteU32(b, 0xFFFFFFFFu);
  Debug_WriteU32(b, static_cast<uint32_t>(g_VMArgs ? g_VMArgCount : 0));
  for (int32_t i = 0; g_VMArgs && i < g_VMArgCount; ++i) Debug_WriteRValue(&g_VMArgs[i], b);
  CPatch entries(b);
  uint32_t n = 0;
  // Walks from the innermost run outwards through the parents. Each run gives its own entry first,
  // then the callers recorded inside it.
  for (VMFrame* f = g_VMFrame; f; f = f->parent) {
    // The current frame's own position was already sent by Debug_WriteCurrentFrame; only the
    // callers nested in its run are still to be listed.
    if (f != g_VMFrame) {
      Debug_WriteU64(b, Address(f->bytecode));
      Debug_WriteU32(b, static_cast<uint32_t>(f->currentOffset));
      WriteSelfOrOther(b, f->self);
      WriteSelfOrOther(b, f->other);
      Debug_WriteU32(b, static_cast<uint32_t>(f->args ? f->argCount : 0));
      for (int32_t i = 0; f->args && i < f->argCount; ++i) Debug_WriteRValue(&f->args[i], b);
      Debug_WriteObjectVariables(b, f->locals, true);
      ++n;
    }
    // Calls nested inside this run: their records sit in the run's stack.
    int32_t records = 0;
    // The walk ends at a missing record or caller buffer, after callDepth records, or after 100,
    // so a damaged chain cannot make it run on.
    for (VMFrameRecord* r = f->record; r && r->callerBuffer && records < f->callDepth && records < 100; ++records) {
      Debug_WriteU64(b, Address(r->callerBuffer->m_code));
      Debug_WriteU32(b, static_cast<uint32_t>(r->returnOffset));
      WriteSelfOrOther(b, r->callerSelf);
      WriteSelfOrOther(b, r->callerOther);
      // Stands where a run's entry has its argument count, so both kinds of entry have the same
      // shape.
      Debug_WriteU32(b, 0);
      Debug_WriteObjectVariables(b, r->callerLocals, true);
      ++n;
      if (r->callerRecordOffset < 0) break;
      // The offset counts down from the end of the stack: with a stack of 4096 bytes and an offset
      // of 256, the next record starts at byte 3840. A negative offset, tested above, marks the
      // outermost record.
      r = reinterpret_cast<VMFrameRecord*>(f->stack + f->stackSize - r->callerRecordOffset);
      // A record without the magic number ends the walk before its fields are used.
      if (r->magic != VM_FRAME_RECORD_MAGIC) break;
    }
  }
  entries.Write(n);
}

void Debug_WriteGlobalData(IBuffer* b, int32_t flags) {
  Debug_WriteGlobals(b, (flags & 8) != 0);
  Debug_WriteDSCounts(b);
  Debug_WriteRoomInstances(b, (flags & 1) != 0);
}

// Sends the paused state. Bit 16 asks for locals, 32 for the self instance, 64 for the call stack,
// 8 for globals, 1 for room instances, 2 for the draw state and 4 for surfaces. The first three
// matter only while a frame exists.
void Debug_WriteCurrentFrame(IBuffer* b, int32_t flags) {
  VMFrame* f = g_VMFrame;
  if (f) {
    Debug_WriteU64(b, Address(f->bytecode));
    Debug_WriteU32(b, static_cast<uint32_t>(f->currentOffset));
    if (g_ScriptObjectMode) {
      WriteValueOf(b, f->self);
      WriteValueOf(b, f->other);
    } else {
      WriteSelfOrOther(b, f->self);
      WriteSelfOrOther(b, f->other);
    }
    Debug_WriteObjectVariables(b, f->locals, (flags & 16) != 0);
    // The word written next tells the reader whether an instance follows; it is 0 when self is
    // missing or is not an instance, even if it was asked for.
    const bool self = (flags & 32) && f->self && f->self->m_objectKind == 1;
    Debug_WriteU32(b, self ? 1 : 0);
    if (self) Debug_WriteInstance(b, static_cast<CInstance*>(f->self));
    Debug_WriteVMCallStack(b, (flags & 64) != 0);
  } else {
    // With no frame this one word replaces the whole frame part, and the globals follow directly.
    Debug_WriteU64(b, ~uint64_t(0));
  }
  Debug_WriteGlobals(b, (flags & 8) != 0);
  Debug_WriteCapturedText(b);
  Debug_WriteDSCounts(b);
  Debug_WriteRoomInstances(b, (flags & 1) != 0);
  if (flags & 2) {
    Debug_WriteU32(b, 38);
    GR_State_DebugWrite(b);
    Debug_WriteU32(b, Draw_GetColour());
    // Scales alpha to a byte and rounds to nearest: 0.5 gives 127.5, plus 0.5 is 128.
    Debug_WriteU32(b, static_cast<uint32_t>(Draw_GetAlpha() * 255.0f + 0.5f));
    Debug_WriteU32(b, 0);
  } else {
    Debug_WriteU32(b, 0);
  }
  Debug_WriteSurfaces(b, (flags & 4) != 0);
  Debug_WriteLastError(b);
}

namespace {

void WriteCodes(IBuffer* b) {
  Debug_WriteU32(b, 0x434F4445);
  CPatch count(b);
  uint32_t n = 0;
  for (CCode* c = Code_GetListHead(); c; c = c->m_next, ++n) {
    Debug_WriteU32(b, static_cast<uint32_t>(c->m_codeIndex));
    Debug_WriteString(b, c->m_name);
  }
  count.Write(n);
  g_DebugConsole->Output("%d code buffers added (%d)\n", static_cast<int>(n), b->Position());
}

// Answers 0 for missing code as well as for code without bytecode, so callers can write the result
// without a test.
uint64_t Bytecode(const CCode* c) { return c && c->m_bytecode ? Address(c->m_bytecode->m_code) : 0; }

void WriteObjects(IBuffer* b) {
  Debug_WriteU32(b, 0x4F424A5F);
  CPatch count(b);
  uint32_t n = 0;
  for (int32_t i = 0; i < Object_GetCount(); ++i) {
    const CObjectDef* def = Object_Get(i);
    // Empty slots are skipped, which is why each object carries its index and the count is patched
    // in at the end.
    if (!def) continue;
    Debug_WriteU32(b, static_cast<uint32_t>(i));
    Debug_WriteU32(b, def->flags);
    Debug_WriteU32(b, static_cast<uint32_t>(def->spriteIndex));
    Debug_WriteU32(b, static_cast<uint32_t>(def->maskIndex));
    Debug_WriteU32(b, static_cast<uint32_t>(def->depth));
    Debug_WriteU32(b, static_cast<uint32_t>(def->parentIndex));
    Debug_WriteString(b, def->name);
    // Each of the 15 types writes a count even when it has no events, because the reader knows the
    // type only by its place.
    for (int32_t type = 0; type < 15; ++type) {
      CPatch events(b);
      uint32_t e = 0;
      for (int32_t sub = 0; sub < 256; ++sub) {
        const CObjectEvent* event = ObjectDef_GetOwnEvent(def, type, sub);
        if (!event || !event->m_code) continue;
        Debug_WriteU32(b, static_cast<uint32_t>(sub));
        Debug_WriteU32(b, static_cast<uint32_t>(event->m_code->m_codeIndex));
        Debug_WriteU64(b, Bytecode(event->m_code));
        Debug_WriteString(b, event->m_code->m_name);
        ++e;
      }
      events.Write(e);
    }
    ++n;
  }
  count.Write(n);
}

void WriteScripts(IBuffer* b) {
  Debug_WriteU32(b, 0x53435254);
  CPatch count(b);
  uint32_t n = 0;
  // Every slot is written, empty ones too, so a script's place in the list is its index.
  for (int32_t i = 0; i < Script_Count(); ++i, ++n) {
    const CScript* script = Script_Get(i);
    const CCode* code = script ? script->GetCode() : nullptr;
    if (!code) {
      Debug_WriteU32(b, 0xFFFFFFFFu);
    } else {
      // Clearing the top bit keeps a code index from ever equalling the all-ones marker for a
      // script without code.
      Debug_WriteU32(b, static_cast<uint32_t>(code->m_codeIndex) & 0x7FFFFFFFu);
      Debug_WriteU64(b, Bytecode(code));
      // The second address is m_callForm bytes past the start: 0x1000 with a form of 32 gives
      // 0x1020. Without bytecode both addresses are 0.
      Debug_WriteU64(b, Bytecode(code) + static_cast<uint64_t>(code->m_bytecode ? code->m_callForm : 0));
    }
    Debug_WriteString(b, script ? script->m_name : nullptr);
  }
  count.Write(n);
}

void WriteFunctions(IBuffer* b) {
  Debug_WriteU32(b, 0x46554E43);
  Debug_WriteU32(b, static_cast<uint32_t>(g_BuiltinFunctions.count));
  for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i) Debug_WriteString(b, g_BuiltinFunctions.records[i].name);
  CPatch count(b);
  uint32_t n = 0;
  for (int32_t i = 0; i < Script_Count(); ++i) {
    const CScript* script = Script_Get(i);
    if (!script || !script->m_name) continue;
    // Scripts without a name are skipped, so the id is sent with each: slot 7 goes out as 100007.
    // MomentCode takes the same 100000 off again.
    Debug_WriteS32(b, i + 100000);
    Debug_WriteString(b, script->m_name);
    ++n;
  }
  count.Write(n);
}

void WriteRooms(IBuffer* b) {
  Debug_WriteU32(b, 0x43434F44);
  Debug_WriteU32(b, static_cast<uint32_t>(Room_Count()));
  int32_t named = 0;  // the debug file names instance codes over all rooms in order
  for (int32_t i = 0; i < Room_Count(); ++i) {
    const CRoomDef* room = Room_Get(i);
    Debug_WriteString(b, room ? room->name : nullptr);
    const CCode* code = room ? room->creationCode : nullptr;
    // A room without creation code sends all ones and no address, whereas a moment in
    // WriteTimeLines always sends an address, 0 if need be.
    Debug_WriteU32(b, code ? static_cast<uint32_t>(code->m_codeIndex) : 0xFFFFFFFFu);
    if (code) Debug_WriteU64(b, Bytecode(code));
    CPatch count(b);
    uint32_t n = 0;
    for (int32_t k = 0; room && k < room->instanceRecords.count; ++k) {
      const uint8_t* record = room->instanceRecords.records[k];
      const CCode* creation = Code_GetEntry(RoomRecord_I32(record, ROOM_INST_CODE));
      if (!creation) continue;
      Debug_WriteU32(b, static_cast<uint32_t>(creation->m_codeIndex));
      Debug_WriteU64(b, Bytecode(creation));
      // The counter moves only for records that have creation code and is not reset between rooms.
      // Advancing it for a skipped record would shift every later name.
      Debug_WriteString(b, DebugInfo_GetInstanceCodeName(named++));
      Debug_WriteU32(b, static_cast<uint32_t>(RoomRecord_I32(record, ROOM_INST_ID)));
      ++n;
    }
    count.Write(n);
  }
}

// A moment's code: its event record's entry, or the script's for a moment
// a script added.
const CCode* MomentCode(TimeLineCode moment) {
  if (!TimeLineCode_IsScript(moment)) {
    const CObjectEvent* event = TimeLineCode_Event(moment);
    return event ? event->m_code : nullptr;
  }
  const CScript* script = Script_Get(TimeLineCode_ScriptId(moment) - 100000);
  return script ? script->GetCode() : nullptr;
}

void WriteTimeLines(IBuffer* b) {
  Debug_WriteU32(b, 0x544D4C4E);
  Debug_WriteU32(b, static_cast<uint32_t>(TimeLine_Count()));
  for (int32_t i = 0; i < TimeLine_Count(); ++i) {
    const CTimeLine* timeLine = TimeLine_Get(i);
    Debug_WriteString(b, timeLine ? TimeLine_GetName(i) : nullptr);
    // A missing time line gets 0 moments, which also keeps the loop below from using the null
    // pointer.
    const int32_t moments = timeLine ? timeLine->GetMomentCount() : 0;
    Debug_WriteU32(b, static_cast<uint32_t>(moments));
    for (int32_t m = 0; m < moments; ++m) {
      const CCode* code = MomentCode(timeLine->GetMomentEvent(m));
      Debug_WriteU32(b, static_cast<uint32_t>(timeLine->GetMomentTime(m)));
      Debug_WriteU32(b, code ? static_cast<uint32_t>(code->m_codeIndex) : 0xFFFFFFFFu);
      Debug_WriteU64(b, Bytecode(code));
    }
  }
}

}  // namespace

// The header words come first, then the sections in a fixed order, each opening with its own
// constant; the reply is sent once, after the last section.
void Debug_SendGameInfo(qzSocket* client, IBuffer* reply) {
  Debug_BeginReply(reply, 2);
  Debug_WriteU32(reply, 0x5645525F);
  Debug_WriteU32(reply, 15);
  Debug_WriteU32(reply, static_cast<uint32_t>(OS_GetType()));
  WriteCodes(reply);
  WriteObjects(reply);
  WriteScripts(reply);
  WriteFunctions(reply);
  WriteRooms(reply);
  WriteTimeLines(reply);
  Debug_SendReply(client, reply);
}
