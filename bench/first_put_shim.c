// Preloaded into a game under test (bench/peer_compare.sh): the wall clock (ms) of its first
// picture sent to the X server that covers its whole window, on stderr, whichever game or SDL
// version sends it, so that every game is timed at the same point. Icons and cursors (under
// 64 pixels a side) do not count.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static int said;
static void Note(Display* d, Drawable w, unsigned width, unsigned height) {
    if (said || width < 64 || height < 64) return;
    Window root;
    int x, y;
    unsigned ww, wh, border, depth;
    if (!XGetGeometry(d, w, &root, &x, &y, &ww, &wh, &border, &depth) || width < ww || height < wh) return;
    said = 1;
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    fprintf(stderr, "first full put at %lld ms\n", (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000);
}
Bool XShmPutImage(Display* d, Drawable w, GC gc, XImage* i, int sx, int sy, int dx, int dy, unsigned width, unsigned height, Bool send) {
    static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    if (!real) real = dlsym(RTLD_NEXT, "XShmPutImage");
    Bool r = real(d, w, gc, i, sx, sy, dx, dy, width, height, send);
    Note(d, w, width, height);
    return r;
}
int XPutImage(Display* d, Drawable w, GC gc, XImage* i, int sx, int sy, int dx, int dy, unsigned width, unsigned height) {
    static int (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    if (!real) real = dlsym(RTLD_NEXT, "XPutImage");
    int r = real(d, w, gc, i, sx, sy, dx, dy, width, height);
    Note(d, w, width, height);
    return r;
}
