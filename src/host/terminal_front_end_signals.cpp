/*
 * Gives the terminal back when a fatal signal ends the process. CatchFatalSignals saves the
 * previous actions and installs Rescue, which restores the terminal, releases the held output and
 * passes the signal on to the previous action. SetRestoreSequence builds the terminal's restore
 * bytes beforehand, since a handler may not call tigetstr or allocate strings.
 */
#include "host/terminal_front_end_signals.h"

#include <curses.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/terminal_front_end_output.h"

namespace {

// Hang-up, interrupt, quit, termination, a broken pipe, and the ends of a program that failed.
constexpr int FATAL_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                 SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
// The arrays are indexed by signal number, so each number in FATAL_SIGNALS must be below this.
constexpr int SIGNAL_SLOTS = 65;

TerminalRescue* gs_Rescue;
volatile sig_atomic_t gs_Owned;
volatile sig_atomic_t gs_Rescued;
struct sigaction gs_Previous[SIGNAL_SLOTS];
bool gs_Caught[SIGNAL_SLOTS];

// A terminfo string without its padding marks ("$<5>"), which only tputs understands.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  std::string text;
  for (const char* p = value; *p != 0; ++p) {
    // "a$<5>b" becomes "ab"; a "$<" without its ">" is kept as ordinary text.
    if (p[0] == '$' && p[1] == '<') {
      const char* close = p + 2;
      while (*close != 0 && *close != '>') ++close;
      if (*close == '>') {
        p = close;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

// Async-signal-safe throughout: write, tcsetattr, dup2, read, lseek, sigaction and raise.
void Rescue(int signal, siginfo_t* info, void* context) {
  TerminalRescue* rescue = gs_Rescue;
  if (rescue != nullptr && gs_Rescued == 0) {
    // Set first, so that another fatal signal during the rescue goes straight to its previous
    // action.
    gs_Rescued = 1;
    if (gs_Owned != 0) {
      WriteAll(rescue->terminalFd, rescue->restore, static_cast<size_t>(rescue->restoreLength));
      tcsetattr(rescue->terminalFd, TCSADRAIN, &rescue->modes);
    }
    for (HeldOutput* held : rescue->held) {
      if (held != nullptr) held->ReleaseInSignal();
    }
  }
  const struct sigaction& previous = gs_Previous[signal];
  // Must come before raise, which would otherwise bring the signal back to this handler.
  sigaction(signal, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    // Blocked while this handler runs, so delivered with the default action when it returns.
    raise(signal);
  }
}

}  // namespace

void SetRestoreSequence(TerminalRescue* rescue) {
  std::string text =
      Capability("rmcup") + Capability("rmkx") + Capability("sgr0") + Capability("cnorm");
  // A sequence that does not fit is dropped whole rather than cut in the middle of an escape; the
  // terminal modes are still restored.
  if (text.size() > sizeof rescue->restore) text.clear();
  text.copy(rescue->restore, text.size());
  rescue->restoreLength = static_cast<sig_atomic_t>(text.size());
}

void CatchFatalSignals(TerminalRescue* rescue) {
  gs_Rescue = rescue;
  gs_Rescued = 0;
  gs_Owned = 1;
  struct sigaction action = {};
  action.sa_sigaction = Rescue;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal : FATAL_SIGNALS) {
    struct sigaction previous;
    // A signal that was ignored at the start, as under nohup, stays ignored.
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    gs_Previous[signal] = previous;
    gs_Caught[signal] = sigaction(signal, &action, nullptr) == 0;
  }
}

void SetTerminalOwned(bool owned) {
  gs_Owned = owned ? 1 : 0;
}

void ReleaseFatalSignals() {
  for (int signal : FATAL_SIGNALS) {
    if (gs_Caught[signal]) sigaction(signal, &gs_Previous[signal], nullptr);
    gs_Caught[signal] = false;
  }
  // Cleared only after the handlers are gone, so a signal arriving during the loop still finds its
  // rescue data.
  gs_Rescue = nullptr;
}
