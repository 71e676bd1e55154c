#include "platform/window/SwapThrottle.h"

namespace Platform {

void SwapThrottle::reset(const Ops& ops) {
  // The old context's fence is gone with it: nothing to wait for.
  m_ops = ops;
  m_pending = 0;
  m_usesFences = m_ops.createFence && m_ops.waitFence && m_ops.destroyFence;
}

void SwapThrottle::beforeSwap() {
  if (m_usesFences) {
    const uintptr_t fence = m_ops.createFence(m_ops.context);
    if (fence != 0) {
      if (m_pending != 0) {
        m_ops.waitFence(m_ops.context, m_pending);
        m_ops.destroyFence(m_ops.context, m_pending);
      }
      m_pending = fence;
      return;
    }
    // The driver refused a fence: the frame before is waited for, and from now on each frame.
    release();
    m_usesFences = false;
  }
  if (m_ops.finish) m_ops.finish(m_ops.context);
}

void SwapThrottle::release() {
  if (m_pending == 0) return;
  m_ops.waitFence(m_ops.context, m_pending);
  m_ops.destroyFence(m_ops.context, m_pending);
  m_pending = 0;
}

}  // namespace Platform
