/*
 * Converts single characters between Unicode code points and two-byte Big5 codes. A converter
 * opens one iconv descriptor per direction and closes both when destroyed. Encode and Decode lay
 * their input out as bytes, pass it through Convert and judge the outcome by the number of bytes
 * that come back.
 */
#include "big5.h"

#include <stdexcept>

namespace {

iconv_t Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  return cd;
}

// Converts in to at most outSize bytes; the number of bytes written, or none on failure.
std::optional<size_t> Convert(iconv_t cd, const char* in, size_t inSize, char* out,
                              size_t outSize) {
  // Null buffers put the descriptor back into its initial state, so an earlier failed conversion
  // cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t outLeft = outSize;
  if (iconv(cd, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<size_t>(-1) || inSize != 0) {
    return std::nullopt;
  }
  return outSize - outLeft;
}

}  // namespace

// Trail bytes have a gap from 7F to A0: A4 40 passes, A4 7F does not.
bool IsDoubleByte(Big5Code code) {
  return code.lead >= 0xA1 && code.lead <= 0xFE &&
         ((code.trail >= 0x40 && code.trail <= 0x7E) || (code.trail >= 0xA1 && code.trail <= 0xFE));
}

Big5Converter::Big5Converter()
    : encoder_(Open("BIG5", "UTF-32LE")), decoder_(Open("UTF-32LE", "BIG5")) {}

Big5Converter::~Big5Converter() {
  iconv_close(encoder_);
  iconv_close(decoder_);
}

std::optional<Big5Code> Big5Converter::Encode(uint32_t codepoint) {
  // UTF-32LE wants the low byte first whatever the host's order: U+4E00 becomes 00 4E 00 00.
  char in[4] = {static_cast<char>(codepoint), static_cast<char>(codepoint >> 8),
                static_cast<char>(codepoint >> 16), static_cast<char>(codepoint >> 24)};
  char out[8];
  std::optional<size_t> n = Convert(encoder_, in, sizeof in, out, sizeof out);
  if (!n || *n != 2) return std::nullopt;
  Big5Code code = {static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1])};
  if (!IsDoubleByte(code)) return std::nullopt;
  return code;
}

std::optional<uint32_t> Big5Converter::Decode(Big5Code code) {
  char in[2] = {static_cast<char>(code.lead), static_cast<char>(code.trail)};
  unsigned char out[8];
  std::optional<size_t> n =
      Convert(decoder_, in, sizeof in, reinterpret_cast<char*>(out), sizeof out);
  // Four bytes are exactly one code point; a longer result is refused.
  if (!n || *n != 4) return std::nullopt;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
}
