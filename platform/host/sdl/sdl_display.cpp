#include "platform/host/sdl/sdl_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/compose.h"
#include "platform/host/sdl/sdl_bare_x11.h"
#include "platform/screen.h"

namespace veld {
namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;
constexpr int kHeight43 = kWidth * 3 / 4;  // 480: 640 x 400 on a 4:3 monitor
constexpr int kTitleBarAllowance = 48;     // room left for the window frame

int DefaultScale() {
  SDL_Rect desk;
  if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return 1;
  return std::max(1, std::min(desk.w / kWidth, (desk.h - kTitleBarAllowance) / kHeight));
}

// With no display SDL falls back to drivers that show nothing; a window
// nobody can see is no window (unless one of them was asked for by name).
bool ShowsNothing(const char* driver) {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) return false;
  std::string name = driver ? driver : "";
  return name == "offscreen" || name == "dummy";
}

// Mesa's llvmpipe, softpipe and swrast (what a virtual machine without a
// graphics card gets) name themselves in the OpenGL renderer string.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;  // opengl, opengles2
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* gl = get_string ? get_string(kGlRenderer) : nullptr;
  if (!gl) return false;
  std::string renderer_name = reinterpret_cast<const char*>(gl);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (renderer_name.find(soft) != std::string::npos) return true;
  return false;
}

// A display server too busy to take a connection at once (its queue of
// connections full) makes SDL fall back to a driver that shows nothing:
// where a display is named, it is asked again for a while.
bool StartVideo(std::string* error) {
  const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  constexpr int kTries = 20;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    if (!ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!named || attempt == kTries) break;
    SDL_Delay(250);
  }
  *error = "cannot open a window: no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
  return false;
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Open(const WindowIdentity& identity, std::string* error) {
  // SDL reads the class when the video starts, from this variable (on X11,
  // and on Wayland unless SDL_VIDEO_WAYLAND_WMCLASS is set) or else from the
  // executable's name, which no desktop entry is named after. A class or a
  // name the user set stays; the name must be set before the sound opens.
#ifndef _WIN32
  setenv("SDL_VIDEO_X11_WMCLASS", identity.app_id, 0);
#endif
  SDL_SetHint(SDL_HINT_APP_NAME, identity.name);
  if (!StartVideo(error)) return nullptr;
  std::unique_ptr<SdlDisplay> display(new SdlDisplay(identity));
  if (!display->Create(error)) return nullptr;
  return display;
}

bool SdlDisplay::Create(std::string* error) {
  // SDL's software renderer draws into the window's own surface, not through
  // OpenGL, which on a machine without a graphics card is itself software.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!CreateWindowAndRenderer(0)) return Failed(error);
  // A graphics driver that draws with the CPU costs several times what SDL's
  // own software renderer does for this one flat picture.
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RasterisesOnCpu(renderer_)) {
    DestroyWindowAndRenderer();
    if (!CreateWindowAndRenderer(SDL_RENDERER_SOFTWARE)) {
      DestroyWindowAndRenderer();
      if (!CreateWindowAndRenderer(0)) return Failed(error);
    }
  }
  SDL_RendererInfo info;
  cpu_scaling_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetWindowMinimumSize(window_, kWidth / 2, kHeight / 2);
  SetIcon();
  SDL_ShowWindow(window_);
  composed_.assign(Screen::kPageSize, 0);
  shown_.assign(Screen::kPageSize, 0xFF000000u);
  return true;
}

// Before the window shows, so a task bar never shows it with another icon.
void SdlDisplay::SetIcon() {
  // SDL copies the pixels and never writes them.
  void* pixels = const_cast<uint32_t*>(identity_.icon);
  const int size = identity_.icon_size;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool SdlDisplay::Failed(std::string* error) {
  *error = std::string("cannot open a window: ") + SDL_GetError();
  return false;
}

// Hidden until the renderer is settled, so a second try shows no flash.
bool SdlDisplay::CreateWindowAndRenderer(Uint32 renderer_flags) {
  int scale = DefaultScale();
  window_ = SDL_CreateWindow(identity_.name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kWidth * scale, kHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, renderer_flags);
  if (renderer_) frame_ = CreateTexture(SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!frame_) return false;
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  return true;
}

void SdlDisplay::DestroyWindowAndRenderer() {
  if (window_picture_) SDL_DestroyTexture(window_picture_);
  window_picture_ = nullptr;
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  scaled_ = frame_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  scaled_factor_ = 0;
}

// The composed words are 0xFFRRGGBB: as a format without alpha they copy
// without blending, and match the window's usual format, so a software
// renderer copies them without converting.
SDL_Texture* SdlDisplay::CreateTexture(int access, int w, int h) {
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, w, h);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

SdlDisplay::~SdlDisplay() {
  DestroyWindowAndRenderer();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Show(const Screen& screen) {
  if (picture_.Update(screen)) {
    ComposeRgba(screen, composed_.data());
    if (composed_ != shown_) {
      shown_.swap(composed_);
      dirty_ = true;
    }
  }
  if (!dirty_) return;  // an unchanged picture costs no upload and no present
  if (cpu_scaling_) {
    PresentScaledOnCpu();
  } else {
    Upload();
    Present();
  }
  dirty_ = false;
}

void SdlDisplay::Upload() {
  SDL_UpdateTexture(frame_, nullptr, shown_.data(), kWidth * static_cast<int>(sizeof(uint32_t)));
}

// The largest picture of the chosen shape that fits, centred; the rest of
// the window stays black.
SDL_Rect SdlDisplay::PictureRect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  int shape_h = aspect_4_3_ ? kHeight43 : kHeight;
  double scale = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / shape_h);
  int pw = std::max(1, static_cast<int>(std::lround(kWidth * scale)));
  int ph = std::max(1, static_cast<int>(std::lround(shape_h * scale)));
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// A whole-multiple copy drawn with nearest pixels and then smoothed down to
// the window keeps pixels sharp at any size without uneven rows: sampled
// linearly at the window pixels' centres, it blends only window pixels whose
// square straddles an edge between two picture pixels, at most one an edge,
// and shows the rest as scaling by area does (PictureScaler).
SDL_Texture* SdlDisplay::ScaledTexture(int factor) {
  if (scaled_ && scaled_factor_ == factor) return scaled_;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = CreateTexture(SDL_TEXTUREACCESS_TARGET, kWidth * factor, kHeight * factor);
  scaled_factor_ = scaled_ ? factor : 0;
  if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  return scaled_;
}

void SdlDisplay::Present() {
  SDL_Rect dest = PictureRect();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int factor = static_cast<int>(std::ceil(
      std::max(static_cast<double>(dest.w) / kWidth, static_cast<double>(dest.h) / kHeight)));
  bool exact = dest.w == kWidth * factor && dest.h == kHeight * factor;
  SDL_Texture* scaled = exact ? nullptr : ScaledTexture(factor);
  if (scaled && SDL_SetRenderTarget(renderer_, scaled) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaled, nullptr, &dest);
  } else {
    SDL_RenderCopy(renderer_, frame_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
}

// Only the rows that the picture's changed rows reach are scaled, straight
// into the texture, and copied into the window, where the renderer keeps the
// rest of the last picture; after a change of the window all of it is drawn.
void SdlDisplay::PresentScaledOnCpu() {
  const SDL_Rect dest = PictureRect();
  if (!window_picture_ || dest.w != scaler_.Width() || dest.h != scaler_.Height()) {
    if (window_picture_) SDL_DestroyTexture(window_picture_);
    window_picture_ = CreateTexture(SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
    if (!window_picture_) {  // no texture that large: scale as a graphics card would
      cpu_scaling_ = false;
      Upload();
      Present();
      return;
    }
    scaler_.SetSize(dest.w, dest.h);
    window_changed_ = true;
  }
  const PictureScaler::Rows rows = scaler_.ChangedRows(shown_.data());
  const SDL_Rect band = {0, rows.first, dest.w, rows.end - rows.first};
  void* pixels = nullptr;
  int pitch = 0;
  if (band.h > 0 && SDL_LockTexture(window_picture_, &band, &pixels, &pitch) == 0) {
    scaler_.ScaleRows(shown_.data(), rows, static_cast<uint32_t*>(pixels),
                      pitch / static_cast<int>(sizeof(uint32_t)));
    SDL_UnlockTexture(window_picture_);
  }
  if (window_changed_) {
    ClearAround(dest);
    SDL_RenderCopy(renderer_, window_picture_, nullptr, &dest);
  } else if (band.h > 0) {
    const SDL_Rect to = {dest.x, dest.y + band.y, band.w, band.h};
    SDL_RenderCopy(renderer_, window_picture_, &band, &to);
  }
  SDL_RenderPresent(renderer_);
  window_changed_ = false;
}

// The window's black bars beside or above and below the picture.
void SdlDisplay::ClearAround(const SDL_Rect& picture) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const int right = picture.x + picture.w, bottom = picture.y + picture.h;
  const SDL_Rect bars[4] = {{0, 0, w, picture.y},
                            {0, bottom, w, h - bottom},
                            {0, picture.y, picture.x, picture.h},
                            {right, picture.y, w - right, picture.h}};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
}

void SdlDisplay::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_Rect screen{};
  if (!full) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen);
  }
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  PlaceWindowWithoutManager(window_, full ? windowed_ : screen);
  Invalidate();
}

void SdlDisplay::ToggleAspect() {
  aspect_4_3_ = !aspect_4_3_;
  Invalidate();
}

}  // namespace veld
