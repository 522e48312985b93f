/*
 * Shows the notice for a user break in an information box.
 */
#include "frame/error_messages.h"

#include "text/texts.h"
#include "ui/message_box.h"

void NotifyUserBreak() {
  InfoBox(Text(FRAME_USER_BREAK));
}
