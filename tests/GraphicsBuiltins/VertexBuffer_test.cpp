// Vertex buffers: the checked writers with their order warnings and
// refusals, the release-mode writers in call order, submission in whole
// primitives, freezing, creation from byte buffers and the byte buffers
// made from vertex buffers.
#include "Common/CaptureConsole.h"
#include "Files/Buffer/IBuffer.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Scripts build vertex buffers here, and the tests then look inside the VertexBuffer structs, the
// batch counters and the device's recorded draws. Data takes one path: a format is made, a buffer
// is begun with it, vertices are written, the buffer is ended, and only then may it be submitted,
// frozen or turned into bytes. Most of the arithmetic rests on the (position, colour) format,
// whose vertex is 12 bytes: two floats, then a 4-byte colour. Buffer indices are handed out from
// 0, which is why some calls name buffer 0 outright. Release mode is shared state, so tests that
// switch it on also switch it off.
class VertexBufferTest : public GraphicsBuiltinsTest {
 protected:
  // A format from element adds ("position", "colour", ...): its id.
  static std::string Format(std::initializer_list<const char*> elements) {
    // The begin and end calls bracket one format under construction, so the adds must fall between
    // them. Each element text carries its own argument list, such as "custom(2, 4)", and an empty
    // list gives a format without elements.
    Eval_Text("vertex_format_begin()");
    for (const char* e : elements) Eval_Text(std::string("vertex_format_add_") + e);
    // Cast to a whole number so that the id goes into later script text without decimals.
    return std::to_string(static_cast<int64_t>(Eval_Real("vertex_format_end()")));
  }
  // A (position, colour) buffer holding count vertices: index text.
  static std::string Filled(int count, const std::string& format) {
    const std::string vb = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer()")));
    Eval_Text("vertex_begin(" + vb + ", " + format + ")");
    for (int i = 0; i < count; ++i) {
      // The x of each vertex is its own number, so a test that copies vertices can tell which ones
      // it received.
      Eval_Text("vertex_position(" + vb + ", " + std::to_string(i) + ", 1)");
      Eval_Text("vertex_colour(" + vb + ", 255, 1)");
    }
    Eval_Text("vertex_end(" + vb + ")");
    return vb;
  }
  static const VertexBuffer* Buffer(const std::string& index) { return VertexBuffer_Get(std::stoi(index)); }
  template <typename T>
  static T At(const VertexBuffer* b, size_t offset) {
    // Copied with memcpy because the block is raw bytes and the offset need not suit T's
    // alignment. Nothing checks the offset, so it must lie inside the written data.
    T value;
    std::memcpy(&value, b->data + offset, sizeof value);
    return value;
  }
  // The vertex counts of the draws since the log was cleared.
  std::vector<uint32_t> DrawCounts() {
    // Submitted vertices may still wait in the batch, and without the flush their draws would not
    // be in the log yet. Clearing the log afterwards lets the next call count from nothing.
    GR_Batch_Flush();
    std::vector<uint32_t> counts;
    for (const GPUDrawRecord& d : device().draws) counts.push_back(d.count);
    device().ClearLog();
    return counts;
  }
};

// Elements land at their offsets whatever the order; each earlier element
// still unwritten is warned about.
TEST_F(VertexBufferTest, CheckedWritersFindTheirElement) {
  const std::string f = Format({"position()", "colour()"});
  const std::string vb = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer()")));
  Eval_Text("vertex_begin(" + vb + ", " + f + ")");
  // The colour comes before the position of the same vertex: the writer warns but still stores it
  // at its own offset. The vertex counts only once its last element is in, so the count stays 0
  // until the position arrives.
  EXPECT_EQ(Eval_Real("vertex_colour(" + vb + ", 255, 0.5)"), 0);
  EXPECT_NE(m_console.text.find("warning - vertex_colour - vertex buffer is being filled out of order"),
            std::string::npos);
  EXPECT_EQ(Buffer(vb)->vertexCount, 0);
  Eval_Text("vertex_position(" + vb + ", 3, 4)");
  EXPECT_EQ(Buffer(vb)->vertexCount, 1);
  EXPECT_EQ(At<float>(Buffer(vb), 0), 3.0f);
  // The colour follows the 8 bytes of position. 255 is full red in the lowest byte, and alpha 0.5
  // becomes 0x7F, since 127.5 is cut and not rounded up.
  EXPECT_EQ(At<uint32_t>(Buffer(vb), 8), 0x7F0000FFu);
  Eval_Text("vertex_position(" + vb + ", 5, 6)");
  // The second vertex already has its position and lacks its colour, so a further position is
  // refused instead of starting a third vertex.
  EXPECT_EQ(Eval_Error("vertex_position(" + vb + ", 5, 6)"),
            "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
  EXPECT_EQ(Eval_Error("vertex_normal(" + vb + ", 0, 0, 1)"),
            "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  EXPECT_EQ(Eval_Error("vertex_end(" + vb + ")"), "Must finish writing vertex before end.");
  // 4278255360 is 0xFF00FF00. vertex_argb fills the same colour element as vertex_colour, which
  // completes the second vertex and lets vertex_end succeed.
  Eval_Text("vertex_argb(" + vb + ", 4278255360)");
  EXPECT_EQ(Eval_Error("vertex_end(" + vb + ")"), "");
  EXPECT_EQ(Eval_Real("vertex_get_number(" + vb + ")"), 2);
}

TEST_F(VertexBufferTest, WritersByTypeFillRepeatedElementsInOrder) {
  // Both elements have the same type and use, so only their order tells them apart.
  const std::string f = Format({"custom(2, 4)", "custom(2, 4)"});
  const std::string vb = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer()")));
  Eval_Text("vertex_begin(" + vb + ", " + f + ")");
  Eval_Text("vertex_float2(" + vb + ", 1, 2)");
  Eval_Text("vertex_float2(" + vb + ", 3, 4)");
  EXPECT_EQ(Buffer(vb)->vertexCount, 1);
  // The first pair fills bytes 0 to 7 and the second bytes 8 to 15, so offset 12 holds the second
  // pair's last value.
  EXPECT_EQ(At<float>(Buffer(vb), 12), 4.0f);
  EXPECT_EQ(m_console.text.find("out of order"), std::string::npos);
}

TEST_F(VertexBufferTest, BuildingIsRefusedOutsideABegunUnfrozenBuffer) {
  const std::string f = Format({"position()", "colour()"});
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"vertex_position(99, 1, 2)", "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"vertex_position(0, 1)", "VERTEX BUILDER: Illegal argument count"},
      {"vertex_position(0, 1, 2)", "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
      {"vertex_begin(0, 12345)", "Illegal vertex format specified"},
      {"vertex_begin(99, 0)", "Illegal vertex buffer specified"},
      {"vertex_end(99)", "Illegal vertex buffer specified."},
      {"vertex_submit(0, 4, -1)", "vertex_submit: Must finish with vertex_end() before submitting."},
      {"vertex_submit(99, 4, -1)", "vertex_submit: Illegal vertex buffer specified."},
      {"vertex_freeze(99)", "vertex_freeze: Illegal vertex buffer specified."},
      {"vertex_get_number(99)", "vertex_get_number: specified vertex buffer doesn't exists"},
      {"vertex_get_buffer_size(99)", "Vertex Buffer index is out of range"},
      {"vertex_delete_buffer(99)", "vertex_delete_buffer: Invalid vertex buffer specified"},
      {"vertex_create_buffer(1)", "vertex_create_buffer: Illegal argument count"},
  };
  // The cases that name buffer 0 need it to exist without being begun, so it must be made before
  // the loop and get index 0.
  EXPECT_EQ(Eval_Real("vertex_create_buffer()"), 0);
  for (const auto& c : cases) EXPECT_EQ(Eval_Error(c.call), c.message) << c.call;
  // A format without elements has no stride and holds no vertices.
  EXPECT_EQ(Eval_Error("vertex_begin(0, " + Format({}) + ")"), "Illegal vertex format specified");
  // Once begun, the buffer is refused by vertex_freeze for a different reason: it has not been
  // ended.
  Eval_Text("vertex_begin(0, " + f + ")");
  EXPECT_EQ(Eval_Error("vertex_freeze(0)"), "vertex_freeze: must end the vertex builder first");
}

TEST_F(VertexBufferTest, SizesAndTheTable) {
  EXPECT_EQ(Eval_Real("vertex_create_buffer_ext(10)"), 0);
  // A request for 10 bytes still gets a block of 256.
  EXPECT_EQ(Eval_Real("vertex_get_buffer_size(0)"), 256);
  // Read as an unsigned 32-bit size, -5 would be 4,294,967,291 bytes.
  EXPECT_EQ(Eval_Real("vertex_create_buffer_ext(-5)"), -1) << "refused, not 4 GiB";
  // The refused request took no slot, so the next buffer gets index 1.
  EXPECT_EQ(Eval_Real("vertex_create_buffer()"), 1);
  EXPECT_EQ(Eval_Real("vertex_get_buffer_size(1)"), 32768);
  EXPECT_EQ(VertexBuffer_TableLength(), 32);
  // Indices 2 to 32 bring the total to 33 buffers, one more than the table's 32 slots, and the
  // table doubles.
  for (int i = 2; i < 33; ++i) Eval_Real("vertex_create_buffer_ext(0)");
  EXPECT_EQ(VertexBuffer_TableLength(), 64);
  Eval_Text("vertex_delete_buffer(1)");
  EXPECT_EQ(Eval_Real("vertex_create_buffer_ext(0)"), 1) << "the lowest empty slot";
}

// The block grows by half its size and one vertex at a vertex's first element.
TEST_F(VertexBufferTest, TheBlockGrowsByHalfAndAVertex) {
  const std::string f = Format({"position()", "colour()"});
  Eval_Text("vertex_create_buffer_ext(256)");
  Eval_Text("vertex_begin(0, " + f + ")");
  // 21 vertices take 252 of the 256 bytes. The 22nd would end at byte 264, so its position makes
  // the block grow.
  for (int i = 0; i < 22; ++i) {
    Eval_Text("vertex_position(0, 1, 2)");
    Eval_Text("vertex_colour(0, 255, 1)");
  }
  // The old 256, one 12-byte vertex and half of 256: 396 bytes.
  EXPECT_EQ(Buffer("0")->capacity, 256u + 12 + 128);
  EXPECT_EQ(Buffer("0")->used, 22u * 12);
}

TEST_F(VertexBufferTest, SubmissionsAreWholePrimitivesInChunks) {
  const std::string f = Format({"position()", "colour()"});
  const std::string vb = Filled(20000, f);
  // Two batch requests of 16,383 and 3,617 vertices.
  const int32_t requests = GR_Batch_GetStats().requests;
  // Type 4 is a triangle list. 16,383 is 5,461 times 3, so the split between the two requests
  // falls between triangles and cuts none.
  Eval_Text("vertex_submit(" + vb + ", 4, -1)");
  EXPECT_EQ(GR_Batch_GetStats().requests - requests, 2);
  // The draws are summed, so the check does not depend on how the batch divides the vertices among
  // them.
  uint32_t drawn = 0;
  for (uint32_t count : DrawCounts()) drawn += count;
  EXPECT_EQ(drawn, 20000u);
  Eval_Text("vertex_submit(" + vb + ", 5, -1)");
  EXPECT_EQ(DrawCounts(), (std::vector<uint32_t>{})) << "a strip that does not fit is not drawn";
  const std::string small = Filled(9, f);
  Eval_Text("vertex_submit(" + small + ", 6, -1)");
  // A fan of 9 vertices is 7 triangles, drawn as a list of 7 x 3 = 21 vertices.
  EXPECT_EQ(DrawCounts(), (std::vector<uint32_t>{21}));
  EXPECT_EQ(Eval_Error("vertex_submit(" + small + ", 7, -1)"), "vertex_submit: Primitive type error.");
  // Without a user shader a format needs position and colour.
  const std::string bare = Format({"position()"});
  const std::string b = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer()")));
  Eval_Text("vertex_begin(" + b + ", " + bare + ")");
  // A format with position alone can be begun, written and ended; the refusal comes only at
  // submission.
  Eval_Text("vertex_position(" + b + ", 1, 1)");
  Eval_Text("vertex_end(" + b + ")");
  EXPECT_EQ(Eval_Error("vertex_submit(" + b + ", 1, -1)"),
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
            "and colour)");
}

TEST_F(VertexBufferTest, FrozenBuffersDrawFromTheDevice) {
  const std::string f = Format({"position()", "colour()"});
  const std::string vb = Filled(6, f);
  Eval_Text("vertex_freeze(" + vb + ")");
  const VertexBuffer* b = Buffer(vb);
  EXPECT_TRUE(b->frozen);
  // Freezing moves the vertices to the device and gives up the block in memory, so from here on
  // the buffer can be neither begun again nor written.
  EXPECT_EQ(b->data, nullptr);
  ASSERT_NE(b->device, nullptr);
  // Type 6, the fan, is accepted from an unfrozen buffer, where it is turned into a list, but not
  // from a frozen one.
  EXPECT_EQ(Eval_Error("vertex_submit(" + vb + ", 6, -1)"), "vertex_submit: Primitive type error.");
  EXPECT_EQ(Eval_Error("vertex_begin(" + vb + ", " + f + ")"), "Illegal vertex buffer specified");
  EXPECT_EQ(Eval_Error("vertex_position(" + vb + ", 1, 1)"), "VERTEX BUILDER: Illegal vertex buffer specified.");
  Eval_Text("vertex_submit(" + vb + ", 4, sprite_get_texture(0, 1))");
  ASSERT_EQ(device().draws.size(), 1u);
  // The draw uses the buffer's own device buffer, all 6 vertices in one call, with the sprite's
  // texture page bound.
  EXPECT_EQ(device().draws[0].buffer, b->device->buffer);
  EXPECT_EQ(device().draws[0].count, 6u);
  EXPECT_EQ(device().draws[0].textures[0], GR_Texture_Get(Three()->GetTPE(1)->texturePage)->device->texture);
  VertexBuffer_ReleaseDeviceBuffers();
  EXPECT_EQ(Buffer(vb)->device, nullptr);
  // Releasing the device buffers drops the pointer but leaves the vertex count as it was.
  EXPECT_EQ(Eval_Real("vertex_get_number(" + vb + ")"), 6);
}

// Release mode stores values in call order, and still refuses a buffer it
// cannot write (silently).
TEST_F(VertexBufferTest, ReleaseModeWritesInCallOrder) {
  const std::string f = Format({"position()", "colour()"});
  Eval_Text("vertex_create_buffer()");
  // Switched on only after the format and the buffer have been made with the checks active.
  SetReleaseMode(true);
  Eval_Text("vertex_begin(0, " + f + ")");
  Eval_Text("vertex_colour(0, 255, 1)");
  Eval_Text("vertex_position(0, 3, 4)");
  // The colour was written first, so it sits at offset 0 and the position at 4, the reverse of the
  // format's layout. The unchecked writers append and do not look up an element's offset.
  EXPECT_EQ(At<uint32_t>(Buffer("0"), 0), 0xFF0000FFu);
  EXPECT_EQ(At<float>(Buffer("0"), 4), 3.0f);
  EXPECT_EQ(Buffer("0")->vertexCount, 1);
  for (const char* refused : {"vertex_position(99, 1, 1)", "vertex_float4(1, 1, 2, 3, 4)", "vertex_submit(99, 4, -1)",
                              "vertex_submit(0, 9, -1)", "vertex_freeze(0)"}) {
    EXPECT_EQ(Eval_Error(refused), "") << refused;
  }
  EXPECT_FALSE(Buffer("0")->frozen) << "still being built";
  // More bytes than the vertex: the block makes room for the value.
  for (int i = 0; i < 4000; ++i) Eval_Text("vertex_float4(0, 1, 2, 3, 4)");
  EXPECT_GE(Buffer("0")->capacity, Buffer("0")->used);
  // Back to checked mode before the test ends; the same bad index that was silent above is
  // reported again.
  SetReleaseMode(false);
  EXPECT_EQ(Eval_Error("vertex_position(99, 1, 1)"), "VERTEX BUILDER: Illegal vertex buffer specified.");
}

// A script's vrs_release_mode: a true argument (0.5 and up) is release mode,
// whose grid reads and vertex writers skip their checks; below 0.5 the
// checks are back, the out-of-range read printed and the bad buffer refused.
TEST_F(VertexBufferTest, TheScriptsReleaseModeTurnsTheChecksOffAndFalseTurnsThemOn) {
  const std::string grid = std::to_string(static_cast<int>(Eval_Real("ds_grid_create(2, 2)")));
  // The expected modes alternate, so each call has to change the mode left by the one before. The
  // last case leaves the checks on.
  const struct {
    const char* call;
    bool checked;
  } cases[] = {{"vrs_release_mode(1)", false}, {"vrs_release_mode(0)", true},     {"vrs_release_mode(true)", false},
               {"vrs_release_mode(0.49)", true}, {"vrs_release_mode(0.5)", false}, {"vrs_release_mode(false)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_EQ(Eval_Error(c.call), "");
    CaptureConsole output;
    // The console is redirected only around the grid read and put back at once, since output is
    // local to this pass of the loop.
    tagIConsole* saved = Console_SetOutput(&output);
    // The out-of-range read gives undefined in both modes; only the printed line differs.
    EXPECT_EQ(Eval_Text("ds_grid_get(" + grid + ", 5, 5)"), "undefined");
    Console_SetOutput(saved);
    EXPECT_EQ(output.text, c.checked ? "Grid " + grid + ", index out of bounds reading [5,5] - size is [2,2]\n" : "");
    EXPECT_EQ(Eval_Error("vertex_position(99, 1, 1)"), c.checked ? "VERTEX BUILDER: Illegal vertex buffer specified." : "");
  }
}

TEST_F(VertexBufferTest, ByteBuffersBecomeVertexBuffers) {
  const std::string f = Format({"position()", "colour()"});
  const double bytes = Eval_Real("buffer_create(30, 1, 1)");
  const std::string bb = std::to_string(static_cast<int>(bytes));
  // Seven 4-byte numbers, 0 to 6, fill 28 bytes, so the number at byte offset n is n / 4.
  for (int i = 0; i < 7; ++i) Eval_Text("buffer_write(" + bb + ", 5, " + std::to_string(i) + ")");
  const std::string vb = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer_from_buffer(" + bb + ", " + f + ")")));
  EXPECT_EQ(Eval_Real("vertex_get_number(" + vb + ")"), 2) << "28 bytes: two whole vertices";
  EXPECT_EQ(Eval_Real("vertex_get_buffer_size(" + vb + ")"), 256);
  // The second vertex starts at byte 12, the fourth number, which is 3.
  EXPECT_EQ(At<uint32_t>(Buffer(vb), 12), 3u);
  // The last two arguments are a byte offset and a vertex count. One vertex from byte 4 begins
  // with the number 1, and its block is exactly 12 bytes, without the 256 minimum seen above.
  const std::string ext = std::to_string(static_cast<int>(
      Eval_Real("vertex_create_buffer_from_buffer_ext(" + bb + ", " + f + ", 4, 1)")));
  EXPECT_EQ(Eval_Real("vertex_get_buffer_size(" + ext + ")"), 12);
  EXPECT_EQ(At<uint32_t>(Buffer(ext), 0), 1u);
  // No vertices, a negative count, and one too large: 200,000,000 x 12 is 2.4 billion bytes, more
  // than a signed 32-bit size can hold.
  for (const char* count : {"0", "-3", "200000000"}) {
    EXPECT_EQ(Eval_Error("vertex_create_buffer_from_buffer_ext(" + bb + ", " + f + ", 0, " + count + ")"),
              "vertex_create_buffer_from_buffer_ext: could not create vertex buffer")
        << count;
  }
  EXPECT_EQ(Eval_Error("vertex_create_buffer_from_buffer(99, " + f + ")"),
            "vertex_create_buffer_from_buffer: specified buffer doesn't exists");
  EXPECT_EQ(Eval_Error("vertex_create_buffer_from_buffer(" + bb + ", 1)"),
            "vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
}

TEST_F(VertexBufferTest, VertexBuffersBecomeByteBuffers) {
  const std::string f = Format({"position()", "colour()"});
  const std::string vb = Filled(5, f);
  const std::string whole =
      std::to_string(static_cast<int>(Eval_Real("buffer_create_from_vertex_buffer(" + vb + ", 1, 1)")));
  EXPECT_EQ(Eval_Real("buffer_get_size(" + whole + ")"), 60);
  // Start 3 and count 10 in a buffer of 5 vertices leave vertices 3 and 4, or 24 bytes. The count
  // is cut without an error, while a start past the end is refused below.
  const std::string part =
      std::to_string(static_cast<int>(Eval_Real("buffer_create_from_vertex_buffer_ext(" + vb + ", 0, 1, 3, 10)")));
  EXPECT_EQ(Eval_Real("buffer_get_size(" + part + ")"), 24) << "cut to the two vertices left";
  // The first float copied is the x of vertex 3, which Filled set to 3.
  EXPECT_EQ(Eval_Real("buffer_peek(" + part + ", 0, 8)"), 3);
  const std::string into = std::to_string(static_cast<int>(Eval_Real("buffer_create(4, 1, 1)")));
  // Vertex 1 goes to byte 2 of a 4-byte buffer, so it ends at byte 14 and the buffer has to grow.
  Eval_Text("buffer_copy_from_vertex_buffer(" + vb + ", 1, 1, " + into + ", 2)");
  EXPECT_GE(Eval_Real("buffer_get_size(" + into + ")"), 14) << "a grow buffer grows";
  EXPECT_EQ(Eval_Real("buffer_peek(" + into + ", 2, 8)"), 1);
  // Start 5 is one past the last vertex, 4, and a count of 0 is refused instead of giving an empty
  // buffer.
  const struct {
    std::string call;
    const char* message;
  } cases[] = {
      {"buffer_create_from_vertex_buffer(99, 1, 1)", "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
      {"buffer_create_from_vertex_buffer(" + vb + ", 1, 0)", "buffer_create_from_vertex_buffer: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer_ext(" + vb + ", 1, 1, 5, 1)",
       "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
      {"buffer_create_from_vertex_buffer_ext(" + vb + ", 1, 1, 0, 0)",
       "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
      {"buffer_copy_from_vertex_buffer(99, 0, 1, 0, 0)", "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
      {"buffer_copy_from_vertex_buffer(" + vb + ", 0, 1, 99, 0)",
       "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval_Error(c.call), c.message) << c.call;
  // Frozen only after the other cases, which need its vertices still in memory.
  Eval_Text("vertex_freeze(" + vb + ")");
  EXPECT_EQ(Eval_Error("buffer_create_from_vertex_buffer(" + vb + ", 1, 1)"),
            "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.");
  // A buffer that was created but never begun holds no vertices to copy.
  const std::string empty = std::to_string(static_cast<int>(Eval_Real("vertex_create_buffer()")));
  EXPECT_EQ(Eval_Error("buffer_copy_from_vertex_buffer(" + empty + ", 0, 1, " + into + ", 0)"),
            "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.");
}

}  // namespace
