// Redraws an 80x25 screen of Big5 text on the virtual PC, as the save stack restores a
// rectangle (SetColor and PutChar for every saved cell), and counts the machine instructions
// that takes under callgrind, which counts the same on a busy machine as on an idle one. Every
// cell is half of a character drawn from the glyph tables, so a redraw paints 19 groups of
// 8 pixels (PlotByte calls) per cell; the program prints the instructions per PlotByte call,
// VGA model included, and whether that meets the target.
//
//   screen_redraw_bench [REDRAWS]       measures under valgrind (the default: 20 redraws)
//   screen_redraw_bench --run REDRAWS   the redraws alone, as valgrind runs them
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "host/screenshot.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"

namespace {

constexpr double TARGET = 300;
constexpr int DEFAULT_REDRAWS = 20;
constexpr long PLOTS_PER_CELL = CELL_HEIGHT;
constexpr const char* MEASURED = "*RedrawScreens*";

// The screen full of wide characters, each glyph of both tables in turn, in a few colours.
bool FillScreen() {
  std::vector<const GlyphRecord*> glyphs;
  for (uint16_t i = 0; i < KernelGlyphCount; ++i) glyphs.push_back(&KernelGlyphs[i]);
  for (uint16_t i = 0; i < ConsoleGlyphCount; ++i) glyphs.push_back(&ConsoleGlyphs[i]);
  GotoXY(0, 0);
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS / 2; ++i) {
    const GlyphRecord* glyph = glyphs[i % glyphs.size()];
    SetColor(static_cast<uint8_t>(0x1F + (i % 7) * 0x10));
    PutChar(glyph->code[0]);
    PutChar(glyph->code[1]);
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (const ScreenChar& c : DecodeScreenRow(row)) {
      if (c.cells != 2) return false;
    }
  }
  return true;
}

// What valgrind measures: the whole screen restored from a copy of its cells, `times` times.
[[gnu::noinline]] void RedrawScreens(const uint16_t (&cells)[SCREEN_ROWS][SCREEN_COLUMNS],
                                     int times) {
  for (int i = 0; i < times; ++i) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      GotoXY(0, row);
      for (uint16_t cell : cells[row]) {
        SetColor(static_cast<uint8_t>(cell >> 8));
        PutChar(cell & 0xFF);
      }
    }
  }
}

int Run(int redraws) {
  vpc::Reset();
  vpc::AttachVideo();
  InitGraphicsScreen();
  if (!FillScreen()) {
    std::fprintf(stderr, "a character of the screen was not drawn from the glyph tables\n");
    return 1;
  }
  uint16_t saved[SCREEN_ROWS][SCREEN_COLUMNS];
  static_assert(sizeof saved == sizeof ScreenCells);
  std::copy(&ScreenCells[0][0], &ScreenCells[0][0] + SCREEN_ROWS * SCREEN_COLUMNS, &saved[0][0]);
  RedrawScreens(saved, redraws);
  return 0;
}

// The instructions counted in a callgrind output file; -1 when it holds no total.
long long CountedInstructions(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* key : {"totals:", "summary:"}) {
      if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::string(key).size());
    }
  }
  return -1;
}

// This program's own file, for valgrind to run.
std::string ProgramPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

int Measure(int redraws) {
  const char* tmp = std::getenv("TMPDIR");
  std::string out = std::string(tmp != nullptr ? tmp : "/tmp") + "/screen_redraw_bench." +
                    std::to_string(getpid()) + ".callgrind";
  std::string log = out + ".log";
  std::string command = "valgrind --tool=callgrind --dump-instr=no --toggle-collect='" +
                        std::string(MEASURED) + "' --callgrind-out-file='" + out +
                        "' --log-file='" + log + "' '" + ProgramPath() + "' --run " +
                        std::to_string(redraws);
  int status = std::system(command.c_str());
  long long instructions = CountedInstructions(out);
  std::remove(out.c_str());
  if (status != 0 || instructions <= 0) {
    std::fprintf(stderr, "valgrind --tool=callgrind failed (status %d); its log:\n", status);
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) std::fprintf(stderr, "  %s\n", line.c_str());
    std::remove(log.c_str());
    return 1;
  }
  std::remove(log.c_str());
  long long plots = 1LL * redraws * SCREEN_ROWS * SCREEN_COLUMNS * PLOTS_PER_CELL;
  double perPlot = static_cast<double>(instructions) / static_cast<double>(plots);
  std::printf("screen redraws of Big5 text: %d, PlotByte calls: %lld, instructions: %lld\n",
              redraws, plots, instructions);
  std::printf("%.1f instructions per PlotByte call (target at most %.0f): %s\n", perPlot, TARGET,
              perPlot <= TARGET ? "met" : "NOT met");
  Summary("screen_redraw", "instructions/PlotByte", perPlot, TARGET, perPlot <= TARGET);
  return perPlot <= TARGET ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--run") return Run(std::atoi(argv[2]));
  int redraws = argc > 1 ? std::atoi(argv[1]) : DEFAULT_REDRAWS;
  if (redraws <= 0) {
    std::fprintf(stderr, "usage: %s [REDRAWS]\n", argv[0]);
    return 2;
  }
  return Measure(redraws);
}
