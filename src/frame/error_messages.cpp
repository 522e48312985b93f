#include "frame/error_messages.h"

#include "ui/message_box.h"

void NotifyUserBreak() {
  InfoBox("使 用 者 中 斷 ！");
}
