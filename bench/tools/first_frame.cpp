// Starts a program and times its window's first frame that shows its picture: the moment a
// top-level window whose name begins with a given prefix is viewable, shows something other than
// the root's colour (set to one no program here draws) at its centre, and is not one colour all
// over (a window cleared but not drawn on yet; Kurvanta's first such frame shows its title).
// Prints the time and the program's resident memory then and a while later. With SETTLE_SECONDS
// 0 the program is killed at that frame.
//   usage: first_frame SETTLE_SECONDS NAME_PREFIX COMMAND [ARG ...]
// Output, one line: first-frame ms, VmRSS kB and threads at the first frame, VmRSS kB and VmHWM kB
// and threads after SETTLE_SECONDS. Exit status 1 when no frame came within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long status_field(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

// The viewable top-level window named with the prefix, or 0.
Window find_window(Display* d, const char* prefix) {
    Window root = DefaultRootWindow(d), parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, kids[i], &name) && name) {
            if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable)
                    found = kids[i];
            }
            XFree(name);
        }
    }
    if (kids) XFree(kids);
    return found;
}

// The pixel at the window's centre, as the screen shows it.
bool centre_pixel(Display* d, Window w, unsigned long& pixel) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width < 1 || a.height < 1) return false;
    int x, y;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), a.width / 2, a.height / 2, &x, &y, &child);
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    pixel = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return true;
}

// The window's pixels as the screen shows them, read through shared memory: a plain XGetImage
// of a whole window takes some 3 ms, too coarse for the frame's time. The memory, as large as
// the screen, is set up and written once before the program starts: set up, or first written by
// the server, while the program starts, it cost the server (and so the program) 1 to 2 ms then.
class Grab {
  public:
    explicit Grab(Display* d) : d_(d) {}
    ~Grab() { release(); }

    bool open() {
        Screen* s = DefaultScreenOfDisplay(d_);
        screen_w_ = WidthOfScreen(s);
        screen_h_ = HeightOfScreen(s);
        XImage* whole = image(screen_w_, screen_h_);
        if (!whole || whole->bits_per_pixel != 32) return drop(whole), false;
        const std::size_t size = std::size_t(whole->bytes_per_line) * unsigned(screen_h_);
        drop(whole);
        shm_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        void* at = shmat(shm_.shmid, nullptr, 0);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (at == reinterpret_cast<void*>(-1)) return false;
        shm_.shmaddr = static_cast<char*>(at);
        std::memset(shm_.shmaddr, 0, size);  // every page there before the server writes
        shm_.readOnly = False;
        attached_ = XShmAttach(d_, &shm_);
        XSync(d_, False);
        return attached_;
    }

    void release() {
        drop(img_);
        img_ = nullptr;
        if (attached_) XShmDetach(d_, &shm_);
        attached_ = false;
        if (shm_.shmaddr) shmdt(shm_.shmaddr);
        shm_.shmaddr = nullptr;
    }

    // Makes ready for the window's size (the part of it on the screen), before its first frame.
    bool fit(Window w) {
        if (!attached_) return false;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.width < 1 || a.height < 1) return false;
        const int width = std::min(a.width, screen_w_), height = std::min(a.height, screen_h_);
        if (img_ && img_->width == width && img_->height == height) return true;
        drop(img_);
        img_ = image(width, height);
        return img_ != nullptr;
    }

    // Whether the window, fitted before, holds more than one colour.
    bool drawn_on(Window w) {
        if (!img_) return false;
        int x, y;
        Window child;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
        x = std::clamp(x, 0, screen_w_ - img_->width);
        y = std::clamp(y, 0, screen_h_ - img_->height);
        if (!XShmGetImage(d_, DefaultRootWindow(d_), img_, x, y, AllPlanes)) return false;
        const std::uint32_t mask =
            std::uint32_t(img_->red_mask | img_->green_mask | img_->blue_mask);
        std::uint32_t first;
        std::memcpy(&first, img_->data, 4);
        first &= mask;
        for (int j = 0; j < img_->height; ++j) {
            const char* row = img_->data + std::ptrdiff_t(j) * img_->bytes_per_line;
            for (int i = 0; i < img_->width; ++i) {
                std::uint32_t v;
                std::memcpy(&v, row + 4 * i, 4);
                if ((v & mask) != first) return true;
            }
        }
        return false;
    }

  private:
    // An image of the given size on the shared memory (none yet before open).
    XImage* image(int w, int h) {
        return XShmCreateImage(d_, DefaultVisual(d_, DefaultScreen(d_)),
                               unsigned(DefaultDepth(d_, DefaultScreen(d_))), ZPixmap, shm_.shmaddr,
                               &shm_, unsigned(w), unsigned(h));
    }
    static void drop(XImage* img) {
        if (!img) return;
        img->data = nullptr;  // the shared memory is released on its own
        XDestroyImage(img);
    }

    Display* d_;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
    int screen_w_ = 0, screen_h_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_frame SETTLE_SECONDS NAME_PREFIX COMMAND [ARG ...]\n");
        return 2;
    }
    const double settle = std::atof(argv[1]);
    const char* prefix = argv[2];
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows come and go
    // A root of a colour no program here draws, so that any first frame differs from it.
    XColor teal{};
    teal.red = 0x1200;
    teal.green = 0x8800;
    teal.blue = 0x7700;
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &teal);
    XSetWindowBackground(d, DefaultRootWindow(d), teal.pixel);
    XClearWindow(d, DefaultRootWindow(d));
    XSync(d, False);
    const unsigned long root_pixel = teal.pixel;
    // The window of a run just killed may still be up for a moment; it must not pass for this
    // run's.
    for (int i = 0; i < 500 && find_window(d, prefix); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Grab grab(d);
    if (!grab.open()) {
        std::fprintf(stderr, "first_frame: no shared memory with the display\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double ms = -1;
    long rss_at_frame = -1, threads_at_frame = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "first_frame: %s ended before its first frame\n", argv[3]);
            return 1;
        }
        Window w = find_window(d, prefix);
        unsigned long px;
        if (w && grab.fit(w) && centre_pixel(d, w, px) && px != root_pixel && grab.drawn_on(w)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            rss_at_frame = status_field(pid, "VmRSS");
            threads_at_frame = status_field(pid, "Threads");
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    long rss = -1, hwm = -1, threads = -1;
    if (ms >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        rss = status_field(pid, "VmRSS");
        hwm = status_field(pid, "VmHWM");
        threads = status_field(pid, "Threads");
    }
    // With no settling time the program is stopped at once, so that a timing of this whole
    // process is the start up to the first frame; otherwise it is given a second to quit.
    if (settle > 0) {
        kill(pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    grab.release();
    XCloseDisplay(d);
    if (ms < 0) {
        std::fprintf(stderr, "first_frame: no frame of a window named %s... within 20 s\n", prefix);
        return 1;
    }
    std::printf("%.1f %ld %ld %ld %ld %ld\n", ms, rss_at_frame, threads_at_frame, rss, hwm,
                threads);
    return 0;
}
