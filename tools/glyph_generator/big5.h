// Big5 codes of Unicode characters and back, through iconv.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <optional>

struct Big5Code {
  uint8_t lead;
  uint8_t trail;
};

class Big5Converter {
 public:
  Big5Converter();
  ~Big5Converter();
  Big5Converter(const Big5Converter&) = delete;
  Big5Converter& operator=(const Big5Converter&) = delete;

  // The double-byte code of a character; none when Big5 has no such character or codes it in
  // one byte.
  std::optional<Big5Code> Encode(uint32_t codepoint);
  std::optional<uint32_t> Decode(Big5Code code);

 private:
  iconv_t encoder_;
  iconv_t decoder_;
};

bool IsDoubleByte(Big5Code code);
