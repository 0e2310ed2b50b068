# The synthesizer renders into memory: no audio device is opened.
cubrix_test(tests_audio_midi
  SOURCES midi_song.cpp midi_file_test.cpp midi_ports_test.cpp midi_music_manager_test.cpp
  LIBS cubrix_audio_midi platform_midi platform_fs cubrix_test_log)
# The shipped MIDI test tune is read from the built game folder.
add_dependencies(tests_audio_midi game)
# A SoundFont the player names: the test links the General MIDI one under another name.
target_compile_definitions(tests_audio_midi PRIVATE CUBRIX_GM_SOUNDFONT="${CUBRIX_GM_SOUNDFONT}")
