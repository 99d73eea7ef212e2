/*
 * Opens the window and draws the composed screen into it. Open starts SDL video and has Create
 * build the window, renderer and frame texture; Show then composes, compares with the last
 * picture, and uploads and presents only when something changed. Present scales in one or two
 * steps depending on the window's size. The dirty_ flag links the toggles to Show, which does the
 * actual redrawing.
 */
#include "platform/host/sdl_display.h"

#include <algorithm>
#include <cmath>

#include "platform/compose.h"
#include "platform/screen.h"

namespace veld {
namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;
constexpr int kHeight43 = kWidth * 3 / 4;  // 480: 640 x 400 on a 4:3 monitor
constexpr int kTitleBarAllowance = 48;     // room left for the window frame

// Integer division gives the whole multiple: a usable desktop of 1920 x 1080 allows min(1920 /
// 640, 1032 / 400) = min(3, 2) = 2, so a 1280 x 800 window. A desktop too small for even one still
// gets 1.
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

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *error = "cannot open a window: no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
    return nullptr;
  }
  std::unique_ptr<SdlDisplay> display(new SdlDisplay);
  // On failure the destructor frees whatever Create had made and quits the video subsystem, so
  // nothing is undone here.
  if (!display->Create(error)) return nullptr;
  return display;
}

bool SdlDisplay::Create(std::string* error) {
  int scale = DefaultScale();
  window_ = SDL_CreateWindow("VELDRAKE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kWidth * scale, kHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) {
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kWidth, kHeight);
  }
  // Each step runs only if the one before succeeded, so a null frame_ covers a failed window,
  // renderer or texture.
  if (!frame_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(window_, kWidth / 2, kHeight / 2);
  // Both buffers keep the same size, since Show compares and swaps them. shown_ starts as opaque
  // black, matching a window with nothing drawn.
  composed_.assign(Screen::kPageSize, 0);
  shown_.assign(Screen::kPageSize, 0xFF000000u);
  return true;
}

SdlDisplay::~SdlDisplay() {
  // Textures go before their renderer, and the renderer before its window.
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Show(const Screen& screen) {
  ComposeRgba(screen, composed_.data());
  if (composed_ != shown_) {
    shown_.swap(composed_);
    dirty_ = true;
  }
  if (!dirty_) return;  // an unchanged picture costs no upload and no present
  Upload();
  Present();
  dirty_ = false;
}

void SdlDisplay::Upload() {
  SDL_UpdateTexture(frame_, nullptr, shown_.data(), kWidth * static_cast<int>(sizeof(uint32_t)));
}

// The largest picture of the chosen shape that fits, centred; the rest of
// the window stays black.
SDL_Rect SdlDisplay::PictureRect() const {
  int w = 0, h = 0;
  // Measured in pixels, not window units, which differ on high-DPI desktops. For 1920 x 1080 the
  // scale is min(3, 2.7) = 2.7, giving 1728 x 1080 at x = 96; as 4:3 it is min(3, 2.25), giving
  // 1440 x 1080 at x = 240.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  int shape_h = aspect_4_3_ ? kHeight43 : kHeight;
  double scale = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / shape_h);
  int pw = std::max(1, static_cast<int>(std::lround(kWidth * scale)));
  int ph = std::max(1, static_cast<int>(std::lround(shape_h * scale)));
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// A whole-multiple copy drawn with nearest pixels and then smoothed down to
// the window keeps pixels sharp at any size without uneven rows.
SDL_Texture* SdlDisplay::ScaledTexture(int factor) {
  if (scaled_ && scaled_factor_ == factor) return scaled_;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              kWidth * factor, kHeight * factor);
  scaled_factor_ = scaled_ ? factor : 0;
  if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  return scaled_;
}

void SdlDisplay::Present() {
  SDL_Rect dest = PictureRect();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Rounded up so that the second step only ever shrinks: 1728 x 1080 needs 2.7, so the copy is
  // 1920 x 1200. A 1280 x 800 picture is exactly twice the frame and skips the copy.
  int factor = static_cast<int>(std::ceil(std::max(static_cast<double>(dest.w) / kWidth,
                                                   static_cast<double>(dest.h) / kHeight)));
  bool exact = dest.w == kWidth * factor && dest.h == kHeight * factor;
  SDL_Texture* scaled = exact ? nullptr : ScaledTexture(factor);
  // Without a usable target texture the frame is drawn straight to the window, so a picture still
  // appears.
  if (scaled && SDL_SetRenderTarget(renderer_, scaled) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    // Drawing must go back to the window before the copy, or the texture would be drawn onto
    // itself.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaled, nullptr, &dest);
  } else {
    SDL_RenderCopy(renderer_, frame_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The composed picture is the same as before, so without this Show would return early.
  dirty_ = true;
}

void SdlDisplay::ToggleAspect() {
  aspect_4_3_ = !aspect_4_3_;
  dirty_ = true;
}

}  // namespace veld
