// An empty SDL2 + OpenGL window that draws one frame and prints the wall clock then: the
// yardstick of tools/launch_figure.sh for how long any window takes to come up here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <time.h>
int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 800, SDL_WINDOW_OPENGL);
    SDL_GLContext c = SDL_GL_CreateContext(w);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    printf("first-frame-ns %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
