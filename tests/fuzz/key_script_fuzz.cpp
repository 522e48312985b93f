// Fuzz target of the key script reader: any bytes as a script, read from a stream and from a
// regular file. Every item taken is one the front end can run, a bad script ends in one message
// (printable, naming a line the script has) that stays, and the file path refuses exactly the
// scripts the stream reader finds bad and otherwise gives the same items.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/key_script.h"

namespace {

constexpr uint32_t MAX_REPEAT = 10000;
constexpr uint32_t MAX_WAIT_MS = 86400 * 1000;

const std::string& ScriptPath() {
  static const std::string path = ScratchFile("korvana-keys-fuzz");
  return path;
}

bool SameItem(const KeyScriptItem& a, const KeyScriptItem& b) {
  return a.kind == b.kind && a.keystrokes == b.keystrokes && a.repeat == b.repeat &&
         a.milliseconds == b.milliseconds && a.file == b.file;
}

void CheckItem(const KeyScriptItem& item) {
  switch (item.kind) {
    case KeyScriptItem::KEY:
      Check(!item.keystrokes.empty(), "a key item types nothing");
      Check(item.repeat >= 1 && item.repeat <= MAX_REPEAT, "a key count out of range");
      break;
    case KeyScriptItem::WAIT:
      Check(item.milliseconds <= MAX_WAIT_MS, "a wait longer than a day");
      break;
    case KeyScriptItem::SHOT:
      Check(!item.file.empty(), "a screenshot without a file");
      Check(item.file.find_first_of("\n") == std::string::npos, "a file name with a newline");
      Check(item.file.front() != ' ' && item.file.front() != '\t' && item.file.back() != ' ' &&
                item.file.back() != '\t',
            "a file name with blanks around it");
      break;
  }
}

// The items of a script up to its end, or its message; false after a bad line.
bool ReadAll(KeyScriptReader& reader, size_t lines, std::vector<KeyScriptItem>& items,
             std::string& error) {
  for (;;) {
    KeyScriptItem item;
    KeyScriptReader::Result result = reader.Next(item, error);
    if (result == KeyScriptReader::END) {
      Check(reader.Next(item, error) == KeyScriptReader::END, "an end that does not stay");
      return true;
    }
    if (result == KeyScriptReader::BAD) {
      std::string again;
      Check(reader.Next(item, again) == KeyScriptReader::BAD && again == error,
            "a bad script that reads on");
      return false;
    }
    CheckItem(item);
    items.push_back(item);
    Check(items.size() <= lines, "more items than lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string printable = PrintableText(bytes);
  Check(PrintableText(printable) == printable, "printable text that is not printable");

  size_t lines = 1;
  for (char c : bytes) lines += c == '\n';
  KeyScriptReader reader(std::make_unique<std::istringstream>(bytes), "fuzz.keys");
  std::vector<KeyScriptItem> items;
  std::string error;
  bool good = ReadAll(reader, lines, items, error);
  if (!good) {
    Check(error.rfind("fuzz.keys:", 0) == 0, "a message without the script's name");
    size_t number = std::strtoul(error.c_str() + 10, nullptr, 10);
    Check(number >= 1 && number <= lines, "a message naming a line the script does not have");
    Check(PrintableText(error) == error, "a message with unprintable bytes");
  }

  WriteScratch(ScriptPath(), size, data, size);
  std::string fileError;
  std::unique_ptr<KeyScriptReader> fromFile = OpenKeyScript(ScriptPath(), &fileError);
  Check((fromFile != nullptr) == good, "the file and the stream disagree on the script");
  if (fromFile != nullptr) {
    std::vector<KeyScriptItem> fileItems;
    Check(ReadAll(*fromFile, lines, fileItems, fileError), "a checked script went bad");
    Check(fileItems.size() == items.size(), "the file gives other items than the stream");
    for (size_t i = 0; i < items.size(); ++i) {
      Check(SameItem(items[i], fileItems[i]), "the file gives other items than the stream");
    }
  }
  return 0;
}
