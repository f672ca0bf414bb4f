// How the designer pictures the form it designs: the dots of the grid the designer snaps to,
// over the form and its containers, and the window frame with its title bar around the form,
// as the form will look when it runs.
#pragma once

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

namespace vcl {

// The spacing of the grid: the one that drops, moves and sizes snap to and the one its dots show.
constexpr Integer DesignGridSize = 8;

// A dot at every grid point of Client where Canvas still shows Background, so bevels, captions
// and outlines a container drew stay clean. Black dots, white ones on a dark background.
void PaintDesignGrid(TCanvas& Canvas, const TRect& Client, Integer Grid, TColor Background);

// Form's window frame for its border style with its outer top left at (X, Y): the edges, the
// title bar with the caption and the border icons. The client area inside is left alone.
void PaintFormFrame(TCanvas& Canvas, const TCustomForm& Form, Integer X, Integer Y);
// The title bar inside that frame, relative to the frame's top left (empty for bsNone).
TRect FormTitleBar(const TCustomForm& Form);

}  // namespace vcl
