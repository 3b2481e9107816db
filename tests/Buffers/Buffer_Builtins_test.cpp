// The buffer table and builtins: ids and growth of the table, the
// argument checks and their messages, and the builtins that make buffers.
#include <cstring>

#include "BufferTestUtil.h"
#include "Files/Function/Function_Buffer.h"
#include "Values/ValuesTestUtil.h"

using namespace buffer_test;

namespace {

// Runs the buffer builtins by name and checks three things: the value a call gives back, the exact
// error text, and the table or buffer object behind the id. Call returns the result and ErrorOf
// the message, while BufferOf turns an id into the object, so state no builtin reports can be
// checked too. Literal ids such as 0 and 5 depend on a test starting with an empty table, where
// the first buffer gets id 0.
class BufferBuiltinsTest : public BufferTest {};

// A freed id is handed out again before the table grows. Id 0 is made, deleted and made again, the
// loop adds 1 to 31, and those 32 buffers just fill 32 slots. The next one gets id 32 and doubles
// the capacity to 64, with 33 in use.
TEST_F(BufferBuiltinsTest, IdsAreReusedAndTheTableDoubles) {
  EXPECT_EQ(Call("buffer_create", {8, BUFFER_KIND_FIXED, 1}).Real(), 0);
  Call("buffer_delete", {0});
  EXPECT_EQ(Call("buffer_exists", {0})->real, 0);
  EXPECT_EQ(Call("buffer_create", {8, BUFFER_KIND_FIXED, 1}).Real(), 0);
  for (int i = 1; i < 32; ++i) Call("buffer_create", {1, BUFFER_KIND_GROW, 1});
  EXPECT_EQ(Buffer_TableCapacity(), 32);
  EXPECT_EQ(Call("buffer_create", {1, BUFFER_KIND_GROW, 1}).Real(), 32);
  EXPECT_EQ(Buffer_TableCapacity(), 64);
  EXPECT_EQ(Buffer_CountUsed(), 33);
}

TEST_F(BufferBuiltinsTest, CreateChecksSizeAlignmentAndKind) {
  EXPECT_EQ(ErrorOf("buffer_create", {-1, 0, 1}), "buffer_create: Illegal size -1");
  // This size is positive and still 47 below the int32 maximum, so the upper limit lies under what
  // the type can hold.
  EXPECT_EQ(ErrorOf("buffer_create", {2147483600, 0, 1}), "buffer_create: Illegal size 2147483600");
  EXPECT_EQ(ErrorOf("buffer_create", {4, 0, 0}), "buffer_create: Illegal alignment size 0");
  EXPECT_EQ(ErrorOf("buffer_create", {4, 0, 1025}), "buffer_create: Illegal alignment size 1025");
  EXPECT_EQ(ErrorOf("buffer_create", {4, 7, 1}),
            "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
            "buffer_vbuffer");
  CollectedErrors quiet;
  EXPECT_EQ(Call("buffer_create", {4, 7, 1}).Real(), -1);
  EXPECT_EQ(Call("buffer_exists", {0})->real, 0) << "no slot was taken";
  // 1024 passes the check that refuses 1025, yet the buffer answers 512, so the alignment read
  // back may differ from the one asked for.
  double id = Call("buffer_create", {4, BUFFER_KIND_FAST, 1024}).Real();
  EXPECT_EQ(Call("buffer_get_alignment", {id}).Real(), 512);
  EXPECT_EQ(Call("buffer_get_type", {id}).Real(), BUFFER_KIND_FAST);
}

TEST_F(BufferBuiltinsTest, BadIdsAnswerTheirPresetAndReport) {
  Call("buffer_create", {4, 0, 1});
  EXPECT_EQ(ErrorOf("buffer_read", {99, BUFFER_U8}), "Illegal Buffer Index 99");
  EXPECT_EQ(ErrorOf("buffer_write", {5, BUFFER_U8, 1}), "Illegal Buffer Index 5");
  EXPECT_EQ(ErrorOf("buffer_delete", {5}), "") << "nothing to delete, nothing said";
  CollectedErrors quiet;
  // The preset depends on the builtin: 0 for a read, -1 for write, tell, seek and size, undefined
  // for a peek. A 0 from buffer_read may therefore also be a stored zero; the error tells them
  // apart.
  EXPECT_EQ(Call("buffer_read", {99, BUFFER_U8}).Real(), 0);
  EXPECT_EQ(Call("buffer_write", {99, BUFFER_U8, 1}).Real(), -1);
  EXPECT_EQ(Call("buffer_tell", {99}).Real(), -1);
  EXPECT_EQ(Call("buffer_seek", {99, 0, 0}).Real(), -1);
  EXPECT_EQ(Call("buffer_get_size", {99}).Real(), -1);
  EXPECT_TRUE(Call("buffer_peek", {99, 0, BUFFER_U8}).IsUndefined());
}

TEST_F(BufferBuiltinsTest, TypeAlignmentAndExistenceAskNoQuestions) {
  double id = Call("buffer_create", {4, BUFFER_KIND_WRAP, 8}).Real();
  Result exists = Call("buffer_exists", {id});
  EXPECT_EQ(exists.Kind(), RVK_BOOL);
  EXPECT_EQ(exists.Real(), 1);
  // The text "0" finds buffer 0 here, but buffer_get_type answers -1 for the same text. An int64 0
  // does work as an id for buffer_get_alignment.
  EXPECT_EQ(Call("buffer_exists", {"0"}).Real(), 1);
  EXPECT_EQ(ErrorOf("buffer_exists", {values_test::Undefined()}), "");
  EXPECT_EQ(Call("buffer_exists", {values_test::Undefined()}).Real(), 0);
  EXPECT_EQ(Call("buffer_get_type", {"0"}).Real(), -1);
  EXPECT_EQ(Call("buffer_get_alignment", {3}).Real(), -1);
  EXPECT_EQ(Call("buffer_get_alignment", {RValue_MakeInt64(0)}).Real(), 8);
  EXPECT_EQ(Call("buffer_sizeof", {BUFFER_F64}).Real(), 8);
  EXPECT_EQ(Call("buffer_sizeof", {BUFFER_STRING}).Real(), 0);
}

TEST_F(BufferBuiltinsTest, ReadingPastTheEndReportsAndGivesZero) {
  double id = Call("buffer_create", {2, BUFFER_KIND_FIXED, 1}).Real();
  Call("buffer_write", {id, BUFFER_U16, 0xFFFF});
  // The 16-bit write left the position at 2, the size of the buffer, so even one byte is too many.
  // Without the seek that follows, the next read would fail too.
  EXPECT_EQ(ErrorOf("buffer_read", {id, BUFFER_U8}), "Attempting to read from outside the buffer, returning 0");
  Call("buffer_seek", {id, BUFFER_SEEK_START, 0});
  Result u16 = Call("buffer_read", {id, BUFFER_U16});
  EXPECT_EQ(u16.Kind(), RVK_INT32);
  // The value comes back as 65535 in an int32, not sign-extended to -1.
  EXPECT_EQ(u16->i32, 0xFFFF);
  EXPECT_EQ(Call("buffer_tell", {id}).Real(), 2);
  EXPECT_TRUE(Call("buffer_peek", {id, -1, BUFFER_U8}).IsUndefined());
  EXPECT_EQ(Call("buffer_peek", {id, 1, BUFFER_U8})->i32, 0xFF);
}

TEST_F(BufferBuiltinsTest, UsedSizeOnlyRisesAndDeleteWaitsForLoads) {
  double id = Call("buffer_create", {16, BUFFER_KIND_FIXED, 1}).Real();
  // 10 is stored, 4 is below it and changes nothing, and 99 is cut to the capacity of 16. A
  // negative size is an error rather than being clamped.
  Call("buffer_set_used_size", {id, 10});
  Call("buffer_set_used_size", {id, 4});
  EXPECT_EQ(BufferOf(id)->UsedSize(), 10);
  Call("buffer_set_used_size", {id, 99});
  EXPECT_EQ(BufferOf(id)->UsedSize(), 16);
  EXPECT_EQ(ErrorOf("buffer_set_used_size", {id, -1}), "Illegal size passed to buffer_set_used_size -1");
  // Setting the count by hand stands for a load still using the buffer. It has to go back to 0
  // before the second delete, which would otherwise be refused like the first.
  BufferOf(id)->m_refCount = 1;
  EXPECT_EQ(ErrorOf("buffer_delete", {id}), "Cannot delete buffer, it's in use by 1 others");
  EXPECT_NE(BufferOf(id), nullptr);
  BufferOf(id)->m_refCount = 0;
  Call("buffer_delete", {id});
  EXPECT_EQ(BufferOf(id), nullptr);
}

TEST_F(BufferBuiltinsTest, CopyNeedsTwoDifferentBuffers) {
  double a = Call("buffer_create", {4, BUFFER_KIND_FIXED, 1}).Real();
  double b = Call("buffer_create", {0, BUFFER_KIND_GROW, 1}).Real();
  Call("buffer_fill", {a, 0, BUFFER_U8, 3, 4});
  // Two bytes from offset 1 of the source land at offset 1 of an empty growing buffer, which
  // becomes 3 bytes long with a zero in the gap.
  EXPECT_EQ(Call("buffer_copy", {a, 1, 2, b, 1}).Real(), 0);
  EXPECT_EQ(Bytes(BufferOf(b)), (std::vector<uint8_t>{0, 3, 3}));
  EXPECT_EQ(ErrorOf("buffer_copy", {9, 0, 1, b, 0}), "Illegal Source Buffer Index 9");
  EXPECT_EQ(ErrorOf("buffer_copy", {a, 0, 1, 9, 0}), "Illegal Destination Buffer Index 9");
  EXPECT_EQ(ErrorOf("buffer_copy", {a, 0, 1, a, 0}), "Source and Destination buffers can't be the same");
}

// Arguments are read in order: with two of the wrong kind, the error names
// the first, whatever order the compiler evaluates a call's parameters in.
TEST_F(BufferBuiltinsTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  const double a = Call("buffer_create", {8, BUFFER_KIND_FIXED, 1}).Real();
  const double b = Call("buffer_create", {8, BUFFER_KIND_FIXED, 1}).Real();
  const struct {
    const char* name;
    std::vector<double> args;  // the right ones; a name goes in argument 1 where one is taken
    bool named;
    // Zero-based positions in args, the smaller one first, because the expected message is built
    // from it. The message counts from one: the pair 2, 3 must name argument 3.
    int first, second;
  } kCases[] = {
      {"buffer_md5", {a, 0, 0}, false, 1, 2},
      {"buffer_crc32", {a, 0, 0}, false, 1, 2},
      {"buffer_base64_encode", {a, 0, 0}, false, 1, 2},
      {"buffer_compress", {a, 0, 0}, false, 1, 2},
      {"buffer_copy", {a, 0, 0, b, 0}, false, 1, 4},
      {"buffer_copy", {a, 0, 0, b, 0}, false, 2, 3},
      {"buffer_save_ext", {a, 0, 0, 0}, true, 2, 3},
      {"buffer_load_partial", {a, 0, 0, 0, 0}, true, 3, 4},
  };
  for (const auto& c : kCases) {
    std::vector<Arg> args(c.args.begin(), c.args.end());
    if (c.named) args[1] = Arg("part.bin");
    args[size_t(c.first)] = Arg("wide");
    args[size_t(c.second)] = Arg("wide");
    EXPECT_EQ(ErrorOf(c.name, args), std::string(c.name) + " argument " + std::to_string(c.first + 1) +
                                         " incorrect type (string) expecting a Number (QZGI32)")
        << c.name << " " << c.first << ", " << c.second;
  }
  // The two are a and b. A builtin that did its work before checking its arguments would have left
  // a third buffer behind.
  EXPECT_EQ(Buffer_CountUsed(), 2) << "nothing was made";
  EXPECT_TRUE(ReadSaveFile("part.bin").empty()) << "nothing was saved";
}

TEST_F(BufferBuiltinsTest, CompressionMakesNewBuffersOfTheSameKind) {
  double id = Call("buffer_create", {64, BUFFER_KIND_FIXED, 4}).Real();
  // Sixteen 4-byte values fill the 64 bytes exactly, so the used range that gets compressed is the
  // whole buffer and the full contents can be compared afterwards.
  for (int i = 0; i < 16; ++i) Call("buffer_write", {id, BUFFER_U32, i});
  double packed = Call("buffer_compress", {id, 0, -1}).Real();
  ASSERT_GE(packed, 0);
  EXPECT_EQ(Call("buffer_get_type", {packed}).Real(), BUFFER_KIND_FIXED);
  EXPECT_EQ(Call("buffer_get_alignment", {packed}).Real(), 4);
  EXPECT_EQ(BufferOf(packed)->UsedSize(), BufferOf(packed)->Size());
  double unpacked = Call("buffer_decompress", {packed}).Real();
  ASSERT_GE(unpacked, 0);
  EXPECT_EQ(Bytes(BufferOf(unpacked)), Bytes(BufferOf(id)));
  EXPECT_EQ(ErrorOf("buffer_compress", {40, 0, -1}), "Error in buffer_compress(): Illegal Buffer Index");
  EXPECT_EQ(ErrorOf("buffer_decompress", {40}), "Error in buffer_decompress(): Illegal Buffer Index");
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  // The data starts with the zero bytes of the first value, which cannot be a zlib header.
  EXPECT_EQ(Call("buffer_decompress", {id}).Real(), -1) << "not a zlib stream";
}

TEST_F(BufferBuiltinsTest, SaveAndLoadByName) {
  double id = Call("buffer_create", {8, BUFFER_KIND_FIXED, 1}).Real();
  Call("buffer_write", {id, BUFFER_TEXT, "saved"});
  EXPECT_EQ(Call("buffer_save", {id, "file.bin"}).Real(), 0);
  double loaded = Call("buffer_load", {"file.bin"}).Real();
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(Call("buffer_get_type", {loaded}).Real(), BUFFER_KIND_GROW);
  EXPECT_EQ(Call("buffer_get_size", {loaded}).Real(), 5);
  Call("buffer_save_ext", {id, "part.bin", 2, 2});
  double into = Call("buffer_create", {4, BUFFER_KIND_FIXED, 1}).Real();
  Call("buffer_load_ext", {into, "part.bin", 1});
  // The file holds "saved". The earlier save wrote "ve" from offset 2, and loading that at offset
  // 1 gave 0, v, e, 0. This call asks for 9 bytes from file offset 4, finds just the "d", and puts
  // it at 0.
  Call("buffer_load_partial", {into, "file.bin", 4, 9, 0});
  EXPECT_EQ(Bytes(BufferOf(into)), (std::vector<uint8_t>{'d', 'v', 'e', 0}));
  ds_test::Capture debug(ds_test::Capture::DEBUG);
  EXPECT_EQ(Call("buffer_load", {"nothing.bin"}).Real(), -1);
  EXPECT_EQ(debug.Text(), "ERROR!!! :: Failed to open file: nothing.bin for buffer_load()\n");
}

TEST_F(BufferBuiltinsTest, TheTableHoldsEveryBuiltinOnce) {
  // Adding or removing a builtin means changing this number as well.
  EXPECT_EQ(g_BufferBuiltinCount, 41);
  for (int i = 0; i < g_BufferBuiltinCount; ++i) {
    int index = -1;
    // This must stop the test on failure, as index would still be -1 and the next line uses it to
    // read the records.
    ASSERT_TRUE(Function_Find(g_BufferBuiltins[i].name, &index)) << g_BufferBuiltins[i].name;
    EXPECT_EQ(g_BuiltinFunctions.records[index].argumentCount, g_BufferBuiltins[i].argumentCount);
  }
}

TEST_F(BufferBuiltinsTest, NativeWritersOverIds) {
  double id = Call("buffer_create", {0, BUFFER_KIND_GROW, 1}).Real();
  RValue v = RValue_MakeReal(513);
  EXPECT_EQ(Buffer_WriteValue(int32_t(id), BUFFER_U16, &v), BUFFER_OK);
  EXPECT_EQ(Buffer_WriteBytes(int32_t(id), "ab", 2), BUFFER_OK);
  EXPECT_EQ(Bytes(BufferOf(id), 0, 4), (std::vector<uint8_t>{1, 2, 'a', 'b'}));
  // The buffer takes over this block, so the test does not free it.
  uint8_t* owned = static_cast<uint8_t*>(MemoryManager_Alloc(3, __FILE__, __LINE__, true));
  double over = Buffer_CreateFromData(owned, 3, true, BUFFER_KIND_FIXED, 1);
  EXPECT_EQ(BufferOf(over)->Data(), owned) << "no copy";
  EXPECT_EQ(BufferOf(over)->UsedSize(), 3);
  CollectedErrors quiet;
  EXPECT_EQ(Buffer_WriteValue(77, BUFFER_U8, &v), -1);
  EXPECT_TRUE(quiet.Raised());
}

}  // namespace
