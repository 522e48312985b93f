/*
 * Turns the command line into HostOptions and writes the help text, both from one table of
 * options. ParseHostOptions looks each "--" word up in the table and calls its apply function,
 * which checks the argument and stores it through a shared ParseState. Options for a drive are
 * collected there until the --disk or --floppy that follows takes them, so their order on the
 * command line matters. Rules that involve several options are checked after the last word, when
 * their order no longer matters. A refusal is a false result with a message for the user.
 */
#include "host/host_options.h"

#include <algorithm>
#include <charconv>

namespace {

// Carries what one word leaves for later ones. The fields next and nextBad gather a drive's
// settings before its path is known. The two names hold the option to quote if no suitable drive
// follows, and both are null when nothing waits.
struct ParseState {
  HostOptions& options;
  vpc::DiskOptions next;            // for the drive that follows
  std::vector<BadSectors> nextBad;  // for the drive that follows
  const char* diskOnly = nullptr;   // a waiting option that a --floppy cannot take
  const char* waiting = nullptr;    // any waiting drive option
};

using ApplyOption = bool (*)(ParseState& state, const std::string& argument, std::string& message);

// One row serves the parser and the help text. A null argument makes the parser refuse a value and
// makes the help show none, so the two stay in agreement.
struct HostOption {
  const char* name;
  const char* argument;  // its name in the help text; null when the option takes none
  const char* help;
  ApplyOption apply;
};

// The whole text must be decimal digits that fit 32 bits: "", "-1", "12x" and "4294967296" all
// fail. A false result may still have changed value, as "12x" stores 12 before the leftover x is
// noticed, so callers must not use it then.
bool ParseNumber(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// "C,H,S" with at least one cylinder, 1-255 heads and 1-63 sectors per track.
bool ParseGeometry(const std::string& text, vpc::DiskOptions& options) {
  size_t first = text.find(',');
  // When the first comma is missing, second becomes npos as well, so the one test below covers
  // both missing commas.
  size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return false;
  uint32_t c, h, s;
  // A surplus comma needs no test of its own: in "80,16,63,1" the last piece is "63,1", which
  // ParseNumber refuses.
  if (!ParseNumber(text.substr(0, first), c) ||
      !ParseNumber(text.substr(first + 1, second - first - 1), h) ||
      !ParseNumber(text.substr(second + 1), s)) {
    return false;
  }
  // The options are written only after every check, so a refused geometry leaves them as they
  // were.
  if (c == 0 || h == 0 || h > 255 || s == 0 || s > 63) return false;
  options.cylinders = c;
  options.heads = h;
  options.sectorsPerTrack = s;
  return true;
}

// The waiting settings go into this drive and are then reset, so they serve one drive:
// "--read-only --disk a --disk b" makes a read-only and b writable by option. Drives keep their
// command line order, from which the host numbers floppies and hard disks separately.
void AddDrive(ParseState& state, bool floppy, const std::string& path) {
  state.options.drives.push_back({floppy, path, state.next, state.nextBad});
  state.next = vpc::DiskOptions();
  state.nextBad.clear();
  // Without this reset the check at the end of parsing would refuse the command line, although the
  // options did reach a drive.
  state.diskOnly = state.waiting = nullptr;
}

bool ApplyDisk(ParseState& state, const std::string& path, std::string&) {
  AddDrive(state, false, path);
  return true;
}

bool ApplyFloppy(ParseState& state, const std::string& path, std::string& message) {
  // "--geometry 80,2,18 --floppy a.img" is refused here. The message quotes the waiting option,
  // which is why its name is kept and not just a flag.
  if (state.diskOnly != nullptr) {
    message =
        std::string(state.diskOnly) + " applies to a --disk, and --floppy " + path + " follows it";
    return false;
  }
  AddDrive(state, true, path);
  return true;
}

bool ApplyGeometry(ParseState& state, const std::string& text, std::string& message) {
  if (!ParseGeometry(text, state.next)) {
    message = "bad geometry '" + text +
              "': expected C,H,S with C from 1, H from 1 to 255 and S from 1 to 63";
    return false;
  }
  // A later drive option replaces the name, so the message for a missing drive quotes the last one
  // given.
  state.diskOnly = state.waiting = "--geometry";
  return true;
}

bool ApplyNoExtensions(ParseState& state, const std::string&, std::string&) {
  state.next.extensions = false;
  state.diskOnly = state.waiting = "--no-extensions";
  return true;
}

bool ApplyReadOnly(ParseState& state, const std::string&, std::string&) {
  state.next.readOnly = true;
  // Leaves diskOnly alone, because a floppy can take this option too. Setting it would make
  // ApplyFloppy refuse the drive.
  state.waiting = "--read-only";
  return true;
}

// "FIRST" or "FIRST-LAST", LAST not below FIRST.
bool ApplyBadSectors(ParseState& state, const std::string& text, std::string& message) {
  size_t dash = text.find('-');
  uint32_t first, last;
  // Without a dash, the npos passed to substr takes the whole text, and last then equals first:
  // "7" marks one sector.
  bool parsed = ParseNumber(text.substr(0, dash), first);
  if (parsed) last = first;
  if (parsed && dash != std::string::npos) parsed = ParseNumber(text.substr(dash + 1), last);
  if (!parsed || last < first) {
    message = "bad sector range '" + text + "': expected FIRST or FIRST-LAST, sector numbers";
    return false;
  }
  // Both ends belong to the range, so "10-12" gives 3 sectors. The sum is done in 64 bits because
  // "0-4294967295" has 4294967296 sectors, one more than 32 bits can hold. Repeated options add
  // further ranges for the same drive.
  state.nextBad.push_back({first, uint64_t{last} - first + 1});
  state.waiting = "--bad-sectors";
  return true;
}

bool ApplyWindow(ParseState& state, const std::string&, std::string&) {
  state.options.window = true;
  return true;
}

// An empty name is refused because an empty string in the options means that the option was not
// given: "--keys=" would otherwise pass for a run without --keys. When an option is repeated, the
// last name replaces the earlier one.
bool ApplyFileName(const char* option, const std::string& path, std::string& target,
                   std::string& message) {
  if (path.empty()) {
    message = std::string(option) + " needs a file name";
    return false;
  }
  target = path;
  return true;
}

bool ApplyKeys(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--keys", path, state.options.keys, message);
}

bool ApplyScreenshot(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--screenshot", path, state.options.screenshot, message);
}

// The names are matched exactly. Without this option the language stays unset, which lets
// RunConsoleHost fall back on the locale.
bool ApplyLanguage(ParseState& state, const std::string& name, std::string& message) {
  if (name == "zh") {
    state.options.language = LANGUAGE_ZH;
  } else if (name == "en") {
    state.options.language = LANGUAGE_EN;
  } else {
    message = "unknown language '" + name + "': expected en or zh";
    return false;
  }
  return true;
}

// The actions that run instead of the screens.
bool SetAction(ParseState& state, BatchAction action, std::string& message) {
  // Any second action is refused, even the same one again, as in "--dump --dump".
  if (state.options.batch.action != BatchAction::NONE) {
    message = "--dump, --json, --apply and --format exclude each other: one action a run";
    return false;
  }
  state.options.batch.action = action;
  return true;
}

bool ApplyDump(ParseState& state, const std::string&, std::string& message) {
  return SetAction(state, BatchAction::DUMP, message);
}

bool ApplyJson(ParseState& state, const std::string&, std::string& message) {
  return SetAction(state, BatchAction::JSON, message);
}

bool ApplyTable(ParseState& state, const std::string& path, std::string& message) {
  // The file name is checked first, so a refused name leaves the action unset.
  return ApplyFileName("--apply", path, state.options.batch.tableFile, message) &&
         SetAction(state, BatchAction::APPLY, message);
}

// Whether --apply is there is left to CheckAction, so --no-wipe may stand before or after it.
bool ApplyNoWipe(ParseState& state, const std::string&, std::string&) {
  state.options.batch.noWipe = true;
  return true;
}

bool ApplyUndoFile(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--undo-file", path, state.options.batch.undoFile, message);
}

bool ApplyFormat(ParseState& state, const std::string& text, std::string& message) {
  uint32_t n;
  // The upper limit also keeps the conversion to int below from changing the value.
  if (!ParseNumber(text, n) || n == 0 || n > 99) {
    message = "bad partition number '" + text + "': expected 1 to 99";
    return false;
  }
  state.options.batch.partition = static_cast<int>(n);
  return SetAction(state, BatchAction::FORMAT, message);
}

// What goes with an action: it runs without the screens and its own options apply to it only.
bool CheckAction(const HostOptions& options, std::string& message) {
  const BatchRequest& batch = options.batch;
  bool writes = batch.action == BatchAction::APPLY || batch.action == BatchAction::FORMAT;
  // This check and the next run even without an action, since a lone --no-wipe or --undo-file has
  // to be refused too.
  if (batch.noWipe && batch.action != BatchAction::APPLY) {
    message = "--no-wipe applies to --apply";
    return false;
  }
  // The undo file is stored in the batch request but also serves --install, because MenuRequestFor
  // copies it from there. That is why the menu's target is looked at here.
  if (!writes && options.menu.install == InstallTarget::NONE && !batch.undoFile.empty()) {
    message = "--undo-file applies to a writing action (--apply, --format, --install)";
    return false;
  }
  // From here on the checks concern runs with a table action; an ordinary run may have a window,
  // keys, a screenshot and program options.
  if (batch.action == BatchAction::NONE) return true;
  if (options.menu.Any()) {
    message = "the table actions and the boot menu actions exclude each other: one a run";
    return false;
  }
  if (options.window || !options.keys.empty() || !options.screenshot.empty()) {
    message =
        "an action runs without the screen: --window, --keys and --screenshot do not go "
        "with it";
    return false;
  }
  if (!options.programArguments.empty()) {
    message = "an action takes no program options (" + options.programArguments.front() + ")";
    return false;
  }
  return true;
}

bool ApplyMenuFile(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--menu-file", path, state.options.menu.menuFile, message);
}

bool ApplyMenuExport(ParseState& state, const std::string&, std::string&) {
  state.options.menu.exportText = true;
  return true;
}

bool ApplyMenuImport(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--menu-import", path, state.options.menu.importText, message);
}

bool ApplyInstall(ParseState& state, const std::string& target, std::string& message) {
  // Unlike the table actions, a repeated --install is accepted, and the last target counts.
  InstallTarget& install = state.options.menu.install;
  if (target == "mbr") {
    install = InstallTarget::MBR;
  } else if (target == "partition") {
    install = InstallTarget::PARTITION;
  } else if (target == "floppy") {
    install = InstallTarget::FLOPPY;
  } else {
    message = "unknown install target '" + target + "': expected mbr, partition or floppy";
    return false;
  }
  return true;
}

bool ApplyPasswords(ParseState& state, const std::string& path, std::string& message) {
  return ApplyFileName("--passwords", path, state.options.menu.passwords, message);
}

// The boot menu options together: a message for one that no action uses, or for an action with
// what it excludes.
std::string MenuOptionsProblem(const HostOptions& options) {
  const MenuRequest& menu = options.menu;
  // This and the --menu-file check come before the early return below, as they catch options left
  // without the action that would use them.
  if (!menu.passwords.empty() && menu.importText.empty()) {
    return "--passwords gives the passwords of a --menu-import text, and none is given";
  }
  if (!menu.menuFile.empty() && !menu.Any()) {
    return "--menu-file needs --menu-export, --menu-import or --install";
  }
  // An empty string means no problem. Without a menu action, the limits below must not touch an
  // ordinary run.
  if (!menu.Any()) return "";
  if (options.window || !options.keys.empty() || !options.screenshot.empty()) {
    return "the boot menu actions run without the screen: no --window, --keys or --screenshot";
  }
  if (!options.programArguments.empty()) {
    return "the boot menu actions take no program options: " + options.programArguments[0];
  }
  return "";
}

// Setting the flag also ends the parser's loop, so the words after --help are not examined, while
// a bad option before it is still refused.
bool ApplyHelp(ParseState& state, const std::string&, std::string&) {
  state.options.help = true;
  return true;
}

bool ApplyVersion(ParseState& state, const std::string&, std::string&) {
  state.options.version = true;
  return true;
}

// The help lists the rows in this order. A line break inside a help text is indented by
// HostOptionsHelp, so the texts here carry no padding of their own.
constexpr HostOption HOST_OPTIONS[] = {
    {"--disk", "FILE", "add a hard disk (80h, 81h, ... in order): an image file or a block device",
     ApplyDisk},
    {"--floppy", "FILE", "add a floppy drive (00h, 01h) with a standard floppy image", ApplyFloppy},
    {"--geometry", "C,H,S",
     "the next --disk has H heads and S sectors per track; CHS calls see C\n"
     "cylinders (function 08h at most 1024); with the INT 13h extensions the\n"
     "program counts the cylinders from the image's size",
     ApplyGeometry},
    {"--no-extensions", nullptr, "the next --disk has no INT 13h extensions (an old BIOS)",
     ApplyNoExtensions},
    {"--read-only", nullptr, "the next --disk or --floppy answers writes as write-protected",
     ApplyReadOnly},
    {"--bad-sectors", "FIRST[-LAST]",
     "the next --disk or --floppy fails reading and writing these\n"
     "sectors (repeatable)",
     ApplyBadSectors},
    {"--window", nullptr, "show the screen in a window (SDL) instead of the terminal", ApplyWindow},
    {"--keys", "FILE", "headless: the keys come from the key script FILE, nothing is shown",
     ApplyKeys},
    {"--screenshot", "FILE", "when the program ends, write the screen as FILE (PNG) and FILE.txt",
     ApplyScreenshot},
    {"--lang", "en|zh",
     "the console's language: English or Chinese; without it, that of the locale\n"
     "(LC_ALL, LC_MESSAGES, LANG): Chinese for zh_* and where none is set (C, POSIX)",
     ApplyLanguage},
    {"--dump", nullptr, "print the first --disk's partition table as sfdisk --dump does and exit",
     ApplyDump},
    {"--json", nullptr, "print the first --disk's partition table as sfdisk --json does and exit",
     ApplyJson},
    {"--apply", "FILE",
     "write the table in FILE (sfdisk's input format; - standard input) to the\n"
     "first --disk as the partition tool's save does, after its checks",
     ApplyTable},
    {"--no-wipe", nullptr,
     "--apply writes the tables only: no wipe of new partitions' first sectors,\n"
     "no boot sector fix of resized ones",
     ApplyNoWipe},
    {"--undo-file", "FILE",
     "--apply, --format and --install on a hard disk first record an UNDO file\n"
     "FILE (restore: /undo)",
     ApplyUndoFile},
    {"--format", "N",
     "quick format partition N of the first --disk as FAT12/16/32 by its system ID", ApplyFormat},
    {"--menu-file", "FILE",
     "the boot menu file that the menu actions read, or write after --menu-import", ApplyMenuFile},
    {"--menu-export", nullptr,
     "print the boot menu as text: the one read by --menu-import or --menu-file,\n"
     "else the one installed on the first --disk, else the empty menu",
     ApplyMenuExport},
    {"--menu-import", "FILE",
     "read a boot menu text (- standard input); saved to --menu-file, installed\n"
     "with --install",
     ApplyMenuImport},
    {"--install", "mbr|partition|floppy",
     "install the boot menu as \"G\" does: in the MBR track of the first --disk,\n"
     "in a type-20h primary of it (reused, else made in free space), or on the\n"
     "first --floppy",
     ApplyInstall},
    {"--passwords", "FILE",
     "the passwords that the menu text gives as \"-\": lines 'system: PASSWORD'\n"
     "and 'entry N: PASSWORD'; without it, standard input, one a line",
     ApplyPasswords},
    {"--help", nullptr, "show this text and exit", ApplyHelp},
    {"--version", nullptr, "show the program's name and version and exit", ApplyVersion},
};

// Only the full name in the same case matches: "--dis" and "--DISK" give null, which the parser
// reports as an unknown option.
const HostOption* FindOption(const std::string& name) {
  for (const HostOption& option : HOST_OPTIONS) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

// The first variable that is set and not empty decides alone. With lcAll empty, lcMessages null
// and lang "en_US.UTF-8", the result is English.
uint8_t LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nullptr;
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  if (chosen == nullptr) return LANGUAGE_ZH;
  std::string name = chosen;
  // "C.UTF-8" counts as C. Other names are judged by their first two letters: "zh_TW" gives
  // Chinese and "de_DE" gives English.
  if (name == "C" || name == "POSIX" || name.compare(0, 2, "C.") == 0) return LANGUAGE_ZH;
  return name.compare(0, 2, "zh") == 0 ? LANGUAGE_ZH : LANGUAGE_EN;
}

// Expects options in their default state, since drives and program options are appended to what is
// there. On false, options may be partly filled and only message is of use.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options,
                      std::string& message) {
  ParseState state{options, {}, {}, nullptr, nullptr};
  int i = 1;
  for (; i < argc && !options.help && !options.version; ++i) {
    std::string word = argv[i];
    if (word == "--") {
      // The break skips the loop's own increment, so this step drops the "--" and leaves i at the
      // first word for the program.
      ++i;
      break;
    }
    // Words such as "/q" or "-x" go to the program in their order and may stand between host
    // options.
    if (word.compare(0, 2, "--") != 0) {
      options.programArguments.push_back(word);
      continue;
    }
    // Only the first equals sign separates: "--disk=a=b.img" has the argument "a=b.img". Without
    // one, npos makes the whole word the name.
    size_t equals = word.find('=');
    const HostOption* option = FindOption(word.substr(0, equals));
    if (option == nullptr) {
      message = "unknown option " + word.substr(0, equals);
      return false;
    }
    std::string argument;
    if (option->argument == nullptr) {
      if (equals != std::string::npos) {
        message = std::string(option->name) + " takes no argument";
        return false;
      }
    } else if (equals != std::string::npos) {
      argument = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next word is taken whatever it looks like, even with leading dashes, and the extra
      // increment keeps it from being parsed again as an option.
      argument = argv[++i];
    } else {
      message = std::string(option->name) + " needs an argument: " + option->name + " " +
                option->argument;
      return false;
    }
    if (!option->apply(state, argument, message)) return false;
  }
  // Help and version skip the checks below, so "--read-only --help" works although no drive
  // follows.
  if (options.help || options.version) return true;
  // Adds words only after a "--"; otherwise the loop above has already brought i to argc.
  for (; i < argc; ++i) options.programArguments.push_back(argv[i]);
  // Catches a drive option placed after its drive, as in "--disk a.img --read-only".
  if (state.waiting != nullptr) {
    message = std::string(state.waiting) + " applies to the drive that follows it, and none does";
    return false;
  }
  // ChooseFrontEnd would silently prefer the keys, so the conflict has to be reported here.
  if (options.window && !options.keys.empty()) {
    message = "--window and --keys exclude each other: a headless run shows no window";
    return false;
  }
  // Runs before the menu check, so a mix of table and menu actions is already refused when
  // MenuOptionsProblem is called.
  if (!CheckAction(options, message)) return false;
  message = MenuOptionsProblem(options);
  return message.empty();
}

// Where an option's help starts, also on its further lines.
constexpr size_t HELP_COLUMN = 22;

// The option list comes from the table, so a new row appears by itself. The "--" entry is added by
// hand because the parser handles that word without a row.
std::string HostOptionsHelp() {
  std::string text =
      "Usage: korvana [host options] [program options]\n"
      "\n"
      "Korvana runs on a virtual PC whose BIOS drives are disk image files or block devices.\n"
      "\n"
      "Host options:\n";
  for (const HostOption& option : HOST_OPTIONS) {
    std::string left = std::string("  ") + option.name;
    if (option.argument != nullptr) left += std::string(" ") + option.argument;
    // Pads to the help column but keeps at least two spaces: "  --disk FILE" grows from 13 to 22
    // characters, while the 32 of --install with its argument become 34.
    left.resize(std::max<size_t>(left.size() + 2, HELP_COLUMN), ' ');
    std::string help = option.help;
    // Searching on from the character after the line break finds the next one, as the inserted
    // spaces contain none.
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, HELP_COLUMN, ' ');
    text += left + help + "\n";
  }
  text +=
      "  --                  the words after it are program options\n"
      "\n"
      "Every other word is a program option: /q, /mbr, /undo [FILE], /? (in any case).\n"
      "\n"
      "The screen is shown on the terminal when standard input and output are one; otherwise\n"
      "--window or --keys is needed.\n"
      "\n"
      "Key script (--keys), one item per line, # starts a comment:\n"
      "  key NAME [COUNT]    a character, or Enter Esc Tab Shift-Tab Backspace Space Up Down\n"
      "                      Left Right Home End PgUp PgDn Insert Delete Ctrl-Home Ctrl-End\n"
      "                      F1-F12 Alt-A..Alt-Z Ctrl-A..Ctrl-Z\n"
      "  text STRING         the characters of STRING, typed one after another\n"
      "  wait SECONDS        virtual time passes with no key\n"
      "  shot FILE           the screen now, as FILE (PNG) and FILE.txt\n"
      "\n"
      "A screenshot only replaces a regular file, never a drive or a device. A file can be\n"
      "one drive only. The drives' writes are synced before each key wait and at the end.\n"
      "\n"
      "The actions (--dump, --json, --apply, --format) run instead of the screens, headless:\n"
      "they print what they do, and one that would wait for a key fails (status 3). They\n"
      "refuse a GPT disk and a read-only drive; a table line that fails a check is named\n"
      "(\"line 3: ...\") and nothing is written.\n"
      "\n"
      "Boot menu actions (--menu-export, --menu-import, --install) run instead of the\n"
      "screens, in this order: the menu read, saved to --menu-file after an import,\n"
      "installed, printed. They end with 0 when done, 1 when refused or given a bad text\n"
      "(nothing written; the message names the line), 4 when a write failed.\n"
      "\n"
      "Exit status: 0 for a normal end, 1 when a command-line action failed or was refused\n"
      "(the disk unchanged) or the command line was bad, 2 for a bad host option, key script,\n"
      "front end or screenshot file or a drive that cannot be opened,\n"
      "3 when the key script ran out while the program waited for a key,\n"
      "4 when a screenshot or a drive's writes could not be written (before all).\n";
  return text;
}
