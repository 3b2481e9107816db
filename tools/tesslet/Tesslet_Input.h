// What the interpreter's command tools read: source files (or standard
// input for "-"), the names their positions carry, and engine API files.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// The whole file, or all of in for "-"; none when it cannot be read.
std::optional<std::string> TessletInput_Read(const std::string& path, std::istream& in);
// The file's name without its folders; "main" for standard input.
std::string TessletInput_SourceName(const std::string& path);
// Registers the API file's lines (Core_ApiText.h); false, with the tool's
// message on err, when the file or one of its lines cannot be read.
bool TessletInput_LoadApi(const std::string& tool, const std::string& path, std::ostream& err);
