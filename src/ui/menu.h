// The menu engine: text items at fixed screen positions, one of which carries the selection bar;
// the bar moves with the cursor keys and jumps to items by their hot letter. Each menu is a local
// object of the function that runs it, starting from the default flags and colours.
#pragma once

#include <stdint.h>

constexpr int MENU_ITEM_LIMIT = 40;
// The pool of item texts formatted at run time: M_ALLOC_ITEM slots of M_ITEM_SIZE bytes, each a
// text of at most M_ITEM_SIZE - 1 bytes with its zero, and a guard byte that must stay 0. The
// menus share it as a stack: a menu built while another is being built takes the slots above the
// other's and gives them back when it ends.
constexpr int M_ALLOC_ITEM = 28;
constexpr int M_ITEM_SIZE = 73;
extern char gs_Space[M_ALLOC_ITEM][M_ITEM_SIZE];

// Menu flags.
constexpr uint16_t MENU_WRAP = 0x01;        // past the last item to the first, and back
constexpr uint16_t MENU_ANY_CASE = 0x02;    // hot letters match regardless of letter case
constexpr uint16_t MENU_HOT_ACCEPT = 0x04;  // a hot letter on an enabled item accepts it
constexpr uint16_t MENU_STAY = 0x08;        // keys without a meaning are ignored, the bar stops
                                            // at the ends; without it such keys end the menu
constexpr uint16_t MENU_ALWAYS_RUN = 0x10;  // run even with fewer than two items
constexpr uint16_t MENU_DEFAULT_FLAGS = 0x18;

constexpr uint16_t MENU_NORMAL_COLOR = 0x1F;
constexpr uint16_t MENU_BAR_COLOR = 0x2E;

struct MenuItem {
  uint16_t color;
  uint16_t enabled;
  uint16_t column;   // 1-based
  uint16_t row;      // 1-based
  const char* text;  // not owned; printed as a format
};

class Menu {
 public:
  Menu() = default;
  explicit Menu(uint16_t flags, uint16_t normal = MENU_NORMAL_COLOR, uint16_t bar = MENU_BAR_COLOR)
      : barColor_(bar), normalColor_(normal), flags_(flags) {}
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  ~Menu() { ReleaseSpace(); }

  void ClearFlags(uint16_t mask) { flags_ &= static_cast<uint16_t>(~mask); }
  void SetFlags(uint16_t mask) { flags_ |= mask; }
  void SetColors(uint16_t normal, uint16_t bar);
  uint16_t SetItemColor(uint16_t color);  // for the items added next; returns the old colour

  // Appends an item and moves the cursor behind its text; draws nothing.
  void AddItem(int column, int row, const char* text, bool enabled);
  // Draws items first .. first + count - 1 (1-based) in their normal look; count 0 or past the
  // end means up to the last item.
  void DrawItems(int first, int count);
  // The next free gs_Space slot; the menu holds it until it ends.
  char* AllocSpace();

  // Runs the menu from the initial item (1-based): the chosen item's number; 0 after a
  // navigation key that leaves the menu, -1 after Escape or a character that matches no item
  // (GetLastKey tells which); with fewer than two items and MENU_ALWAYS_RUN clear, the item
  // count at once. Every way out empties the menu (EndMenu), which keeps its flags and colours.
  int Run(int initial);
  uint16_t GetLastKey() const { return lastKey_; }
  void EndMenu();

  uint16_t Flags() const { return flags_; }

 private:
  void DrawItem(int index, bool highlighted);
  int FindHotItem(uint16_t key) const;
  bool Step(int* sel, int delta);
  void ReleaseSpace();

  MenuItem items_[MENU_ITEM_LIMIT];
  uint16_t barColor_ = MENU_BAR_COLOR;
  uint16_t normalColor_ = MENU_NORMAL_COLOR;
  uint16_t flags_ = MENU_DEFAULT_FLAGS;
  uint16_t count_ = 0;
  uint16_t slotBase_ = 0;  // the menu's first gs_Space slot, while it holds any
  uint16_t slotCount_ = 0;
  uint16_t lastKey_ = 0;
};
