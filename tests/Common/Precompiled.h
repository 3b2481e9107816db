// The headers nearly every test includes, compiled once for all the test
// binaries (tests/CMakeLists.txt). Each test still includes what it uses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"
