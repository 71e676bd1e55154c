#pragma once
// ImagesAssembly: several drawables placed at offsets, each part with an
// optional rotation, scale, alpha and colour factors. AssemblyView: one view
// of it, holding one child view per part.

#include <memory>
#include <string>
#include <vector>

#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

class ImagesAssembly : public Drawable {
 public:
  struct Part {
    Drawable* drawable = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::string name;
    /// Degrees.
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float alpha = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    /// An object the owner attaches to the part; deleted with it.
    std::unique_ptr<Object> object;
  };

  explicit ImagesAssembly(int32_t partCount);
  /// Un-uses the part drawables; the part objects go with the parts.
  ~ImagesAssembly() override;

  /// Part index := the drawable of an id (getDrawableByIndex) at (x, y, z).
  void setPart(int32_t index, int drawableId, float x, float y, float z);
  Drawable* getPartDrawable(int32_t index) const { return getPart(index).drawable; }
  int32_t getPartCount() const { return static_cast<int32_t>(m_parts.size()); }
  /// The part record, for the owner to write its other fields.
  Part& getPart(int32_t index);
  const Part& getPart(int32_t index) const;

  void load() override;
  void release() override;
  /// Each part with a drawable, translated by (x, y, z).
  void paint(Graphic* graphic) override;
  /// Whether the point hits a part, each part tested where paint places it.
  bool hitTest(Graphic* graphic, int x, int y) override;
  /// True unless some part drawable reports not stopped.
  bool isStopped() const override;
  AARectangle getBoundingAARect() const override;
  View* createView(ViewFactory* factory) override;
  View* createPlayer(ActionPlayerFactory* factory) override;

 private:
  std::vector<Part> m_parts;
};

class AssemblyView : public View {
 public:
  /// Uses the assembly and makes one child view per part (null for a part without drawable).
  AssemblyView(ImagesAssembly* assembly, const ViewSource& source);
  /// Deletes the child views; un-uses the assembly.
  ~AssemblyView() override;

  void load() override;
  void release() override;
  void setTime(int64_t timeMs) override;
  void setLoopCount(int32_t count) override;
  int32_t execute(int64_t stepMs) override;
  void start() override;
  void stop() override;
  void stopNow() override;
  bool isStopped() const override;
  /// The first child's time.
  int64_t getTime() const override;
  void paint(Graphic* graphic) override;

  int32_t getChildCount() const { return static_cast<int32_t>(m_children.size()); }
  View* getChild(int32_t index) const { return m_children[static_cast<size_t>(index)].get(); }

 private:
  std::vector<std::unique_ptr<View>> m_children;
  ImagesAssembly* m_assembly;
};

}  // namespace Vesk
