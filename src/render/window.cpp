#include "render/window.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/driver.hpp"
#include "app/recording.hpp"
#include "audio/synth.hpp"
#include "devices/ads_house.hpp"
#include "devices/audio_sdl.hpp"
#include "devices/clipboard.hpp"
#include "devices/haptics_sdl.hpp"
#include "devices/links.hpp"
#include "render/away_watch.hpp"
#include "render/camera_shake.hpp"
#include "render/frame_log.hpp"
#include "render/frame_pacer.hpp"
#include "render/frame_stats.hpp"
#include "render/framebuffer.hpp"
#include "render/gl_window.hpp"
#include "runtime/pointer_router.hpp"
#include "render/renderer.hpp"

namespace render {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "merge-battle: %s\n", message.c_str());
    return 3;
}

// The window's devices, swapped into the session before it boots. Screenshots
// keep the recording sound, links and clipboard: a picture makes no noise,
// opens nothing and leaves the desktop's clipboard alone.
platform::HouseAds* install_devices(scenes::Session& session, CameraShake& shake, bool interactive,
                                    app::SessionRecorder* recorder = nullptr) {
    const scenes::AdsConfig& a = session.data().config.ads;
    auto ads = std::make_unique<platform::HouseAds>(a);
    platform::HouseAds* house = ads.get();
    if (recorder)
        session.use_ads(std::make_unique<app::RecordedAds>(std::move(ads), *recorder));
    else
        session.use_ads(std::move(ads));
    session.use_haptics(std::make_unique<platform::SdlHaptics>([&session, &shake](float strength, float seconds) {
        shake.start(session.engine().time(), strength, seconds);
    }));
    if (interactive) {
        session.use_audio(platform::SdlAudio::open(session.log(), platform::game_clips()));
        session.use_links(std::make_unique<platform::SystemLinks>(session.log()));
        session.use_clipboard(platform::make_device_clipboard(session.log()));
    }
    return house;
}

FrameOptions frame_options(const platform::Engine& engine, const platform::PointerRouter& pointer, const platform::UiScene& ui,
                           const platform::HouseAds* ads, platform::HouseAdView& ad_view, const CameraShake& shake) {
    FrameOptions f;
    f.pressed_control = pointer.pressed(ui);
    if (ads) {
        ad_view = ads->current();
        if (ad_view.kind != platform::HouseAdView::none) f.ad = &ad_view;
    }
    f.shake = shake.offset(engine.time());
    return f;
}

int run_screenshot(scenes::Session& session, const WindowOptions& options) {
    GlWindow window;
    std::string error;
    if (!window.open("merge-battle", options.width, options.height, true, error)) return fail(error);
    Renderer renderer;
    if (!renderer.init(error)) return fail(error);
    CameraShake shake;
    platform::HouseAds* ads = install_devices(session, shake, false);
    session.boot();
    platform::Engine& engine = session.engine();

    if (!options.script.empty()) {
        std::ifstream script;
        if (!app::open_script(options.script, script, error)) return fail("script " + error);
        app::Driver driver(session, std::cout);
        if (const int rc = driver.run(script); rc != 0) return rc;
    }
    const auto frames = static_cast<long>(std::ceil(options.screenshot_after * engine.fps() - 1e-7));
    Framebuffer target;
    if (!target.create(options.width, options.height, error)) return fail(error);
    target.bind();
    platform::PointerRouter pointer;
    platform::HouseAdView ad_view;
    const platform::Viewport viewport = platform::Viewport::fit(options.width, options.height);
    // With the overlay, each frame is stepped and drawn as the window would,
    // and counts as one frame at the game's rate, busy for as long as both took.
    FrameStats stats;
    for (long i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.step();
        if (options.readout) {
            renderer.render(engine, viewport, frame_options(engine, pointer, renderer.ui(), ads, ad_view, shake));
            window.wait_for_gpu();
        }
        const std::chrono::duration<double> busy = std::chrono::steady_clock::now() - start;
        stats.record(1.0 / engine.fps(), busy.count());
    }
    FrameOptions f = frame_options(engine, pointer, renderer.ui(), ads, ad_view, shake);
    if (options.readout) {
        f.readout = stats.text();
        f.readout_graph = stats.graph();
    }
    renderer.render(engine, viewport, f);
    const auto pixels = target.read();
    if (!write_png(options.screenshot.string(), options.width, options.height, pixels, error)) return fail(error);
    return 0;
}

// The one primary pointer: the mouse, or the first finger down (others are ignored).
struct Pointer {
    bool finger = false;
    SDL_FingerID finger_id = 0;
};

class Interactive {
public:
    Interactive(scenes::Session& session, GlWindow& window, Renderer& renderer, platform::HouseAds* ads,
                CameraShake& shake, app::SessionRecorder* recorder, const WindowOptions& options)
        : session_(session), window_(window), renderer_(renderer), ads_(ads), shake_(shake), recorder_(recorder),
          options_(options), pacer_(1.0 / session.engine().fps()), deadline_(1.0 / session.engine().fps()),
          away_(session.audio()) {}

    int run() {
        last_ = opened_ = now();
#ifdef __EMSCRIPTEN__
        // The browser calls one pass per display frame and shows what it drew;
        // this never returns, and the stack of the caller stays alive.
        emscripten_set_main_loop_arg([](void* self) { static_cast<Interactive*>(self)->iterate(); }, this, 0, 1);
#else
        while (!quit_) {
            if (options_.run_for > 0 && now() - opened_ >= options_.run_for) break;
            if (iterate()) {
                // A real vsync has already held the frame in the swap; anything else
                // (no vsync, a virtual display, a faster display) is held here.
                const double wait = deadline_.wait(frame_start_, frame_done_);
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            } else if (paused_ && !quit_) {
                SDL_WaitEventTimeout(nullptr, 100);
                last_ = now();
                pacer_.reset();
                deadline_.reset();
            }
        }
#endif
        if (recorder_) recorder_->finish();
        std::string error;
        if (!options_.frame_log.empty() && !frame_log_.write(options_.frame_log, error)) return fail(error);
        return 0;
    }

private:
    static double now() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // One pass of the loop: the events, the game steps due, one drawn frame.
    // False when nothing was drawn (paused, or the player quit).
    bool iterate() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev);
        if (quit_) return false;
        const double start = now();
        if (paused_) {
            last_ = start;
            pacer_.reset();
            return false;
        }
        const double elapsed = start - last_;
        last_ = start;
        const bool drawn = frame(elapsed);
#ifndef __EMSCRIPTEN__
        // The swap is part of the frame: a software renderer rasterises there.
        // (A browser shows the frame itself once the pass returns, and keeps
        // the last one when the pass drew nothing.)
        if (drawn) {
            window_.swap();
            window_.wait_for_gpu();
        }
#endif
        const double done = now();
        stats_.record(elapsed, done - start);
        if (!options_.frame_log.empty()) frame_log_.record(start - opened_, done - start);
        frame_start_ = start;
        frame_done_ = done;
        return true;
    }

    // Steps the game as far as the clock says and draws it; false when this
    // frame keeps the picture before it (see below).
    bool frame(double elapsed) {
        platform::Engine& engine = session_.engine();
        for (int n = pacer_.advance(elapsed); n > 0; --n) {
            if (!deferred_.empty() && engine.frame() != input_frame_) {
                apply(deferred_.front());
                deferred_.pop_front();
            }
            engine.step();
        }
        if (ads_) ad_guard_.watch(advert_showing(), engine.time());
        // A scene built by the last step shows its labels' scene text and an
        // empty board until its first-frame step runs: the screen keeps the
        // picture before it for this one frame instead.
        if (engine.scene_unstarted()) return false;
        int w = 0, h = 0;
        window_.drawable_size(w, h);
        viewport_ = platform::Viewport::fit(w, h);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        platform::HouseAdView ad_view;
        FrameOptions f = frame_options(engine, pointer_, renderer_.ui(), ads_, ad_view, shake_);
        if (readout_on_) {
            f.readout = stats_.text();
            f.readout_graph = stats_.graph();
        }
        renderer_.render(engine, viewport_, f);
        return true;
    }

    glm::vec2 reference_of(float window_x, float window_y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_.window(), &ww, &wh);
        const float kx = ww > 0 ? static_cast<float>(viewport_.width) / static_cast<float>(ww) : 1.0f;
        const float ky = wh > 0 ? static_cast<float>(viewport_.height) / static_cast<float>(wh) : 1.0f;
        return viewport_.to_reference({window_x * kx, window_y * ky});
    }

    bool advert_showing() const { return ads_ && ads_->current().kind != platform::HouseAdView::none; }

    // Presses while an advert shows, or in the moment after it ends, belong to
    // it (moves and release included): only its close button does anything.
    bool advert_takes_press(glm::vec2 p) {
        if (!ads_) return false;
        const bool showing = advert_showing();
        ad_guard_.watch(showing, session_.engine().time());
        if (!ad_guard_.takes_press(session_.engine().time())) return false;
        pointer_.cancel(session_.engine().input());
        const auto& close = renderer_.ad_close_rect();
        if (showing && close && close->contains(p.x, p.y)) ads_->close();
        return true;
    }
    bool advert_takes_move() {
        if (!advert_showing() && !ad_guard_.takes_motion()) return false;
        pointer_.cancel(session_.engine().input());
        return true;
    }
    bool advert_takes_release() {
        const bool held = ad_guard_.takes_release();
        if (!held && !advert_showing()) return false;
        pointer_.cancel(session_.engine().input());
        return true;
    }

    // A pointer or letter event on its way to the game.
    struct Event {
        app::SessionRecorder::Pointer kind;
        glm::vec2 p{0.0f};
        char key = 0;  // a letter key instead of a pointer event
    };

    // While recording, at most one event reaches the game between two frames,
    // as in a replay (each driver command runs a frame): a second one waits
    // for the next frame, and of moves waiting only the newest is kept.
    void input(const Event& e) {
        // A replay lifts the pointer where it last was: a release elsewhere moves there first.
        if (recorder_ && !e.key && e.kind == app::SessionRecorder::Pointer::up && e.p != last_point_)
            input({app::SessionRecorder::Pointer::move, e.p});
        if (!recorder_ || (deferred_.empty() && session_.engine().frame() != input_frame_)) {
            apply(e);
            return;
        }
        const bool moves = !e.key && e.kind == app::SessionRecorder::Pointer::move;
        if (moves && !deferred_.empty() && !deferred_.back().key &&
            deferred_.back().kind == app::SessionRecorder::Pointer::move)
            deferred_.back() = e;
        else
            deferred_.push_back(e);
    }

    void apply(const Event& e) {
        using Kind = app::SessionRecorder::Pointer;
        if (e.key) {
            reached_game(e);
            session_.engine().input().queue_key(e.key);
        } else if (e.kind == Kind::down) {
            if (advert_takes_press(e.p)) return;
            reached_game(e);
            pointer_.down(e.p, renderer_.ui(), session_.engine().input());
        } else if (e.kind == Kind::move) {
            if (advert_takes_move()) return;
            reached_game(e);
            pointer_.move(e.p, renderer_.ui(), session_.engine().input());
        } else {
            if (advert_takes_release()) return;
            reached_game(e);
            pointer_.up(e.p, renderer_.ui(), session_.engine().input());
        }
    }

    void reached_game(const Event& e) {
        if (!recorder_) return;
        input_frame_ = session_.engine().frame();
        if (!e.key) last_point_ = e.p;
        if (e.key)
            recorder_->key(e.key);
        else
            recorder_->pointer(e.kind, e.p);
    }

    void press(glm::vec2 p) { input({app::SessionRecorder::Pointer::down, p}); }
    void drag(glm::vec2 p) { input({app::SessionRecorder::Pointer::move, p}); }
    void release(glm::vec2 p) { input({app::SessionRecorder::Pointer::up, p}); }

    // Escape or a phone's back gesture: closes a closable advert, else the game's top panel.
    void back() {
        if (advert_showing()) {
            ads_->close();
            return;
        }
        session_.engine().input().queue_key(platform::Input::kBack);
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                // Hidden or minimised: the clock stops and the sound holds (AwayWatch).
                paused_ = away_.on_event(ev.window, SDL_GetWindowFlags(window_.window()));
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.cancel(session_.engine().input());
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                press(reference_of(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) break;
                drag(reference_of(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                release(reference_of(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger(ev.tfinger, ev.type); break;
            case SDL_KEYDOWN:
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F3) {
                    readout_on_ = !readout_on_;
                } else if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                    back();
                } else if (ev.key.keysym.sym >= SDLK_a && ev.key.keysym.sym <= SDLK_z) {
                    input({.key = static_cast<char>('A' + (ev.key.keysym.sym - SDLK_a))});
                }
                break;
            default: break;
        }
    }

    void finger(const SDL_TouchFingerEvent& f, Uint32 type) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_.window(), &ww, &wh);
        const glm::vec2 p = reference_of(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
        if (type == SDL_FINGERDOWN) {
            if (primary_.finger) return;  // a second finger
            primary_ = {true, f.fingerId};
            press(p);
            return;
        }
        if (!primary_.finger || f.fingerId != primary_.finger_id) return;
        if (type == SDL_FINGERMOTION) {
            drag(p);
        } else {
            primary_.finger = false;
            release(p);
        }
    }

    scenes::Session& session_;
    GlWindow& window_;
    Renderer& renderer_;
    platform::HouseAds* ads_;
    CameraShake& shake_;
    app::SessionRecorder* recorder_;  // null: not recording
    const WindowOptions& options_;
    std::deque<Event> deferred_;      // events waiting for the next frame (recording)
    std::int64_t input_frame_ = -1;   // the frame after which the last event reached the game
    glm::vec2 last_point_{0.0f};      // where the last recorded pointer event was
    FramePacer pacer_;
    FrameDeadline deadline_;
    platform::PointerRouter pointer_;
    platform::AdTapGuard ad_guard_;
    AwayWatch away_;
    Pointer primary_;
    platform::Viewport viewport_;
    bool quit_ = false, paused_ = false, readout_on_ = false;
    FrameStats stats_;
    FrameLog frame_log_;      // filled only with --frame-log
    double opened_ = 0;       // seconds on the performance counter when the loop began
    double last_ = 0;         // seconds on the performance counter at the last pass
    double frame_start_ = 0;  // when the last drawn pass began and ended
    double frame_done_ = 0;
};

int run_interactive(scenes::Session& session, const WindowOptions& options) {
    GlWindow window;
    std::string error;
    if (!window.open("Merge Battle", options.width, options.height, false, error)) return fail(error);
    SDL_SetWindowMinimumSize(window.window(), 180, 320);
    Renderer renderer;
    if (!renderer.init(error)) return fail(error);
    CameraShake shake;
    std::unique_ptr<app::SessionRecorder> recorder;
    if (!options.record.empty()) {
        recorder = std::make_unique<app::SessionRecorder>();
        if (!recorder->open(options.record, session, error)) return fail(error);
    }
    platform::HouseAds* ads = install_devices(session, shake, true, recorder.get());
    session.boot();
    Interactive loop(session, window, renderer, ads, shake, recorder.get(), options);
    return loop.run();
}

}  // namespace

int run_window(scenes::Session& session, const WindowOptions& options) {
    if (!options.screenshot.empty()) return run_screenshot(session, options);
    return run_interactive(session, options);
}

}  // namespace render
