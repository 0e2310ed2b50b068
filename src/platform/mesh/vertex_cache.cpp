// Triangle order for the post-transform vertex cache, after Tom Forsyth's "Linear-Speed Vertex
// Cache Optimisation": greedily take the triangle whose vertices score best, a vertex scoring
// high while it is recent in a simulated cache and while few triangles still need it.
#include <algorithm>
#include <cmath>

#include "platform/mesh/mesh_local.h"

namespace platform::mesh {

namespace {

constexpr int kCacheSize = 32;

float VertexScore(int cache_position, uint32_t triangles_left) {
  if (triangles_left == 0) return -1.0f;
  float score = 0.0f;
  if (cache_position >= 0) {
    // The last triangle's three vertices score the same, so its order does not matter.
    score = cache_position < 3
                ? 0.75f
                : std::pow(1.0f - static_cast<float>(cache_position - 3) / (kCacheSize - 3), 1.5f);
  }
  // Vertices with few triangles left are finished off first.
  return score + 2.0f / std::sqrt(static_cast<float>(triangles_left));
}

}  // namespace

void OrderForVertexCache(std::vector<uint32_t>& indices, uint32_t vertex_count) {
  const size_t triangle_count = indices.size() / 3;
  if (triangle_count < 2) return;

  // The triangles of each vertex, as one array with offsets.
  std::vector<uint32_t> offsets(vertex_count + 1, 0);
  for (size_t i = 0; i < triangle_count * 3; ++i)
    ++offsets[indices[i] + 1];
  for (uint32_t v = 0; v < vertex_count; ++v)
    offsets[v + 1] += offsets[v];
  std::vector<uint32_t> vertex_triangles(triangle_count * 3);
  std::vector<uint32_t> fill(offsets.begin(), offsets.end() - 1);
  for (size_t i = 0; i < triangle_count * 3; ++i)
    vertex_triangles[fill[indices[i]]++] = static_cast<uint32_t>(i / 3);

  std::vector<uint32_t> left(vertex_count);  // triangles not yet placed, per vertex
  for (uint32_t v = 0; v < vertex_count; ++v)
    left[v] = offsets[v + 1] - offsets[v];
  std::vector<int> cache_position(vertex_count, -1);
  std::vector<float> vertex_score(vertex_count);
  for (uint32_t v = 0; v < vertex_count; ++v)
    vertex_score[v] = VertexScore(-1, left[v]);
  std::vector<bool> placed(triangle_count, false);

  std::vector<uint32_t> ordered;
  ordered.reserve(triangle_count * 3);
  std::vector<uint32_t> cache, next_cache;
  size_t scan = 0;  // triangles before it are all placed
  int64_t best = -1;
  while (ordered.size() < triangle_count * 3) {
    if (best < 0) {
      // Nothing in the cache leads on: start a new run at the first triangle still waiting.
      while (placed[scan])
        ++scan;
      best = static_cast<int64_t>(scan);
    }
    const auto triangle = static_cast<size_t>(best);
    placed[triangle] = true;
    next_cache.clear();
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = indices[triangle * 3 + k];
      ordered.push_back(v);
      next_cache.push_back(v);
      // Drop the triangle from the vertex's list.
      const auto first = vertex_triangles.begin() + offsets[v];
      const auto last = first + left[v];
      std::iter_swap(std::find(first, last, static_cast<uint32_t>(triangle)), last - 1);
      --left[v];
    }
    for (const uint32_t v : cache)
      if (std::find(next_cache.begin(), next_cache.end(), v) == next_cache.end()) next_cache.push_back(v);
    // Vertices pushed out of the cache lose their cache score.
    for (size_t i = kCacheSize; i < next_cache.size(); ++i)
      cache_position[next_cache[i]] = -1;
    if (next_cache.size() > kCacheSize) {
      for (size_t i = kCacheSize; i < next_cache.size(); ++i)
        vertex_score[next_cache[i]] = VertexScore(-1, left[next_cache[i]]);
      next_cache.resize(kCacheSize);
    }
    std::swap(cache, next_cache);
    for (size_t i = 0; i < cache.size(); ++i) {
      cache_position[cache[i]] = static_cast<int>(i);
      vertex_score[cache[i]] = VertexScore(static_cast<int>(i), left[cache[i]]);
    }
    // The next triangle: the best one that uses a cached vertex.
    best = -1;
    float best_score = -1.0f;
    for (const uint32_t v : cache) {
      for (uint32_t i = offsets[v]; i < offsets[v] + left[v]; ++i) {
        const uint32_t t = vertex_triangles[i];
        const float score =
            vertex_score[indices[t * 3]] + vertex_score[indices[t * 3 + 1]] + vertex_score[indices[t * 3 + 2]];
        if (score > best_score) {
          best_score = score;
          best = t;
        }
      }
    }
  }
  indices = std::move(ordered);
}

}  // namespace platform::mesh
