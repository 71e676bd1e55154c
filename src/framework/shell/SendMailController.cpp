/*
 * Answers a request to send mail with a log line of subject and file name; the body is ignored.
 */
#include "framework/shell/SendMailController.h"

#include "platform/Log.h"

namespace Vesk {

void SendMailController::sendImageWithFileName(const char* fileName, const std::string& subject,
                                               const std::string& body) {
  m_sent = false;
  // %s needs a real string, so a null file name is replaced.
  Platform::logLine("SHELL", "no mail composer on this host: \"%s\" with %s not sent", subject.c_str(),
                    fileName ? fileName : "(no file)");
}

}  // namespace Vesk
