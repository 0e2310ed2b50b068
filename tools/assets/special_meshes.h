#pragma once

#include "mesh_file.h"

// The special figures' meshes, in the game's mesh units (the game scales them down to the well:
// the bomb by 0.012, its fuse by 0.005, the bounce bomb by 0.0115, the saw by 0.016 and its
// parts by 0.02).

// A round bomb of radius 75 with a collar where the fuse goes in, leaning to the upper right
// (y runs down the screen).
MeshOut BombBody();
// A braided fuse, 180 long along +x, curling slightly as it rises out of the collar.
MeshOut BombFuse();
// The bounce bomb's dark core (radius 64) and its shell of three rings with studs.
MeshOut BounceBombBody();
MeshOut BounceBombShell();
// A toothed circular saw blade of radius 70 lying in the xz plane, with a raised hub.
MeshOut SawBlade();
// One of the three pieces the blade breaks into (|part| 0..2), at 0.8 of the blade's size so
// that the parts' larger scale draws them as large as the blade.
MeshOut SawPart(int part);
