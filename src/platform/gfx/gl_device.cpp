#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/gfx/gl_device_local.h"
#include "platform/window/window_native.h"

namespace platform::gfx {

GlDevice::~GlDevice() {
  for (auto& [key, program] : programs_)
    glDeleteProgram(program.id);
  programs_.clear();
  fixed_vertex_.reset();
  for (auto& shader : fixed_pixels_)
    shader.reset();
  glDeleteSamplers(kTextureStages, sampler_ids_.data());
  glDeleteVertexArrays(1, &vertex_array_);
  if (frame_fence_) glDeleteSync(frame_fence_);
  if (copy_framebuffer_) glDeleteFramebuffers(1, &copy_framebuffer_);
  SDL_GL_DeleteContext(context_);
  if (own_window_) SDL_DestroyWindow(window_);
}

bool GlDevice::Start(const PresentParams& params, std::string& error) {
  caps_.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  caps_.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  caps_.vertex_shader_major = caps_.pixel_shader_major = 3;
  caps_.vertex_shader_minor = caps_.pixel_shader_minor = 0;

  if (!CreateFixedShaders(error)) return false;

  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);  // no colour in the vertices: white
  glGenSamplers(kTextureStages, sampler_ids_.data());
  for (int stage = 0; stage < kTextureStages; ++stage) {
    samplers_[stage][static_cast<int>(SamplerState::kAddressU)] = kAddressWrap;
    samplers_[stage][static_cast<int>(SamplerState::kAddressV)] = kAddressWrap;
    samplers_[stage][static_cast<int>(SamplerState::kMagFilter)] = kFilterPoint;
    samplers_[stage][static_cast<int>(SamplerState::kMinFilter)] = kFilterPoint;
    samplers_[stage][static_cast<int>(SamplerState::kMipFilter)] = kFilterNone;
    ApplySampler(stage);
    glBindSampler(stage, sampler_ids_[stage]);
  }
  glEnable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // Direct3D's front faces turn clockwise; culling "counter-clockwise" drops the back
  glCullFace(GL_BACK);
  ApplyBlend();
  return Reset(params);
}

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  GLbitfield mask = 0;
  if (flags & kClearTarget) {
    glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                 (argb >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearZBuffer) {
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & kClearStencil) {
    glClearStencil(static_cast<GLint>(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  glDepthMask(GL_TRUE);  // clearing ignores the depth-write state, as on Direct3D
  glClear(mask);
  glDepthMask(State(RenderState::kZWriteEnable) ? GL_TRUE : GL_FALSE);
}

bool GlDevice::BeginScene() {
  // The back buffer is the window's drawable, and the player may resize the window at any time:
  // each frame is drawn at the size the window has now.
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width != width_ || height != height_) FitBackBuffer(width, height);
  return true;
}

bool GlDevice::Present() {
  SDL_GL_SwapWindow(window_);
  // Let the renderer run at most one frame behind: a swap that does not wait (offscreen
  // surfaces, no vsync) would otherwise let frames pile up without bound.
  if (frame_fence_) {
    glClientWaitSync(frame_fence_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
    glDeleteSync(frame_fence_);
  }
  frame_fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (vsync_) PaceFrame();
  return true;
}

void GlDevice::PaceFrame() {
  // A swap that waited for the display has already used up the period, and no sleep follows.
  const auto now = std::chrono::steady_clock::now();
  if (next_frame_ > now) std::this_thread::sleep_until(next_frame_);
  next_frame_ = std::max(next_frame_, now) + frame_period_;
}

namespace {

std::vector<DisplayMode> ModesOf(int display) {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) == 0)
      modes.push_back({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
  }
  return modes;
}

}  // namespace

std::vector<DisplayMode> GlDevice::DisplayModes() const {
  return ModesOf(std::max(0, SDL_GetWindowDisplayIndex(window_)));
}

bool QueryDisplayModes(std::vector<DisplayMode>& modes, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  modes = ModesOf(0);
  // The desktop's own mode counts too: some displays (Xvfb, the offscreen driver) list no mode
  // besides it.
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    const DisplayMode mode{desktop.w, desktop.h, desktop.refresh_rate,
                           static_cast<int>(SDL_BITSPERPIXEL(desktop.format))};
    const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
      return m.width == mode.width && m.height == mode.height && m.bits == mode.bits;
    });
    if (!listed) modes.push_back(mode);
  }
  return true;
}

bool GlDevice::Reset(const PresentParams& params) {
  if (own_window_ && params.width > 0 && params.height > 0) SDL_SetWindowSize(window_, params.width, params.height);
  SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);  // may fail (no vsync under Xvfb); presenting still works
  vsync_ = params.vsync;
  SDL_DisplayMode mode{};
  const int refresh =
      SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  frame_period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / refresh;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  FitBackBuffer(width, height);
  return true;
}

void GlDevice::FitBackBuffer(int width, int height) {
  width_ = width;
  height_ = height;
  SetViewport({0, 0, width_, height_});
}

void GlDevice::SetViewport(const Viewport& v) {
  // Direct3D counts rows from the top, OpenGL from the bottom.
  glViewport(v.x, height_ - v.y - v.height, v.width, v.height);
  viewport_height_ = v.height;
}

void GlDevice::SetScissor(const Viewport* area) {
  if (!area) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(area->x, height_ - area->y - area->height, area->width, area->height);
}

bool GlDevice::ReadBackBuffer(image::Image& out) {
  image::Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                     image.rgba.begin() + (height_ - 1 - y) * row);
  out = std::move(image);
  return true;
}

bool GlDevice::CopyBackBufferRows(int top, int count, Texture& to) {
  if (to.cube() || to.width() != width_ || top < 0 || count <= 0 || top + count > std::min(height_, to.height()))
    return false;
  if (!copy_framebuffer_) glGenFramebuffers(1, &copy_framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_framebuffer_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GlTexture&>(to).id(), 0);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // The back buffer counts rows from the bottom, the texture from the top (as uploaded
    // pictures do): the copy turns the rows over.
    const GLint scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, height_ - top - count, width_, height_ - top, 0, top + count, width_, top, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
  }
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  return complete && glGetError() == GL_NO_ERROR;
}

void PrepareWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<Device> CreateGlDevice(Window* game_window, const PresentParams& params, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
#ifdef __GLIBC__
  // Mesa's software renderer allocates and frees large blocks for every frame. Left to mmap,
  // each block comes back as fresh pages to fault in again: a frame of one program drawn 200
  // times measured 112 ms of CPU that way and 30 ms with the blocks kept in the heap.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  // SDL's video side and the OpenGL driver stay loaded for the life of the process once a
  // device was made: unloading the driver with the last window loses what it keeps in its globals.
  static const bool library_loaded = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)library_loaded;
  SDL_Window* window = game_window ? NativeWindow(*game_window) : nullptr;
  const bool own_window = window == nullptr;
  if (own_window) {
    PrepareWindowAttributes();
    window = SDL_CreateWindow("cubrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              params.width > 0 ? params.width : 1024, params.height > 0 ? params.height : 768,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      error = SDL_GetError();
      return nullptr;
    }
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = SDL_GetError();
    if (own_window) SDL_DestroyWindow(window);
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(window, own_window, context);
  if (!device->Start(params, error)) return nullptr;
  return device;
}

}  // namespace platform::gfx
