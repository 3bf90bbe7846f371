/*
 * A software Direct3D-like layer over the simulated machine in DisplayControl. cD3D reports its
 * display mode and capabilities, checks formats and creates a cD3DDevice, which makes its back
 * buffer at creation and again on Reset. The device keeps one texture stage, a vertex stream, an
 * index buffer and raster state, and draws triangle strips through RasterizeStrip, but only
 * between BeginScene and EndScene. Most calls first consume an injected failure through
 * ShouldFail. Surfaces made for the device receive the shared DeviceObjects, whose budget and
 * counters AvailableTextureMem and Reset read.
 */
#include "platform/display/d3d_device.h"

#include <algorithm>
#include <cstring>

#include "platform/display/bmp_decoder.h"
#include "platform/display/display_control.h"
#include "platform/display/display_window.h"
#include "platform/display/vertical_blank.h"

namespace plat {
namespace {

// v & (v - 1) clears the lowest set bit, so it is zero only for a single bit: 64 & 63 = 0 passes,
// 96 & 95 = 64 fails. Zero and negatives are refused first.
bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Copies only when size and format match exactly and returns false otherwise, writing nothing.
// Each row moves width × bytes-per-pixel bytes through Row(y), so bytes lying between rows are not
// copied.
bool CopySamePicture(const cSurface* from, cSurface* to) {
  if (!from || !to || from->Width() != to->Width() || from->Height() != to->Height() ||
      from->Format() != to->Format())
    return false;
  const size_t rowBytes = static_cast<size_t>(from->Width()) * from->BytesPerPixel();
  for (int y = 0; y < from->Height(); ++y) std::memcpy(to->Row(y), from->Row(y), rowBytes);
  return true;
}

}  // namespace

// Only level 0 exists. out is cleared first, so a refused call leaves the caller holding null
// rather than a stale level.
HResult cTexture::GetSurfaceLevel(int level, std::shared_ptr<cSurface>* out) const {
  out->reset();
  if (level != 0 || !m_level) return kErrInvalidCall;
  *out = m_level;
  return kOk;
}

// With no level, the default SurfaceDesc comes back.
SurfaceDesc cTexture::GetLevelDesc() const {
  SurfaceDesc d;
  if (!m_level) return d;
  d.format = m_level->Format();
  d.usage = m_usage;
  d.pool = m_level->Pool();
  d.width = m_level->Width();
  d.height = m_level->Height();
  return d;
}

// Returns null, not an error code, when a creation failure is injected.
std::shared_ptr<cD3D> cD3D::Create() {
  if (DisplayControl().ShouldFail(DisplayOp::kDirect3DCreate)) return nullptr;
  return std::make_shared<cD3D>();
}

// The size is always 1280×1024. The rate and format follow the machine's desktop: 16 bits gives
// R5G6B5, 8 gives P8, and any other depth gives X8R8G8B8.
HResult cD3D::GetAdapterDisplayMode(DisplayMode* out) const {
  const DisplayMachine& m = DisplayControl().Machine();
  out->width = 1280;
  out->height = 1024;
  out->refreshRate = m.desktopRefresh;
  out->format = m.desktopBpp == 16 ? PixelFormat::kR5G6B5 : m.desktopBpp == 8 ? PixelFormat::kP8
                                                                              : PixelFormat::kX8R8G8B8;
  return kOk;
}

HResult cD3D::GetDeviceCaps(DeviceCaps* out) const {
  if (DisplayControl().ShouldFail(DisplayOp::kGetDeviceCaps)) return kErrGeneric;
  *out = DisplayControl().Machine().caps;
  return kOk;
}

// Both formats must be among the four 16- and 32-bit formats. Render targets are always available.
// Dynamic use is refused for plain surfaces and for textures depends on caps.dynamicTextures.
// Mipmap generation, depth-stencil and displacement maps are never available.
HResult cD3D::CheckDeviceFormat(PixelFormat adapterFormat, FormatUsage usage, ResourceKind kind,
                                PixelFormat format) const {
  auto takes = [](PixelFormat f) {
    return f == PixelFormat::kA1R5G5B5 || f == PixelFormat::kA8R8G8B8 || f == PixelFormat::kR5G6B5 ||
           f == PixelFormat::kX8R8G8B8;
  };
  if (!takes(adapterFormat) || !takes(format)) return kErrNotAvailable;
  switch (usage) {
    case FormatUsage::kRenderTarget: return kOk;
    case FormatUsage::kDynamic:
      if (kind == ResourceKind::kSurface) return kErrInvalidCall;
      return DisplayControl().Machine().caps.dynamicTextures ? kOk : kErrNotAvailable;
    case FormatUsage::kAutoGenMipmap:
    case FormatUsage::kDepthStencil:
    case FormatUsage::kDisplacementMap: return kErrNotAvailable;
    default: return kErrInvalidCall;  // usages of vertex buffers
  }
}

// The injected failure is chosen by the hardware vertex processing flag. Back buffers accept only
// R5G6B5, A1R5G5B5 and X8R8G8B8. A full-screen refresh rate must be listed for the machine unless
// it is 0.
HResult cD3D::CreateDevice(uint32_t focusWindow, uint32_t behaviour, PresentParams* params,
                           std::shared_ptr<cD3DDevice>* out) {
  out->reset();
  DisplayOp op = (behaviour & kCreateHardwareVertexProcessing) ? DisplayOp::kCreateDeviceHardware
                                                               : DisplayOp::kCreateDeviceSoftware;
  if (DisplayControl().ShouldFail(op)) return kErrNotAvailable;
  if (!params) return kErrInvalidCall;
  PixelFormat f = params->backBufferFormat;
  if (f != PixelFormat::kR5G6B5 && f != PixelFormat::kA1R5G5B5 && f != PixelFormat::kX8R8G8B8)
    return kErrNotAvailable;
  const DisplayMachine& m = DisplayControl().Machine();
  if (!params->windowed && params->refreshRate != 0 &&
      std::find(m.fullScreenRefreshRates.begin(), m.fullScreenRefreshRates.end(), params->refreshRate) ==
          m.fullScreenRefreshRates.end())
    return kErrNotAvailable;
  // A copy is kept, so later changes to the caller's params do not reach the device. A window of 0
  // falls back to the focus window.
  PresentParams p = *params;
  if (p.window == 0) p.window = focusWindow;
  auto objects = std::make_shared<DeviceObjects>();
  objects->videoBudget = m.videoMemoryBytes;
  std::shared_ptr<cD3DDevice> device(new cD3DDevice(p, objects));
  // If the back buffer cannot be made, the new device is dropped and *out stays null.
  HResult hr = device->MakeBackBuffer();
  if (Failed(hr)) return hr;
  *out = std::move(device);
  return kOk;
}

cD3DDevice::cD3DDevice(const PresentParams& params, std::shared_ptr<DeviceObjects> objects)
    : m_params(params), m_objects(std::move(objects)) {}

cD3DDevice::~cD3DDevice() = default;

// A windowed device with a zero width or height takes the window's client size instead. The new
// buffer also becomes the current render target, which SetRenderTarget can later replace.
HResult cD3DDevice::MakeBackBuffer() {
  int w = m_params.width, h = m_params.height;
  if (m_params.windowed && (w == 0 || h == 0)) {
    Rect client = WindowClientRect(m_params.window);
    w = client.Width();
    h = client.Height();
  }
  std::shared_ptr<cSurface> back;
  HResult hr = cSurface::Make(w, h, m_params.backBufferFormat, MemoryPool::kVideo, SurfaceApi::kDirect3D, m_objects,
                              false, &back);
  if (Failed(hr)) return hr;
  back->SetUsage(cSurface::kUsageRenderTarget);
  back->SetLockable(m_params.lockableBackBuffer);
  m_backBuffer = back;
  m_target = back;
  return kOk;
}

// Textures have exactly one level and must fit caps. With caps.pow2Textures, 640×480 is refused
// because 640 & 639 = 512. Render-target textures must live in video memory and cannot be locked.
HResult cD3DDevice::CreateTexture(int width, int height, int levels, uint32_t usage, PixelFormat format,
                                  MemoryPool pool, std::shared_ptr<cTexture>* out) {
  out->reset();
  if (DisplayControl().ShouldFail(DisplayOp::kCreateTexture)) return kErrGeneric;
  const DeviceCaps& caps = DisplayControl().Machine().caps;
  if (levels != 1 || width <= 0 || height <= 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight)
    return kErrInvalidCall;
  if (caps.pow2Textures && (!IsPow2(width) || !IsPow2(height))) return kErrInvalidCall;
  if (caps.squareTextures && width != height) return kErrInvalidCall;
  if (format != PixelFormat::kA1R5G5B5 && format != PixelFormat::kA8R8G8B8 && format != PixelFormat::kR5G6B5 &&
      format != PixelFormat::kX8R8G8B8)
    return kErrInvalidCall;
  if ((usage & cSurface::kUsageRenderTarget) && pool != MemoryPool::kVideo) return kErrInvalidCall;
  if ((usage & cSurface::kUsageDynamic) && !caps.dynamicTextures) return kErrInvalidCall;
  std::shared_ptr<cSurface> level;
  HResult hr = cSurface::Make(width, height, format, pool, SurfaceApi::kDirect3D, m_objects,
                              pool == MemoryPool::kVideo, &level);
  if (Failed(hr)) return hr;
  level->SetUsage(usage);
  level->SetLockable(!(usage & cSurface::kUsageRenderTarget));
  *out = std::make_shared<cTexture>(std::move(level), usage);
  return kOk;
}

// No checks beyond those of cSurface::Make.
HResult cD3DDevice::CreateOffscreenPlainSurface(int width, int height, PixelFormat format, MemoryPool pool,
                                                std::shared_ptr<cSurface>* out) {
  out->reset();
  if (DisplayControl().ShouldFail(DisplayOp::kCreateOffscreenPlain)) return kErrGeneric;
  return cSurface::Make(width, height, format, pool, SurfaceApi::kDirect3D, m_objects, pool == MemoryPool::kVideo,
                        out);
}

// Counts whole vertices, and leftover bytes are dropped. Fewer bytes than one Vertex is refused.
HResult cD3DDevice::CreateVertexBuffer(int bytes, std::shared_ptr<cVertexBuffer>* out) {
  out->reset();
  if (DisplayControl().ShouldFail(DisplayOp::kCreateVertexBuffer)) return kErrOutOfMemory;
  if (bytes < static_cast<int>(sizeof(Vertex))) return kErrInvalidCall;
  *out = std::make_shared<cVertexBuffer>(bytes / static_cast<int>(sizeof(Vertex)));
  return kOk;
}

// Counts 16-bit indices: 7 bytes gives 3 indices, and 1 byte is refused.
HResult cD3DDevice::CreateIndexBuffer(int bytes, std::shared_ptr<cIndexBuffer>* out) {
  out->reset();
  if (DisplayControl().ShouldFail(DisplayOp::kCreateIndexBuffer)) return kErrOutOfMemory;
  if (bytes < static_cast<int>(sizeof(uint16_t))) return kErrInvalidCall;
  *out = std::make_shared<cIndexBuffer>(bytes / static_cast<int>(sizeof(uint16_t)));
  return kOk;
}

// *out is set even when there is no back buffer, so it is null together with the error.
HResult cD3DDevice::GetBackBuffer(std::shared_ptr<cSurface>* out) {
  *out = m_backBuffer;
  return m_backBuffer ? kOk : kErrInvalidCall;
}

HResult cD3DDevice::GetDeviceCaps(DeviceCaps* out) const {
  *out = DisplayControl().Machine().caps;
  return kOk;
}

// Budget minus bytes in use, clamped to the uint32 range: a 256 MiB budget with 300 MiB in use
// reports 0, not a wrapped value.
uint32_t cD3DDevice::AvailableTextureMem() const {
  int64_t left = m_objects->videoBudget - m_objects->videoBytes.load();
  return static_cast<uint32_t>(std::clamp<int64_t>(left, 0, 0xFFFFFFFF));
}

// Only slot 0 is accepted, and the target must be a video-memory render target.
HResult cD3DDevice::SetRenderTarget(int index, const std::shared_ptr<cSurface>& target) {
  if (DisplayControl().ShouldFail(DisplayOp::kSetRenderTarget)) return kErrGeneric;
  if (index != 0 || !target || !target->IsRenderTarget() || target->Pool() != MemoryPool::kVideo)
    return kErrInvalidCall;
  m_target = target;
  return kOk;
}

// With rects null, count is ignored and the whole target is filled once. Each rect is clamped to
// the target's edges, and the colour is converted to the target's format once, before any row is
// written.
HResult cD3DDevice::Clear(const Rect* rects, int count, uint32_t argb) {
  if (!m_target) return kErrInvalidCall;
  cSurface& t = *m_target;
  uint32_t value = ArgbToPixel(t.Format(), argb);
  Rect whole{0, 0, t.Width(), t.Height()};
  int n = rects ? count : 1;
  for (int i = 0; i < n; ++i) {
    Rect r = rects ? rects[i] : whole;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, t.Width());
    r.bottom = std::min(r.bottom, t.Height());
    for (int y = r.top; y < r.bottom; ++y)
      FillPixels(t.Row(y) + r.left * t.BytesPerPixel(), t.BytesPerPixel(), r.right - r.left, value);
  }
  return kOk;
}

// Nested BeginScene calls are refused, and the draw calls require the scene to be open.
HResult cD3DDevice::BeginScene() {
  if (DisplayControl().ShouldFail(DisplayOp::kBeginScene)) return kErrGeneric;
  if (m_inScene) return kErrInvalidCall;
  m_inScene = true;
  return kOk;
}

HResult cD3DDevice::EndScene() {
  if (!m_inScene) return kErrInvalidCall;
  m_inScene = false;
  return kOk;
}

// Only blending and the texture factor are stored, in m_raster, which RasterizeStrip reads at each
// draw.
void cD3DDevice::SetRenderState(RenderState state, uint32_t value) {
  switch (state) {
    case RenderState::kAlphaBlendEnable: m_raster.alphaBlend = value != 0; break;
    case RenderState::kSrcBlend: m_raster.srcBlend = value; break;
    case RenderState::kDestBlend: m_raster.dstBlend = value; break;
    case RenderState::kTextureFactor: m_raster.textureFactor = value; break;
    default: break;  // culling is always off, there is no depth buffer and no lighting
  }
}

// The stored ops and arguments are what StageUsesTexture checks when deciding whether a draw reads
// the texture.
void cD3DDevice::SetTextureStageState(int stage, StageStateType type, uint32_t value) {
  if (stage != 0) return;  // one stage is all the drawing layer uses
  StageState& s = m_raster.stage;
  switch (type) {
    case StageStateType::kColorOp: s.colorOp = value; break;
    case StageStateType::kColorArg1: s.colorArg1 = value; break;
    case StageStateType::kColorArg2: s.colorArg2 = value; break;
    case StageStateType::kAlphaOp: s.alphaOp = value; break;
    case StageStateType::kAlphaArg1: s.alphaArg1 = value; break;
    case StageStateType::kAlphaArg2: s.alphaArg2 = value; break;
  }
}

// Only sampler 0's U and V address modes are kept.
void cD3DDevice::SetSamplerState(int sampler, SamplerStateType type, uint32_t value) {
  if (sampler != 0) return;
  if (type == SamplerStateType::kAddressU) m_raster.addressU = value;
  if (type == SamplerStateType::kAddressV) m_raster.addressV = value;
  // Filtering is always point sampling.
}

// Stages other than 0 are accepted but ignored.
HResult cD3DDevice::SetTexture(int stage, const std::shared_ptr<cTexture>& texture) {
  if (stage != 0) return kOk;
  m_texture = texture;
  return kOk;
}

// The stride must be exactly sizeof(Vertex), because draws index the buffer as an array of Vertex.
HResult cD3DDevice::SetStreamSource(const std::shared_ptr<cVertexBuffer>& buffer, int stride) {
  if (stride != static_cast<int>(sizeof(Vertex))) return kErrInvalidCall;
  m_stream = buffer;
  return kOk;
}

// The vertex layout is fixed to Vertex, so the FVF code is accepted and not used.
HResult cD3DDevice::SetFVF(uint32_t) { return kOk; }

HResult cD3DDevice::SetIndices(const std::shared_ptr<cIndexBuffer>& indexes) {
  m_indexes = indexes;
  return kOk;
}

// A strip of n triangles uses n + 2 vertices: starting at 4 with 2 triangles, the stream needs at
// least 8.
HResult cD3DDevice::DrawTriangleStrip(int startVertex, int primitiveCount) {
  if (!m_stream || startVertex < 0 || primitiveCount < 1 || startVertex + primitiveCount + 2 > m_stream->Count())
    return kErrInvalidCall;
  return DrawTriangleStripUP(m_stream->Data() + startVertex, primitiveCount);
}

// A null texture pointer here means no texture is bound.
HResult cD3DDevice::DrawTriangleStripUP(const Vertex* vertices, int primitiveCount) {
  if (!m_inScene || !m_target || !vertices || primitiveCount < 1) return kErrInvalidCall;
  const cSurface* texture = m_texture ? m_texture->Level0().get() : nullptr;
  // A texture in system memory cannot be drawn from.
  if (texture && StageUsesTexture(m_raster.stage) && texture->Pool() == MemoryPool::kSystem)
    return kErrInvalidCall;
  // snapshot keeps the copied surface alive until the rasteriser is done. It is made with no
  // DeviceObjects, so it is not tied to the device's shared counters.
  std::shared_ptr<cSurface> snapshot;
  if (texture == m_target.get() && StageUsesTexture(m_raster.stage)) {
    // Drawing a texture onto itself reads the picture as it was before the draw.
    HResult hr = cSurface::Make(texture->Width(), texture->Height(), texture->Format(), MemoryPool::kSystem,
                                SurfaceApi::kDirect3D, nullptr, false, &snapshot);
    if (Failed(hr)) return hr;
    CopySamePicture(texture, snapshot.get());
    texture = snapshot.get();
  }
  // The viewport is always the whole target.
  Rect viewport{0, 0, m_target->Width(), m_target->Height()};
  RasterizeStrip(*m_target, texture, m_raster, vertices, primitiveCount + 2, viewport);
  return kOk;
}

// The sum is taken in int64_t so a large startIndex cannot overflow the range check.
HResult cD3DDevice::DrawIndexedTriangleStrip(int startIndex, int primitiveCount) {
  if (!m_stream || !m_indexes || startIndex < 0 || primitiveCount < 1 ||
      int64_t(startIndex) + primitiveCount + 2 > m_indexes->Count())
    return kErrInvalidCall;
  const int count = primitiveCount + 2;
  // A strip of up to 4 vertices, such as a quad of 2 triangles, is gathered on the stack; longer
  // strips use the vector.
  Vertex quad[4];
  std::vector<Vertex> many;
  Vertex* gathered = quad;
  if (count > 4) {
    many.resize(static_cast<size_t>(count));
    gathered = many.data();
  }
  const uint16_t* index = m_indexes->Data() + startIndex;
  for (int i = 0; i < count; ++i) {
    // Each index is checked against the stream, so a stray index is refused before anything is
    // drawn.
    if (index[i] >= m_stream->Count()) return kErrInvalidCall;
    gathered[i] = m_stream->Data()[index[i]];
  }
  return DrawTriangleStripUP(gathered, primitiveCount);
}

// Copies a render target into a system-memory surface of the same size and format.
HResult cD3DDevice::GetRenderTargetData(cSurface* renderTarget, cSurface* system) {
  if (!renderTarget || !system || !renderTarget->IsRenderTarget() || system->Pool() != MemoryPool::kSystem)
    return kErrInvalidCall;
  return CopySamePicture(renderTarget, system) ? kOk : kErrInvalidCall;
}

// The reverse direction: system memory into video memory, again with the same size and format.
HResult cD3DDevice::UpdateSurface(cSurface* system, cSurface* destination) {
  if (!system || !destination || system->Pool() != MemoryPool::kSystem || destination->Pool() != MemoryPool::kVideo)
    return kErrInvalidCall;
  return CopySamePicture(system, destination) ? kOk : kErrInvalidCall;
}

// A lost device fails before anything else, and a present inside an open scene is refused.
HResult cD3DDevice::Present() {
  if (DisplayControl().DeviceLost()) return kErrDeviceLost;
  if (m_inScene || !m_backBuffer) return kErrInvalidCall;
  // With vsync the frame goes at the display's next blank: the game counts on this
  // wait to run at the display's rate, and paces itself only without it. A run
  // that times drawing turns the wait off.
  if (m_params.presentInterval != kIntervalImmediate && DisplayControl().BlankWait())
    WaitForVerticalBlank(!m_params.windowed && m_params.refreshRate > 0 ? m_params.refreshRate
                                                                        : DisplayControl().Machine().desktopRefresh);
  m_backBuffer->Present();
  return kOk;
}

// While lost, the device reports kErrDeviceLost until RegainDevice, then kErrDeviceNotReset until
// Reset succeeds.
HResult cD3DDevice::TestCooperativeLevel() const {
  if (!DisplayControl().DeviceLost()) return kOk;
  return DisplayControl().DeviceRegained() ? kErrDeviceNotReset : kErrDeviceLost;
}

HResult cD3DDevice::Reset(PresentParams* params) {
  if (DisplayControl().ShouldFail(DisplayOp::kReset)) return kErrGeneric;
  if (DisplayControl().DeviceLost() && !DisplayControl().DeviceRegained()) return kErrDeviceLost;
  // Bindings are dropped first so that the device's own references do not count in the check
  // below.
  m_target.reset();
  m_texture.reset();
  m_stream.reset();
  m_indexes.reset();
  // Every default-pool object and every outside reference to the back buffer must be gone.
  if (m_objects->defaultPool.load() > 0 || (m_backBuffer && m_backBuffer.use_count() > 1)) {
    m_target = m_backBuffer;
    return kErrInvalidCall;
  }
  // Passing null keeps the current params.
  if (params) m_params = *params;
  m_backBuffer.reset();
  m_raster = RasterState{};
  m_inScene = false;
  HResult hr = MakeBackBuffer();
  if (Failed(hr)) return hr;
  // Device loss is cleared only after the new back buffer exists, so a failed rebuild leaves the
  // device still reporting loss.
  DisplayControl().ClearDeviceLoss();
  return kOk;
}

// The flag is only stored.
HResult cD3DDevice::SetDialogBoxMode(bool on) {
  if (DisplayControl().ShouldFail(DisplayOp::kSetDialogBoxMode)) return kErrInvalidCall;
  m_dialogBoxMode = on;
  return kOk;
}

// Decodes the BMP, makes a texture of the requested size, and writes the decoded pixels into it. A
// width or height of zero or less takes the picture's own.
HResult CreateTextureFromBmpFile(cD3DDevice* device, std::string_view gamePath, int width, int height,
                                 uint32_t usage, PixelFormat format, MemoryPool pool, uint32_t colorKey,
                                 ImageInfo* info, std::shared_ptr<cTexture>* out) {
  out->reset();
  if (!device) return kErrInvalidCall;
  cBmpImage image;
  if (!LoadBmpFile(gamePath, image)) return kErrInvalidCall;
  // info is filled as soon as the picture decodes, even if texture creation then fails.
  if (info) *info = ImageInfo{image.width, image.height, image.bitCount};
  if (width <= 0) width = image.width;
  if (height <= 0) height = image.height;
  std::shared_ptr<cTexture> texture;
  HResult hr = device->CreateTexture(width, height, 1, usage, format, pool, &texture);
  if (Failed(hr)) return hr;
  cSurface& level = *texture->Level0();
  // Only the overlap of texture and picture is written; texels beyond the picture keep whatever
  // cSurface::Make left there.
  const int w = std::min(width, image.width), h = std::min(height, image.height);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = level.Row(y);
    for (int x = 0; x < w; ++x) {
      // Decoded pixels have a fourth byte of 0, so alpha is forced to FF. A colour key must
      // therefore carry FF alpha to match: with key 0xFFFF00FF, magenta pixels become 0, which is
      // transparent black. A key of 0 turns keying off.
      uint32_t argb = 0xFF000000u | image.At(x, y);
      if (colorKey != 0 && argb == colorKey) argb = 0;
      WritePixel(row + x * level.BytesPerPixel(), level.BytesPerPixel(), ArgbToPixel(format, argb));
    }
  }
  *out = std::move(texture);
  return kOk;
}

}  // namespace plat
