// How the data builder's readers fail: the reason into *error, false back.
#pragma once

#include <string>

inline bool GameData_Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}
