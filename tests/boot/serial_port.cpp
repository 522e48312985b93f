/*
 * Sends text over a UART by polling its ports, using no interrupts. SerialOpen has to run first to
 * set speed and framing; text, hex numbers and byte dumps then all pass through SerialChar one
 * character at a time.
 */
#include "serial_port.h"

#include "platform/pc.h"

namespace {

constexpr uint16_t COM1 = 0x3F8;
constexpr uint16_t DATA = COM1 + 0;
constexpr uint16_t INTERRUPT_ENABLE = COM1 + 1;
constexpr uint16_t DIVISOR_HIGH = COM1 + 1;
constexpr uint16_t FIFO_CONTROL = COM1 + 2;
constexpr uint16_t LINE_CONTROL = COM1 + 3;
constexpr uint16_t MODEM_CONTROL = COM1 + 4;
constexpr uint16_t LINE_STATUS = COM1 + 5;

constexpr uint8_t DIVISOR_LATCH = 0x80;
constexpr uint8_t EIGHT_N_ONE = 0x03;
constexpr uint8_t TRANSMITTER_EMPTY = 0x20;

const char HEX_DIGITS[] = "0123456789ABCDEF";

void SerialChar(char c) {
  while ((inb(LINE_STATUS) & TRANSMITTER_EMPTY) == 0) {
  }
  outb(DATA, static_cast<uint8_t>(c));
}

}  // namespace

void SerialOpen() {
  outb(INTERRUPT_ENABLE, 0x00);
  // While this bit is set, offsets 0 and 1 reach the divisor instead of data and interrupt enable,
  // so it must be cleared again before any character is sent.
  outb(LINE_CONTROL, DIVISOR_LATCH);
  outb(DATA, 0x01);  // divisor 1: 115200 baud
  outb(DIVISOR_HIGH, 0x00);
  outb(LINE_CONTROL, EIGHT_N_ONE);
  outb(FIFO_CONTROL, 0xC7);   // FIFOs on and cleared
  outb(MODEM_CONTROL, 0x03);  // DTR, RTS
}

void SerialText(const char* text) {
  while (*text != '\0') SerialChar(*text++);
}

void SerialHex(uint32_t value, int digits) {
  // Highest digit first: 0x1F0 with 4 digits shifts by 12, 8, 4, 0 and gives 01F0.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    SerialChar(HEX_DIGITS[(value >> shift) & 0xF]);
  }
}

void SerialBytes(const void* bytes, uint16_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (uint16_t i = 0; i < count; ++i) SerialHex(p[i], 2);
}
