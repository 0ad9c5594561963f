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
// of a whole window takes some 3 ms, too coarse for the frame's time.
class Grab {
  public:
    explicit Grab(Display* d) : d_(d) {}
    ~Grab() { release(); }

    void release() {
        if (attached_) XShmDetach(d_, &shm_);
        attached_ = false;
        if (img_) {
            if (img_->data) shmdt(img_->data);
            img_->data = nullptr;
            XDestroyImage(img_);
        }
        img_ = nullptr;
    }

    // Makes ready for the window's size, before its first frame comes: setting up the shared
    // memory takes a few ms.
    bool fit(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.width < 1 || a.height < 1) return false;
        if (img_ && img_->width == a.width && img_->height == a.height) return true;
        release();
        return make(a);
    }

    // Whether the window, fitted before, holds more than one colour.
    bool drawn_on(Window w) {
        if (!img_) return false;
        int x, y;
        Window child;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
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
    bool make(const XWindowAttributes& a) {
        img_ = XShmCreateImage(d_, DefaultVisual(d_, DefaultScreen(d_)),
                               unsigned(DefaultDepth(d_, DefaultScreen(d_))), ZPixmap, nullptr,
                               &shm_, unsigned(a.width), unsigned(a.height));
        if (!img_ || img_->bits_per_pixel != 32) return release(), false;
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(img_->bytes_per_line) * unsigned(a.height),
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0) return release(), false;
        void* at = shmat(shm_.shmid, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) {
            shmctl(shm_.shmid, IPC_RMID, nullptr);
            return release(), false;
        }
        shm_.shmaddr = img_->data = static_cast<char*>(at);
        shm_.readOnly = False;
        attached_ = XShmAttach(d_, &shm_);
        XSync(d_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        return attached_ || (release(), false);
    }

    Display* d_;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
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
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    Grab grab(d);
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
