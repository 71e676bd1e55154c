#pragma once
// GameElementAggregate: a container of child elements, executed and painted in
// order. A managing aggregate holds one allocation count on each child (from
// addElement to removeElement or its own destruction) and one load count while
// it is loaded. Children are never deleted by the aggregate itself.

#include "framework/elements/GameElement.h"
#include "framework/elements/RefArray.h"

namespace Vesk {

class GameElementAggregate : public GameElement {
 public:
  explicit GameElementAggregate(bool managesResources);
  ~GameElementAggregate() override;

  /// Appends the child; when managing: counts it and, when loaded, loads it.
  void addElement(GameElement* element);
  /// Inserts the child first; the same counting as addElement.
  void addElementFirst(GameElement* element);
  /// Removes the first occurrence; when managing and it was a child: releases it when loaded, then unuses it.
  void removeElement(GameElement* element);
  /// Index of the first occurrence, or -1.
  int32_t indexOf(const GameElement* element) const { return m_children.indexOf(element); }

  uint16_t getElementCount() const { return m_children.getCount(); }
  GameElement* getElement(uint16_t i) const { return m_children.get(i); }
  bool isLoaded() const { return m_loaded; }
  bool managesResources() const { return m_managesResources; }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  void stopNow() override;
  void restart() override;
  void enter() override;
  void leave() override;
  /// Every child runs, even after one returned a value; the first non-negative result wins.
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;
  /// The union of the children's rectangles, starting from (0, 0, 0, 0).
  AARectangle getBoundingAARect() const override;

 private:
  void countNewChild(GameElement* element);

  bool m_managesResources;
  RefArray<GameElement> m_children;
  bool m_loaded = false;
};

}  // namespace Vesk
