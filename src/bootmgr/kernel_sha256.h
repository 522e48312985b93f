// SHA-256 with 32-bit arithmetic only, and PBKDF2-HMAC-SHA256 on top of it, for the kernel's
// one-way password form. Messages up to 512 MiB (the bit count stays within 32 bits).
#pragma once

#include <stdint.h>

constexpr int SHA256_SIZE = 32;

void Sha256(const uint8_t* data, uint32_t size, uint8_t digest[SHA256_SIZE]);

// The first outSize (at most 32) bytes of PBKDF2-HMAC-SHA256: one output block, rounds >= 1.
// The key is at most 64 bytes and the salt at most 51 (it shares one block with the block
// number and the padding).
void Pbkdf2Sha256(const uint8_t* key, uint32_t keySize, const uint8_t* salt, uint32_t saltSize,
                  uint32_t rounds, uint8_t* out, uint32_t outSize);
