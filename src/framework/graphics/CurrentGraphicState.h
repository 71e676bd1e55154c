#pragma once
// Render-state requests forwarded to the current Graphic (the process-wide
// renderer). Textures, render targets and index buffers use these so they need
// not know which renderer is in place. Without a current Graphic they do nothing.

namespace Vesk {

class Texture;
class TextureGraphic;
class IndexBuffer;

/// The current Graphic's commitState.
void commitCurrentState();
/// The current Graphic's applyTexture(unit, texture, applyParameters).
void applyCurrentTexture(int unit, Texture* texture, bool applyParameters);
/// The current Graphic's applyRenderTarget(target); null is the screen.
void applyCurrentRenderTarget(TextureGraphic* target);
/// The current Graphic's applyIndexBuffer(buffer).
void applyCurrentIndexBuffer(IndexBuffer* buffer);

}  // namespace Vesk
