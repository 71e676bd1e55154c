#pragma once
// CreditsMenu: eleven pages of credit lines that slide up one after the other.
// A page stays for its time, counted from the start of its slide; a tap after
// the slide ends the wait early. After the last page the owner is told as if
// Back had been released, and the screen stops running until it is entered
// again. CreditPage draws its lines with font 1 in five line styles, at the
// sizes its menu chose for the interface's language when it was built.

#include <array>
#include <cstdint>
#include <memory>

#include "framework/ui/Menu.h"

namespace Vesk {
class ButtonListener;
class Font;
class TransitionSlider;
}  // namespace Vesk

class ButtonWithSound;

struct CreditLine {
  int32_t style;
  const char32_t* text;
};

struct CreditPageRecord {
  int64_t durationMs;
  float startY;
  const CreditLine* lines;
  int32_t lineCount;
};

/// The sizes lines of each of the five styles are drawn at.
using CreditStyleSizes = std::array<float, 5>;

class CreditPage final : public Vesk::Menu {
 public:
  /// sizes: its menu's, which outlive the page.
  CreditPage(int32_t index, const CreditPageRecord& record, const CreditStyleSizes& sizes);
  ~CreditPage() override;
  CreditPage(const CreditPage&) = delete;
  CreditPage& operator=(const CreditPage&) = delete;

  const CreditPageRecord& getRecord() const { return m_record; }

  void load() override;
  void release() override;
  /// The band of the canvas the lines may show in (model-view y, top < bottom): a line fades
  /// out as it reaches either edge and is not drawn past it, so the slide stays inside the plate.
  void setClip(float top, float bottom) {
    m_clipTop = top;
    m_clipBottom = bottom;
  }
  void paint(Vesk::Graphic* graphic) override;

 private:
  int32_t m_index;
  Vesk::Font* m_font;
  const CreditPageRecord& m_record;
  const CreditStyleSizes& m_sizes;
  float m_clipTop = -1.0e9f;
  float m_clipBottom = 1.0e9f;
};

class CreditsMenu final : public Vesk::Menu {
 public:
  static constexpr int kPageCount = 11;
  /// The credits: eleven pages (durations and start heights as the screen needs them).
  static const CreditPageRecord kPages[kPageCount];
  /// The widest a line may be drawn (canvas pixels): the plate's width less a margin each side.
  static float lineRoom();

  explicit CreditsMenu(Vesk::ButtonListener* owner);
  ~CreditsMenu() override;

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  /// The size lines of a style (0 to 4) are drawn at, for the interface's language as the menu was
  /// built: the styles' own sizes, shrunk by 1.25 for "zh-Hans".
  float styleSize(int style) const { return m_styleSizes[static_cast<std::size_t>(style)]; }
  /// Page changes since the screen was entered.
  int32_t getPageIndex() const { return m_pageIndex; }

  void load() override;
  void release() override;
  void enter() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  void restartPages();

  CreditStyleSizes m_styleSizes;
  std::unique_ptr<CreditPage> m_pages[kPageCount];
  std::unique_ptr<Vesk::TransitionSlider> m_slider;
  Vesk::ButtonListener* m_owner;
  int64_t m_elapsed = 0;
  int64_t m_pageStart = 0;
  int32_t m_pageIndex = 0;
  std::unique_ptr<ButtonWithSound> m_backButton;
};
