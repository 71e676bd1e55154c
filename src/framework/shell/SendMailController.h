#pragma once
// SendMailController: the mail composer with an image attachment. This host has
// no mail composer: sending logs the request and does nothing. Nothing in the
// game uses it.

#include <string>

namespace Vesk {

class SendMailController final {
 public:
  /// presenter is the object that would present the composer (not owned; may be null).
  explicit SendMailController(void* presenter) : m_presenter(presenter) {}

  /// Logs the request; no mail is composed. sent stays false.
  void sendImageWithFileName(const char* fileName, const std::string& subject, const std::string& body);
  bool isSent() const { return m_sent; }
  void* getPresenter() const { return m_presenter; }

 private:
  void* m_presenter = nullptr;
  bool m_sent = false;
};

}  // namespace Vesk
