// The data builder on the game's own assets (QZ_ASSETS_DIR, with the font
// faces of QZ_GAME_FONT_DIR), or on a copy of them that a test edits, in a
// program that links the runner, as the game's tests do.
#pragma once

#include <gtest/gtest.h>
#include <json-c/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/AssetTables.h"
#include "tools/gamedata/GameData.h"

// A copy of the assets in a temporary folder, removed at the end.
class CAssetsCopy {
 public:
  CAssetsCopy() {
    char folder[] = "/tmp/quillory-assets-XXXXXX";
    if (!mkdtemp(folder)) ADD_FAILURE() << "no temporary folder";
    dir = folder;
    std::filesystem::copy(QZ_ASSETS_DIR, dir, std::filesystem::copy_options::recursive);
  }
  ~CAssetsCopy() { std::filesystem::remove_all(dir); }
  CAssetsCopy(const CAssetsCopy&) = delete;
  CAssetsCopy& operator=(const CAssetsCopy&) = delete;

  // The first occurrence of the text in the file, replaced.
  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    const std::string path = dir + "/" + file;
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " holds no \"" << from << "\"";
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string dir;
};

struct JsonPut {
  void operator()(json_object* o) const { json_object_put(o); }
};
using CJsonDoc = std::unique_ptr<json_object, JsonPut>;

class GameDataTest : public ::testing::Test {
 protected:
  static CGameDataOptions Options(const std::string& dir = QZ_ASSETS_DIR) {
    CGameDataOptions options;
    options.assetsDir = dir;
    options.fontsDir = QZ_GAME_FONT_DIR;
    return options;
  }

  // The writer's description, parsed; null (with the test failed) when the
  // builder refuses.
  static CJsonDoc Describe(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code = {}) {
    std::string json, error;
    if (!GameData_Describe(options, code, &json, &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return CJsonDoc(json_tokener_parse(json.c_str()));
  }

  static std::vector<uint8_t> Build(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code = {}) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(GameData_Build(options, code, &file, &error)) << error;
    return file;
  }

  // The reason the builder gives for refusing; empty when it does not.
  static std::string Refusal(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code = {}) {
    std::vector<uint8_t> file;
    std::string error;
    return GameData_Build(options, code, &file, &error) ? std::string() : error;
  }

  static json_object* Member(json_object* o, const char* name) {
    json_object* value = nullptr;
    if (!json_object_object_get_ex(o, name, &value)) ADD_FAILURE() << "no member " << name;
    return value;
  }
  static json_object* Chunk(const CJsonDoc& doc, const char* tag) {
    json_object* chunks = Member(doc.get(), "chunks");
    for (size_t i = 0; i < json_object_array_length(chunks); ++i) {
      json_object* c = json_object_array_get_idx(chunks, i);
      if (std::string(json_object_get_string(Member(c, "tag"))) == tag) return c;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return nullptr;
  }
  // The chunk's list (its one array member, named).
  static std::vector<json_object*> List(const CJsonDoc& doc, const char* tag, const char* member) {
    std::vector<json_object*> items;
    json_object* a = Member(Chunk(doc, tag), member);
    for (size_t i = 0; a && i < json_object_array_length(a); ++i) items.push_back(json_object_array_get_idx(a, i));
    return items;
  }
  static long long Int(json_object* o, const char* name) { return json_object_get_int64(Member(o, name)); }
  static std::string Text(json_object* o, const char* name) { return json_object_get_string(Member(o, name)); }

  static CTestTable Table(const std::string& name) { return Test_ReadTable(std::string(QZ_ASSETS_DIR) + "/" + name); }
};
