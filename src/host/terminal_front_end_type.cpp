/*
 * Looks the type up in terminfo, tests it for cursor addressing and frees the entry again.
 */
#include "host/terminal_front_end_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

bool CanShowScreen(const char* term, std::string& message) {
  if (term == nullptr || *term == 0) {
    message = "TERM is not set, so the terminal's type is unknown";
    return false;
  }
  int error = 0;
  // With a null error pointer setupterm would print its own message and end the process on
  // failure.
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    message = std::string("the terminal type ") + term + " is unknown to terminfo";
    return false;
  }
  char* move = tigetstr("cup");
  bool canMove = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!canMove) message = std::string("a terminal of type ") + term + " cannot place the cursor";
  return canMove;
}
