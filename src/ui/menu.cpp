/*
 * Builds and runs a text menu. AddItem collects the items, whose run-time texts can live in slots
 * from AllocSpace; Run draws them, moves the bar key by key and leaves through EndMenu, which
 * empties the list. Menus share gs_Space and gs_SpaceTop as a stack, so an inner menu must end
 * before the outer one takes further slots.
 */
#include "ui/menu.h"

#include <cstring>

#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/message_box.h"

char gs_Space[M_ALLOC_ITEM][M_ITEM_SIZE];

namespace {

constexpr uint16_t DISABLED_BAR_COLOR = 0x20;
int gs_SpaceTop = 0;  // the gs_Space slots below it are held by the menus being built

int ToUpper(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

void Menu::SetColors(uint16_t normal, uint16_t bar) {
  normalColor_ = normal;
  barColor_ = bar;
}

uint16_t Menu::SetItemColor(uint16_t color) {
  uint16_t old = normalColor_;
  normalColor_ = color;
  return old;
}

void Menu::AddItem(int column, int row, const char* text, bool enabled) {
  if (count_ >= MENU_ITEM_LIMIT) {
    FoundBug("Exceed menu item limit\nPlease press ctrl-c to terminate");
    return;
  }
  // Only the pointer is kept, so the text must stay valid and unchanged until the menu ends.
  items_[count_++] = {normalColor_, static_cast<uint16_t>(enabled ? 1 : 0),
                      static_cast<uint16_t>(column), static_cast<uint16_t>(row), text};
  MoveTo(column + static_cast<int>(std::strlen(text)), row);
}

void Menu::DrawItem(int index, bool highlighted) {
  const MenuItem& item = items_[index];
  uint16_t color;
  if (highlighted) {
    color = item.enabled ? barColor_ : DISABLED_BAR_COLOR;
  } else {
    // Keeps the item's background and sets the foreground to 7: 0x1F becomes 0x17.
    color = item.enabled ? item.color : static_cast<uint16_t>((item.color & 0x70) + 0x07);
  }
  SetColor(static_cast<uint8_t>(color));
  c_printf_at(item.column, item.row, item.text);
  SetColor(static_cast<uint8_t>(normalColor_));
}

void Menu::DrawItems(int first, int count) {
  if (first < 1) first = 1;
  // With 5 items, first 4 and count 3 would reach item 6, so last becomes 5 and items 4 and 5 are
  // drawn.
  int last = count <= 0 || first - 1 + count > count_ ? count_ : first - 1 + count;
  for (int i = first - 1; i < last; ++i) DrawItem(i, false);
}

char* Menu::AllocSpace() {
  if (slotCount_ == 0) slotBase_ = static_cast<uint16_t>(gs_SpaceTop);
  int next = slotBase_ + slotCount_;
  if (next >= M_ALLOC_ITEM) {
    FoundBug("M_ALLOC_ITEM value too small\nPlease press ctrl-c to terminate");
    return gs_Space[0];
  }
  // The slots of outer menus are checked too. A text of 73 characters or more leaves its 73rd on
  // the guard byte at index 72.
  for (int i = 0; i < next; ++i) {
    if (gs_Space[i][M_ITEM_SIZE - 1] != 0) {
      ErrorBox("AllocSpace: gs_Space[] be destoryed,\nplease modify M_ITEM_SIZE value\n");
      return gs_Space[0];
    }
  }
  gs_Space[next][M_ITEM_SIZE - 1] = 0;
  ++slotCount_;
  gs_SpaceTop = next + 1;
  return gs_Space[next];
}

void Menu::ReleaseSpace() {
  // The destructor comes here again after EndMenu; with no slots held, slotBase_ is stale and must
  // not move the shared top.
  if (slotCount_ != 0) gs_SpaceTop = slotBase_;
  slotCount_ = 0;
}

void Menu::EndMenu() {
  count_ = 0;
  ReleaseSpace();
  SetColor(MENU_NORMAL_COLOR);
}

int Menu::FindHotItem(uint16_t key) const {
  // The first item whose first non-blank character matches wins, disabled or not.
  int wanted = flags_ & MENU_ANY_CASE ? ToUpper(key) : key;
  for (int i = 0; i < count_; ++i) {
    const char* p = items_[i].text;
    while (*p == ' ') ++p;
    int c = static_cast<uint8_t>(*p);
    if (flags_ & MENU_ANY_CASE) c = ToUpper(c);
    if (c != 0 && c == wanted) return i;
  }
  return -1;
}

// Moves the bar one item: false when the move leaves the menu.
bool Menu::Step(int* sel, int delta) {
  // With three items, a step down from index 2 gives 3: MENU_WRAP goes to 0, MENU_STAY alone keeps
  // 2, and neither returns false.
  int next = *sel + delta;
  if (next >= 0 && next < count_) {
    *sel = next;
  } else if (flags_ & MENU_WRAP) {
    *sel = next < 0 ? count_ - 1 : 0;
  } else if (!(flags_ & MENU_STAY)) {
    return false;
  }
  return true;
}

int Menu::Run(int initial) {
  // An empty menu returns 0 even with MENU_ALWAYS_RUN: there is no item to put the bar on.
  if (count_ == 0 || (count_ < 2 && !(flags_ & MENU_ALWAYS_RUN))) {
    int count = count_;
    EndMenu();
    return count;
  }
  int sel = initial >= 1 && initial <= count_ ? initial - 1 : 0;
  DrawItems(1, 0);
  for (;;) {
    DrawItem(sel, true);
    uint16_t key = GetKey();
    lastKey_ = key;
    if (key == KEY_ENTER) {
      if (items_[sel].enabled) break;
      continue;
    }
    DrawItem(sel, false);
    if (IsExtendedKey(key)) {
      bool stays = true;
      switch (key) {
        case KEY_HOME:
          sel = 0;
          break;
        case KEY_UP:
        case KEY_LEFT:
          stays = Step(&sel, -1);
          break;
        case KEY_DOWN:
        case KEY_RIGHT:
          stays = Step(&sel, 1);
          break;
        case KEY_END:
          sel = count_ - 1;
          break;
        default:
          stays = flags_ & MENU_STAY;
          break;
      }
      if (!stays) {
        EndMenu();
        return 0;
      }
    } else {
      int hot = FindHotItem(key);
      if (hot >= 0) {
        sel = hot;
        if ((flags_ & MENU_HOT_ACCEPT) && items_[sel].enabled) break;
      } else if (!(flags_ & MENU_STAY) || key == KEY_ESC) {
        EndMenu();
        return -1;
      }
    }
    FlushKeys();
  }
  // A hot letter breaks out after the bar was taken off the old item, so it is drawn on the chosen
  // one here.
  DrawItem(sel, true);
  EndMenu();
  return sel + 1;
}
