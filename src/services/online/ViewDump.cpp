/*
 * Turns a tree of view descriptions into indented text lines and logs them. applicationWindows
 * collects the tree from the controllers' current instances, skipping views that are not on show,
 * and dumpWindows sends it through dumpView. The descriptions are built afresh for each dump, and
 * nothing is kept between calls.
 */
#include "services/online/ViewDump.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/window/Window.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/UrgentNewsView.h"
#include "services/online/WebPageControllers.h"

namespace CrossPromo {

namespace {

void appendLines(const ViewDescription& view, const std::string& indent, std::vector<std::string>& lines) {
  lines.push_back(indent + view.text);
  if (view.subviews.empty()) return;
  // The marks alternate because each step adds two characters, which flips bit 1 of the length:
  // from an empty indent come "| ", "| : ", "| : | ". A ten-character prefix has the bit set, so
  // its first step is ": ".
  const std::string deeper = indent + ((indent.size() & 2u) == 0 ? "| " : ": ");
  for (const ViewDescription& subview : view.subviews) appendLines(subview, deeper, lines);
}

}  // namespace

std::vector<std::string> viewDumpLines(const ViewDescription& view, const std::string& indent) {
  std::vector<std::string> lines;
  appendLines(view, indent, lines);
  return lines;
}

void dumpView(const ViewDescription& view, const std::string& indent) {
  // The line goes in as an argument, not as the format, because descriptions can contain percent
  // signs, as in page addresses.
  for (const std::string& line : viewDumpLines(view, indent)) Platform::logLine("VIEWS", "%s", line.c_str());
}

std::vector<ViewDescription> applicationWindows(const Platform::Window* gameWindow) {
  ViewDescription window{"<game window>"};
  if (gameWindow)
    window.text = "<game window " + std::to_string(gameWindow->width()) + " x " +
                  std::to_string(gameWindow->height()) + ">";
  // in the order they come over the game: the pages, the badge, the dialogs
  if (const TavChannelWebViewController* channel = TavChannelWebViewController::getInstance();
      channel && channel->isVisible())
    window.subviews.push_back(channel->describeView());
  if (const TavrinWebViewController* news = TavrinWebViewController::getInstance(); news && news->isVisible())
    window.subviews.push_back(news->describeView());
  if (const InfoBadgeManager* badge = InfoBadgeManager::getInstance()) {
    // The badge's view can exist while the badge is hidden, so both are tested.
    if (const InfoBadgeView* view = badge->getCustomDialog(); view && badge->isVisible())
      window.subviews.push_back(view->describe());
  }
  for (const auto& dialog : UrgentNewsViewController::getShown()) {
    if (!dialog->isGone()) window.subviews.push_back(dialog->describe());
  }
  return {window};
}

void dumpWindows(const std::string& indent, const Platform::Window* gameWindow) {
  for (const ViewDescription& window : applicationWindows(gameWindow)) dumpView(window, indent);
}

std::string describeNumber(double value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros: 48.50 reads 48.5, but 1234567 reads
  // 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string describeFrame(const Frame& frame) {
  return "(" + describeNumber(frame.x) + ", " + describeNumber(frame.y) + ", " + describeNumber(frame.width) +
         " x " + describeNumber(frame.height) + ")";
}

}  // namespace CrossPromo
