// Text output on the first serial port (3F8h), for kernels under test.
#pragma once

#include <stdint.h>

void SerialOpen();  // 115200 baud, 8 data bits, no parity, 1 stop bit
void SerialText(const char* text);
void SerialHex(uint32_t value, int digits);           // upper-case, zero-padded
void SerialBytes(const void* bytes, uint16_t count);  // two hex digits a byte, no separators
