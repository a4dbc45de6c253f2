// Our own inflater for ZIP method 9 (Deflate64): Deflate with a 64 KiB window,
// length code 285 as 3 plus 16 extra bits and distance codes 30 and 31. No
// library on the build machines decodes it. The whole compressed input is in
// memory; output comes out in pieces of the caller's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Inflate64Huffman {
  uint16_t count[16] = {};  // codes of each length
  std::vector<uint16_t> symbol;  // symbols ordered by code
};

struct Inflate64State {
  std::string_view input;
  size_t in_pos = 0;
  uint64_t bit_buffer = 0;
  int bit_count = 0;

  std::vector<uint8_t> window;  // the last 64 KiB of output, circular
  size_t window_pos = 0;
  uint64_t total_out = 0;

  bool last_block = false;
  bool finished = false;
  bool failed = false;
  int block_type = -1;  // -1: between blocks
  uint32_t stored_left = 0;
  uint32_t copy_left = 0;  // an unfinished match
  uint32_t copy_distance = 0;
  Inflate64Huffman lengths;
  Inflate64Huffman distances;
  std::string error;
};

void Inflate64Begin(Inflate64State* state, std::string_view input);
// Writes up to capacity bytes to out; returns how many (0 at the end of the
// stream). -1 on damaged or truncated data, with state->error set.
ptrdiff_t Inflate64Read(Inflate64State* state, uint8_t* out, size_t capacity);
