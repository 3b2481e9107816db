// Shader assets from a writer-made SHDR chunk: records and their indices,
// device shaders built from GLSL with uniforms and samplers found by name,
// error texts raised each time a shader is selected, uniform writes with
// their element checks reaching the device once per draw, input layouts,
// the built-in uniforms, the shader builtins with texture handles, and new
// programs put in place while the game runs.
#include "Common/ErrorText.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Shader/Shader_Functions.h"
#include "Files/Shader/Shader_Replace.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "GC/GCTestFixture.h"
#include "GraphicsTest.h"

namespace {
// The tests look these declarations up by name. u_weights is an array for the element checks,
// _u_light is there to be found without its underscore, and qz_FlipY must stay hidden. The test
// that replaces the program cuts and inserts text at the exact u_weights and u_flags lines, so a
// change to either line has to be made there too.
const char* const kVertex =
    "#version 330 core\n"
    "uniform mat4 cv_Matrices[5];\n"
    "uniform vec4 u_colour;\n"
    "uniform float u_weights[3];\n"
    "uniform vec3 _u_light;\n"
    "uniform int u_flags;\n"
    "uniform float qz_FlipY;\n"
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0); }\n";
// The two samplers take stages 0 and 1, which the sampler tests expect. The second is asked for as
// u_noise and found under its prefixed name.
const char* const kPixel =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "uniform sampler2D sampler__u_noise;\n"
    "uniform vec2 u_offsets[4];\n"
    "out vec4 out_Colour;\n"
    "void main() { out_Colour = vec4(1.0); }\n";

// JSON text of a string.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A raw line break is not allowed inside a JSON string, so it becomes the two characters
    // backslash and n. Other control characters are passed through as they are; the shader texts
    // here contain none.
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The collector the array arguments need, set up and torn down with the test.
struct CollectorScope : GCTest {
  // A fixture's SetUp and TearDown are normally run by GoogleTest. Here the collector fixture is a
  // plain member of another fixture, so its owner has to call Begin and End itself, once each.
  void Begin() { SetUp(); }
  void End() { TearDown(); }
  // GoogleTest leaves TestBody pure virtual, so without this empty body the struct could not be a
  // member.
  void TestBody() override {}
};

// Each test starts with four shader records loaded from a packed file, of which the first builds
// and the other three fail in different ways. Tests reach them either through the C++ functions
// or, with Eval, through the builtins as a script would call them.
class ShaderTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_collector.Begin();
    // The function table is emptied before the shader builtins are registered, so Eval finds them
    // in a table that holds nothing left over from elsewhere.
    Function_Free();
    InitShaderFunctions();
    // The null entry takes no index, which gives shd_main 0, shd_broken 1, shd_empty 2 and shd_bad
    // 3. The broken shader's text contains %s, %n and %d so that any use of it as a format string
    // would show. Its entry has no pixel text, and its vertex text is expected back as the error.
    const std::string json = std::string(R"({"chunks": [{"tag": "SHDR", "shaders": [)") +
                             R"({"name": "shd_main", "kind": 1, "attributes": ["in_POSITION0", "in_COLOR0"], "vertex": )" +
                             Quoted(kVertex) + R"(, "pixel": )" + Quoted(kPixel) + R"(}, null,)" +
                             R"({"name": "shd_broken", "vertex": "%s%n line 3: oops %d"},)" +
                             R"({"name": "shd_empty"},)" +
                             R"({"name": "shd_bad", "vertex": "#error no", "pixel": "void main() {}",)" +
                             R"( "extension": {"version": 2, "words": [1, 2, 3, 4]}}]}]})";
    // The bytes are kept in a member, so they outlive the records, which TearDown frees before the
    // fixture is destroyed.
    m_file = PackFile(json);
    LoadGraphicsChunks(m_file);
    m_main = Shader_Get(0);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use m_main
    // without checking it again.
    ASSERT_NE(m_main, nullptr);
    // Building the shaders has already made device calls. With the log cleared, the counts in a
    // test cover that test's own work.
    device().ClearLog();
  }
  // The order is the reverse of SetUp: the shaders go while the device still exists, and the
  // collector is shut down last.
  void TearDown() override {
    Shader_FreeAll();
    Function_Free();
    GraphicsTest::TearDown();
    m_collector.End();
  }

  // Looked up anew at each call through the record's index, which stays the same when a new
  // program is put in. The shader must have been built, as the index is -1 otherwise.
  DeviceShader* MainDevice() { return DeviceShader_Get(m_main->deviceShader); }
  // The bytes of a uniform in the shader's CPU copy.
  template <typename T>
  T Value(const char* name, int index = 0) {
    // The name has to exist in the shader, because a lookup that fails gives -1, which is no place
    // in the table. The index counts elements of T: with float, element 16 of the matrices is 64
    // bytes in, the first number of the second matrix.
    const DeviceShaderUniform& u = MainDevice()->uniforms[Shader_GetUniform(m_main, name)];
    T v;
    std::memcpy(&v, u.address + index * sizeof(T), sizeof(T));
    return v;
  }
  // Turns the outcome of a builtin call into text that can be compared in one line: a number, a
  // string, an empty text for any other result, or the message after "error: ". Reals are cut to
  // whole numbers, so 0.25 would read as "0"; a test that needs the fraction calls Debug_Evaluate
  // itself.
  static std::string Eval(const std::string& call) {
    RValue result = RValue_MakeUnset();
    std::string error;
    bool ok = Debug_Evaluate(call, &result, &error);
    std::string text;
    if (ok && RValue_Kind(&result) == RVK_REAL) text = std::to_string(static_cast<int64_t>(result.real));
    if (ok && RValue_Kind(&result) == RVK_STRING) text = result.str->text;
    // The text has been copied by now, so the string may lose its last reference here.
    RValue_Release(&result);
    return ok ? text : "error: " + error;
  }

  CollectorScope m_collector;
  std::vector<uint8_t> m_file;
  Shader* m_main = nullptr;
};

TEST_F(ShaderTest, EntriesBecomeRecordsAndANullEntryTakesNoIndex) {
  // The chunk lists five entries and one of them is null. Index 4 is therefore already past the
  // end and gives the placeholder name.
  EXPECT_EQ(Shader_Count(), 4);
  EXPECT_STREQ(Shader_GetName(0), "shd_main");
  EXPECT_STREQ(Shader_GetName(1), "shd_broken");
  EXPECT_STREQ(Shader_GetName(4), "<undefined>");
  EXPECT_EQ(Shader_FindByName("shd_empty"), 2);
  EXPECT_EQ(Shader_FindByName("SHD_MAIN"), -1);
  EXPECT_EQ(m_main->kind, 1);
  ASSERT_EQ(m_main->attributeCount, 2);
  EXPECT_STREQ(m_main->attributes[1], "in_COLOR0");
  EXPECT_EQ(Shader_Get(3)->extensionWords[2], 3);
  EXPECT_EQ(Eval("shader_get_name(1)"), "shd_broken");
  EXPECT_EQ(Eval("shader_get_name(9)"), "error: Illegal shader index 9");
  EXPECT_EQ(Eval("shader_is_compiled(0)"), "1");
  EXPECT_EQ(Eval("shader_is_compiled(1)"), "0");
}

TEST_F(ShaderTest, AShaderThatCannotBeBuiltKeepsItsReason) {
  // The three failures have three kinds of text: the one carried by the chunk, a general one for
  // an entry without any source, and one naming the stage when the device refuses the source.
  EXPECT_STREQ(Shader_Get(1)->errorText, "%s%n line 3: oops %d");
  EXPECT_EQ(Shader_Get(1)->errorStage, 0);
  EXPECT_STREQ(Shader_Get(2)->errorText, "Invalid shader");
  EXPECT_NE(m_console.text.find("Invalid shader (is it marked as incompatible type for this target?) \"shd_empty\":\n"),
            std::string::npos)
      << m_console.text;
  EXPECT_STREQ(Shader_Get(3)->errorText, "Vertex shader not compatible with this device");
  EXPECT_EQ(Shader_Get(3)->deviceShader, -1);
}

TEST_F(ShaderTest, AFailedShaderReportsItsTextLiterallyEachTimeItIsSelected) {
  Shader* broken = Shader_Get(1);
  // The second round shows that the error is raised at every selection, not just the first.
  // Selecting null in between makes the second one a real change of shader.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Test_ErrorText([&] {
                Shader_SetPending(broken);
                Shader_ApplyPending();
              }),
              "%s%n line 3: oops %d");
    Shader_SetPending(nullptr);
    Shader_ApplyPending();
  }
  int32_t stage = -1;
  // The report is still there after the shader was deselected. Stage starts at -1, so the 0 proves
  // that the call wrote it.
  EXPECT_EQ(Shader_GetReportedError(&stage), broken);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(Eval("shader_set(1)"), "error: %s%n line 3: oops %d");
}

TEST_F(ShaderTest, UniformsAndSamplersAreFoundByNameOrTheirPrefixedNames) {
  ASSERT_GE(m_main->deviceShader, 0);
  EXPECT_GE(Shader_GetUniform(m_main, "u_colour"), 0);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_light"), Shader_GetUniform(m_main, "_u_light"));
  // Needed next to the comparison above, which would also hold if both lookups had failed with -1.
  EXPECT_GE(Shader_GetUniform(m_main, "u_light"), 0);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_missing"), -1);
  EXPECT_EQ(Shader_GetUniform(m_main, "qz_FlipY"), -1) << "the device's own";
  EXPECT_EQ(Shader_GetUniform(nullptr, "u_colour"), -1);
  EXPECT_EQ(Shader_GetSamplerIndex(m_main, "cv_BaseTexture"), 0);
  EXPECT_EQ(Shader_GetSamplerIndex(m_main, "u_noise"), 1);
  EXPECT_EQ(Shader_GetSamplerIndex(m_main, "u_colour"), -1);
  EXPECT_EQ(m_main->baseTextureSlot, 0);
  EXPECT_GE(m_main->matricesUniform, 0);
  // Neither source declares a uniform for the light colours, and a built-in uniform that is absent
  // is recorded as -1.
  EXPECT_EQ(m_main->lightsColourUniform, -1);
  // The handle is a position in the uniform table, so the expected text is taken from the C++
  // lookup instead of a fixed number.
  EXPECT_EQ(Eval("shader_get_uniform(0, \"u_flags\")"), std::to_string(Shader_GetUniform(m_main, "u_flags")));
  EXPECT_EQ(Eval("shader_get_sampler_index(0, \"u_noise\")"), "1");
  EXPECT_EQ(Eval("shader_get_uniform(7, \"u_flags\")"), "error: Illegal shader handle");
  // The sampler stages are values of the pair's uniform block.
  DeviceShader* d = MainDevice();
  ASSERT_EQ(d->inputCount, 3);
  EXPECT_EQ(d->inputs[2].kind, 4);
  EXPECT_EQ(d->inputs[1].kind, 2);
}

TEST_F(ShaderTest, WritesKeepWithinTheUniformAndCountWholeElements) {
  // The uniform functions write to the current shader and take no shader argument. Setting the
  // pending shader is not enough; it becomes current when it is applied.
  Shader_SetPending(m_main);
  Shader_ApplyPending();
  const int32_t colour = Shader_GetUniform(m_main, "u_colour");
  const double four[4] = {1, 2, 3, 4};
  ASSERT_TRUE(Shader_SetUniformF(colour, 4, four));
  const double two[2] = {7, 8};
  // A write shorter than the vec4 is allowed and replaces the leading components: 1, 2, 3, 4
  // becomes 7, 8, 3, 4.
  ASSERT_TRUE(Shader_SetUniformF(colour, 2, two));
  EXPECT_EQ(Value<float>("u_colour", 0), 7.0f);
  EXPECT_EQ(Value<float>("u_colour", 1), 8.0f);
  EXPECT_EQ(Value<float>("u_colour", 2), 3.0f) << "the other components stay";

  const int32_t weights = Shader_GetUniform(m_main, "u_weights");
  const float three[3] = {0.5f, 1.5f, 2.5f};
  ASSERT_TRUE(Shader_SetUniformFArray(weights, 3, three));
  EXPECT_EQ(Value<float>("u_weights", 2), 2.5f);
  m_console.text.clear();
  const float many[4] = {9, 9, 9, 9};
  // Four elements do not fit into float[3]. The write is refused as a whole instead of being cut
  // to three, so the first element keeps its 0.5.
  Shader_SetUniformFArray(weights, 4, many);
  EXPECT_EQ(m_console.text, "Trying to set too much data for shader uniform u_weights...\n");
  EXPECT_EQ(Value<float>("u_weights", 0), 0.5f) << "nothing written";
  m_console.text.clear();
  Shader_SetUniformFArray(weights, 0, many);
  EXPECT_EQ(m_console.text, "Trying to set too little data for shader uniform u_weights...\n");

  // The fraction is dropped toward zero, giving -3; rounding down would give -4.
  const double flags[1] = {-3.9};
  Shader_SetUniformI(Shader_GetUniform(m_main, "u_flags"), 1, flags);
  EXPECT_EQ(Value<int32_t>("u_flags"), -3);
  // A handle of -1 is what a failed lookup returns, so writing to a uniform the shader lacks is
  // refused quietly, as is a handle past the end of the table.
  EXPECT_FALSE(Shader_SetUniformF(-1, 1, two));
  EXPECT_FALSE(Shader_SetUniformF(999, 1, two));
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
  EXPECT_FALSE(Shader_SetUniformF(colour, 1, two)) << "no shader is current";
}

TEST_F(ShaderTest, TheValuesReachTheDeviceOnceAtTheNextDraw) {
  Shader_SetPending(m_main);
  Shader_ApplyPending();
  // Cleared after the selection, so that whatever the switch itself sends does not count as an
  // upload.
  device().ClearLog();
  const int32_t colour = Shader_GetUniform(m_main, "u_colour");
  const double values[4] = {0.25, 0.5, 0.75, 1};
  // These writes stop at the CPU copy. However many there are, the next draw sends the block a
  // single time.
  for (int i = 0; i < 3; ++i) Shader_SetUniformF(colour, 4, values);
  EXPECT_TRUE(device().CallsOf(GPU_CALL_SHADER_UNIFORMS).empty());
  WriteQuad(nullptr, 0, 0, 4);
  GR_Batch_Flush();
  ASSERT_EQ(device().CallsOf(GPU_CALL_SHADER_UNIFORMS).size(), 1u);
  DeviceShader* d = MainDevice();
  const std::vector<uint8_t>* block = device().UniformBlock(d->vertexShader, d->pixelShader);
  ASSERT_NE(block, nullptr);
  // The offset is the uniform's place in the block sent to the device, whereas the address used by
  // Value points into the CPU copy.
  const DeviceShaderUniform& u = d->uniforms[colour];
  float sent[4];
  std::memcpy(sent, block->data() + u.offset, sizeof sent);
  EXPECT_EQ(sent[2], 0.75f);
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].vertexShader, d->vertexShader);
  // Nothing changed: the next draw sends nothing.
  WriteQuad(nullptr, 0, 0, 4);
  GR_Batch_Flush();
  EXPECT_EQ(device().CallsOf(GPU_CALL_SHADER_UNIFORMS).size(), 1u);
}

TEST_F(ShaderTest, TheBuiltInUniformsArriveWhenTheShaderBecomesCurrent) {
  Shader_SetPending(m_main);
  Shader_ApplyPending();
  // Five matrices of 16 floats, the size of the shader's cv_Matrices array and of the engine's
  // matrix block.
  float matrices[80];
  std::memcpy(matrices, MainDevice()->uniforms[m_main->matricesUniform].address, sizeof matrices);
  EXPECT_EQ(std::memcmp(matrices, GR_Matrix_GetBlock(), sizeof matrices), 0);
  float world[16];
  Matrix_Identity(world);
  // Element 12 is the x translation. The world matrix is the third in the block, so the value must
  // turn up at 2 * 16 + 12 = 44.
  world[12] = 5;
  GR_Matrix_Set(GR_MATRIX_WORLD, world);
  // There is no draw and no new selection since the matrix was set, so the change goes straight
  // into the current shader's CPU copy.
  std::memcpy(matrices, MainDevice()->uniforms[m_main->matricesUniform].address, sizeof matrices);
  EXPECT_EQ(matrices[2 * 16 + 12], 5.0f) << "matrix changes follow";
  EXPECT_EQ(std::memcmp(matrices, GR_Matrix_GetBlock(), sizeof matrices), 0);
}

TEST_F(ShaderTest, InputLayoutsAreMadeOncePerFormatAndAMismatchIsNotRetried) {
  DeviceShader* d = MainDevice();
  // Counting live objects shows that the second request for the same format creates nothing on the
  // device; equal handles alone would not prove it.
  const int32_t live = device().liveObjects;
  GPUHandle layout = DeviceShader_GetInputLayout(d, 24);
  ASSERT_NE(layout, 0u);
  EXPECT_EQ(DeviceShader_GetInputLayout(d, 24), layout);
  EXPECT_EQ(device().liveObjects, live + 1);
  EXPECT_EQ(device().layoutSemantics[layout], (std::vector<std::string>{"POSITION0", "COLOR0", "TEXCOORD0"}));
  m_console.text.clear();
  EXPECT_EQ(DeviceShader_GetInputLayout(d, 16), 0u) << "no texture coordinate to feed the shader";
  EXPECT_EQ(m_console.text,
            "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
  m_console.text.clear();
  EXPECT_EQ(DeviceShader_GetInputLayout(d, 16), 0u);
  EXPECT_EQ(m_console.text, "") << "a failed format is not tried again";
  // The failed format has its own place in the cache. That is how a later request can return 0
  // without asking the device, and without repeating the message at each draw.
  EXPECT_EQ(d->layoutCount, 2);
  // A format that feeds no input at all makes no layout and no message.
  EXPECT_EQ(DeviceShader_GetInputLayout(d, 20), 0u);
  EXPECT_EQ(m_console.text, "");
  EXPECT_EQ(d->layoutCount, 3);
}

TEST_F(ShaderTest, SelectionBuiltinsAndTheirMessages) {
  // Without a shader the answer is -1, and the same number given to shader_set deselects. Any
  // other index outside the table raises an error and leaves the current shader alone.
  EXPECT_EQ(Eval("shader_current()"), "-1");
  // shader_set returns no value, which Eval shows as an empty text, distinct from an error.
  EXPECT_EQ(Eval("shader_set(0)"), "");
  EXPECT_EQ(Eval("shader_current()"), "0");
  EXPECT_EQ(Shader_GetCurrent(), m_main);
  EXPECT_EQ(Eval("shader_set(12)"), "error: Illegal shader handle");
  EXPECT_EQ(Shader_GetCurrent(), m_main);
  EXPECT_EQ(Eval("shader_set(-1)"), "");
  EXPECT_EQ(Shader_GetCurrent(), nullptr);
  EXPECT_EQ(Eval("shaders_are_supported()"), "1");
  Eval("shader_set(0)");
  EXPECT_EQ(Eval("shader_reset()"), "");
  EXPECT_EQ(Shader_GetSelected(), nullptr);
}

// The layer drawing selects a layer's shader through the compiled code's
// entry, which reports an index outside the table as the builtin does.
TEST_F(ShaderTest, TheDirectEntryReportsAnIndexOutsideTheTable) {
  Shader_Set(0);
  // The call runs inside Test_ErrorText because the error is raised rather than returned; the
  // helper hands back its message.
  std::string message = Test_ErrorText([&] { Shader_Set(12); });
  EXPECT_EQ(message, "Illegal shader handle");
  EXPECT_EQ(Shader_GetSelected(), m_main) << "nothing changes";
  EXPECT_EQ(Shader_GetCurrent(), m_main);
  Shader_Set(-1);
  EXPECT_EQ(Shader_GetCurrent(), nullptr);
}

TEST_F(ShaderTest, ArrayBuiltinsCheckTheirArguments) {
  Eval("shader_set(0)");
  const std::string matrices = std::to_string(m_main->matricesUniform);
  // Both texts are left without the closing bracket, which is added where they are used.
  std::string twenty = "[", fifteen = "[";
  // The elements are 100 to 119. One matrix takes the first 16, so its last float is 115, and 116
  // to 119 are left over.
  for (int i = 0; i < 20; ++i) twenty += (i ? "," : "") + std::to_string(i + 100);
  for (int i = 0; i < 15; ++i) fifteen += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(Eval("shader_set_uniform_matrix_array(" + matrices + ", " + twenty + "])"), "");
  EXPECT_EQ(Value<float>("cv_Matrices", 15), 115.0f);
  // Float 16 begins the second matrix. It must still equal the engine's own value, which shows
  // that the surplus did not spill over.
  EXPECT_EQ(Value<float>("cv_Matrices", 16), GR_Matrix_GetBlock()[16]) << "the last four elements are ignored";
  // Fifteen numbers do not make one whole matrix, and unlike a surplus this is an error.
  EXPECT_EQ(Eval("shader_set_uniform_matrix_array(" + matrices + ", " + fifteen + "])"), "error: Illegal array count");
  EXPECT_EQ(Eval("shader_set_uniform_f_array(" + matrices + ", 3)"), "error: Illegal argument type");
  EXPECT_EQ(Eval("shader_set_uniform_i_array(" + matrices + ", [])"), "error: Illegal array count");
  const std::string weights = std::to_string(Shader_GetUniform(m_main, "u_weights"));
  EXPECT_EQ(Eval("shader_set_uniform_f_array(" + weights + ", [1, 2, 3])"), "");
  EXPECT_EQ(Value<float>("u_weights", 1), 2.0f);
  const std::string colour = std::to_string(Shader_GetUniform(m_main, "u_colour"));
  // Five values for a vec4 raise no error here: the fifth is ignored. The array functions differ,
  // as they refuse a count that is too large.
  EXPECT_EQ(Eval("shader_set_uniform_f(" + colour + ", 1, 2, 3, 4, 5)"), "");
  EXPECT_EQ(Value<float>("u_colour", 3), 4.0f) << "at most four values";
}

TEST_F(ShaderTest, TextureHandlesBindWhatTheyNameAndNothingElse) {
  const std::vector<uint32_t> pixels(4 * 2, 0xFF00FF00u);
  const int32_t id = GR_Texture_CreateFromBitmap(4, 2, pixels.data(), 4 * 2 * 4);
  TextureD3D* texture = GR_Texture_Get(id);
  TPageEntry entry = {0, 0, 4, 2, 0, 0, 4, 2, 4, 2, static_cast<int16_t>(id)};
  // Texture ids and page entries share one number space: ids count up from 0, entries from
  // TEXTURE_HANDLE_PAGE. Negative handles stand for no texture.
  const int64_t page = TextureHandle_FromEntry(&entry);
  EXPECT_EQ(page, TEXTURE_HANDLE_PAGE + TPage_IndexOf(&entry));
  const struct {
    int64_t handle;
    TextureD3D* bound;  // null: the stage is left unbound
    bool binds;
  } kCases[] = {
      {id, texture, true},
      {page, texture, true},
      {-1, nullptr, true},
      {-5, nullptr, true},                           // below the table: no texture either
      {GR_Texture_Count() + 5, nullptr, false},      // no texture and no entry
      {TEXTURE_HANDLE_PAGE + 999, nullptr, false},   // an entry that is not there
  };
  for (const auto& c : kCases) {
    // The stage is given another texture before each case. Otherwise a call that unbinds the stage
    // could not be told from one that is ignored.
    TextureD3D_SetStage(3, GR_Texture_Get(0), true);
    Eval("texture_set_stage(3, " + std::to_string(c.handle) + ")");
    EXPECT_EQ(TextureD3D_GetStage(3), c.binds ? c.bound : GR_Texture_Get(0)) << c.handle;
  }
  EXPECT_EQ(Eval("texture_get_texel_width(-1)"), "1");
  RValue result = RValue_MakeUnset();
  std::string error;
  // Evaluated directly because the results are fractions: the texture is 4 x 2, so a texel is 1 /
  // 4 wide and 1 / 2 high.
  ASSERT_TRUE(Debug_Evaluate("texture_get_texel_width(" + std::to_string(page) + ")", &result, &error));
  EXPECT_EQ(result.real, 0.25);
  ASSERT_TRUE(Debug_Evaluate("texture_get_texel_height(" + std::to_string(id) + ")", &result, &error));
  EXPECT_EQ(result.real, 0.5);
  RValue_Release(&result);
  // An entry whose page is no longer a texture names nothing.
  GR_Texture_Free(id);
  // The two ways to the freed texture differ: the page handle is now invalid, while the plain id
  // is reported as free.
  EXPECT_EQ(TextureHandle_Resolve(page).kind, TEXTURE_HANDLE_INVALID);
  EXPECT_EQ(TextureHandle_Resolve(id).kind, TEXTURE_HANDLE_FREE);
  EXPECT_EQ(TextureHandle_Resolve(-1).kind, TEXTURE_HANDLE_NONE);
  // Cut to 32 bits this handle would become 0 and pass for a texture id, so the range has to be
  // checked on the full 64 bits.
  EXPECT_EQ(TextureHandle_Resolve(int64_t{1} << 40).kind, TEXTURE_HANDLE_INVALID);
}
}  // namespace

// The edit drops u_weights and adds u_new: the uniforms both pairs have keep
// their handles and values, the others are found by name in the new table.
TEST_F(ShaderTest, ANewPairTakesThePlaceOfTheOldOneAndKeepsTheHandlesOfItsUniforms) {
  Shader_SetPending(m_main);
  Shader_ApplyPending();
  // Handles are taken before the replacement, as a running game would hold them, and have to keep
  // naming the same uniforms afterwards.
  const int32_t colour = Shader_GetUniform(m_main, "u_colour");
  const int32_t flags = Shader_GetUniform(m_main, "u_flags");
  const int32_t light = Shader_GetUniform(m_main, "u_light");
  const double red[4] = {1, 0, 0, 1}, three[1] = {3};
  ASSERT_TRUE(Shader_SetUniformF(colour, 4, red));
  ASSERT_TRUE(Shader_SetUniformI(flags, 1, three));
  const int32_t index = m_main->deviceShader;
  const GPUHandle oldVertex = MainDevice()->vertexShader;
  std::string vertex = kVertex;
  // The lengths 28 and 21 are those of the searched lines with their line breaks. If a line is no
  // longer in kVertex, find returns npos and replace throws.
  vertex.replace(vertex.find("uniform float u_weights[3];\n"), 28, "");
  vertex.replace(vertex.find("uniform int u_flags;\n"), 21, "uniform float u_new;\nuniform int u_flags;\n");
  ASSERT_TRUE(Shader_ReplaceSource(0, vertex.c_str(), kPixel));
  // The record keeps its device shader index while the program behind it changes, so other holders
  // of the index need no update.
  EXPECT_EQ(m_main->deviceShader, index) << "the same device shader";
  EXPECT_NE(MainDevice()->vertexShader, oldVertex);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_colour"), colour);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_flags"), flags);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_light"), light) << "one whose place the dropped uniform took";
  EXPECT_EQ(Value<float>("u_colour", 0), 1.0f) << "the value stays";
  EXPECT_EQ(Value<int32_t>("u_flags"), 3);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_weights"), -1);
  EXPECT_GE(Shader_GetUniform(m_main, "u_new"), 0);
  // The built-in uniforms are looked up again in the new table. With an outdated handle, matrix
  // updates would go to some other uniform.
  EXPECT_EQ(m_main->matricesUniform, Shader_GetUniform(m_main, "cv_Matrices"));
  EXPECT_EQ(Shader_GetSamplerIndex(m_main, "u_noise"), 1);
  WriteQuad(nullptr, 0, 0, 4);
  GR_Batch_Flush();
  ASSERT_FALSE(device().draws.empty());
  EXPECT_EQ(device().draws.back().vertexShader, MainDevice()->vertexShader) << "drawn with the new pair";
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
}

TEST_F(ShaderTest, APairThatDoesNotBuildLeavesTheOldProgramAndLogsTheCompilersText) {
  const GPUHandle oldVertex = MainDevice()->vertexShader;
  const int32_t colour = Shader_GetUniform(m_main, "u_colour");
  m_console.text.clear();
  // Both ways to fail are covered: a vertex source that does not compile, and a pair whose halves
  // are refused when they are joined. In either case the old program must still be in place, so it
  // can be given up only after the new pair has been built completely.
  EXPECT_FALSE(Shader_ReplaceSource(0, "#error no", kPixel));
  EXPECT_EQ(MainDevice()->vertexShader, oldVertex);
  EXPECT_EQ(Shader_GetUniform(m_main, "u_colour"), colour);
  EXPECT_EQ(m_console.text, "Shader shd_main does not build and keeps its program: the code asks for an error\n");
  EXPECT_FALSE(Shader_ReplaceSource(0, kVertex, "#nolink")) << "one that does not join";
  EXPECT_EQ(MainDevice()->vertexShader, oldVertex);
  m_console.text.clear();
  // An index past the four records and a missing source are both refused. The console is searched,
  // not compared, as it holds the messages of both calls.
  EXPECT_FALSE(Shader_ReplaceSource(7, kVertex, kPixel));
  EXPECT_FALSE(Shader_ReplaceSource(0, nullptr, kPixel));
  EXPECT_NE(m_console.text.find("no shader 7"), std::string::npos) << m_console.text;
}

TEST_F(ShaderTest, AShaderThatNeverBuiltLosesItsErrorOnceANewPairBuilds) {
  Shader* broken = Shader_Get(1);
  // There is no old program to take over from, so the replacement has to give the record a device
  // shader, look up its built-in uniforms and clear the stored error that selection would raise.
  ASSERT_EQ(broken->deviceShader, -1);
  ASSERT_TRUE(Shader_ReplaceSource(1, kVertex, kPixel));
  EXPECT_EQ(broken->errorText, nullptr);
  EXPECT_GE(broken->deviceShader, 0);
  EXPECT_GE(broken->matricesUniform, 0);
  Shader_SetPending(broken);
  Shader_ApplyPending();  // raises no more
  EXPECT_EQ(Shader_GetBaseTextureSlot(), 0);
  Shader_SetPending(nullptr);
  Shader_ApplyPending();
}
