// The start of a kind list (Support_EnumList.h): the mode letters.
// No include guard: every inclusion of a list begins here.
#include "extensions/interpreter/support/Support_EnumList.h"

#define V QZ_ENUM_V
#define N QZ_ENUM_N
#define O QZ_ENUM_O
#define L QZ_ENUM_L
#define K QZ_ENUM_K
#define C QZ_ENUM_C
#define R QZ_ENUM_R
