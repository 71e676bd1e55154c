#pragma once
// A graphics adapter whose buffers live in memory: what a build uploads, without
// a renderer. One block serves every vertex buffer and one every index buffer,
// for code that fills a buffer and unmaps it before mapping the next.

#include <cstdint>
#include <vector>

#include "engine/render/GFXAdapter.h"

namespace BenchSupport {

class MemoryAdapter final : public ORV::GFXAdapter {
 public:
  void mapVertexBuffer(ORV::GFXVertexBuffer&, void*& out, std::uint32_t, std::uint32_t size,
                       std::uint32_t) override {
    m_block.resize(size);
    out = m_block.data();
  }
  void mapIndexBuffer(ORV::GFXIndexBuffer& buffer, std::uint16_t*& out) override {
    m_indices.resize(buffer.indexCount);
    out = m_indices.data();
  }

 private:
  std::vector<std::uint8_t> m_block;
  std::vector<std::uint16_t> m_indices;
};

}  // namespace BenchSupport
