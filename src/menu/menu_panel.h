#pragma once

// Where the open menu panel lies across the screen, in fractions of its width: its picture is
// painted for these places, and the highlight bars keep within them.
inline constexpr float kMenuPanelEdgeX = 0.3484f;  // the body's left edge, the glow line on it
inline constexpr float kMenuPanelEndX = 0.95f;     // where the body has faded out on the right
