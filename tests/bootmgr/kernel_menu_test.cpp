// The kernel's menu as the console's preview runs it on the virtual PC, the password gate, the
// virtual keys and the salted one-way password form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bios/keyboard.h"
#include "bootedit/item_settings.h"
#include "bootmgr/boot_preview.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "bootmgr/kernel_sha256.h"
#include "disk/drives.h"
#include "partition/partition_disk.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_swap_filter.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "support/temp_image.h"
#include "text/texts.h"

namespace {

// Marks literals that hold Chinese or other Big5 characters; nothing is converted. Lengths given
// to Text() beside it count bytes, two for a Chinese character: the three characters of the floppy
// label take 6.
std::string Big5(const char* text) {
  return text;  // the sources are compiled to Big5
}

// The first three bytes land in a block's salt field and the fourth in its seed. The fourth must
// not be zero, because a block whose seed is zero opens for no password.
const uint8_t SALT[PASSWORD_SALT_SIZE] = {0x12, 0x34, 0x56, 0x5A};

// Gives two lowercase digits per byte, so results compare directly with the digests written in the
// cases. The buffer holds those two digits and the terminating zero.
std::string Hex(const uint8_t* bytes, int size) {
  std::string hex;
  char pair[3];
  for (int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

// Tests queue keys, run PreviewBootMenu() and then look at the recorded screens. Shots()[n] is the
// screen after n keys have been taken, so changing a key sequence shifts the indexes used in the
// checks.
class BootPreview : public ConsoleFixture {
 protected:
  // The menu block and the disk count are globals that outlive a test, so both are put back here.
  // A timer of -1 means no countdown. Several tests call this again halfway to start a second
  // scene from an empty menu.
  void SetUp() override {
    ConsoleFixture::SetUp();
    gs_MenuBlock.menu = BootMenu{};
    gs_MenuBlock.menu.timer = -1;
    std::memset(gs_MenuBlock.items, 0, sizeof gs_MenuBlock.items);
    gs_HardDiskCount = 0;
  }

  // A disk with a FAT16 partition that boots, a hidden FAT32 one that boots and an empty Linux
  // one, as entries 1-3.
  void StandardDisk() {
    image_ = std::make_unique<TempImage>(16384);
    // The types are 06h, 1Bh and 83h, starting at sectors 2048, 4096 and 6144. Just the first two
    // start sectors get a boot sector below, which is what makes the third entry unable to boot.
    image_->Write(0, TableSector({{0x06, 2048, 0}, {0x1B, 4096, 0}, {0x83, 6144, 0}}));
    std::vector<uint8_t> boot = SignedSector(0xEB);
    image_->Write(2048, boot);
    image_->Write(4096, boot);
    std::string message;
    ASSERT_TRUE(vpc::AddHardDisk(image_->path(), {}, message)) << message;
    // Set by hand to match the one image attached, since SetUp() left the kernel's count at zero.
    gs_HardDiskCount = 1;
    const char* names[] = {"DOS", "Windows", "Linux"};
    for (int n = 1; n <= 3; ++n) AddItem(names[n - 1], 0x80, static_cast<uint8_t>(n));
  }

  // Takes the next free slot of the global menu and counts it. The count is not checked, so a
  // caller must stay within MAX_BOOT_ITEMS. A long description is cut to fit with its zero, and
  // the returned reference points into the block itself.
  static BootItem& AddItem(const char* description, uint8_t drive, uint8_t partition) {
    BootItem& item = gs_MenuBlock.items[gs_MenuBlock.menu.itemCount++];
    std::snprintf(item.description, DESCRIPTION_SIZE, "%s", description);
    item.bootDrive = drive;
    item.partition = partition;
    return item;
  }

  // Held by the fixture and not by StandardDisk(), so that the image outlasts the set-up and is
  // still there while the preview reads the disk.
  std::unique_ptr<TempImage> image_;
};

TEST_F(BootPreview, ShowsTheBootMenuWithStatusesAndWritesNothing) {
  StandardDisk();
  uint16_t consoleCount = ConsoleGlyphCount;
  // Clears what attaching the disk may have counted, so the check for writes below sees the
  // preview's calls alone.
  vpc::ClearCallCounts(0x80);
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
  PreviewBootMenu();

  // Text() takes column, row and length, counted from 1. The entries stand on every second row: 8,
  // 10 and 12 here.
  const ScreenShot& first = Shots()[0];
  EXPECT_EQ(first.Text(1, 25, 10), Big5("◎ Korvana"));
  EXPECT_EQ(first.Text(20, 8, 3), "DOS");
  EXPECT_EQ(first.Text(46, 8, 15), "DOS FAT16 >=32M");
  EXPECT_EQ(first.Text(46, 10, 9), "DOS FAT32") << "hidden FAT32 is listed as what it is";
  EXPECT_EQ(first.Text(46, 12, 14), Big5("[目前無法激活]"));
  // The high digit of an attribute is the background and the low one the text colour. The bar
  // turns background 1 into 3 and leaves the text colour: 1Fh becomes 3Fh, and a grey 17h becomes
  // 37h.
  EXPECT_EQ(first.Attr(20, 8), 0x3F) << "the default under the bar";
  EXPECT_EQ(first.Attr(20, 10), 0x1F);
  EXPECT_EQ(first.Attr(20, 12), 0x17) << "an entry that cannot boot is grey";
  // 19h and 18h are the down and up arrows of the PC character set. The first entry offers just
  // the down arrow, as nothing lies above it.
  EXPECT_EQ(first.Text(15, 18, 3), "[\x19]");
  EXPECT_EQ(Shots()[2].Attr(20, 12), 0x37) << "the bar on a grey entry";
  EXPECT_EQ(Shots()[1].Text(15, 18, 6), "[\x18][\x19]") << "both marks in the middle";
  EXPECT_EQ(Shots()[2].Text(15, 18, 4), "[\x18]:") << "the last entry has no down mark";
  EXPECT_EQ(ConsoleGlyphCount, consoleCount);
  // Function 03h of the BIOS disk service writes sectors, so a count of zero shows that the
  // preview left the disk alone.
  EXPECT_EQ(vpc::CallCount(0x80, 0x03), 0u);
  EXPECT_EQ(KeysLeft(), 0u) << "Enter on a grey entry ends the preview";
}

// Five entries fit on the screen, two rows apart from 0-based row 7, so barRow is 7 + 2 * (default
// - firstShown). For default 14 with entry 11 on top that is 7 + 2 * 3 = 13. Defaults 0 and 20
// name no entry, and the bar then starts on the first.
TEST_F(BootPreview, WindowAroundTheDefault) {
  struct Case {
    int defaultItem;
    int firstShown;
    int barRow;  // 0-based
  } cases[] = {{8, 7, 9}, {11, 11, 7}, {14, 11, 13}, {3, 1, 11}, {0, 1, 7}, {20, 1, 7}};
  for (const Case& c : cases) {
    // The framework has already run SetUp() once and will run TearDown() once more after the loop,
    // so both must bear being called twice in a row.
    SetUp();
    for (int n = 1; n <= 15; ++n) {
      std::string name = "Entry " + std::to_string(n);
      AddItem(name.c_str(), 0x00, 0);
    }
    gs_MenuBlock.menu.defaultItem = static_cast<uint8_t>(c.defaultItem);
    Keys({KEY_ESC});
    PreviewBootMenu();
    const ScreenShot& shot = Shots().back();
    std::string first = "Entry " + std::to_string(c.firstShown);
    EXPECT_EQ(shot.Text(20, 8, static_cast<int>(first.size())), first) << c.defaultItem;
    // Looks at the background alone, so the check does not depend on whether the entry is shown as
    // bootable or grey. The + 1 turns the 0-based row into the 1-based one that Attr() takes.
    EXPECT_EQ(shot.Attr(20, c.barRow + 1) >> 4, 3) << c.defaultItem;
    // Drive 00h is a floppy drive, which the second column names in place of a file system.
    EXPECT_EQ(shot.Text(46, 8, 6), Big5("軟盤機"));
    TearDown();
  }
}

TEST_F(BootPreview, AMenuThatCountsMoreEntriesThanItHoldsShowsThoseItHolds) {
  for (int n = 1; n <= MAX_BOOT_ITEMS; ++n) {
    std::string name = "Entry " + std::to_string(n);
    AddItem(name.c_str(), 0x00, 0);
  }
  // The count now claims 40 entries while the array has MAX_BOOT_ITEMS slots. Thirty presses of
  // Down would carry an unbounded bar well past the last slot.
  gs_MenuBlock.menu.itemCount = 40;
  for (int i = 0; i < 30; ++i) Keys({KEY_DOWN});
  Keys({KEY_ESC});
  PreviewBootMenu();
  const ScreenShot& shot = Shots().back();
  EXPECT_EQ(shot.Text(20, 8, 8), "Entry 11");
  // The fifth visible line is row 8 + 2 * 4 = 16, so entries 11 to 15 fill the window.
  EXPECT_EQ(shot.Text(20, 16, 8), "Entry 15");
  EXPECT_EQ(shot.Attr(20, 16) >> 4, 3) << "the bar stops on the last entry held";
}

TEST_F(BootPreview, CountdownShowsItsDigitsUntilTheFirstKey) {
  StandardDisk();
  gs_MenuBlock.menu.timer = 5;
  gs_MenuBlock.menu.defaultItem = 1;
  Keys({KEY_DOWN, KEY_ESC});
  PreviewBootMenu();
  // The timer is drawn as two digits over the lower frame line, in columns 63 to 68.
  EXPECT_EQ(Shots()[0].Text(63, 18, 6), "[ 05 ]");
  // CDh is the double horizontal line of the frame. All six cells must be drawn again once a key
  // has stopped the countdown, or part of the digits would stay in the frame.
  EXPECT_EQ(Shots()[1].Text(63, 18, 6), std::string(6, '\xCD')) << "the frame line is whole";

  // A default that cannot boot has no countdown.
  SetUp();
  StandardDisk();
  gs_MenuBlock.menu.timer = 5;
  // Entry 3 is the Linux partition without a boot sector, so the same timer of 5 must leave the
  // frame line whole from the first screen on.
  gs_MenuBlock.menu.defaultItem = 3;
  Keys({KEY_ESC});
  PreviewBootMenu();
  EXPECT_EQ(Shots()[0].Text(63, 18, 6), std::string(6, '\xCD'));
}

TEST_F(BootPreview, PasswordIsAskedAgainUntilRightAndEscapeEndsThePreview) {
  StandardDisk();
  // The password belongs to the second entry, which is why the keys start with Down.
  SetPasswordBlock(&gs_MenuBlock.items[1].password, "abc", SALT);
  // A wrong password, the key after the message, then the right one.
  Keys({KEY_DOWN, KEY_ENTER});
  Type("xy");
  // The space is used up by the error message, which waits for a key before the prompt returns.
  // Without it the first letter of the right password would be lost.
  Keys({KEY_ENTER, KEY_SPACE});
  Type("abc");
  Keys({KEY_ENTER});
  PreviewBootMenu();
  EXPECT_EQ(KeysLeft(), 0u);
  const std::vector<ScreenShot>& shots = Shots();
  // Two keys, Down and Enter, lead to the prompt in shot 2. The x gives shot 3, the y shot 4, and
  // the Enter that follows them the error message in shot 5.
  EXPECT_EQ(shots[2].Text(26, 13, 16), Big5("請輸入通行密碼："));
  EXPECT_EQ(shots[3].Text(43, 13, 1), "\x03") << "the echo mark";
  EXPECT_EQ(shots[5].Text(26, 13, 29), Big5("!!!!!!   密 碼 錯 誤   !!!!!!"));

  SetUp();
  StandardDisk();
  // The first entry has no password of its own, so a prompt here comes from the menu's password.
  // If Enter alone ended the preview, the Esc would still be in the queue.
  SetPasswordBlock(&gs_MenuBlock.menu.systemPassword, "root", SALT);
  Keys({KEY_ENTER, KEY_ESC});
  PreviewBootMenu();
  EXPECT_EQ(KeysLeft(), 0u) << "Esc at the prompt ends the preview";
}

// The preview shows the menu in the language that an install from this console gives it, whatever
// the menu held; the texts keep their places.
TEST_F(BootPreview, AnEnglishConsoleShowsTheMenuInEnglish) {
  // Puts the language back however the test is left, so that tests run later in the same process
  // do not find an English console.
  struct LanguageGuard {
    ~LanguageGuard() { gs_Language = LANGUAGE_ZH; }
  } guard;
  gs_Language = LANGUAGE_EN;
  StandardDisk();
  AddItem("Floppy", 0x00, 0);
  SetPasswordBlock(&gs_MenuBlock.items[1].password, "abc", SALT);
  Keys({KEY_DOWN, KEY_ENTER});
  Type("xy");
  // The first Esc merely dismisses the error message; the second one, at the prompt, ends the
  // preview.
  Keys({KEY_ENTER, KEY_ESC, KEY_ESC});
  PreviewBootMenu();
  EXPECT_EQ(gs_MenuBlock.menu.language, LANGUAGE_EN);
  EXPECT_EQ(KeysLeft(), 0u);

  const std::vector<ScreenShot>& shots = Shots();
  EXPECT_EQ(shots[0].Row(25),
            Big5("◎ Korvana Boot Manager │ Version 2000-3v │ Programmed by Zarnel"));
  EXPECT_EQ(shots[0].Text(22, 5, 10), "Boot entry");
  EXPECT_EQ(shots[0].Text(48, 5, 11), "File system") << "the second heading keeps its column";
  EXPECT_EQ(shots[0].Text(46, 12, 14), "[Not bootable]");
  EXPECT_EQ(shots[0].Text(46, 14, 6), "Floppy");
  // The English hint is 24 cells long with its closing space. The three line characters behind it
  // show that the frame goes on directly after the text.
  EXPECT_EQ(shots[0].Text(15, 18, 27), "[\x19]:Move bar  [\x11\xD9]:Boot \xCD\xCD\xCD");
  EXPECT_EQ(shots[2].Text(26, 13, 10), "Password: ");
  EXPECT_EQ(shots[5].Text(26, 13, 28), "!!!!!  Wrong password  !!!!!");

  // A menu loaded from an English console's file, previewed in a Chinese console.
  SetUp();
  StandardDisk();
  // The menu says English and the console Chinese. The console must win, both on the screen and in
  // the byte left in the menu block.
  gs_MenuBlock.menu.language = LANGUAGE_EN;
  gs_Language = LANGUAGE_ZH;
  Keys({KEY_ESC});
  PreviewBootMenu();
  EXPECT_EQ(Shots()[0].Text(22, 5, 11), Big5("激 活 選 單"));
  EXPECT_EQ(gs_MenuBlock.menu.language, LANGUAGE_ZH);
}

// The loader resets the drive it came from before it reads the kernel; a hard disk's reset can
// take milliseconds, so the kernel resets 80h again only when the loader's reset did not reach it.
TEST_F(BootPreview, AtBootDrive80hIsResetUnlessTheLoaderJustDidIt) {
  // loadDrive is the BIOS number of the drive the loader came from, and resets is how many resets
  // PrepareItems() should send to 80h.
  struct Case {
    const char* what;
    uint8_t loadDrive;
    bool filter;
    uint32_t resets;
  } cases[] = {
      {"loaded from 80h", 0x80, false, 0},
      {"loaded from a floppy", 0x00, false, 1},
      {"loaded from the second disk", 0x81, false, 1},
      {"loaded from 80h through a filter left resident", 0x80, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    StandardDisk();
    if (c.filter) vpc::InstallSwapFilter(0x81, true);
    gs_MenuBlock.menu.loadDrive = c.loadDrive;
    // Cleared after the disk and the filter are in place, so that only the resets made by
    // PrepareItems() count.
    vpc::ClearCallCounts(0x80);
    // Set just around the call, as the flag is global and the previews in other tests must not run
    // as a real boot.
    gs_AtBoot = 1;
    PrepareItems(1);
    gs_AtBoot = 0;
    // Function 00h of the BIOS disk service is the reset.
    EXPECT_EQ(vpc::CallCount(0x80, 0x00), c.resets);
    // The status of the first entry is the type byte 06h from the partition table, so the table
    // was read whether or not a reset came first.
    EXPECT_EQ(gs_MenuBlock.items[0].status, 0x06) << "the entries are read all the same";
    TearDown();
  }
}

// AskPasswords() returns 0 once a password opens and 1 on Esc. The system block stays all zero,
// which means that no system password is set, so the entry's block decides here.
TEST(KernelPasswords, EitherBlockOpensAndAPasswordHasNoTwelfthCharacter) {
  PasswordBlock system = {};
  PasswordBlock entry = {};
  SetPasswordBlock(&entry, "secret", SALT);

  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  struct Case {
    const char* typed;
    int result;
  } cases[] = {{"secret\r", 0}, {"secretX\x08\r", 0}, {"\x1b", 1}};
  for (const Case& c : cases) {
    // Keys go in as bare characters. In the second case 08h is a backspace that takes the X away
    // again, leaving the right password before Enter.
    for (const char* p = c.typed; *p; ++p) vpc::PushKey(static_cast<uint8_t>(*p));
    EXPECT_EQ(AskPasswords(&system, &entry), c.result) << c.typed;
  }
  // Eleven characters fill the password; a twelfth is not taken.
  SetPasswordBlock(&entry, "abcdefghijk", SALT);
  // Had the Z been taken, the password would no longer match. The empty keyboard afterwards shows
  // that the Z was used up and not left for the next reader.
  for (char ch : std::string("abcdefghijkZ\r")) vpc::PushKey(static_cast<uint8_t>(ch));
  EXPECT_EQ(AskPasswords(&system, &entry), 0);
  EXPECT_EQ(KeyPressed(), 0);
}

// The stored digest is PBKDF2-HMAC-SHA256 of the padded password over the block's last four
// bytes: the values of another implementation of it.
TEST(KernelPasswords, TheStretchedFormIsFixedBySaltAndPassword) {
  // The digests are 16 hex digits, so eight bytes of the PBKDF2 output are kept.
  struct Case {
    const char* password;
    uint8_t salt[PASSWORD_SALT_SIZE];
    const char* digest;
  } cases[] = {
      {"secret", {0x12, 0x34, 0x56, 0x5A}, "d982ea71a9beb7c1"},
      {"elevenchars", {0xA5, 0x00, 0xFF, 0x01}, "0cb499a8f421b904"},
  };
  for (const Case& c : cases) {
    // The rest of the password is zero, and those zeros are hashed with it. The eleven letters of
    // the second case fill it without a terminating zero, so StretchPassword() must go by the
    // fixed length.
    uint8_t padded[PASSWORD_LEN] = {};
    std::memcpy(padded, c.password, std::strlen(c.password));
    uint8_t digest[PASSWORD_DIGEST_SIZE];
    StretchPassword(padded, c.salt, digest);
    EXPECT_EQ(Hex(digest, PASSWORD_DIGEST_SIZE), c.digest) << c.password;
    PasswordBlock block;
    SetPasswordBlock(&block, c.password, c.salt);
    EXPECT_EQ(Hex(block.digest, PASSWORD_DIGEST_SIZE), c.digest) << c.password;
    // The four salt bytes are split in the block: three in salt and the last in seed, so 12 34 56
    // and 5A join up to the salt given.
    EXPECT_EQ(Hex(block.salt, 3) + Hex(&block.seed, 1), Hex(c.salt, PASSWORD_SALT_SIZE));
  }
}

TEST(KernelPasswords, OnlyTheRightPasswordOpensSaltedAndUnsaltedBlocks) {
  PasswordBlock salted;
  SetPasswordBlock(&salted, "secret", SALT);
  // A block as menus stored before the salt: 11 bytes of one hash over seed and password.
  PasswordBlock unsalted;
  const uint8_t secret[PASSWORD_LEN] = {'s', 'e', 'c', 'r', 'e', 't'};
  // The hash covers the digest and salt fields, 8 + 3 = 11 bytes, and leaves the seed to be stored
  // separately. The seed must be the one that went into the hash, or the right password would not
  // open the block.
  ScrambleUnsalted(secret, 0x21, reinterpret_cast<uint8_t*>(&unsalted));
  unsalted.seed = 0x21;
  PasswordBlock cleared = salted;
  // A zero seed marks a block without a password. Its old digest is still there, but even the
  // password that made it must not open it.
  cleared.seed = 0;
  PasswordBlock otherSalt;
  SetPasswordBlock(&otherSalt, "secret", SALT);
  // Changes one bit of the salt and keeps the digest, so the right password now stretches to
  // something else.
  otherSalt.salt[0] ^= 1;

  struct Case {
    const PasswordBlock* block;
    const char* typed;
    bool opens;
  } cases[] = {
      {&salted, "secret", true},   {&salted, "secreT", false},    {&salted, "secre", false},
      {&salted, "", false},        {&unsalted, "secret", true},   {&unsalted, "secreT", false},
      {&cleared, "secret", false}, {&otherSalt, "secret", false},
  };
  for (const Case& c : cases) {
    uint8_t input[PASSWORD_LEN] = {};
    std::memcpy(input, c.typed, std::strlen(c.typed));
    EXPECT_EQ(PasswordOpens(c.block, input), c.opens)
        << c.typed << " on block " << (c.block - &salted);
  }
}

TEST(KernelPasswords, VirtualKeysReplaceWhatWasTyped) {
  vpc::Reset();
  vpc::AttachKeyboard();
  // This key is waiting before the entry's keys are fed. The first ReadKey() below returns 'a', so
  // feeding must drop what was in the buffer.
  vpc::PushKey(0x2D78);  // typed at the menu
  BootItem item = {};
  item.keyCount = 3;
  // A key word has the scan code in its high byte and the character in its low byte: 1Eh and 61h
  // for 'a'. The up arrow, 4800h, has no character, and ReadKey() must still tell it apart.
  item.keys[0] = 0x1E61;
  item.keys[1] = 0x1C0D;
  item.keys[2] = 0x4800;
  FeedVirtualKeys(&item);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), KEY_ENTER);
  EXPECT_EQ(ReadKey(), KEY_UP);
  EXPECT_EQ(KeyPressed(), 0);
}

TEST(KernelSha256, KnownDigests) {
  // The lengths sit at the padding's edges. Padding adds at least one byte and an eight-byte
  // length, so 56 bytes need 56 + 9 = 65 and spill into a second 64-byte block. A message of 64
  // bytes gets a whole block of padding.
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) {
    uint8_t digest[SHA256_SIZE];
    Sha256(reinterpret_cast<const uint8_t*>(c.message.data()),
           static_cast<uint32_t>(c.message.size()), digest);
    char hex[2 * SHA256_SIZE + 1];
    // Each call writes two digits and a zero, and the next pair overwrites that zero. The last one
    // stays as the end of the string, hence the extra byte in hex.
    for (int i = 0; i < SHA256_SIZE; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_STREQ(hex, c.digest) << c.message.size();
  }
}

TEST(KernelSha256, Pbkdf2KnownOutputs) {
  // In the last case, behind the 64-byte key block come 51 bytes of salt, the four-byte block
  // number, one padding byte and the eight-byte length: 51 + 4 + 1 + 8 = 64. One more salt byte
  // would need another block.
  struct Case {
    std::string key;
    std::string salt;
    uint32_t rounds;
    const char* output;
  } cases[] = {
      {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
      // The largest key and salt that fit one block each.
      {std::string(64, 'K'), std::string(51, 's'), 3,
       "980b6337a04180dd20a7a86f695dc226500a7babfcef60493b88b49c40643b14"},
  };
  for (const Case& c : cases) {
    uint8_t output[SHA256_SIZE];
    // The 32 bytes asked for are one SHA-256 output, so a single PBKDF2 block is computed.
    Pbkdf2Sha256(reinterpret_cast<const uint8_t*>(c.key.data()),
                 static_cast<uint32_t>(c.key.size()),
                 reinterpret_cast<const uint8_t*>(c.salt.data()),
                 static_cast<uint32_t>(c.salt.size()), c.rounds, output, SHA256_SIZE);
    EXPECT_EQ(Hex(output, SHA256_SIZE), c.output) << c.key << " " << c.rounds;
  }
}

}  // namespace
