/*
 * The overrides of load, release, execute and paint each bump a counter and can add a line such as
 * "a.load" to a journal; elements sharing one journal show the order of calls across them.
 */
#pragma once
// A game element that records what is asked of it and answers execute with a
// chosen value, for the container tests.

#include <string>
#include <vector>

#include "framework/elements/GameElement.h"
#include "framework/graphics/AARectangle.h"

class RecordingElement : public Vesk::GameElement {
 public:
  // The default result of -1 is what the containers take as no answer.
  explicit RecordingElement(std::string name, std::vector<std::string>* journal = nullptr,
                            int32_t result = -1)
      : m_name(std::move(name)), m_journal(journal), m_result(result) {}

  void load() override {
    note("load");
    ++loads;
  }
  void release() override {
    note("release");
    ++releases;
  }
  int32_t execute(int64_t) override {
    note("execute");
    ++executions;
    return m_result;
  }
  void paint(Vesk::Graphic*) override {
    note("paint");
    ++paints;
  }
  Vesk::AARectangle getBoundingAARect() const override { return bounds; }

  int loads = 0;
  int releases = 0;
  int executions = 0;
  int paints = 0;
  Vesk::AARectangle bounds;

 private:
  void note(const char* what) {
    if (m_journal) m_journal->push_back(m_name + "." + what);
  }
  std::string m_name;
  // Not owned, and must outlive the element; when it is null only the counters are kept.
  std::vector<std::string>* m_journal;
  int32_t m_result;
};
