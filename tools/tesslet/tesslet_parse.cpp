// tesslet-parse: the interpreter's developer tool (TessletParse_Main.cpp
// holds it and says what it shows).
#include <iostream>

#include "tools/tesslet/TessletParse_Main.h"

int main(int argc, char** argv) { return TessletParse_Main(argc, argv, std::cin, std::cout, std::cerr); }
