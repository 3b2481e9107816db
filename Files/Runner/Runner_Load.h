// Loading the game: the link record, the game data's chunks and the binding
// after them. A minimal form: the chunks come split already, and only those
// the binding needs are read (SCPT: the script table; GLOB: the global
// initialisation list).
#pragma once

#include <cstddef>
#include <cstdint>

// One chunk of the game data: its four-character tag and payload.
struct GameDataChunk {
  char tag[4];
  const uint8_t* payload;
  size_t size;
};

// The loaded game data: the image (every file offset in a chunk counts from
// its start) and its chunks in file order.
struct GameData {
  const uint8_t* image;
  size_t imageSize;
  const GameDataChunk* chunks;
  int chunkCount;
};

// Allocates the zero-filled link record, has the compiled code fill it and
// keeps it for the run (g_CompiledCodeInfo).
void RunnerLoadGame();
// Sets up the collector's generations, the global object and the root
// container, the variable tables from the link record, reads the chunks, and
// binds the compiled code. False when a chunk cannot be read.
bool ProcessChunks(const GameData& data);
// Logs "Script_Prepare() \n" and prepares the scripts; false (after
// "Failed to compile the scripts.") when they cannot be.
bool PrepareGame();
// Frees the script table, the code table and the link record; the counts
// go back to their defaults.
void RunnerFreeGame();
