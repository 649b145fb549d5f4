#pragma once

#include "core/dial_geometry.h"

class wxDC;

namespace kelvane {

// The whole dial in one go: white disc with a black rim (which also covers the previous
// hand), black hub of `hubRadius` pixels (3 at 96 DPI), twelve ticks, the hand at `angle`
// degrees. Drawn with the DC's own coordinates, hard-edged: antialiasing would blur one-pixel
// lines into grey.
void PaintProgressDial(wxDC& dc, const DialBox& box, int angle, int hubRadius = 3);

// Hands what has been drawn outside a paint cycle to the display server now. The count run
// keeps the event loop from running, and without this the dial would sit in the client's
// output buffer until the run ended.
void FlushDisplay();

}  // namespace kelvane
