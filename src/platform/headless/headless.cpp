// The headless backend.
#include "platform/headless/headless.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/keys.h"
#include "platform/print_screen.h"
#include "platform/transcript.h"

namespace kv {

// The clock starts at 36000 and wraps at midnight: after sleeps of 50400 s in all, the remainder
// of 86400 is 0 again.
double HeadlessClock::seconds_since_midnight() {
    return std::fmod(now_, 86400.0);
}

// Returns at once and only adds to now_; a zero or negative time is ignored, so the clock never
// runs backwards.
void HeadlessClock::sleep(double seconds) {
    if (seconds > 0) now_ += seconds;
}

void write_snapshot(const Screen& screen, Transcript* transcript, const std::string& name) {
    screen.write_png(name + ".png");
    screen.write_text(name + ".txt");
    // Recorded last, so a write that throws leaves no "snap" line.
    if (transcript) transcript->line("snap " + name);
}

// The marker runs only when a key is asked for, by which time screen_ and transcript_, initialised
// after queue_, are set. The queue passes it marks alone, never keys, so the last branch is the
// print-screen mark.
HeadlessKeyboard::HeadlessKeyboard(std::vector<ScriptItem> items, Screen& screen,
                                   Transcript* transcript)
    : awaited_(items),
      queue_(std::move(items),
             [this](const ScriptItem& it) {
                 if (it.kind == ScriptItem::Kind::snap)
                     write_snapshot(screen_, transcript_, it.name);
                 else if (it.kind == ScriptItem::Kind::clip)
                     clipboard_ = it.name;
                 else if (it.kind == ScriptItem::Kind::change)
                     await_change(it.name);
                 else
                     print_key_.press(screen_);
             }),
      screen_(screen),
      transcript_(transcript) {}

std::string HeadlessKeyboard::hand_out(std::string key) {
    print_key_.before_key(screen_);
    if (transcript_) transcript_->line("key " + key::name(key));
    return key;
}

AwaitedFiles::AwaitedFiles(const std::vector<ScriptItem>& items) {
    for (const ScriptItem& it : items)
        if (it.kind == ScriptItem::Kind::change && !seen_.count(it.name))
            seen_[it.name] = FileState::of(it.name);
}

bool AwaitedFiles::wait(const FileWatch* watch, const std::string& name,
                        const std::function<void(double)>& rest) {
    // Where the watch follows the file, a change made since the program last read it counts, even
    // one from before this wait began.
    const FileState from =
        watch && watch->follows(watch_key(name)) ? watch->known(name) : seen_[name];
    const bool changed = wait_for_change(name, from, change_wait_limit, rest);
    // Stored after a timeout too; a later wait that starts from seen_ needs a further change.
    seen_[name] = FileState::of(name);
    return changed;
}

// The writer is another process: the wait is a real one, and the virtual clock moves on with it.
void HeadlessKeyboard::await_change(const std::string& name) {
    auto rest = [this](double s) {
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
        if (clock_) clock_->sleep(s);
    };
    if (!awaited_.wait(watch_, name, rest))
        throw std::runtime_error("key script: " + name + " did not change within " +
                                 std::to_string(int(change_wait_limit)) + " s");
}

// An empty key from the queue means a <CHANGED> mark has just run: the loop goes round so that the
// watch is asked before the next key is taken. Marks after the last key still run before
// ScriptEnded is thrown.
std::string HeadlessKeyboard::wait_key() {
    for (;;) {
        // Headless, whatever has changed by the time of a wait is taken before the next key.
        if (armed_ && watch_ && watch_->pending(true)) throw FilesChanged();
        std::string k;
        nothing_waiting_ = false;
        if (!queue_.next(k)) throw ScriptEnded();
        if (!k.empty()) return hand_out(std::move(k));
    }
}

// The time limit is ignored and the clock stays put. Both the script's end and a <CHANGED> mark
// give "": with "<CHANGED f>a" the first call returns "" and the second "a".
std::string HeadlessKeyboard::wait_key_for(double) {
    std::string k;
    nothing_waiting_ = false;
    if (!queue_.next(k) || k.empty()) return "";
    return hand_out(std::move(k));
}

// With "a<AHEAD>b" a poll gives nothing until a wait has taken "a"; the next poll then gives "b".
std::string HeadlessKeyboard::poll() {
    std::string k;
    // No key typed ahead now means none until a wait takes the next key from the script.
    if (!queue_.next_ahead(k)) {
        nothing_waiting_ = true;
        return {};
    }
    return hand_out(std::move(k));
}

void HeadlessSound::beep() {
    if (transcript_) transcript_->line("beep");
}

void HeadlessSound::play(std::string_view mml) {
    if (transcript_) transcript_->line("play " + std::string(mml));
}

}  // namespace kv
