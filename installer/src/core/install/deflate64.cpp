/*
 * Decodes a Deflate64 stream held whole in memory and can resume across calls. Inflate64Begin
 * resets the state. Each pass of the Inflate64Read loop does one of these: continues a pending
 * back-reference, copies a stored byte, starts the next block or decodes a literal/length symbol.
 * Need and Bits take input bits lowest first. Build makes canonical tables that Decode walks one
 * bit at a time. Every output byte also goes through Put into the 64 KiB circular window that
 * back-references read from. Any error sets failed, and every later read returns -1.
 */
#include "installer/src/core/install/deflate64.h"

namespace {

// A power of two, so masking with kWindowMask wraps window positions.
constexpr size_t kWindowSize = 65536;
constexpr size_t kWindowMask = kWindowSize - 1;
constexpr int kMaxBits = 15;

// Indexed by length symbol minus 257; the last entry (symbol 285) plus 16 extra bits reaches
// lengths up to 3 + 65535.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
// Code 285 is 3 plus 16 extra bits in Deflate64 (258 in Deflate).
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Codes 30 and 31 start at 32769 and 49153 with 14 extra bits, reaching up to 65536.
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,
                                        49,   65,   97,   129,  193,  257,   385,   513,   769,   1025,  1537,
                                        2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which the code-length code lengths arrive in a dynamic header.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

bool Fail(Inflate64State* s, const char* why) {
  s->failed = true;
  s->error = why;
  return false;
}

bool Need(Inflate64State* s, int n) {
  // Adds whole bytes until n bits are held. Requests never exceed 16 bits, so bit_count stays
  // below 24 and the 64-bit buffer cannot overflow.
  while (s->bit_count < n) {
    if (s->in_pos >= s->input.size()) return Fail(s, "the Deflate64 data ends early");
    s->bit_buffer |= static_cast<uint64_t>(static_cast<uint8_t>(s->input[s->in_pos++])) << s->bit_count;
    s->bit_count += 8;
  }
  return true;
}

bool Bits(Inflate64State* s, int n, uint32_t* value) {
  if (!Need(s, n)) return false;
  *value = static_cast<uint32_t>(s->bit_buffer & ((uint64_t{1} << n) - 1));
  s->bit_buffer >>= n;
  s->bit_count -= n;
  return true;
}

// Canonical code from the lengths; an over-full set of lengths is refused.
bool Build(Inflate64State* s, Inflate64Huffman* h, const uint8_t* lengths, int n) {
  // count[0] gathers the unused symbols; only lengths 1 to 15 become codes.
  for (uint16_t& c : h->count) c = 0;
  for (int i = 0; i < n; ++i) h->count[lengths[i]]++;
  // An all-zero table makes Decode fail: every count is zero, so no length matches, and it gives
  // up after 15 bits.
  if (h->count[0] == n) {
    h->symbol.clear();
    return true;  // no codes: fine until one is decoded
  }
  // left is the number of unused codes at each length. It starts at one empty prefix, doubles per
  // bit and loses the codes used. Lengths {1,1} give 2 - 2 = 0, while a third 1 would give -1. A
  // set left incomplete is accepted.
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left = (left << 1) - h->count[len];
    if (left < 0) return Fail(s, "the Deflate64 data has an over-full code");
  }
  uint16_t offsets[kMaxBits + 1] = {};
  // offsets[len] is the first slot for codes of that length, so symbols of one length stay in
  // ascending order, as canonical codes require.
  for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = static_cast<uint16_t>(offsets[len] + h->count[len]);
  h->symbol.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    if (lengths[i] != 0) h->symbol[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
  }
  return true;
}

// Reads the code most significant bit first. code holds the bits so far, first is the first code
// of the current length and index is its first slot. Lengths {1,2,2} for A, B, C give A=0, B=10,
// C=11. Bits 1,1 fail at length 1 (1 - 1 < 0 is false), then at length 2 code 3 - 2 < 2 picks
// symbol[1 + 1] = C.
bool Decode(Inflate64State* s, const Inflate64Huffman& h, int* symbol) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    uint32_t bit;
    if (!Bits(s, 1, &bit)) return false;
    code |= static_cast<int>(bit);
    const int count = h.count[len];
    if (code - count < first) {
      *symbol = h.symbol[static_cast<size_t>(index + (code - first))];
      return true;
    }
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  return Fail(s, "the Deflate64 data holds an invalid code");
}

bool FixedTables(Inflate64State* s) {
  uint8_t lengths[288];
  // The fixed lengths of Deflate. Symbols 286 and 287 only complete the code, and Inflate64Read
  // refuses them as invalid length codes.
  for (int i = 0; i < 144; ++i) lengths[i] = 8;
  for (int i = 144; i < 256; ++i) lengths[i] = 9;
  for (int i = 256; i < 280; ++i) lengths[i] = 7;
  for (int i = 280; i < 288; ++i) lengths[i] = 8;
  if (!Build(s, &s->lengths, lengths, 288)) return false;
  // All 32 distance codes, including the 30 and 31 that Deflate64 uses.
  for (int i = 0; i < 32; ++i) lengths[i] = 5;
  return Build(s, &s->distances, lengths, 32);
}

bool DynamicTables(Inflate64State* s) {
  uint32_t nlen, ndist, ncode;
  if (!Bits(s, 5, &nlen) || !Bits(s, 5, &ndist) || !Bits(s, 4, &ncode)) return false;
  nlen += 257;
  ndist += 1;
  ncode += 4;
  // ndist cannot exceed 32 in 5 bits, so with this check nlen + ndist fits the 320-entry array.
  if (nlen > 286) return Fail(s, "the Deflate64 data has too many length codes");
  // Zeroed so that code-length codes the header leaves out (ncode < 19) get length 0.
  uint8_t lengths[288 + 32] = {};
  for (uint32_t i = 0; i < ncode; ++i) {
    uint32_t v;
    if (!Bits(s, 3, &v)) return false;
    lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(v);
  }
  Inflate64Huffman code_lengths;
  if (!Build(s, &code_lengths, lengths, 19)) return false;
  uint32_t index = 0;
  while (index < nlen + ndist) {
    int symbol;
    if (!Decode(s, code_lengths, &symbol)) return false;
    if (symbol < 16) {
      lengths[index++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeat_value = 0;
    uint32_t repeat;
    if (symbol == 16) {
      // Symbol 16 copies the previous length, so it cannot come first.
      if (index == 0) return Fail(s, "the Deflate64 data repeats a length that is not there");
      repeat_value = lengths[index - 1];
      if (!Bits(s, 2, &repeat)) return false;
      repeat += 3;
    } else if (symbol == 17) {
      if (!Bits(s, 3, &repeat)) return false;
      repeat += 3;
    } else {
      if (!Bits(s, 7, &repeat)) return false;
      repeat += 11;
    }
    if (index + repeat > nlen + ndist) return Fail(s, "the Deflate64 data repeats past its lengths");
    while (repeat-- > 0) lengths[index++] = repeat_value;
  }
  // Without a code for symbol 256 the block could never end.
  if (lengths[256] == 0) return Fail(s, "the Deflate64 data has no end-of-block code");
  if (!Build(s, &s->lengths, lengths, static_cast<int>(nlen))) return false;
  // The distance lengths follow the literal/length lengths in the same array.
  return Build(s, &s->distances, lengths + nlen, static_cast<int>(ndist));
}

void Put(Inflate64State* s, uint8_t byte) {
  s->window[s->window_pos] = byte;
  s->window_pos = (s->window_pos + 1) & kWindowMask;
  // total_out limits how far back a match may reach.
  s->total_out++;
}

bool StartBlock(Inflate64State* s) {
  uint32_t last, type;
  if (!Bits(s, 1, &last) || !Bits(s, 2, &type)) return false;
  s->last_block = last != 0;
  if (type == 0) {
    // Stored: the rest of the current byte is dropped; Need() never holds a whole
    // unused byte, so the buffer holds only those bits.
    s->bit_buffer = 0;
    s->bit_count = 0;
    // in_pos never passes the input size, so this subtraction cannot wrap.
    if (s->input.size() - s->in_pos < 4) return Fail(s, "the Deflate64 data ends early");
    const auto* p = reinterpret_cast<const uint8_t*>(s->input.data() + s->in_pos);
    // LEN and NLEN are little-endian, and NLEN must be the ones' complement of LEN.
    const uint32_t len = p[0] | (p[1] << 8);
    const uint32_t nlen = p[2] | (p[3] << 8);
    if ((len ^ 0xFFFF) != nlen) return Fail(s, "the Deflate64 data has a damaged stored block");
    s->in_pos += 4;
    s->stored_left = len;
    s->block_type = 0;
    return true;
  }
  if (type == 3) return Fail(s, "the Deflate64 data has an invalid block type");
  if (!(type == 1 ? FixedTables(s) : DynamicTables(s))) return false;
  s->block_type = static_cast<int>(type);
  return true;
}

}  // namespace

void Inflate64Begin(Inflate64State* state, std::string_view input) {
  *state = Inflate64State();
  state->input = input;
  state->window.assign(kWindowSize, 0);
}

ptrdiff_t Inflate64Read(Inflate64State* s, uint8_t* out, size_t capacity) {
  if (s->failed) return -1;
  size_t produced = 0;
  while (produced < capacity) {
    if (s->copy_left > 0) {
      while (s->copy_left > 0 && produced < capacity) {
        // Copies one byte at a time so that an overlapping match repeats fresh output: distance 1
        // with length 5 writes the last byte five times. The unsigned wrap plus the mask finds the
        // source in the circular window.
        const uint8_t byte = s->window[(s->window_pos - s->copy_distance) & kWindowMask];
        out[produced++] = byte;
        Put(s, byte);
        s->copy_left--;
      }
      // Returns to the loop test, so a full buffer stops the copy midway and copy_left carries the
      // rest into the next call.
      continue;
    }
    if (s->block_type == 0) {
      if (s->stored_left == 0) {
        // Between blocks; the next pass either finishes or reads a new block header.
        s->block_type = -1;
        continue;
      }
      // The comma operator records the failure and yields -1.
      if (s->in_pos >= s->input.size()) return Fail(s, "the Deflate64 data ends early"), -1;
      const uint8_t byte = static_cast<uint8_t>(s->input[s->in_pos++]);
      out[produced++] = byte;
      Put(s, byte);
      s->stored_left--;
      continue;
    }
    if (s->block_type == -1) {
      // Once the last block has ended, every later call reaches here at once and returns 0.
      if (s->last_block) {
        s->finished = true;
        break;
      }
      if (!StartBlock(s)) return -1;
      continue;
    }
    int symbol;
    if (!Decode(s, s->lengths, &symbol)) return -1;
    if (symbol < 256) {
      out[produced++] = static_cast<uint8_t>(symbol);
      Put(s, static_cast<uint8_t>(symbol));
      continue;
    }
    if (symbol == 256) {
      s->block_type = -1;
      continue;
    }
    symbol -= 257;
    // Catches symbols 286 and 287, which the fixed table contains.
    if (symbol >= 29) return Fail(s, "the Deflate64 data holds an invalid length code"), -1;
    uint32_t extra;
    if (!Bits(s, kLengthExtra[symbol], &extra)) return -1;
    const uint32_t length = kLengthBase[symbol] + extra;
    int dsym;
    if (!Decode(s, s->distances, &dsym)) return -1;
    if (!Bits(s, kDistanceExtra[dsym], &extra)) return -1;
    const uint32_t distance = kDistanceBase[dsym] + extra;
    // Refuses references to bytes before the start of the output, which the window has never held.
    if (distance > s->total_out || distance > kWindowSize) return Fail(s, "the Deflate64 data reaches back too far"), -1;
    s->copy_left = length;
    s->copy_distance = distance;
  }
  return static_cast<ptrdiff_t>(produced);
}
