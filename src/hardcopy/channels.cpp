// The HPGL file channel and the serial plotter channel.
#include "hardcopy/channels.h"

namespace kv {

namespace {

// Carries HPGL commands to a file or to a serial plotter, ending each with CR LF. The file channel
// gathers lines in a buffer and writes it out in blocks of 65536 bytes or more, or holds
// everything for the render function until finish, which must be called for the file to be
// committed. The serial channel buffers nothing itself, and finish only marks the plot as
// complete.
constexpr std::size_t flush_at = 1 << 16;

[[noreturn]] void cannot_create(const std::string& name, const char* why) {
    throw Error(errcode::bad_name, "cannot create " + name + ": " + why);
}

}  // namespace

HpglFileChannel::HpglFileChannel(std::string_view name, Render render)
    : path_(resolve_name(name)), render_(std::move(render)) {
    if (path_.empty()) cannot_create(path_, "no name");
    std::size_t slash = path_.rfind('/');
    // A path ending in a slash, such as "plots/", leaves this empty and is refused. Wildcards are
    // looked for in this last part only.
    std::string last = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (last.empty()) cannot_create(path_, "no name");
    if (has_wildcards(last)) cannot_create(path_, "wildcards");
    try {
        file_ = std::make_unique<CarefulFile>(path_);
    } catch (const Error& e) {
        if (e.code() == errcode::access || e.code() == errcode::disk_full) failed(e);
        cannot_create(path_, e.what());
    }
}

HpglFileChannel::~HpglFileChannel() = default;

void HpglFileChannel::failed(const Error& e) {
    // Dropping the file first makes a later flush stop at its own check with Error 57.
    file_.reset();
    if (e.code() == errcode::access || e.code() == errcode::disk_full)
        throw HpglFileRefused(e.code(), e.what());
    throw Error(errcode::device_io, e.what());
}

void HpglFileChannel::line(std::string_view command) {
    buf_ += command;
    buf_ += "\r\n";
    if (buf_.size() >= flush_at && !render_) flush();
}

void HpglFileChannel::flush() {
    if (!file_) throw Error(errcode::device_io, "cannot write " + path_);
    try {
        file_->write(buf_);
    } catch (const Error& e) {
        failed(e);
    }
    // Reached only after a successful write.
    buf_.clear();
}

void HpglFileChannel::finish() {
    // Must come before the flush, as the file gets the rendered text in place of the HPGL.
    if (render_) buf_ = render_(buf_);
    flush();
    try {
        file_->commit();
    } catch (const Error& e) {
        failed(e);
    }
    file_.reset();
}

SerialHpglChannel::~SerialHpglChannel() {
    // Abandoned: what the plotter has not taken is dropped, so closing the port does not wait.
    if (!finished_) port_.discard_output();
}

void SerialHpglChannel::line(std::string_view command) {
    std::string l(command);
    l += "\r\n";
    port_.write(l);
}

}  // namespace kv
