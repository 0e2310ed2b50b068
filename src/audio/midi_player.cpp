/*
 * Holds the single installed MIDI player that SetMidiPlayer sets and GetMidiPlayer returns.
 */
#include "audio/midi_player.h"

namespace {

MidiPlayer* g_midi_player = nullptr;

}  // namespace

MidiPlayer* GetMidiPlayer() {
  return g_midi_player;
}

void SetMidiPlayer(MidiPlayer* player) {
  g_midi_player = player;
}
