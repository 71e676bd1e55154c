#pragma once
// WebViewStandIn: the web view of the online extras on this host, which has no web
// engine. It remembers what it was asked to load and logs what it would show; it
// runs no script (every script answers nothing) and exposes nothing to a page.
// Its owner reports the end of a load itself (finishLoad), as an engine would.
// Tests derive from it to answer scripts as a page would.

#include <optional>
#include <string>
#include <vector>

#include "services/online/CrossPromoPage.h"

class WebViewStandIn {
 public:
  explicit WebViewStandIn(std::string name, CrossPromo::Frame frame = {})
      : m_name(std::move(name)), m_frame(frame) {}
  virtual ~WebViewStandIn() = default;
  WebViewStandIn(const WebViewStandIn&) = delete;
  WebViewStandIn& operator=(const WebViewStandIn&) = delete;

  /// Loads a page's text with its base address: logged, nothing run.
  void loadHtml(const std::string& html, const std::string& baseUrl);
  /// Loads an address: logged, nothing fetched.
  void loadUrl(const std::string& address);
  /// The answer of a script of the page; none here (no engine).
  virtual std::optional<std::string> evaluateScript(const std::string& script);

  bool canGoBack() const { return m_history.size() > 1; }
  void goBack();
  bool isLoading() const { return m_loading; }
  /// The end of the current load (the owner calls it).
  void finishLoad() { m_loading = false; }
  const std::string& getCurrentUrl() const { return m_currentUrl; }
  const std::string& getHtml() const { return m_html; }
  const CrossPromo::Frame& getFrame() const { return m_frame; }
  void setFrame(const CrossPromo::Frame& frame) { m_frame = frame; }
  /// A probe is the 1 x 1 view that asks a page whether it has content.
  bool isProbe() const { return m_frame.width == 1.0 && m_frame.height == 1.0; }
  bool isTransparent() const { return m_transparent; }
  const std::string& getName() const { return m_name; }
  /// One line for the debugging dumps: its name, frame and address.
  std::string describe() const;
  void setTransparent(bool transparent) { m_transparent = transparent; }

 private:
  std::string m_name;
  CrossPromo::Frame m_frame;
  std::string m_currentUrl;
  std::string m_html;
  std::vector<std::string> m_history;
  bool m_loading = false;
  bool m_transparent = false;
};
