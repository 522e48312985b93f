// The plain passwords of a menu text: from a passwords file ("system: PASSWORD", "entry N:
// PASSWORD") or from standard input, checked and stored in their one-way form.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "batch/menu_steps.h"
#include "bootedit/item_settings.h"

namespace {

std::string OwnerName(int owner) {
  return owner == 0 ? "the system password" : "entry " + std::to_string(owner) + "'s password";
}

// The owner a passwords file line names ("system" or "entry N"), -1 for none.
int OwnerOf(const std::string& name) {
  if (name == "system") return 0;
  if (name.compare(0, 6, "entry ") != 0) return -1;
  int number;
  const char* end = name.data() + name.size();
  // from_chars skips no blanks and must use up the whole rest: "entry 3" gives 3, while "entry 0",
  // "entry 3x" and "entry  3" with two spaces give -1, as does a number too large for int. There
  // is no upper limit here; GivePasswords turns down an owner that the text did not ask for before
  // BlockOf indexes with it.
  auto [stop, error] = std::from_chars(name.data() + 6, end, number);
  return error == std::errc() && stop == end && number >= 1 ? number : -1;
}

// A password that the console's dialog could take: 1 to 11 printable ASCII characters, which
// the boot menu's prompt can be given.
bool CheckPassword(const std::string& plain, const std::string& where) {
  bool printable = true;
  for (unsigned char c : plain) printable = printable && c >= 0x20 && c < 0x7F;
  if (plain.empty() || plain.size() > PASSWORD_LEN || !printable) {
    Complain("%s: a password has 1 to 11 printable ASCII characters", where.c_str());
    return false;
  }
  return true;
}

// getline leaves the carriage return of a CR LF line, which would count as an unprintable
// character of the password.
void StripReturn(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

// The passwords file's lines by owner: false with a message for a bad line or a second one.
bool ReadPasswordsFile(const std::string& path, std::map<int, std::string>& given,
                       std::map<int, int>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Complain("%s cannot be read: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    StripReturn(line);
    if (line.empty() || line[0] == '#') continue;
    std::string where = path + ": line " + std::to_string(number);
    // The first colon parts owner and password, so the password may hold more of them: "entry 2:
    // a:b" gives owner 2 and "a:b".
    size_t colon = line.find(':');
    int owner = colon == std::string::npos ? -1 : OwnerOf(line.substr(0, colon));
    if (owner < 0) {
      Complain("%s: expected 'system: PASSWORD' or 'entry N: PASSWORD'", where.c_str());
      return false;
    }
    if (lines.count(owner) != 0) {
      Complain("%s: %s again (first on line %d)", where.c_str(), OwnerName(owner).c_str(),
               lines[owner]);
      return false;
    }
    // Leading spaces are dropped, trailing ones stay part of the password. With nothing but spaces
    // after the colon the result is npos, and the empty password fails the check below.
    size_t start = line.find_first_not_of(' ', colon + 1);
    given[owner] = start == std::string::npos ? "" : line.substr(start);
    lines[owner] = number;
    if (!CheckPassword(given[owner], where)) return false;
  }
  return true;
}

// Owner 0 is the system password and owner N is entry N, kept in items[N - 1], so a negative owner
// must not get here.
PasswordBlock& BlockOf(BootMenuBlock& block, int owner) {
  return owner == 0 ? block.menu.systemPassword : block.items[owner - 1].password;
}

}  // namespace

bool GivePasswords(const MenuRequest& request, const std::vector<AskedPassword>& asked,
                   BootMenuBlock& block) {
  std::map<int, std::string> given;
  std::map<int, int> lines;
  if (!request.passwords.empty()) {
    if (!ReadPasswordsFile(request.passwords, given, lines)) return false;
    // An unasked password refuses the whole file before anything is stored. The map runs by owner,
    // so the lowest such owner is reported, not the earliest line.
    for (const auto& [owner, line] : lines) {
      bool wanted = false;
      for (const AskedPassword& a : asked) wanted = wanted || a.owner == owner;
      if (!wanted) {
        Complain("%s: line %d: the menu text does not ask for %s (its password is not '-')",
                 request.passwords.c_str(), line, OwnerName(owner).c_str());
        return false;
      }
    }
  } else if (!asked.empty() && request.importText == "-") {
    // ReadWhole has read standard input to its end for the text, so getline would find no password
    // there.
    Complain(
        "the menu text comes from standard input, so its passwords cannot: give them "
        "with --passwords FILE");
    return false;
  }
  // block fills up password by password and may be left half done on false; ImportText then drops
  // it without touching gs_MenuBlock.
  for (const AskedPassword& a : asked) {
    std::string plain;
    if (!request.passwords.empty()) {
      if (given.count(a.owner) == 0) {
        Complain("%s: line %d asks for %s, and %s gives none", request.importText.c_str(), a.line,
                 OwnerName(a.owner).c_str(), request.passwords.c_str());
        return false;
      }
      plain = given[a.owner];
    } else {
      // A blank line is not skipped here, unlike in the passwords file: it is taken as an empty
      // password and refused.
      if (!std::getline(std::cin, plain)) {
        Complain("%s: line %d asks for %s, and standard input has no more lines",
                 request.importText.c_str(), a.line, OwnerName(a.owner).c_str());
        return false;
      }
      StripReturn(plain);
      if (!CheckPassword(plain, "standard input, " + OwnerName(a.owner))) return false;
    }
    uint8_t salt[PASSWORD_SALT_SIZE];
    // Each password draws its own salt, and without random bytes the import fails rather than
    // store a password with an unfilled one.
    if (!PasswordSalt(salt, HostRandomBytes)) {
      Complain("the host gives no random bytes for a password's salt");
      return false;
    }
    SetPasswordBlock(&BlockOf(block, a.owner), plain.c_str(), salt);
  }
  return true;
}
