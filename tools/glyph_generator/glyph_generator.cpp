// Build-time generator of the screen's glyph tables and of the virtual PC's BIOS font.
//
//   glyph_generator glyphs --unifont HEX --output-dir DIR [--kernel SRC]... [--prefer SRC]...
//                   SRC...
//     Collects the Big5 double-byte characters of the texts of all sources. KernelGlyphs gets
//     the characters of the --kernel sources, filled up to its fixed size with those of the
//     --prefer sources, then with the other sources' characters, then with further Big5
//     characters; ConsoleGlyphs gets the rest. Writes DIR/kernel_glyphs.inc (the
//     kernel's records, an initialiser list that the kernel's data block includes),
//     DIR/console_glyphs.cpp and DIR/kernel_console_glyphs.cpp (the kernel's empty console
//     table). Fails, naming the text, when a character has no Big5 code or no glyph.
//
//   glyph_generator font --unifont HEX --output FILE
//     The 8x16 BIOS font in code page 437.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "big5.h"
#include "screen/glyph_cp437.h"
#include "source_texts.h"
#include "unifont.h"

namespace {

constexpr size_t KERNEL_GLYPHS = 79;
constexpr int GLYPH_ROWS = 15;

struct Glyph {
  Big5Code code;
  uint32_t codepoint;
  std::array<uint8_t, 32> rows;
};

// The order of the tables: the two bytes read as a little-endian word.
uint16_t TableOrder(Big5Code code) {
  return static_cast<uint16_t>(code.trail << 8 | code.lead);
}

struct Options {
  std::string mode;
  std::string unifont;
  std::string output;
  std::vector<std::string> kernel;
  std::vector<std::string> prefer;
  std::vector<std::string> sources;
};

Options ParseOptions(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error("usage: glyph_generator glyphs|font OPTIONS");
  Options options;
  options.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--unifont") {
      options.unifont = value();
    } else if (arg == "--output-dir" || arg == "--output") {
      options.output = value();
    } else if (arg == "--kernel") {
      options.kernel.push_back(value());
    } else if (arg == "--prefer") {
      options.prefer.push_back(value());
    } else if (arg.rfind("--", 0) == 0) {
      throw std::runtime_error("unknown option " + arg);
    } else {
      options.sources.push_back(arg);
    }
  }
  if (options.unifont.empty() || options.output.empty()) {
    throw std::runtime_error("--unifont and the output are required");
  }
  return options;
}

std::string Utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error(path + ": cannot be written");
}

class GlyphCollector {
 public:
  explicit GlyphCollector(const Unifont& font) : font_(font) {}

  // The double-byte characters of a source's texts, by Big5 code; unusable ones are recorded
  // as problems.
  std::map<uint16_t, Glyph> Collect(const std::string& path) {
    std::map<uint16_t, Glyph> found;
    for (const TextChar& c : ReadTextChars(path)) {
      std::optional<Big5Code> code = big5_.Encode(c.codepoint);
      // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in a chain
      // of operator+ that starts with a literal.
      std::string shown = "\"";
      shown.append(Utf8(c.codepoint)).append("\" (U+").append(Hex(c.codepoint, 4)).append(")");
      if (!code) {
        problems_.push_back(c.place + ": " + shown + " has no Big5 code");
        continue;
      }
      uint16_t key = static_cast<uint16_t>(code->lead << 8 | code->trail);
      if (found.count(key) != 0) continue;
      std::optional<Glyph> glyph = Make(*code);
      if (!glyph) {
        problems_.push_back(c.place + ": " + shown + ", Big5 " + Hex(key, 4) +
                            ", has no glyph in the font");
        continue;
      }
      found.emplace(key, *glyph);
    }
    return found;
  }

  // A glyph for a Big5 code, by the character that the code decodes to.
  std::optional<Glyph> Make(Big5Code code) {
    std::optional<uint32_t> codepoint = big5_.Decode(code);
    if (!codepoint) return std::nullopt;
    std::optional<std::array<uint8_t, 32>> rows = font_.Wide(*codepoint);
    if (!rows) return std::nullopt;
    return Glyph{code, *codepoint, *rows};
  }

  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  const Unifont& font_;
  Big5Converter big5_;
  std::vector<std::string> problems_;
};

std::string GlyphLines(const std::vector<Glyph>& glyphs) {
  std::ostringstream out;
  for (const Glyph& g : glyphs) {
    out << "    {{0x" << Hex(g.code.lead, 2) << ", 0x" << Hex(g.code.trail, 2) << "}, 0, {";
    for (int i = 0; i < GLYPH_ROWS * 2; ++i) {
      out << (i == 0 ? "" : ", ") << "0x" << Hex(g.rows[i], 2);
    }
    out << "}},  // " << Utf8(g.codepoint) << "\n";
  }
  return out.str();
}

constexpr const char* HEADER =
    "// Generated by glyph_generator from the program's texts and GNU Unifont; do not edit.\n";

void WriteGlyphTables(const Options& options) {
  Unifont font(options.unifont);
  GlyphCollector collector(font);
  std::map<uint16_t, Glyph> kernel;
  std::map<uint16_t, Glyph> console;
  std::map<uint16_t, Glyph> preferred;
  for (const std::string& path : options.kernel) kernel.merge(collector.Collect(path));
  for (const std::string& path : options.sources) console.merge(collector.Collect(path));
  for (const std::string& path : options.prefer) preferred.merge(collector.Collect(path));
  if (!collector.Problems().empty()) {
    std::string message = "characters that the screen cannot draw:";
    for (const std::string& problem : collector.Problems()) message += "\n  " + problem;
    throw std::runtime_error(message);
  }
  if (kernel.size() > KERNEL_GLYPHS) {
    throw std::runtime_error("the kernel's texts use " + std::to_string(kernel.size()) +
                             " double-byte characters; its glyph table holds " +
                             std::to_string(KERNEL_GLYPHS));
  }
  for (const auto& [key, glyph] : kernel) console.erase(key);
  for (const auto* pool : {&preferred, &console}) {
    for (const auto& [key, glyph] : *pool) {
      if (kernel.size() == KERNEL_GLYPHS) break;
      kernel.emplace(key, glyph);
    }
  }
  for (int lead = 0xA4; lead <= 0xF9 && kernel.size() < KERNEL_GLYPHS; ++lead) {
    for (int trail = 0x40; trail <= 0xFE && kernel.size() < KERNEL_GLYPHS; ++trail) {
      Big5Code code = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      if (!IsDoubleByte(code)) continue;
      if (std::optional<Glyph> glyph = collector.Make(code)) {
        kernel.emplace(static_cast<uint16_t>(lead << 8 | trail), *glyph);
      }
    }
  }
  if (kernel.size() < KERNEL_GLYPHS) {
    throw std::runtime_error("the font has only " + std::to_string(kernel.size()) +
                             " Big5 glyphs for the kernel's table of " +
                             std::to_string(KERNEL_GLYPHS));
  }
  for (const auto& [key, glyph] : kernel) console.erase(key);

  auto sorted = [](const std::map<uint16_t, Glyph>& glyphs) {
    std::vector<Glyph> list;
    for (const auto& [key, glyph] : glyphs) list.push_back(glyph);
    std::sort(list.begin(), list.end(), [](const Glyph& a, const Glyph& b) {
      return TableOrder(a.code) < TableOrder(b.code);
    });
    return list;
  };
  std::vector<Glyph> kernelList = sorted(kernel);
  std::vector<Glyph> consoleList = sorted(console);

  std::string include = "#include \"screen/text_screen.h\"\n\n";
  WriteFile(options.output + "/kernel_glyphs.inc",
            std::string(HEADER) +
                "// The records of KernelGlyphs, sorted: the initialiser list of its\n" +
                "// field in the kernel's data block.\n" + GlyphLines(kernelList));
  std::string consoleSize = std::to_string(std::max<size_t>(consoleList.size(), 1));
  WriteFile(options.output + "/console_glyphs.cpp",
            std::string(HEADER) + include + "GlyphRecord ConsoleGlyphs[" + consoleSize + "] = {\n" +
                GlyphLines(consoleList) +
                "};\nuint16_t ConsoleGlyphCount = " + std::to_string(consoleList.size()) + ";\n");
  WriteFile(options.output + "/kernel_console_glyphs.cpp",
            std::string(HEADER) + "// The boot-time kernel carries no console glyphs.\n" + include +
                "GlyphRecord ConsoleGlyphs[1];\nuint16_t ConsoleGlyphCount = 0;\n");
}

void WriteBiosFont(const Options& options) {
  Unifont font(options.unifont);
  std::ostringstream out;
  out << HEADER << "#include \"platform/virtual/virtual_video.h\"\n\nnamespace vpc {\n\n"
      << "const uint8_t BIOS_FONT[256 * 16] = {\n";
  for (int ch = 0; ch < 256; ++ch) {
    std::optional<std::array<uint8_t, 16>> rows = font.Narrow(CP437_UNICODE[ch]);
    if (!rows) {
      throw std::runtime_error("no 8x16 glyph for U+" + Hex(CP437_UNICODE[ch], 4) +
                               ", BIOS font character " + Hex(ch, 2) + "h");
    }
    out << "   ";
    for (uint8_t b : *rows) out << " 0x" << Hex(b, 2) << ",";
    out << "  // " << Hex(ch, 2) << "h\n";
  }
  out << "};\n\n}  // namespace vpc\n";
  WriteFile(options.output, out.str());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = ParseOptions(argc, argv);
    if (options.mode == "glyphs") {
      WriteGlyphTables(options);
    } else if (options.mode == "font") {
      WriteBiosFont(options);
    } else {
      throw std::runtime_error("unknown mode " + options.mode);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glyph_generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
