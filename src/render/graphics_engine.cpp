#include "render/graphics_engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/log.h"
#include "platform/input/input.h"
#include "platform/window/window.h"
#include "render/keyboard.h"
#include "render/mouse.h"

namespace {

void LogRule() {
  LogMessage("--------------------------------");
}

platform::WindowSettings WindowSettingsOf(const GeneralParams& params) {
  return {params.caption ? params.caption : "",
          params.width,
          params.height,
          params.windowed,
          params.desktop_width,
          params.desktop_height};
}

}  // namespace

CGraphicsEngine::CGraphicsEngine() : clock_(std::make_unique<SteadyFrameClock>()) {
  LogMessage("Graphics engine started !");
  LogRule();
  LogMessage("           Initializing         ");
  LogRule();
  previous_time_ = clock_->Seconds();
  graphics_ = std::make_unique<CGraphicsDevice>();
  graphics_->SetWindowStyleHook([this](const platform::gfx::PresentParams&) { return ChangeWindowStyle(&params_); });
}

CGraphicsEngine::~CGraphicsEngine() {
  LogRule();
  LogMessage("            Exiting             ");
  LogRule();
  graphics_->ReleaseCamera();
  graphics_->ReleaseManagers();
  for (const auto& release : release_hooks_)
    release();
  CKeyboard::Delete();
  CMouse::Delete();
  LogMessage("Release DirectInput8 object");
  input_.reset();
  LogMessage("Complete");
  graphics_->ReleaseDevice();
  DestroyMainWindow();
  LogMessage("Graphics engine ended !");
}

platform::MessageQueue* CGraphicsEngine::messages() const {
  return pump_.get();
}

void CGraphicsEngine::ShowMainWindow(bool shown) {
  if (main_window_) main_window_->Show(shown);
}

void CGraphicsEngine::DestroyMainWindow() {
  pump_.reset();
  main_window_.reset();
  params_.window = nullptr;
}

void CGraphicsEngine::SetClock(std::unique_ptr<FrameClock> clock) {
  clock_ = std::move(clock);
  previous_time_ = clock_->Seconds();
}

bool CGraphicsEngine::Init(const GeneralParams* params) {
  const bool first_start = params_.window == nullptr;
  LogMessage("Setting general parameters:");
  if (!params) {
    LogMessage("Error, parameters is empty !");
    return false;
  }
  const int desktop_width = params_.desktop_width, desktop_height = params_.desktop_height;
  params_ = *params;
  params_.desktop_width = desktop_width;
  params_.desktop_height = desktop_height;
  if (first_start || params_.desktop_width == 0 || params_.desktop_height == 0) {
    int width = 0, height = 0;
    platform::QueryDesktopSize(width, height);  // stays 0 when the system cannot tell
    if (first_start || params_.desktop_width == 0) params_.desktop_width = width;
    if (first_start || params_.desktop_height == 0) params_.desktop_height = height;
  }
  // A size from a hand-edited config.ini may be one no display gives.
  const int asked_width = params_.width, asked_height = params_.height;
  if (!platform::FitToDisplay(params_.width, params_.height))
    LogMessage("Window size %dx%d does not fit the display, using %dx%d", asked_width, asked_height, params_.width,
               params_.height);
  LogMessage("   caption = %s", params_.caption ? params_.caption : "");
  LogMessage("   width = %d", params_.width);
  LogMessage("   height = %d", params_.height);
  LogMessage("  bits = %d", params_.bits);
  LogMessage(params_.windowed ? "windowed = yes" : "windowed = no");
  LogMessage("auto-detection parameters:");
  LogMessage("  desktop width = %d", params_.desktop_width);
  LogMessage("  desktop height = %d", params_.desktop_height);
  LogMessage("complete");

  if (first_start) {
    CreateInputLayer();
    params_.window = nullptr;
    if (!CreateMainWindow()) return false;
  } else if (!ChangeWindowStyle(&params_)) {
    return false;
  }
  if (!InitDevice()) return false;
  if (first_start) {
    CKeyboard::Instance();
    CMouse::Instance();
  }
  LogRule();
  LogMessage("           Complete         ");
  LogRule();
  return true;
}

void CGraphicsEngine::CreateInputLayer() {
  LogMessage("Creating DirectInput8 object");
  if (!input_) input_ = platform::input::CreateSdlInput();
  LogMessage("Complete");
}

bool CGraphicsEngine::CreateMainWindow() {
  LogMessage("Creating window");
  platform::gfx::PrepareWindowAttributes();
  main_window_ = platform::Window::Create(WindowSettingsOf(params_), params_.window_proc);
  if (!main_window_) {
    LogMessage("Error, couldn't create main window !");
    return false;
  }
  params_.window = main_window_.get();
  pump_ = std::make_unique<platform::EventPump>(*main_window_);
  // Resource numbers start at 1: 0 asks for no icon of the game's own.
  std::string error;
  if (params_.icon_id != 0 && !main_window_->SetIcon(params_.icon_id, error))
    LogMessage("Error, couldn't load window icon: (%s)", error.c_str());
  LogMessage("complete");
  return true;
}

bool CGraphicsEngine::ChangeWindowStyle(const GeneralParams* params) {
  LogMessage("Changing window style");
  if (!params) {
    LogMessage("Error: generals params (new_params) are NULL !");
    return false;
  }
  LogMessage("   windowed =  %s", params->windowed ? "yes" : "no");
  if (!main_window_ || !main_window_->ChangeStyle(WindowSettingsOf(*params))) return false;
  LogMessage("complete");
  return true;
}

void CGraphicsEngine::UpdateTime() {
  if (time_paused_) return;
  // The clock moves in whole milliseconds and carries what is left to the next call: a step's
  // length is then a small whole number that a replay keeps exactly, and the floats the game
  // adds up in playback are the ones it added up in play.
  const double now = clock_->Seconds();
  // (A hair added: 0.05 s read off a clock in doubles may come to 49.99999 ms.)
  auto elapsed = static_cast<int64_t>(std::floor((now - previous_time_) * 1000.0 + 1e-6));
  if (elapsed < 0) elapsed = 0;  // a clock that went back runs a step of nothing
  previous_time_ += static_cast<double>(elapsed) / 1000.0;
  const int64_t step = std::lround(params_.max_time_step * 1000.0f);
  const auto run = [this](int64_t milliseconds) {
    frame_time_ = static_cast<float>(milliseconds) / 1000.0f;
    game_time_ += frame_time_;
    if (params_.update_callback) params_.update_callback();
  };
  if (recorded_steps_ && recorded_steps_() >= 0) {
    // A turn runs what fell due, and no more than a few seconds' worth, so that a stall does
    // not freeze the picture while thousands of steps catch up.
    recorded_budget_ = std::min<int64_t>(recorded_budget_ + elapsed * recorded_speed_, 3000);
    constexpr int kMostStepsInATurn = 2000;
    int next = recorded_steps_();
    for (int count = 0; next >= 0 && next <= recorded_budget_ && count < kMostStepsInATurn; ++count) {
      recorded_budget_ -= next;
      run(next);
      next = recorded_steps_();
    }
    return;
  }
  // A step of 0 or less would never end the loop; such a record runs one step per turn.
  while (step > 0 && elapsed >= step) {
    run(step);
    elapsed -= step;
  }
  run(elapsed);
}

void CGraphicsEngine::ResumeTime() {
  previous_time_ = clock_->Seconds();
  time_paused_ = false;
}
