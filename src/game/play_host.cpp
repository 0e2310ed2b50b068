/*
 * Turns a text into a flying text centred on the screen, holds the process-wide play host, and
 * gives the hand-driven host its figures' clock. Texts are measured with the main font at a fixed
 * reference screen, so the same text gets the same screen-fraction width at any resolution.
 * PlayHost returns whatever SetPlayHost installed last, and falls back to a game host built on the
 * first call.
 */
#include "game/play_host.h"

#include <string>
#include <utility>

#include "game/figures_manager.h"
#include "game/game_play_host.h"
#include "game/manual_play_host.h"
#include "render/font_manager.h"

namespace {

CPlayHost* g_host = nullptr;

}  // namespace

float FlyingTextWidth(const std::string& text, float size) {
  constexpr int kReferenceWidth = 1024, kReferenceHeight = 768;  // fonts measure the same on every screen
  // Without the main font, each letter counts as a square |size| wide: 5 letters of size 0.05 give
  // 0.25.
  if (!main_font) return size * static_cast<float>(text.size());
  // The measured pixel width is divided by the reference width so the result is in screen widths.
  return MeasureText(*main_font, text.c_str(), size, size, 0.0f, kReferenceWidth, kReferenceHeight).x /
         static_cast<float>(kReferenceWidth);
}

FlyingText CentredFlyingText(std::string text, float y, float size) {
  FlyingText flying;
  const float width = FlyingTextWidth(text, size);
  flying.text = std::move(text);
  flying.letter_w = flying.letter_h = size;
  // Starting at -width puts the whole text just past the left edge. Resting at 0.5 - width/2
  // centres it: a width of 0.4 rests at x 0.3. Ending at 1.0 puts it just past the right edge.
  flying.x[0] = -width;
  flying.x[1] = 0.5f - width * 0.5f;
  flying.x[2] = 1.0f;
  flying.y[0] = flying.y[1] = flying.y[2] = y;
  flying.phase_time[0] = 0.7f, flying.phase_time[1] = 2.0f, flying.phase_time[2] = 0.7f;
  return flying;
}

CPlayHost& PlayHost() {
  static CGamePlayHost game;
  // The static game host is built on the first call and kept even while another host is installed.
  return g_host ? *g_host : game;
}

void SetPlayHost(CPlayHost* host) {
  g_host = host;
}

float CManualPlayHost::PlayTime() const {
  // With |figures_clock| set, the figures manager's play time is used; otherwise the hand-set
  // |game_time| is.
  return figures_clock ? CFiguresManager::Instance()->play_time() : game_time;
}
