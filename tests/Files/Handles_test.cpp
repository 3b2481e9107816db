// Script file handles over memory files: what reads and writes see, what
// reaches the disk on close, and the limits of the handle tables.
#include <string>

#include "Files/Buffer/IBuffer.h"
#include "Files/FilesTestUtil.h"
#include "Files/IO/IO_LoadSave.h"

namespace files_test {
namespace {

// Opens text and binary handles through the script builtins, reads or writes through them, and
// compares the files on disk after the close, since that is when written bytes get there. Reads
// look in the save area before the game's folder, and writes land in the save area, so one name
// can stand for two files. Text and binary handles are numbered separately, each from 1 to 31.
// Misuse of a handle raises an error, read here with ErrorOf, while an open that fails returns -1
// and prints a line. The last test goes below the builtins and drives a LoadSaveFile directly.
class HandlesTest : public FilesTest {
 protected:
  // The bytes a text handle writes, as the file holds them after the close.
  std::string Written(void (*writes)(double handle)) {
    // Opening to write starts from an empty file, so several calls within one test each return
    // just their own bytes.
    const double handle = Call("file_text_open_write", {"out.txt"}).Real();
    writes(handle);
    Call("file_text_close", {handle});
    return Read(Save("out.txt"));
  }
};

TEST_F(HandlesTest, TheThirtySecondOpenOfEachFamilyFails) {
  Write(Game("f.txt"), "x");
  // The text handles stay open while the binary ones are opened, so 62 are open at once: the limit
  // of 31 applies to each family by itself.
  for (const char* open : {"file_text_open_read", "file_bin_open"}) {
    for (int i = 1; i <= 31; ++i) {
      const double handle = std::string(open) == "file_bin_open" ? Call(open, {"f.txt", 0}).Real() : Call(open, {"f.txt"}).Real();
      EXPECT_EQ(handle, i) << open;
    }
    // Running out of handles raises an error, unlike a file that cannot be opened, which gives -1.
    const std::string error =
        std::string(open) == "file_bin_open" ? ErrorOf(open, {"f.txt", 0}) : ErrorOf(open, {"f.txt"});
    EXPECT_EQ(error, "Cannot open another file (maximum exceeded).") << open;
  }
  EXPECT_EQ(Call("file_text_read_string", {31}).Text(), "x") << "the 31 handles stay usable";
  EXPECT_EQ(Call("file_bin_read_byte", {31}).Real(), 'x');
  // Freeing a handle in the middle shows that numbers are reused: the next open gets 5.
  Call("file_text_close", {5});
  EXPECT_EQ(Call("file_text_open_read", {"f.txt"}).Real(), 5) << "the lowest free handle";
}

TEST_F(HandlesTest, WrittenLineEndsBecomeCRLFOnce) {
  EXPECT_EQ(Written([](double h) {
              Call("file_text_writeln", {h});
              Call("file_text_write_string", {h, "a\nb"});
            }),
            "\r\na\r\nb");
  // A line end that is already CRLF stays as it is; only the lone "\n" after b gains a "\r".
  EXPECT_EQ(Written([](double h) { Call("file_text_write_string", {h, "a\r\nb\n"}); }), "a\r\nb\r\n");
  // Each number is followed by one space, the last one too, so numbers written in a row can be
  // read back one by one.
  EXPECT_EQ(Written([](double h) {
              Call("file_text_write_real", {h, 0.1});
              Call("file_text_write_real", {h, 1e20});
              Call("file_text_write_real", {h, -3});
            }),
            "0.1 1e+20 -3 ");
}

TEST_F(HandlesTest, TextReadsOfNumbersStringsAndLines) {
  // The literal is split after \xFF because the c that follows would otherwise be read as another
  // hex digit.
  Write(Game("n.txt"), "12 34\r\nabc\r\nab\xFF" "c\r\n\r\nlast");
  const double h = Call("file_text_open_read", {"n.txt"}).Real();
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 12);
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 34);
  EXPECT_EQ(Call("file_text_eoln", {h}).Real(), 1) << "the line end stays unread";
  // This read passes over the line end left by the last one and stops at the a of "abc". Finding
  // no digits, it gives 0 and consumes none of the letters.
  EXPECT_EQ(Call("file_text_read_real", {h}).Real(), 0) << "no number";
  EXPECT_EQ(Call("file_text_read_string", {h}).Text(), "abc") << "the position stayed at the first letter";
  // readln returns the rest of the line with its line end. The string read has already taken
  // "abc", so just "\r\n" is left.
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "\r\n");
  EXPECT_EQ(Call("file_text_read_string", {h}).Text(), "abc") << "bytes 255 are dropped";
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "\r\n");
  // The first readln ended the line with the dropped byte; this one reads the empty line after it.
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "\r\n");
  EXPECT_EQ(Call("file_text_eof", {h}).Real(), 0);
  // The last line has no line end, so it comes back bare, and the end of the file is reached by
  // this read.
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "last");
  EXPECT_EQ(Call("file_text_eof", {h}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {h}).Text(), "");
  EXPECT_EQ(ErrorOf("file_text_write_string", {h, "x"}), "File not opened for writing.");
  Call("file_text_close", {h});
  EXPECT_EQ(ErrorOf("file_text_read_string", {h}), "File is not opened for reading.");
  EXPECT_EQ(ErrorOf("file_text_close", {0}), "Trying to close text file that has not been opened.");
}

TEST_F(HandlesTest, TextFilesSkipAByteOrderMarkAndBinaryFilesDoNot) {
  Write(Game("bom.txt"), "\xEF\xBB\xBFhello");
  const double text = Call("file_text_open_read", {"bom.txt"}).Real();
  EXPECT_EQ(Call("file_text_read_string", {text}).Text(), "hello");
  const double bin = Call("file_bin_open", {"bom.txt", 0}).Real();
  EXPECT_EQ(Call("file_bin_read_byte", {bin}).Real(), 0xEF);
  // Three bytes of the mark and five letters make 8: the binary handle counts the mark that the
  // text handle skipped.
  EXPECT_EQ(Call("file_bin_size", {bin}).Real(), 8);
  const double from = Call("file_text_open_from_string", {"\xEF\xBB\xBFx"}).Real();
  EXPECT_EQ(Call("file_text_read_string", {from}).Text(), "\xEF\xBB\xBFx") << "a text in memory keeps its mark";
  // An argument that is not a string gives -1 and a console line instead of raising an error.
  EXPECT_EQ(Call("file_text_open_from_string", {5}).Real(), -1);
  EXPECT_NE(Console().Text().find("ERROR!!! :: wrong type for filename\n"), std::string::npos);
}

TEST_F(HandlesTest, BinaryModesDecideWhatTheCloseWrites) {
  Write(Game("level.dat"), "ABCD");
  // Mode 2 on a game file: the whole changed file goes to the save area.
  double h = Call("file_bin_open", {"level.dat", 2}).Real();
  Call("file_bin_seek", {h, 1});
  // Only the low byte is stored: 'x' + 256 is 376, and 376 - 256 is 120, which is 'x' again.
  Call("file_bin_write_byte", {h, 'x' + 256});
  // The seek went to 1 and the write moved on by one byte.
  EXPECT_EQ(Call("file_bin_position", {h}).Real(), 2);
  Call("file_bin_close", {h});
  EXPECT_EQ(Read(Save("level.dat")), "AxCD");
  EXPECT_EQ(Read(Game("level.dat")), "ABCD");
  // Mode 2 without writes leaves the bytes; mode 1 empties the file.
  h = Call("file_bin_open", {"level.dat", 2}).Real();
  Call("file_bin_close", {h});
  EXPECT_EQ(Read(Save("level.dat")), "AxCD");
  h = Call("file_bin_open", {"level.dat", 1}).Real();
  EXPECT_EQ(Call("file_bin_size", {h}).Real(), 0);
  EXPECT_EQ(ErrorOf("file_bin_read_byte", {h}), "Error reading byte.");
  Call("file_bin_close", {h});
  EXPECT_EQ(Read(Save("level.dat")), "");
  // Mode 0 never writes; reading past the end is an error.
  h = Call("file_bin_open", {"level.dat", 0}).Real();
  // The save area's copy, emptied just above, is opened here ahead of the game's "ABCD", so there
  // is no byte left to read. The write raises no error although the handle is read-only.
  Call("file_bin_write_byte", {h, 1});
  EXPECT_EQ(ErrorOf("file_bin_read_byte", {h}), "Error reading byte.");
  Call("file_bin_rewrite", {h});
  Call("file_bin_write_byte", {h, 'z'});
  Call("file_bin_close", {h});
  EXPECT_EQ(Read(Save("level.dat")), "z") << "a rewrite opens the file for writing";
  EXPECT_EQ(ErrorOf("file_bin_close", {h}), "Trying to close unopened file.");
  // 40 lies past the 31 handles and is reported as a file that is not open.
  EXPECT_EQ(ErrorOf("file_bin_size", {40}), "File is not opened.");
}

// A name the save area refuses gets -1 where a handle would only lose what
// is written through it: nothing could ever reach a file.
TEST_F(HandlesTest, MissingAndRefusedFilesGiveMinusOneWithTheirLines) {
  const struct {
    const char* builtin;
    const char* name;
    double mode;  // -1: a text builtin
    const char* line;
  } cases[] = {
      {"file_text_open_read", "none.txt", -1, "ERROR!!! :: Failed to open file: none.txt\n"},
      {"file_bin_open", "none.bin", 0, "Error opening binary file none.bin\n"},
      {"file_text_open_write", "../outside.txt", -1, "ERROR!!! :: Failed to open file: ../outside.txt\n"},
      {"file_text_open_append", "../outside.txt", -1, "ERROR!!! :: Failed to open file: ../outside.txt\n"},
      {"file_bin_open", "../outside.bin", 1, "Error opening binary file ../outside.bin\n"},
      {"file_bin_open", "../outside.bin", 2, "Error opening binary file ../outside.bin\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.builtin) + " " + c.name);
    // Opening to write and to append print the same line for ../outside.txt, so without clearing,
    // the first case's output would let the second one pass.
    Console().Clear();
    const double handle = c.mode < 0 ? Call(c.builtin, {c.name}).Real() : Call(c.builtin, {c.name, c.mode}).Real();
    EXPECT_EQ(handle, -1);
    EXPECT_NE(Console().Text().find(c.line), std::string::npos) << Console().Text();
  }
  // Seen from the current folder game/, "../outside.txt" leads here.
  EXPECT_FALSE(Exists(Root("outside.txt")));
  EXPECT_FALSE(Exists(Root("outside.bin")));
  EXPECT_EQ(Call("file_text_open_write", {"ok.txt"}).Real(), 1) << "no handle was spent on the failures";
  EXPECT_EQ(Call("file_bin_open", {"ok.bin", 1}).Real(), 1);
}

TEST_F(HandlesTest, AppendContinuesAGameFileInTheSaveArea) {
  Write(Game("log.txt"), "one\r\n");
  const double h = Call("file_text_open_append", {"log.txt"}).Real();
  Call("file_text_write_string", {h, "two\n"});
  Call("file_text_close", {h});
  // The close writes the game's text and the addition as one whole file. The "\n" of "two\n"
  // becomes CRLF, and the CRLF already after "one" is not doubled.
  EXPECT_EQ(Read(Save("log.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(Read(Game("log.txt")), "one\r\n");
}

TEST_F(HandlesTest, ShutdownWritesWhatIsStillOpen) {
  // The folder left does not exist yet, so writing the file at shutdown has to make it.
  const double text = Call("file_text_open_write", {"left/text.txt"}).Real();
  Call("file_text_write_string", {text, "kept"});
  const double bin = Call("file_bin_open", {"left/bin.dat", 1}).Real();
  Call("file_bin_write_byte", {bin, 7});
  // One call closes both families, so the text and the binary file are both written.
  FileHandles_CloseAll();
  EXPECT_EQ(Read(Save("left/text.txt")), "kept");
  EXPECT_EQ(Read(Save("left/bin.dat")), "\x07");
  EXPECT_EQ(Call("file_text_open_write", {"again.txt"}).Real(), 1) << "every handle is free again";
}

TEST(LoadSaveTest, NumbersAreReadWithinTheFileOnly) {
  char bytes[] = "1234";
  LoadSaveFile file{new Buffer_Standard(bytes, 4, BUFFER_KIND_GROW, 1, false), false, nullptr, 0};
  // The digits 3 and 4 stay in memory just past the end of the file, so a reader that ran on to
  // the next non-digit would give 1234 instead of 12.
  file.buffer->m_usedSize = 2;  // the file is "12"; the block goes on
  double value = 0;
  EXPECT_EQ(LoadSave_ReadReal(&file, &value), 2);
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(LoadSave_feof(&file));
  EXPECT_EQ(LoadSave_fgetc(&file), -1);
  EXPECT_EQ(LoadSave_ftell(&file), 3) << "a read at the end still moves on";
  // Origin 1 counts from the current position: 3 - 10 is -7, which is held at 0.
  EXPECT_EQ(LoadSave_fseek(&file, -10, 1), 0);
  // Origin 2 counts from the end of the file, which is the used size 2 and not the block's 4
  // bytes.
  EXPECT_EQ(LoadSave_fseek(&file, 0, 2), 2);
  EXPECT_EQ(LoadSave_fseek(&file, 7, 9), 2) << "an unknown origin leaves the position";
  delete file.buffer;
}

}  // namespace
}  // namespace files_test
