#pragma once

#include "mesh_file.h"

// The well frame's meshes: one segment per wall cell at three detail levels, and the solid
// frame around the whole well.

inline constexpr int kFrameDetailLevels = 3;  // frame_details 0 low, 1 medium, 2 high

// A segment of detail |level| (0..2): a bar along z, rounded in more bands the higher the level.
// The game turns it a quarter about x and scales it by (0.6, 0.38, 0.5), which makes it a side
// wall's bar: one cell long up the well, most of a cell thick and a little deeper than the
// blocks. A corner's is scaled to 0.6 of that length and depth.
MeshOut FrameSegment(int level);

// The solid frame: the two side walls and the floor of the shipped well as one U of bevelled
// bars, in the units the game draws it with (the well's own scaled by (0.052, 0.056, 0.06)).
MeshOut SolidFrame();
