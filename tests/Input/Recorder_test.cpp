// Input recording and playback: the input file of -record and -playback
// (whole records of the step tables, checked with python3's struct), and
// the recorder (its header and frames, checked with python3's zlib), with
// the random generator's state and the end of a replay.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Builtins/ToolRunner.h"
#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Files/Base/Random.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/IO/IO_InputFile.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Input/InputFixture.h"
#include "Linux/Linux_Paths.h"

namespace {

class RecorderTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    char folder[] = "/tmp/qz_input_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    SetSavePrePend((m_folder + "/").c_str());
    Start(GameJson_Instance(kObjStep, kFirstId));
    debug.text.clear();  // the start's own lines (its memory report)
  }
  void TearDown() override {
    IO_InputFile_Close();
    SetSavePrePend("");
    [[maybe_unused]] int ignored = std::system(("rm -rf '" + m_folder + "'").c_str());
    InputTest::TearDown();
  }

  std::string Path(const std::string& name) const { return m_folder + "/" + name; }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Python(const std::string& program) const {
    std::ofstream(Path("check.py")) << program;
    return tool_test::RunTool("cd '" + m_folder + "' && python3 check.py");
  }

  // IO_Init with the command line's input file.
  void InitWithFile(const std::string& name, bool recording, bool playback) {
    IO_End();
    m_recordFile.Set(Path(name));
    m_recording.Set(recording);
    m_playback.Set(playback);
    IO_Init();
  }

  // The "type" of the system events the step's asynchronous pass performed.
  std::vector<std::string> SystemEventTypes() {
    std::vector<std::string> types;
    Handlers_SetHook("objStep_Other_75", [&](CInstance*, CInstance*) {
      RValue key = RValue_MakeUnset();
      RValue_CreateString(&key, "type");
      const CDS_Map* map = DSMap_Get(g_AsyncLoadMapId);
      const DSMapElement* e = map ? map->Find(&key) : nullptr;
      RValue_Release(&key);
      types.push_back(e && RValue_Kind(&e->value) == RVK_STRING ? RValue_GetCString(&e->value) : "?");
    });
    HandleAsyncEvents();
    return types;
  }

  // What the debug console took since the last call.
  std::string TakeDebug() {
    std::string text = debug.text;
    debug.text.clear();
    return text;
  }

  std::string m_folder;
  // InitWithFile's command line, put back for the tests that follow.
  ScopedSwitch<bool> m_recording{g_CommandLine.recording};
  ScopedSwitch<bool> m_playback{g_CommandLine.playback};
  ScopedSwitch<std::string> m_recordFile{g_CommandLine.recordFile};
};

TEST_F(RecorderTest, TheRecordFileHoldsOneWholeRecordPerStep) {
  SKIP_WITHOUT_TOOL("python3");
  InitWithFile("steps.bin", true, false);
  IO_UpdateStep();  // the run's first fold
  IO_OnKeyDown('A', 0, false);
  IO_OnChar('q');
  IO_OnMouseMove(-3, 77);
  IO_OnMouseButtonDown(2, -3, 77);
  m_input.cursorX = 1234;
  IO_UpdateStep();
  IO_UpdateStep();
  IO_InputFile_Close();
  ASSERT_EQ(Bytes("steps.bin").size(), 3u * IO_INPUT_RECORD_SIZE);
  const std::string fields = Python(
      "import struct\n"
      "d = open('steps.bin', 'rb').read()[5146:]\n"
      "print(struct.unpack_from('<i', d, 0)[0], struct.unpack_from('<i', d, 4)[0], struct.unpack_from('<ii', d, 4104),\n"
      "      d[4112 + 65], d[4624 + 65], struct.unpack_from('<i', d, 4920)[0], d[4960 + 1], d[5060 + 1],\n"
      "      struct.unpack_from('<iiii', d, 5130))\n");
  EXPECT_EQ(fields, "113 113 (65, 65) 1 1 2 1 1 (1234, 0, -3, 77)\n");
}

// An input file that does not open is told, for either use, and nothing is
// recorded or played. A recording run still takes the window's input; a
// playback run never does, file or no file.
TEST_F(RecorderTest, AnInputFileThatDoesNotOpenIsTold) {
  TakeDebug();
  InitWithFile("no/such/folder/steps.bin", true, false);
  EXPECT_FALSE(IO_InputFile_IsOpen());
  EXPECT_EQ(TakeDebug(), "Failed to open input file " + Path("no/such/folder/steps.bin") + " for recording\n");
  IO_UpdateStep();  // the run's first fold
  IO_OnKeyDown('Y', 0, false);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyDown('Y'));
  InitWithFile("absent.bin", false, true);
  EXPECT_FALSE(IO_InputFile_IsOpen());
  EXPECT_EQ(TakeDebug(), "Failed to open input file " + Path("absent.bin") + " for playback\n");
  IO_UpdateStep();
  IO_OnKeyDown('Z', 0, false);
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown('Z')) << "a playback run folds no window input in";
}

// Playback replaces the window's input: each step takes the next record,
// device 0's pointer follows it, and a record cut short counts as none.
TEST_F(RecorderTest, PlaybackReadsWholeRecordsInPlaceOfTheWindow) {
  constexpr int kB = 'B', kC = 'C';
  CIOStepTables record{};
  record.keyHeld[kB] = record.keyPressed[kB] = 1;
  record.mouseX = 40;
  record.mouseY = -8;
  std::string file;
  uint8_t bytes[IO_INPUT_RECORD_SIZE];
  IO_EncodeRecord(record, bytes);
  file.append(reinterpret_cast<char*>(bytes), sizeof bytes);
  record.keyPressed[kB] = 0;
  record.keyHeld[kC] = 1;
  IO_EncodeRecord(record, bytes);
  file.append(reinterpret_cast<char*>(bytes), sizeof bytes - 1);  // cut short
  std::ofstream(Path("play.bin"), std::ios::binary) << file;
  InitWithFile("play.bin", true, true);  // playback wins
  IO_OnKeyDown('Z', 0, false);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed('B'));
  EXPECT_FALSE(IO_KeyDown('Z')) << "the window's input is not folded in";
  EXPECT_EQ(IO_GetMouseX(), 40);
  EXPECT_EQ(IO_GetMouseY(), -8);
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown('C')) << "the cut record is not read";
  EXPECT_TRUE(IO_KeyDown('B')) << "the last record's keys stay held";
  EXPECT_FALSE(IO_KeyPressed('B'));
  EXPECT_EQ(Bytes("play.bin").size(), file.size()) << "nothing is written to a played file";
}

// A record's typed text is the file's to say: one with no ending 0 element
// still reads as no more than the 1,024 characters a text holds.
TEST_F(RecorderTest, APlayedTextWithoutItsEndHoldsAtMost1024Characters) {
  CIOStepTables record{};
  for (int32_t& element : record.text) element = 0x10000;  // four bytes each in UTF-8
  uint8_t bytes[IO_INPUT_RECORD_SIZE];
  IO_EncodeRecord(record, bytes);
  std::ofstream(Path("text.bin"), std::ios::binary).write(reinterpret_cast<char*>(bytes), sizeof bytes);
  InitWithFile("text.bin", false, true);
  IO_UpdateStep();
  const std::string text = IO_GetKeyboardString();
  EXPECT_EQ(text.size(), 4u * 1024);
  EXPECT_EQ(text.substr(0, 4), "\xF0\x90\x80\x80");
}

TEST_F(RecorderTest, ASavedRecordingInflatesToItsHeaderAndFrames) {
  SKIP_WITHOUT_TOOL("python3");
  Random_SetSeed(1234);
  Eval_Text("vpk_record_input_playback(5)");  // device 0 and the keyboard
  IO_OnKeyDown('K', 0, false);
  IO_OnMouseMove(11, 22);
  for (int i = 0; i < 3; ++i) IO_UpdateStep();
  EXPECT_EQ(IO_GetFramesDone(), 3);
  Eval_Text("vpk_save_input_playback(\"run.rec\")");
  const std::string check = Python(
      "import struct, zlib\n"
      "d = zlib.decompress(open('run.rec', 'rb').read())\n"
      "v, seed = struct.unpack_from('<iI', d, 0)\n"
      "count, flags = struct.unpack_from('<ii', d, 80)\n"
      "frame = 4 * (21 + 773)\n"
      "print(v, seed, count, flags, d[88:90], (len(d) - 90) // frame, (len(d) - 90) % frame)\n"
      "f = struct.unpack_from('<' + 'i' * (21 + 773), d, 90)\n"
      "print(f[0], f[1], f[21], f[22], f[21 + 2 + 3 * 75], f[21 + 2 + 3 * 75 + 2])\n");
  EXPECT_EQ(check, "20817 1234 3 5 b'\\x04\\x00' 3 0\n11 22 75 75 1 1\n");
}

// Playing back restores the frames and the random draws that followed the
// start of the recording, then posts the end of the replay once.
TEST_F(RecorderTest, PlaybackRestoresFramesAndRandomDrawsAndEndsOnce) {
  Random_SetSeed(99);
  Eval_Text("vpk_record_input_playback(1)");
  const double first = Random_Real(1.0), second = Random_Real(1.0);
  IO_OnMouseButtonDown(IO_BUTTON_RIGHT, 5, 6);
  IO_OnMouseMove(5, 6);
  IO_UpdateStep();
  IO_OnMouseButtonUp(IO_BUTTON_RIGHT, 5, 6);
  IO_OnMouseMove(70, 80);
  IO_UpdateStep();
  Eval_Text("vpk_save_input_playback(\"click.rec\")");
  IO_OnMouseMove(0, 0);
  IO_UpdateStep();
  Random_SetSeed(5);
  Eval_Text("vpk_input_playback(\"click.rec\")");
  EXPECT_EQ(TakeDebug(), "Found input playback of 2 frames \n");
  EXPECT_EQ(Random_Real(1.0), first);
  EXPECT_EQ(Random_Real(1.0), second);
  IO_UpdateStep();
  EXPECT_TRUE(IO_ButtonDown(IO_BUTTON_RIGHT, 0));
  EXPECT_TRUE(IO_ButtonPressed(IO_BUTTON_RIGHT, 0));
  EXPECT_EQ(IO_GetMouseX(), 5);
  IO_UpdateStep();
  EXPECT_TRUE(IO_ButtonReleased(IO_BUTTON_RIGHT, 0));
  EXPECT_EQ(IO_GetMouseY(), 80);
  EXPECT_TRUE(SystemEventTypes().empty());
  IO_UpdateStep();
  EXPECT_FALSE(IO_IsPlayingBack());
  EXPECT_EQ(TakeDebug(), "Ending playback as we have reached the end of the buffer 258\n");
  EXPECT_EQ(SystemEventTypes(), std::vector<std::string>{"ReplayPlaybackStopped"});
  IO_UpdateStep();
  EXPECT_TRUE(SystemEventTypes().empty()) << "once";
}

TEST_F(RecorderTest, FramesHoldTheDevicesTheFlagsName) {
  const struct {
    int32_t flags;
    size_t frameBytes;
  } kCases[] = {{4, 4 * 773}, {3, 4 * 210}, {1, 4 * 21}, {0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    IO_StartRecording(c.flags);
    IO_UpdateStep();
    IO_UpdateStep();
    IO_SaveRecording("flags.rec");
    const std::string packed = Bytes("flags.rec");
    std::vector<uint8_t> plain(90 + 2 * c.frameBytes + 16);
    uLongf size = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
    EXPECT_EQ(size, 90 + 2 * c.frameBytes);
  }
}

// A recording cut inside a frame ends at the last whole frame; a load that
// fails keeps no play buffer.
TEST_F(RecorderTest, ACutFrameEndsPlaybackAndAFailedLoadKeepsNothing) {
  IO_StartRecording(4);
  IO_UpdateStep();
  IO_UpdateStep();
  IO_SaveRecording("whole.rec");
  const std::string packed = Bytes("whole.rec");
  std::vector<uint8_t> plain(90 + 2 * 3092);
  uLongf size = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  std::vector<uint8_t> cut(plain.begin(), plain.end() - 100);
  uLongf cutSize = compressBound(cut.size());
  std::vector<uint8_t> cutPacked(cutSize);
  ASSERT_EQ(compress(cutPacked.data(), &cutSize, cut.data(), cut.size()), Z_OK);
  std::ofstream(Path("cut.rec"), std::ios::binary).write(reinterpret_cast<char*>(cutPacked.data()), cutSize);
  IO_LoadInputPlayback("cut.rec");
  IO_StartPlayback();
  TakeDebug();
  IO_UpdateStep();
  EXPECT_EQ(IO_GetFramesDone(), 1);
  IO_UpdateStep();
  EXPECT_FALSE(IO_IsPlayingBack()) << "the second frame is not all there";
  EXPECT_EQ(IO_GetFramesDone(), 1);
  SystemEventTypes();

  std::vector<uint8_t> other = plain;
  other[0] = 0x50;  // another version
  uLongf otherSize = compressBound(other.size());
  std::vector<uint8_t> otherPacked(otherSize);
  ASSERT_EQ(compress(otherPacked.data(), &otherSize, other.data(), other.size()), Z_OK);
  std::ofstream(Path("other.rec"), std::ios::binary).write(reinterpret_cast<char*>(otherPacked.data()), otherSize);
  TakeDebug();
  Eval_Text("vpk_input_playback(\"other.rec\")");
  EXPECT_EQ(TakeDebug(), "Version mismatch in input playback 20816 to 20817 \n");
  IO_UpdateStep();
  EXPECT_EQ(TakeDebug(), "Unable to find PlayBuffer, can't playback frame\n");
  std::ofstream(Path("broken.rec"), std::ios::binary) << "not zlib at all";
  Eval_Text("vpk_input_playback(\"broken.rec\")");
  EXPECT_EQ(TakeDebug(),
            "inflate failed with error:-3 incorrect header check\nUnable to decompress input playback\n"
            "Input already playing back\n");
}

// Playback ends once no more than 16 bytes are left, whatever a frame of
// the recording holds (a recording of no device and no keyboard has empty
// frames).
TEST_F(RecorderTest, PlaybackEndsWithSixteenBytesLeft) {
  IO_StartRecording(0);
  IO_SaveRecording("empty.rec");
  const std::string packed = Bytes("empty.rec");
  std::vector<uint8_t> plain(90 + 16);
  uLongf size = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  ASSERT_EQ(size, 90u);
  plain.resize(90 + 16, 0);
  uLongf tailSize = compressBound(plain.size());
  std::vector<uint8_t> tailPacked(tailSize);
  ASSERT_EQ(compress(tailPacked.data(), &tailSize, plain.data(), plain.size()), Z_OK);
  std::ofstream(Path("tail.rec"), std::ios::binary).write(reinterpret_cast<char*>(tailPacked.data()), tailSize);
  IO_LoadInputPlayback("tail.rec");
  IO_StartPlayback();
  TakeDebug();
  IO_UpdateStep();
  EXPECT_FALSE(IO_IsPlayingBack());
  EXPECT_EQ(IO_GetFramesDone(), 0);
  EXPECT_EQ(TakeDebug(), "Ending playback as we have reached the end of the buffer 106\n");
  EXPECT_EQ(SystemEventTypes(), std::vector<std::string>{"ReplayPlaybackStopped"});
}

TEST_F(RecorderTest, RecordingAndPlayingExcludeEachOther) {
  IO_RecordFrame();
  EXPECT_EQ(TakeDebug(), "Not recording, can't record frame\n");
  IO_StartRecording(4);
  IO_StartPlayback();
  EXPECT_EQ(TakeDebug(), "Input already recording, can't playback\n");
  IO_PlaybackFrame();
  EXPECT_EQ(TakeDebug(), "Recording, can't playback frame\n");
  IO_SaveRecording("a.rec");
  IO_StartRecording(4);
  EXPECT_EQ(TakeDebug(), "");
  EXPECT_TRUE(IO_IsRecording());
}

}  // namespace
