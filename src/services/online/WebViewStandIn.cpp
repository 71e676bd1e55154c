/*
 * Keeps the state a web view would have (address, page text, history and loading flag) and logs
 * what each requested load would show. A load raises the flag; it stays up until the owner calls
 * finishLoad.
 */
#include "services/online/WebViewStandIn.h"

#include "platform/Log.h"
#include "services/online/ViewDump.h"

void WebViewStandIn::loadHtml(const std::string& html, const std::string& baseUrl) {
  m_html = html;
  m_currentUrl = baseUrl;
  m_history.push_back(baseUrl);
  m_loading = true;
  Platform::logLine(
      "WEBVIEW", "%s (%.0f x %.0f at %.0f, %.0f) would show %s (%zu bytes); no web engine, no script run",
      m_name.c_str(), m_frame.width, m_frame.height, m_frame.x, m_frame.y, baseUrl.c_str(), html.size());
}

void WebViewStandIn::loadUrl(const std::string& address) {
  // An address brings no text with it, so the text of an earlier loadHtml must not stay readable
  // through getHtml.
  m_html.clear();
  m_currentUrl = address;
  m_history.push_back(address);
  m_loading = true;
  Platform::logLine("WEBVIEW", "%s would load %s; no web engine", m_name.c_str(), address.c_str());
}

std::optional<std::string> WebViewStandIn::evaluateScript(const std::string&) { return std::nullopt; }

void WebViewStandIn::goBack() {
  // The last history entry is the current page, so one entry leaves nowhere to go.
  if (!canGoBack()) return;
  m_history.pop_back();
  m_currentUrl = m_history.back();
  m_loading = true;
}

std::string WebViewStandIn::describe() const {
  return "<WebViewStandIn \"" + m_name + "\" frame " + CrossPromo::describeFrame(m_frame) +
         (m_currentUrl.empty() ? std::string(" empty") : " at " + m_currentUrl) +
         (m_loading ? " loading" : "") + ">";
}
