#pragma once
// CookRegistry: what the content tool knows. Classes come from the engine's
// factory maps (every registered class, by its name and id); formats are the
// kinds of cooked file the tool writes, each one line in CookFormats.cpp:
//
//   registry.addFormat({"Scene", ".isc"});            a root class read with its serialize
//   registry.requireField("Actor", "LUA", "...");     a field a description must give
//
// A format whose data is not a named-field class (an object with a symmetric
// serialize over a MemoryArchive, such as animation data) plugs in its own JSON
// reader and writer instead: set Format::cook (JSON -> bytes) and Format::dump
// (bytes -> JSON, reading through the engine's own reader). The tool then checks
// each file it writes by dumping it and cooking the dump again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cook/CSerializerObjectJson.h"
#include "engine/core/ClassFactoryMap.h"

namespace ORV {
class IRTTIObject;
}

namespace TavrinCook {

class CookRegistry final : public JsonNames {
 public:
  /// A kind of cooked file.
  struct Format {
    using CookFn =
        std::function<bool(const Json& description, std::vector<std::uint8_t>& out, std::string& error)>;
    using DumpFn = std::function<bool(const std::vector<std::uint8_t>& bytes, Json& out, std::string& error)>;
    Format(std::string classNameText, std::string extensionText, CookFn cookFn = {}, DumpFn dumpFn = {})
        : className(std::move(classNameText)),
          extension(std::move(extensionText)),
          cook(std::move(cookFn)),
          dump(std::move(dumpFn)) {}

    /// The root class: the "NAME" of the JSON description's top object.
    std::string className;
    /// The extension of the data path (".isc" for world/level.isc, stored as world/level.isc.ckd).
    std::string extension;
    /// Own road: the cooked bytes of a description (its "NAME" removed); false with error set.
    CookFn cook;
    /// Own road: the description of cooked bytes (without "NAME"); false with error set.
    DumpFn dump;
    /// The one data path the engine reads this format from, when it has one
    /// ("vesk/factionconfig.isg"): a file of that name holds this format, whatever
    /// other format shares its extension.
    std::string dataPath;
  };

  CookRegistry() = default;
  CookRegistry(const CookRegistry&) = delete;
  /// A registry of the running engine (an ORV::EngineRuntime): every class of its
  /// factory maps and every format of CookFormats.cpp.
  static std::unique_ptr<CookRegistry> forRunningEngine();
  CookRegistry& operator=(const CookRegistry&) = delete;

  /// Classes of map are known by name from now on (the map is read at each look-up,
  /// so classes registered into it later are known too). The map must outlive the registry.
  void addClassMap(const std::string& role, const ORV::ClassFactoryMap& map);
  void addFormat(Format format);
  /// Objects of className (or a class derived from it) must give field; reason says why.
  void requireField(const std::string& className, const std::string& field, const std::string& reason);
  /// Objects of className that give whenGiven must give field as well.
  void requireFieldWith(const std::string& className, const std::string& whenGiven, const std::string& field,
                        const std::string& reason);

  const Format* findFormatByClass(const std::string& className) const;
  /// The formats a file name such as "level.isc.ckd", "level.isc" or "level.isc.json"
  /// may hold, the likeliest first: the format read from exactly this file name alone,
  /// else every format of its extension, those of classes this tool knows first.
  std::vector<const Format*> findFormatsByFileName(const std::string& fileName) const;
  /// The format the engine reads from a path of this file name (Format::dataPath), or null.
  const Format* findFormatByDataPath(const std::string& fileName) const;
  /// The likeliest format of a file name (see findFormatsByFileName), or null.
  const Format* findFormatByFileName(const std::string& fileName) const;
  const std::vector<Format>& formats() const { return m_formats; }
  /// The class maps by role, in the order they were added.
  const std::vector<std::pair<std::string, const ORV::ClassFactoryMap*>>& classMaps() const { return m_maps; }
  /// The entry of a registered class id, or null.
  const ORV::ClassFactoryEntry* findEntry(ORV::ClassId id) const;

  // JsonNames
  bool findClass(const std::string& name, ORV::ClassId& out) const override;
  const char* className(ORV::ClassId id) const override;
  std::vector<RequiredField> requiredFields(ORV::ClassId id) const override;
  void rememberName(const std::string& text) const override;
  const char* nameText(ORV::NameId id) const override;

 private:
  struct Requirement {
    ORV::ClassId classId;
    RequiredField required;
  };

  std::vector<std::pair<std::string, const ORV::ClassFactoryMap*>> m_maps;
  std::vector<Format> m_formats;
  std::vector<Requirement> m_requirements;
  // texts of name ids met while reading descriptions, and class names required by name
  mutable std::map<std::uint32_t, std::string> m_names;
};

/// serialize of an engine object of any serializable kind (scene objects,
/// templates, components, events); false when the object has no serialize.
bool serializeObject(ORV::IRTTIObject& object, ORV::CSerializerObject& serializer, std::uint32_t flags);

/// Writes every format the tool cooks into registry (CookFormats.cpp).
void registerCookFormats(CookRegistry& registry);

}  // namespace TavrinCook
