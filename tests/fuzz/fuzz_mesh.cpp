// .x meshes in all three encodings: any bytes read or are refused with a reason, and a mesh
// read is one the renderer can draw: every array as long as the positions, every subset
// inside them, every index inside its subset, every material there.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/mesh/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace mesh = platform::mesh;
  mesh::LoadOptions options;
  // The three kinds of mesh the game loads, chosen by the input's length.
  options.tangents = size % 3 == 1;
  options.recompute_normals = size % 3 == 2;
  mesh::MeshData out;
  std::string error;
  if (!mesh::Decode(std::vector<uint8_t>(data, data + size), options, out, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const size_t vertices = out.positions.size();
  FUZZ_CHECK(out.normals.size() == vertices && out.uv0.size() == vertices && out.uv1.size() == vertices);
  FUZZ_CHECK(!options.tangents || (out.tangents.size() == vertices && out.binormals.size() == vertices));
  FUZZ_CHECK(!out.subsets.empty() && !out.indices.empty());
  for (const mesh::Subset& subset : out.subsets) {
    FUZZ_CHECK(subset.material < out.materials.size());
    FUZZ_CHECK(subset.index_count % 3 == 0);
    FUZZ_CHECK(static_cast<size_t>(subset.start_vertex) + subset.vertex_count <= vertices);
    FUZZ_CHECK(static_cast<size_t>(subset.start_index) + subset.index_count <= out.indices.size());
    for (uint32_t i = 0; i < subset.index_count; ++i)
      FUZZ_CHECK(out.indices[subset.start_index + i] < subset.vertex_count);
  }
  return 0;
}
