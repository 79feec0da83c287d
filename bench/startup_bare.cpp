// The floor of the start-up benchmark: bare SDL2 with the same hints as the layer's platform
// opens a 365 x 656 window, fills its surface and shows one frame, then reports the time from
// its start (see StartupClock.h) and exits.
#include <SDL.h>

#include "bench/StartupClock.h"

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("startup", 100, 80, 365, 656, SDL_WINDOW_BORDERLESS);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x24, 0x56, 0x77));
  SDL_UpdateWindowSurface(window);
  ReportStartup(argc, argv);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
