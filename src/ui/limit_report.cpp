/*
 * Hands texts to the hook, which starts out null as a zero-initialised global.
 */
#include "ui/limit_report.h"

const LimitReport* gs_LimitReport;

void ReportBug(const char* text) {
  if (gs_LimitReport != nullptr) gs_LimitReport->bug(text);
}

void ReportLimitError(const char* text) {
  if (gs_LimitReport != nullptr) gs_LimitReport->error(text);
}
