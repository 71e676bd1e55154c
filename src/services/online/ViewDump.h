#pragma once
// Debugging dumps of the online extras' views to the log: a view's description,
// then its subviews', each line indented one step deeper. dumpWindows dumps every
// window of the application as the extras see it: the game's window with the
// extras' views shown over it (the visible web pages, the info badge, the
// urgent-news dialogs). Nothing in the game calls them; a maintainer does, and
// hands in the game window (the cross-promotion manager's root window): the
// extras stand under the manager that owns them and never ask it.

#include <string>
#include <utility>
#include <vector>

#include "services/online/CrossPromoPage.h"

namespace Platform {
class Window;
}

namespace CrossPromo {

/// One view of a dump: what it is and its subviews.
struct ViewDescription {
  ViewDescription(std::string description, std::vector<ViewDescription> children = {})
      : text(std::move(description)), subviews(std::move(children)) {}

  std::string text;
  std::vector<ViewDescription> subviews;
};

/// The dump's lines: indent and the view's description, then each subview with the
/// indent extended by "| " when bit 1 of the indent's length is clear, else by ": ".
std::vector<std::string> viewDumpLines(const ViewDescription& view, const std::string& indent);
/// Logs viewDumpLines.
void dumpView(const ViewDescription& view, const std::string& indent);
/// The application's windows with the online extras' views over them; the game window
/// is described with its size when given (null: none known).
std::vector<ViewDescription> applicationWindows(const Platform::Window* gameWindow);
/// Logs every window's dump with that indent.
void dumpWindows(const std::string& indent, const Platform::Window* gameWindow);

/// "(x, y, width x height)", numbers as short as they read.
std::string describeFrame(const Frame& frame);
std::string describeNumber(double value);

}  // namespace CrossPromo
