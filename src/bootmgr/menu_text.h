// The boot menu as a readable text, for scripts: one setting a line, then one block an entry.
//
//   # Korvana boot menu
//   entries: 2                  the number of entry blocks that follow (0-15)
//   default: 1                  the default entry, or none
//   remember-last: no           yes: the entry booted last becomes the default
//   timer: 5                    seconds before the default boots (0-99, 0 at once), or none
//   language: zh                the boot screens' texts: zh Chinese, en English; without the
//                               line the console's language
//   system-password: none       the password that opens every entry (below)
//   entry 1
//     description: DOS          at most 15 characters
//     disk: 1                   hard disk 1 (80h) ... 128 (FFh), floppy (00h), or a BIOS
//                               number below 80h written as 01h ... 7Fh
//     partition: 1              1-4 primary, 5 and up logical, 0 for a floppy
//     keys: 1C0D 011B           virtual keys as BIOS keystroke words in hex (at most 10), or none
//     password: none            the entry's own password (below)
//     hidden: 1:2 2:5           partitions hidden at its start as DISK:PARTITION, or none
//     swap: yes                 no: its disk never becomes the first hard disk
//     keep-active: no           yes: the active flags stay as they are
//     hide-same-class: no       yes: the other primaries of its class are hidden
//   entry 2
//     ...
//
// Every line but language is needed, each once, the settings before the entries and the entries in
// order; within a line or a block the order is free. Blank lines and lines starting with "#" are
// skipped, leading blanks too, and the text ends with a line break, so a text cut short is
// found. A password is "none", "set HEX" (the stored one-way form, 24 hex digits: digest, salt
// and seed, never the password itself), or "-": the plain password is given from outside
// (standard input or a passwords file), never in the text. A password cleared in the console
// keeps its old bytes behind a zero seed: "none HEX". A description's backslash, bytes outside
// printable ASCII and blanks at its ends are written as \\ and \xHH.
//
// What the text does not carry, and MenuFromText leaves zero: the install fields (load drive,
// install target, sector counts and LBAs, which the next install sets), the header's reserved
// bytes, the entries' run-time status and reserved bytes, bytes behind a description's zero,
// key slots behind the key count and hidden pairs behind the list's end. The yes/no settings
// are read as 0 and 1.
#pragma once

#include <string>
#include <vector>

#include "bootmgr/boot_menu.h"

// The record's header and entries in use as text.
std::string MenuToText(const BootMenuBlock& block);

// A password that the text asks for with "-": 0 the system password, else the entry's number.
struct AskedPassword {
  int owner;
  int line;
};

// The text into block (signature and all 15 slots; the slots behind the entries zero). False,
// with block unchanged, when the text is bad: error then says "line N: " and what is wrong.
// asked (may be null) receives the passwords given as "-", in the order of the text; their
// blocks stay empty.
bool MenuFromText(const std::string& text, BootMenuBlock& block, std::string& error,
                  std::vector<AskedPassword>* asked = nullptr);
