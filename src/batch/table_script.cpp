/*
 * Turns sfdisk-style text into partitions with fixed numbers, starts and lengths, in two passes.
 * ReadTableScript goes through the text line by line, tells headers from partitions and fills a
 * ScriptLine for each partition, marking whether start and size were given. PlaceScript then takes
 * those lines in script order and keeps what it has placed in a Layout, from which missing
 * numbers, starts and ends are worked out, so a line sees only the lines before it. The first
 * failure ends either pass with a message in error. Overlaps between explicitly given positions
 * are not looked for here.
 */
#include "batch/table_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t SECTOR = 512;
constexpr uint64_t GRAIN = 2048;  // sectors in the 1 MiB that sfdisk aligns to
// The largest value of a 32-bit field; PlaceScript holds the start and the sector count to it
// separately.
constexpr uint64_t TABLE_LIMIT = 0xFFFFFFFFULL;

// The carriage return counts as a blank, so a file with CRLF line ends reads like one with LF.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 0x7F may have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// A number as C writes it (decimal, 0x hexadecimal, 0 octal), with an optional binary suffix
// (K, KiB, M, MiB, ... up to E) that makes it a count of bytes.
bool ParseAmount(const std::string& text, uint64_t& value, bool& bytes) {
  // Asking for a leading digit keeps out what strtoull would accept by itself: blanks and signs,
  // where "-1" would wrap to a huge number.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  unsigned long long number = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0) return false;
  std::string suffix = Lower(end);
  bytes = !suffix.empty();
  if (!bytes) {
    value = number;
    return true;
  }
  static const char UNITS[] = "kmgtpe";
  const char* unit = std::strchr(UNITS, suffix[0]);
  // "M" and "MiB" pass in either case, "MB" does not. suffix is not empty here, so strchr cannot
  // match the terminator of UNITS.
  if (unit == nullptr || !(suffix.size() == 1 || suffix.substr(1) == "ib")) return false;
  // One factor of 1024 for each unit up to the one named, with the overflow test before each: 300M
  // goes through k and m to 314572800 bytes, which is 614400 sectors.
  for (const char* u = UNITS; u <= unit; ++u) {
    if (number > UINT64_MAX / 1024) return false;
    number *= 1024;
  }
  // Exact, since a number with a suffix is a multiple of 1024. Without a suffix the number is
  // already in sectors.
  value = number / SECTOR;
  return true;
}

// A type in hexadecimal (0x optional) or one of sfdisk's shortcuts and aliases for DOS tables.
bool ParseType(const std::string& text, uint16_t& type) {
  static const struct {
    const char* name;
    uint16_t type;
  } NAMES[] = {{"l", 0x83},    {"linux", 0x83}, {"s", 0x82},   {"swap", 0x82},    {"ex", 0x05},
               {"e", 0x05},    {"x", 0x85},     {"u", 0xEF},   {"uefi", 0xEF},    {"r", 0xFD},
               {"raid", 0xFD}, {"v", 0x8E},     {"lvm", 0x8E}, {"extended", 0x05}};
  std::string name = Lower(Unquote(text));
  // Names are tried before hexadecimal, so "e" is the extended type 0x05; type 0x0E has to be
  // written "0e" or "0xe".
  for (const auto& known : NAMES) {
    if (name == known.name) {
      type = known.type;
      return true;
    }
  }
  if (name.compare(0, 2, "0x") == 0) name = name.substr(2);
  if (name.empty() || name.size() > 2) return false;
  for (char c : name) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  // Two digits at most keep this within a byte. "0" passes here and is refused by PlaceScript.
  type = static_cast<uint16_t>(std::strtoul(name.c_str(), nullptr, 16));
  return true;
}

std::string At(int line) {
  return "line " + std::to_string(line) + ": ";
}

bool SetStart(ScriptLine& p, const std::string& value, std::string& error) {
  // Leaves hasStart false, which tells PlaceScript to choose the start. SetSize treats the same
  // three values alike.
  if (value.empty() || value == "-" || value == "+") return true;
  bool bytes;
  // bytes is not needed further: ParseAmount has already turned a start such as 1M into sector
  // 2048, and starts are not rounded.
  if (!ParseAmount(value, p.start, bytes)) {
    error = At(p.line) + "bad start '" + value + "'";
    return false;
  }
  p.hasStart = true;
  return true;
}

bool SetSize(ScriptLine& p, const std::string& value, std::string& error) {
  if (value.empty() || value == "-" || value == "+") return true;
  if (!ParseAmount(value, p.size, p.sizeInBytes)) {
    error = At(p.line) + "bad size '" + value + "'";
    return false;
  }
  p.hasSize = true;
  return true;
}

bool SetType(ScriptLine& p, const std::string& value, std::string& error) {
  // The type stays at ScriptLine's default, 0x83.
  if (value.empty() || value == "-") return true;
  if (!ParseType(value, p.type)) {
    error = At(p.line) + "bad type '" + value + "': a DOS type is 1 to 2 hexadecimal digits";
    return false;
  }
  return true;
}

bool SetBootable(ScriptLine& p, const std::string& value, std::string& error) {
  if (value.empty() || value == "-") return true;
  if (value != "*") {
    error = At(p.line) + "bad bootable field '" + value + "': expected * or -";
    return false;
  }
  p.bootable = true;
  return true;
}

// The fields of an unnamed line: separated by a comma or semicolon, or by blanks.
std::vector<std::string> UnnamedFields(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ',' || c == ';') {
      fields.push_back(Trim(field));
      field.clear();
      ++i;
    } else if (c == ' ' || c == '\t') {
      // A run of blanks in front of a comma or semicolon does not separate by itself, so "2048
      // ,300M" has two fields, not three.
      size_t next = text.find_first_not_of(" \t", i);
      if (next == std::string::npos) break;
      if (text[next] != ',' && text[next] != ';') {
        fields.push_back(Trim(field));
        field.clear();
      }
      i = next;
    } else {
      field += c;
      ++i;
    }
  }
  // The last field has no separator after it. Empty fields are kept because position gives the
  // meaning: ",300M,83,*" yields an empty start, then 300M, 83 and *.
  fields.push_back(Trim(field));
  return fields;
}

bool ReadUnnamed(const std::string& text, ScriptLine& p, std::string& error) {
  std::vector<std::string> fields = UnnamedFields(text);
  if (fields.size() > 4) {
    error = At(p.line) + "more than four fields (start size type bootable)";
    return false;
  }
  // Pads a short line with empty strings, which the setters below take as "use the default".
  fields.resize(4);
  return SetStart(p, fields[0], error) && SetSize(p, fields[1], error) &&
         SetType(p, fields[2], error) && SetBootable(p, fields[3], error);
}

// The number at the end of a partition's name ("disk.img5" gives 5, "nvme0n1p2" 2).
bool NumberOfName(const std::string& name, int& number) {
  size_t digits = name.find_last_not_of("0123456789");
  digits = digits == std::string::npos ? 0 : digits + 1;
  // Refuses a name without digits at its end, and more than three digits, which also keeps atoi in
  // range.
  if (digits == name.size() || name.size() - digits > 3) return false;
  number = std::atoi(name.c_str() + digits);
  // 0 is refused because ScriptLine uses it for a line without a number.
  return number >= 1;
}

bool ReadNamed(const std::string& name, const std::string& text, ScriptLine& p,
               std::string& error) {
  // The name is empty for a line without a colon, such as "size=300M, type=83"; number then stays
  // 0 and PlaceScript assigns one.
  if (!name.empty() && !NumberOfName(name, p.number)) {
    error = At(p.line) + "no partition number at the end of the name '" + name + "'";
    return false;
  }
  size_t from = 0;
  // After the last field from becomes size + 1, which ends the loop; from equal to size is still
  // legal for substr and gives an empty field, skipped like the one between two commas.
  while (from <= text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    std::string field = Trim(text.substr(from, comma - from));
    from = comma + 1;
    if (field.empty()) continue;
    size_t equals = field.find('=');
    std::string key = Lower(Trim(field.substr(0, equals)));
    std::string value = equals == std::string::npos ? "" : Trim(field.substr(equals + 1));
    // Keeps "start" apart from "start=": the first is an unknown field, the second asks for the
    // default. bootable is the reverse and takes no value.
    bool valued = equals != std::string::npos;
    bool ok;
    if (key == "start" && valued) {
      ok = SetStart(p, value, error);
    } else if (key == "size" && valued) {
      ok = SetSize(p, value, error);
    } else if ((key == "type" || key == "id") && valued) {
      ok = SetType(p, value, error);
    } else if (key == "bootable" && !valued) {
      p.bootable = true;
      ok = true;
    } else {
      error = At(p.line) + "unknown field '" + field + "'";
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

bool ReadHeader(const std::string& key, const std::string& value, int line, TableScript& script,
                std::string& error) {
  if (key == "label") {
    if (value == "dos") return true;
    error = At(line) + "label '" + value + "': only DOS tables (label: dos) are written";
    return false;
  }
  if (key == "label-id") {
    std::string hex = Lower(value);
    if (hex.compare(0, 2, "0x") == 0) hex = hex.substr(2);
    bool good = !hex.empty() && hex.size() <= 8 &&
                hex.find_first_not_of("0123456789abcdef") == std::string::npos;
    // The limit of 8 digits makes the value fit the 32-bit labelId.
    if (!good) {
      error = At(line) + "bad label-id '" + value + "': expected 0x and 8 hexadecimal digits";
      return false;
    }
    script.hasLabelId = true;
    script.labelId = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    return true;
  }
  if (key == "unit") {
    if (value == "sectors") return true;
    error = At(line) + "unit '" + value + "': only sectors";
    return false;
  }
  if (key == "sector-size") {
    if (value == "512") return true;
    error = At(line) + "sector-size " + value + ": the disk has 512-byte sectors";
    return false;
  }
  // Accepted and dropped: the name given there has no effect on the result.
  if (key == "device") return true;
  error = At(line) + "unknown header '" + key + "'";
  return false;
}

// A digit rules a name out, since partition names end in one: "label" can be a header, "disk.img5"
// cannot.
bool IsHeaderName(const std::string& key) {
  return !key.empty() && key.find_first_of(" \t=,") == std::string::npos &&
         key.find_first_of("0123456789") == std::string::npos;
}

}  // namespace

bool ReadTableScript(std::istream& in, TableScript& script, std::string& error) {
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    text = Trim(text);
    if (text.empty() || text[0] == '#') continue;
    size_t colon = text.find(':');
    std::string before = colon == std::string::npos ? "" : Trim(text.substr(0, colon));
    std::string after = colon == std::string::npos ? text : Trim(text.substr(colon + 1));
    // All three tests are needed: "label: dos" is a header, while "disk1 : start=2048" fails on
    // the equals sign and "disk1 :" on the digit.
    if (colon != std::string::npos && after.find('=') == std::string::npos &&
        IsHeaderName(before)) {
      if (!script.partitions.empty()) {
        error = At(line) + "header '" + before + "' after the partitions";
        return false;
      }
      if (!ReadHeader(Lower(before), after, line, script, error)) return false;
      continue;
    }
    ScriptLine p;
    p.line = line;
    // Without a colon, an equals sign or the lone word bootable still marks the named form; "2048
    // 300M 83" goes to ReadUnnamed.
    bool named = colon != std::string::npos || text.find('=') != std::string::npos ||
                 Lower(text) == "bootable";
    if (!(named ? ReadNamed(before, after, p, error) : ReadUnnamed(text, p, error))) return false;
    script.partitions.push_back(p);
  }
  // getline stops at the end of the input as well as on an error; only bad() tells a read failure
  // from a normal end.
  if (in.bad()) {
    error = "the table could not be read";
    return false;
  }
  return true;
}

namespace {

bool IsExtended(uint16_t type) {
  return type == 0x05 || type == 0x0F || type == 0x85;
}

// A sector already on a boundary stays: 2048 gives 2048, 2049 gives 4096.
uint64_t AlignUp(uint64_t sector) {
  return (sector + GRAIN - 1) / GRAIN * GRAIN;
}

// The last sector, inclusive. It needs sectors of at least 1, which PlaceScript ensures before a
// partition enters the layout.
uint64_t End(const PlacedPartition& p) {
  return p.start + p.sectors - 1;
}

// The partitions placed so far, in script order. extended points into parts, so parts must not
// reallocate while it is in use, and the functions called with logical true need it set.
struct Layout {
  uint64_t lastSector;
  std::vector<PlacedPartition> parts;
  const PlacedPartition* extended = nullptr;

  bool Logical(const PlacedPartition& p) const { return p.number >= 5; }

  // The first free 1 MiB boundary of a level; a logical keeps the sector before it free for
  // its EBR. 0: none.
  uint64_t DefaultStart(bool logical) const {
    uint64_t from = logical ? extended->start + 1 : 1;
    uint64_t limit = logical ? End(*extended) : lastSector;
    uint64_t at = AlignUp(from);
    // parts is not ordered by start, so a move can land on a partition already passed; the scan
    // repeats until a whole pass moves nothing. at only grows, so this ends.
    for (bool moved = true; moved;) {
      moved = false;
      for (const PlacedPartition& p : parts) {
        if (Logical(p) != logical) continue;
        uint64_t guard = logical ? 1 : 0;
        // For a logical the guard also keeps at - 1 off its neighbour and at off the neighbour's
        // EBR sector. After a logical at 4096 to 6143, 6144 is rejected because its EBR would fall
        // on 6143, and the next try is AlignUp(6145) = 8192.
        if (at + guard >= p.start && at <= End(p) + guard) {
          at = AlignUp(End(p) + 1 + guard);
          moved = true;
        }
      }
    }
    return at <= limit ? at : 0;
  }

  // Up to the next partition of the level, or the end of the disk or extended partition.
  uint64_t DefaultEnd(uint64_t start, bool logical) const {
    uint64_t end = logical ? End(*extended) : lastSector;
    for (const PlacedPartition& p : parts) {
      if (Logical(p) != logical || p.start <= start) continue;
      // A logical also leaves the sector before the next one for that one's EBR: with the next
      // start at 8192 it ends at 8190, a primary at 8191.
      uint64_t before = p.start - 1 - (logical ? 1 : 0);
      if (before < end) end = before;
    }
    // Can lie below start when start is past the limit; PlaceScript refuses that as having no
    // sectors.
    return end;
  }
};

// Looks only at partitions already placed: an unnamed first line takes slot 1, and a later line
// named for partition 1 is then refused as given twice.
int FreeSlot(const std::vector<PlacedPartition>& parts) {
  for (int slot = 1; slot <= 4; ++slot) {
    bool taken = std::any_of(parts.begin(), parts.end(),
                             [slot](const PlacedPartition& p) { return p.number == slot; });
    if (!taken) return slot;
  }
  return 0;
}

}  // namespace

bool PlaceScript(const TableScript& script, uint64_t lastSector,
                 std::vector<PlacedPartition>& placed, std::string& error) {
  Layout layout{lastSector, {}, nullptr};
  // Room for each line up front, so that push_back does not reallocate and leave layout.extended
  // dangling.
  layout.parts.reserve(script.partitions.size());
  int logicals = 0;
  for (const ScriptLine& line : script.partitions) {
    PlacedPartition p{line.line, line.number, 0, 0, static_cast<uint8_t>(line.type), line.bootable};
    if (line.type == 0 || line.type > 0xFF) {
      error = At(line.line) + "type 0 is an empty entry";
      return false;
    }
    const PlacedPartition* ext = layout.extended;
    if (p.number == 0) {
      bool logical = false;
      if (ext != nullptr) {
        // An unnamed line with a start is a logical if that start lies inside the extended
        // partition; without one, if the extended partition still has a free boundary. Otherwise
        // it falls back to a primary slot.
        logical = line.hasStart ? line.start >= ext->start && line.start <= End(*ext)
                                : layout.DefaultStart(true) != 0;
      }
      p.number = logical ? 5 + logicals : FreeSlot(layout.parts);
      if (p.number == 0) {
        error = At(line.line) + "the four primary slots are taken";
        return false;
      }
    }
    bool logical = p.number >= 5;
    if (logical && ext == nullptr) {
      error = At(line.line) + "logical partition " + std::to_string(p.number) +
              " needs an extended partition before it";
      return false;
    }
    for (const PlacedPartition& other : layout.parts) {
      if (other.number == p.number) {
        error = At(line.line) + "partition " + std::to_string(p.number) +
                " is given twice (also on line " + std::to_string(other.line) + ")";
        return false;
      }
    }
    if (logical) ++logicals;
    p.start = line.hasStart ? line.start : layout.DefaultStart(logical);
    // 0 from DefaultStart means no room; a start of 0 written in the script is not mistaken for
    // that.
    if (p.start == 0 && !line.hasStart) {
      error = At(line.line) + "no free space is left for partition " + std::to_string(p.number);
      return false;
    }
    uint64_t end;
    if (!line.hasSize) {
      end = layout.DefaultEnd(p.start, logical);
    } else if (line.sizeInBytes && line.size >= GRAIN) {
      // Sizes in bytes end on the nearest 1 MiB boundary.
      uint64_t boundary = (p.start + line.size + GRAIN / 2) / GRAIN * GRAIN;
      end = boundary > p.start ? boundary - 1 : p.start + line.size - 1;
    } else {
      end = p.start + line.size - 1;
    }
    // Size 0 has its own test because with start 0 the end wraps to the largest value and would
    // pass. end < p.start catches a start past the default end, and a sum that overflowed.
    if ((line.hasSize && line.size == 0) || end < p.start) {
      error = At(line.line) + "partition " + std::to_string(p.number) + " has no sectors";
      return false;
    }
    p.sectors = end - p.start + 1;
    if (p.start > TABLE_LIMIT || p.sectors > TABLE_LIMIT) {
      error = At(line.line) + "partition " + std::to_string(p.number) +
              " lies beyond what a DOS table holds (2^32 sectors)";
      return false;
    }
    layout.parts.push_back(p);
    // Only the first extended primary becomes the container for logicals; a further one is placed
    // like any other primary.
    if (!logical && IsExtended(p.type) && layout.extended == nullptr) {
      layout.extended = &layout.parts.back();
    }
  }
  // Sorting moves the elements, so layout.extended must not be used from here on.
  std::sort(layout.parts.begin(), layout.parts.end(),
            [](const PlacedPartition& a, const PlacedPartition& b) { return a.number < b.number; });
  // Checked after the sort, so named logicals may come in any order in the script. Duplicates are
  // already refused, so a mismatch is a gap: 5 and 7 report that 6 is missing.
  int expected = 5;
  for (const PlacedPartition& p : layout.parts) {
    if (p.number < 5) continue;
    if (p.number != expected) {
      error = At(p.line) + "logical partitions are numbered 5, 6, ... without a gap; " +
              std::to_string(expected) + " is missing";
      return false;
    }
    ++expected;
  }
  // placed is written only on success; after a refusal the caller's vector is unchanged.
  placed = layout.parts;
  return true;
}
