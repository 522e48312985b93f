// SHA-256 (FIPS 180-4) in 32-bit words: the message length is kept as a 32-bit bit count whose
// upper word in the padding is 0. PBKDF2 (RFC 8018) with HMAC-SHA256 keeps HMAC's inner and
// outer states after the key block, so that each round costs two compressions.
#include "bootmgr/kernel_sha256.h"

namespace {

constexpr int SHA256_WORDS = 8;
constexpr int SHA256_BLOCK = 64;

const uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const uint32_t INITIAL_STATE[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline uint32_t Rotate(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// One compression of a 64-byte block given as 16 big-endian words.
void CompressWords(uint32_t state[SHA256_WORDS], const uint32_t words[16]) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = words[i];
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t v[8];
  for (int i = 0; i < 8; ++i) v[i] = state[i];
  for (int i = 0; i < 64; ++i) {
    uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
    uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
    uint32_t t1 = v[7] + s1 + choice + ROUND_CONSTANTS[i] + w[i];
    uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
    uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    uint32_t t2 = s0 + majority;
    for (int j = 7; j > 0; --j) v[j] = v[j - 1];
    v[4] += t1;
    v[0] = t1 + t2;
  }
  for (int i = 0; i < 8; ++i) state[i] += v[i];
}

void LoadWords(const uint8_t* bytes, uint32_t words[16]) {
  for (int i = 0; i < 16; ++i) {
    words[i] = static_cast<uint32_t>(bytes[4 * i]) << 24 |
               static_cast<uint32_t>(bytes[4 * i + 1]) << 16 |
               static_cast<uint32_t>(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
  }
}

void StoreWords(const uint32_t* words, uint8_t* out, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    out[i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
  }
}

void Compress(uint32_t state[SHA256_WORDS], const uint8_t block[SHA256_BLOCK]) {
  uint32_t words[16];
  LoadWords(block, words);
  CompressWords(state, words);
}

// HMAC's state after its first block, the key padded with zeros and XORed with pad.
void KeyedState(uint32_t state[SHA256_WORDS], const uint8_t* key, uint32_t keySize, uint8_t pad) {
  uint8_t block[SHA256_BLOCK];
  for (uint32_t i = 0; i < SHA256_BLOCK; ++i) block[i] = (i < keySize ? key[i] : 0) ^ pad;
  for (int i = 0; i < SHA256_WORDS; ++i) state[i] = INITIAL_STATE[i];
  Compress(state, block);
}

// One HMAC over the message block in words. Leaves the MAC in the first eight words and the
// padding of a 32-byte message behind a key block in the rest: the next round's message.
void Mac(const uint32_t inner[SHA256_WORDS], const uint32_t outer[SHA256_WORDS],
         uint32_t words[16]) {
  uint32_t state[SHA256_WORDS];
  for (int i = 0; i < SHA256_WORDS; ++i) state[i] = inner[i];
  CompressWords(state, words);
  for (int i = 0; i < SHA256_WORDS; ++i) words[i] = state[i];
  words[8] = 0x80000000;
  for (int i = 9; i < 15; ++i) words[i] = 0;
  words[15] = (SHA256_BLOCK + SHA256_SIZE) * 8;
  for (int i = 0; i < SHA256_WORDS; ++i) state[i] = outer[i];
  CompressWords(state, words);
  for (int i = 0; i < SHA256_WORDS; ++i) words[i] = state[i];
}

}  // namespace

void Sha256(const uint8_t* data, uint32_t size, uint8_t digest[SHA256_SIZE]) {
  uint32_t state[8];
  for (int i = 0; i < 8; ++i) state[i] = INITIAL_STATE[i];
  uint32_t done = 0;
  for (; size - done >= 64; done += 64) Compress(state, data + done);

  uint8_t block[64];
  uint32_t rest = size - done;
  for (uint32_t i = 0; i < 64; ++i) block[i] = i < rest ? data[done + i] : 0;
  block[rest] = 0x80;
  if (rest >= 56) {
    Compress(state, block);
    for (int i = 0; i < 64; ++i) block[i] = 0;
  }
  uint32_t bits = size << 3;
  for (int i = 0; i < 4; ++i) block[63 - i] = static_cast<uint8_t>(bits >> (8 * i));
  Compress(state, block);
  StoreWords(state, digest, SHA256_SIZE);
}

void Pbkdf2Sha256(const uint8_t* key, uint32_t keySize, const uint8_t* salt, uint32_t saltSize,
                  uint32_t rounds, uint8_t* out, uint32_t outSize) {
  uint32_t inner[SHA256_WORDS];
  uint32_t outer[SHA256_WORDS];
  KeyedState(inner, key, keySize, 0x36);
  KeyedState(outer, key, keySize, 0x5C);
  // The first round's message: the salt and the block number 1, padded.
  uint8_t block[SHA256_BLOCK];
  for (uint32_t i = 0; i < SHA256_BLOCK; ++i) block[i] = i < saltSize ? salt[i] : 0;
  block[saltSize + 3] = 1;
  block[saltSize + 4] = 0x80;
  uint32_t bits = (SHA256_BLOCK + saltSize + 4) * 8;
  block[62] = static_cast<uint8_t>(bits >> 8);
  block[63] = static_cast<uint8_t>(bits);
  uint32_t words[16];
  LoadWords(block, words);
  Mac(inner, outer, words);
  uint32_t sum[SHA256_WORDS];
  for (int i = 0; i < SHA256_WORDS; ++i) sum[i] = words[i];
  for (uint32_t round = 1; round < rounds; ++round) {
    Mac(inner, outer, words);
    for (int i = 0; i < SHA256_WORDS; ++i) sum[i] ^= words[i];
  }
  StoreWords(sum, out, outSize);
}
