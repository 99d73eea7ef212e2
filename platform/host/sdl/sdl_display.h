// The window: 640 x 400 scaled to fit and letterboxed, optionally shown as
// 4:3 as the original monitor did, in a window or full screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/common/picture_state.h"
#include "platform/picture_scale.h"

namespace veld {

class Screen;

// How the desktop knows the window: by its class (the X11 WM_CLASS and the
// Wayland app id), which is the desktop entry's file name without .desktop;
// by its name, the window's title and what sound mixers show; and by its
// icon, `icon_size` square of 0xAARRGGBB words.
struct WindowIdentity {
  const char* app_id;
  const char* name;
  const uint32_t* icon;
  int icon_size;
};

class SdlDisplay {
 public:
  // Opens the window at the largest whole multiple of 640 x 400 that fits
  // the desktop; nullptr and a message when there is no display.
  static std::unique_ptr<SdlDisplay> Open(const WindowIdentity& identity, std::string* error);
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay();

  // Composes what the screen shows and presents it, unless neither the
  // picture nor the window has changed since the last time.
  void Show(const Screen& screen);
  // The window needs drawing again (exposed, resized, ...).
  void Invalidate() { dirty_ = window_changed_ = true; }
  void SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
  // The name the window shows as its title, for all three programs.
  const char* Name() const { return identity_.name; }
  void ToggleFullscreen();
  void ToggleAspect();
  // The picture last shown, 640 x 400 0xAARRGGBB words.
  const uint32_t* Shown() const { return shown_.data(); }

 private:
  explicit SdlDisplay(const WindowIdentity& identity) : identity_(identity) {}
  bool Create(std::string* error);
  void SetIcon();
  static bool Failed(std::string* error);
  bool CreateWindowAndRenderer(Uint32 renderer_flags);
  void DestroyWindowAndRenderer();
  SDL_Texture* CreateTexture(int access, int w, int h);
  void Upload();
  void Present();
  SDL_Rect PictureRect() const;
  SDL_Texture* ScaledTexture(int factor);
  void PresentScaledOnCpu();
  void ClearAround(const SDL_Rect& picture);

  WindowIdentity identity_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // 640 x 400, drawn with nearest pixels
  SDL_Texture* scaled_ = nullptr;  // a whole multiple, smoothed down to the window
  int scaled_factor_ = 0;
  // A software renderer is given the picture at the window's size, scaled
  // by our own code, so that it only copies.
  bool cpu_scaling_ = false;
  SDL_Texture* window_picture_ = nullptr;  // the picture's size in the window
  PictureScaler scaler_;
  SDL_Rect windowed_{};  // where the window stood before full screen
  bool aspect_4_3_ = false;
  bool dirty_ = true;
  bool window_changed_ = true;  // since the last present: all of it is drawn again
  PictureState picture_;        // what shown_ was composed from
  std::vector<uint32_t> composed_;
  std::vector<uint32_t> shown_;
};

}  // namespace veld
