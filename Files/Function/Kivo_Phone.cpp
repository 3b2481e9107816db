// The phone tile names: no tiles on this platform; each says so, or
// names its expected arguments when they are wrong.
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Kivo_Functions_Groups.h"

namespace {

constexpr const char* kNotSupported = "Windows Phone functionality not supported on this platform\n";
// The table row takes any number of arguments, so this bound is applied in F_Tile_CycleImages
// itself.
constexpr int kMostImages = 9;


// Prints without looking at the arguments and leaves the result as the caller set it, while the
// other tile bodies store 0 first.
QZ_BUILTIN(F_Tile_NotSupported) { g_DebugConsole->Write(kNotSupported); }

// Neither of the two arguments is inspected, so wrong types get the same message as right ones.
QZ_BUILTIN(F_Tile_WideContent) {
  RValue_SetReal(&result, 0);
  g_DebugConsole->Write(kNotSupported);
}

// One string argument, else the builtin's own text naming it.
template <const char* Usage>
QZ_BUILTIN(F_Tile_OneString) {
  RValue_SetReal(&result, 0);
  // The count is tested first, so args[0] is read only when there is exactly one argument. Both
  // outcomes only print: a wrong call shows the usage text and raises no runtime error.
  g_DebugConsole->Write(argc == 1 && RValue_IsString(&args[0]) ? kNotSupported : Usage);
}

QZ_BUILTIN(F_Tile_CycleImages) {
  RValue_SetReal(&result, 0);
  // Between one and nine arguments pass, and only the first has its type checked: ("a.png", 5) is
  // accepted. With argc 0 the first test fails before args[0] is read; with 10 the second fails.
  if (argc >= 1 && argc <= kMostImages && RValue_IsString(&args[0])) {
    g_DebugConsole->Write(kNotSupported);
    return;
  }
  g_DebugConsole->Write("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  RuntimeError_Show("Illegal argument count");
}

// These texts are named arrays because a template argument cannot point at a string literal. Each
// one yields its own F_Tile_OneString instantiation with the plain builtin signature, which is
// what lets it stand in the table below.
constexpr char kTitle[] = "incorrect arguments to winphone_tile_title( title )\n";
constexpr char kSmallBackground[] = "incorrect arguments to winphone_tile_small_background_image( filename )\n";
constexpr char kBackContent[] = "incorrect arguments to winphone_tile_back_content( content )\n";
constexpr char kBackContentWide[] = "incorrect arguments to winphone_tile_back_content_wide( content )\n";
constexpr char kBackImage[] = "incorrect arguments to winphone_tile_back_image( filename )\n";
constexpr char kBackImageWide[] = "incorrect arguments to winphone_tile_back_image_wide( filename )\n";
constexpr char kBackTitle[] = "incorrect arguments to winphone_tile_back_title( title )\n";
constexpr char kFrontImage[] = "incorrect arguments to winphone_tile_front_image( filename )\n";
constexpr char kFrontImageSmall[] = "incorrect arguments to winphone_tile_front_image_small( filename )\n";
constexpr char kFrontImageWide[] = "incorrect arguments to winphone_tile_front_image_wide( filename )\n";
constexpr char kIconImage[] = "incorrect arguments to winphone_tile_icon_image( filename )\n";
constexpr char kSmallIconImage[] = "incorrect arguments to winphone_tile_small_icon_image( filename )\n";

// A new one-string builtin needs a usage array above and a row here. No row names a condition, so
// BUILTIN_ALWAYS applies throughout.
const CBuiltinDef kPhoneRows[] = {
    {"winphone_tile_count", F_Tile_NotSupported, 1},
    {"winphone_tile_background_color", F_Tile_NotSupported, 1},
    {"winphone_tile_background_colour", F_Tile_NotSupported, 1},
    {"winphone_tile_wide_content", F_Tile_WideContent, 2},
    {"winphone_tile_title", F_Tile_OneString<kTitle>, 1},
    {"winphone_tile_small_background_image", F_Tile_OneString<kSmallBackground>, 1},
    {"winphone_tile_back_content", F_Tile_OneString<kBackContent>, 1},
    {"winphone_tile_back_content_wide", F_Tile_OneString<kBackContentWide>, 1},
    {"winphone_tile_back_image", F_Tile_OneString<kBackImage>, 1},
    {"winphone_tile_back_image_wide", F_Tile_OneString<kBackImageWide>, 1},
    {"winphone_tile_back_title", F_Tile_OneString<kBackTitle>, 1},
    {"winphone_tile_front_image", F_Tile_OneString<kFrontImage>, 1},
    {"winphone_tile_front_image_small", F_Tile_OneString<kFrontImageSmall>, 1},
    {"winphone_tile_front_image_wide", F_Tile_OneString<kFrontImageWide>, 1},
    {"winphone_tile_icon_image", F_Tile_OneString<kIconImage>, 1},
    {"winphone_tile_small_icon_image", F_Tile_OneString<kSmallIconImage>, 1},
    {"winphone_tile_cycle_images", F_Tile_CycleImages, -1},
};

}  // namespace

// The group points into the static row array and stays valid for the whole run; its count comes
// from the array type, so it follows added rows.
CBuiltinGroup KivoBuiltins_Phone() { return Function_MakeGroup(kPhoneRows); }
