#pragma once

// The picture start-up shows while it loads the game: the intro picture over the whole screen,
// the version at the top right and the bonus-period dial at the bottom right, which fills as the
// resources load. The dial is scaled by what the previous start loaded (config.ini [game]
// res_count), so it reaches its end about when loading does.

// Loads the intro picture and the dial (the statistics panel's bonus-period dial).
void LoadLoadingScreen();
// From here every counted resource load redraws the screen; draws its first frame.
void BeginLoadingScreen();
// Stores how many resources this start loaded, shows the full dial once and lets the intro
// picture go.
void EndLoadingScreen();

// The dial frame (0..70) for |loaded| of |expected| resources; the last one when nothing is
// expected.
int LoadingDialFrame(int loaded, int expected);
