// The headers that nearly every test file includes, GoogleTest first: parsed once per test program
// into a precompiled header (see tests/CMakeLists.txt). A file still includes what it uses.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
