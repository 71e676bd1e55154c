/*
 * Counts the calls made on a resource in a log kept outside it, so a test can still read the
 * deletion count afterwards; the log must therefore outlive the resource.
 */
#pragma once
// A resource that records its loads, releases and deletion for the tests.

#include <string>

#include "framework/resources/Resource.h"

struct ResourceLog {
  int loads = 0;
  int releases = 0;
  int deletions = 0;
};

class TrackedResource final : public Vesk::Resource {
 public:
  explicit TrackedResource(ResourceLog& log, std::string name = {}) : m_log(log), m_name(std::move(name)) {}
  ~TrackedResource() override { ++m_log.deletions; }
  void load() override { ++m_log.loads; }
  void release() override { ++m_log.releases; }
  std::string getResourceName() const override {
    // An empty name falls back to the base class's name.
    return m_name.empty() ? Vesk::Resource::getResourceName() : m_name;
  }

 private:
  ResourceLog& m_log;
  std::string m_name;
};
