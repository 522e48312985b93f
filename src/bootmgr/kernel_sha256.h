// SHA-256 with 32-bit arithmetic only, for the kernel's one-way password form. Messages up to
// 512 MiB (the bit count stays within 32 bits).
#pragma once

#include <stdint.h>

constexpr int SHA256_SIZE = 32;

void Sha256(const uint8_t* data, uint32_t size, uint8_t digest[SHA256_SIZE]);
