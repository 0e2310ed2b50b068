// Reading and writing a playlist.ini of many songs: both should grow with the number of songs,
// not with its square. Run: build/dev/tools/bench/bench_settings

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/music_box.h"

namespace {

// A playlist of |count| songs in a folder of its own, removed afterwards.
class PlaylistFile {
 public:
  explicit PlaylistFile(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cubrix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    for (int i = 1; i <= count; ++i)
      playlist_.songs.push_back("music\\album " + std::to_string(i / 12) + "\\track " + std::to_string(i) + ".ogg");
    playlist_.current = count / 2;
  }
  ~PlaylistFile() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  PlaylistFile(const PlaylistFile&) = delete;
  PlaylistFile& operator=(const PlaylistFile&) = delete;

  std::string path() const { return (folder_ / "playlist.ini").string(); }
  const Playlist& playlist() const { return playlist_; }
  bool ok() const { return !folder_.empty(); }

 private:
  std::filesystem::path folder_;
  Playlist playlist_;
};

void BM_ReadPlaylist(benchmark::State& state) {
  const PlaylistFile file(static_cast<int>(state.range(0)));
  if (!file.ok() || !WritePlaylist(file.path().c_str(), file.playlist())) {
    state.SkipWithError("cannot write the playlist");
    return;
  }
  for (auto _ : state) {
    const Playlist read = ReadPlaylist(file.path().c_str());
    benchmark::DoNotOptimize(read);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadPlaylist)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

// Rewriting a playlist over the one already there: every song key is found and replaced.
void BM_WritePlaylist(benchmark::State& state) {
  const PlaylistFile file(static_cast<int>(state.range(0)));
  if (!file.ok() || !WritePlaylist(file.path().c_str(), file.playlist())) {
    state.SkipWithError("cannot write the playlist");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(WritePlaylist(file.path().c_str(), file.playlist()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WritePlaylist)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
