#pragma once
// CookEnvironment: the engine objects cooking needs while it builds and writes
// engine objects (id server, base object factory, the registered classes and
// the component factory actors read their components through). One at a time;
// it reuses what already exists (a test's own engine objects).

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/ClassFactoryMap.h"

namespace ORV {
class BaseObjectFactory;
class IdServer;
}  // namespace ORV

namespace TavrinCook {

/// A description that cannot be cooked: the message names the field.
class CookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CookEnvironment final {
 public:
  CookEnvironment();
  ~CookEnvironment();
  CookEnvironment(const CookEnvironment&) = delete;
  CookEnvironment& operator=(const CookEnvironment&) = delete;

  ORV::ClassFactoryMap& components() { return m_components; }

 private:
  std::unique_ptr<ORV::IdServer> m_idServer;
  std::unique_ptr<ORV::BaseObjectFactory> m_objects;
  ORV::ClassFactoryMap m_components;
  ORV::ClassFactoryMap m_componentTemplates;
  ORV::ClassFactoryMap m_events;
  const ORV::ClassFactoryMap* m_previousComponentFactory = nullptr;
  bool m_installedComponents = false;
};

}  // namespace TavrinCook
