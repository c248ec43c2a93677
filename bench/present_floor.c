// The least a 60-frames-a-second SDL program costs on this machine, for bench/present_floor.sh:
// a 540x960 window whose loop only sleeps to the next step ("sleep"), also polls SDL's events
// every step ("poll"), or also fills two small boxes on the window surface and sends them
// ("present"), about what a falling piece changes in a frame of the game.
#include <SDL.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "present";
    const int poll = strcmp(mode, "sleep") != 0, present = strcmp(mode, "present") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the game's own choice: no GL behind the surface
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");        // SIGTERM ends it, polling or not
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface) return 1;
    SDL_FillRect(surface, NULL, 0x202020);
    SDL_UpdateWindowSurface(window);
    const Uint64 hz = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    for (unsigned i = 0;; ++i) {
        SDL_Event e;
        while (poll && SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        if (present) {
            SDL_Rect boxes[2] = {{171, 357 + (int)(i % 400), 68, 36}, {204, 389 + (int)(i % 400), 67, 37}};
            SDL_FillRect(surface, &boxes[0], 0x30a030 + (i & 0xff));
            SDL_FillRect(surface, &boxes[1], 0x3030a0 + (i & 0xff));
            SDL_UpdateWindowSurfaceRects(window, boxes, 2);
        }
        next += hz / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay((Uint32)((next - now) * 1000 / hz) + 1);
    }
}
