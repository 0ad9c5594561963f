// The whole program's state: one struct per subsystem, held for the whole run.
#pragma once

#include "core/app_state.h"
#include "core/axes_state.h"
#include "core/cursor_state.h"
#include "core/fit_state.h"
#include "core/follow_state.h"
#include "core/hardcopy_state.h"
#include "core/hooks.h"
#include "core/massage_state.h"
#include "core/plot_state.h"
#include "core/store_state.h"
#include "core/symbols.h"
#include "platform/pages.h"
#include "platform/platform.h"
#include "ui/console.h"
#include "ui/metrics.h"

namespace kv {

struct Program {
    explicit Program(Platform& platform) : platform(platform), ui(platform) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // The program's state is written whole when it is made: its pages come at once.
    static void* operator new(std::size_t n) {
        void* p = ::operator new(n);
        prepare_pages(p, n);
        return p;
    }

    Platform& platform;
    Console ui;

    AppState app;
    Geometry geo;
    SymbolImages images;
    Store store;
    AxisState axes;
    PlotState plot;
    CursorState cursor;
    FitState fit;
    TheoryState theory;
    MassageState massage;
    HardcopyState hardcopy;
    FollowState follow;

    Hooks hooks;  // set once at start-up; not program state, so clear_all leaves it

    // Every variable back to zero or empty, all tables included (the start of "Reset").
    void clear_all() {
        app = {};
        geo = {};
        images = {};
        store = {};
        axes = {};
        plot = {};
        cursor = {};
        fit = {};
        theory = {};
        massage = {};
        hardcopy = {};
        follow = {};
    }
};

}  // namespace kv
